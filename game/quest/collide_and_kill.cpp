/*
 * Runs one coroutine for each trigger entry and lets only objects with the target tag through. A
 * one-shot zone closes itself, counts or kills without waiting, and schedules its own removal. A
 * lasting zone shows its effect, waits it out and only then kills. The entering object is passed
 * as a handle, which is resolved again after the wait.
 */
#include "game/quest/collide_and_kill.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "game/combat/status.h"
#include "game/quest/quest_manager.h"

namespace tf::game {

TF_REGISTER_COMPONENT(CollideAndKill);

void CollideAndKill::Describe(ClassBuilder<CollideAndKill>& b) {
  b.Field("TargetTag", &CollideAndKill::TargetTag)
      .Field("DoKill", &CollideAndKill::DoKill)
      .Field("HitEffect", &CollideAndKill::HitEffect)
      .Field("DestroyMe", &CollideAndKill::DestroyMe);
}

void CollideAndKill::OnTriggerEnter(Collider& other) {
  // One routine per entry: several entries overlap.
  StartRoutine(Entered(ObjectRef(&other.gameObject())));
}

Routine CollideAndKill::Entered(ObjectRef other) {
  GameObject* entering = other.Get();
  if (!entering || !entering->CompareTag(TargetTag)) co_return;
  if (DestroyMe) {
    // Closed before anything else, so no further entry is counted or killed while the delayed
    // removal is pending.
    if (auto* own = GetComponent<Collider>()) own->SetEnabled(false);
    if (GameObject* effect = HitEffect.Get()) effect->SetActive(true);
    QuestManager* quest = QuestManager::ins(world());
    if (quest && quest->currentQuest == kCheckpointQuest) {
      quest->checkPoints += 1;
      quest->CheckQuestProgress();
    } else {
      // DoKill is not consulted here: outside the checkpoint quest a one-shot zone kills even when
      // it is false.
      KnockAndKill(*entering);
    }
    world().Destroy(&gameObject(), kRemovalDelay);
    co_return;
  }
  if (HitEffect) {
    HitEffect->SetActive(true);
    co_await WaitForSeconds{kEffectSeconds};
    if (GameObject* effect = HitEffect.Get()) effect->SetActive(false);
  }
  if (!DoKill) co_return;
  if (GameObject* still = other.Get()) KnockAndKill(*still);  // it may have gone during the effect
}

void CollideAndKill::KnockAndKill(GameObject& character) {
  auto* controller = character.GetComponent<CharacterController>();
  auto* status = character.GetComponent<StatusC>();
  if (!controller || !status) {
    log::Debug("CollideAndKill '" + gameObject().name() + "': '" + character.name() + "' has no character controller or status; nothing to kill");
    return;
  }
  const Vec3 toward = transform().position() - character.transform().position();
  const float length = glm::length(toward);
  // A character exactly at the zone's middle gives length 0; the zero push avoids dividing by it.
  const Vec3 push = length > 0 ? toward / length : Vec3(0);
  // The knock is a single frame's step: at speed 12 and a frame of 0.02 seconds it is 0.24 units.
  controller->Move(push * kKnockSpeed * world().time().deltaTime());
  log::Debug("Knocked");
  status->Death();
}

}  // namespace tf::game
