/*
 * Rewards the player for a wrecked prop and then clears its colliders out of the way. Start looks
 * up the quest progress, and each DestroyProp call starts a DestroyNow routine that tags, pays and
 * shows the label before its first wait. The object itself stays in the scene.
 */
#include "game/combat/props_destroyer.h"

#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "game/util/quest_progress.h"
#include "packages/popuptext/popup_text.h"

namespace tf::game {

TF_REGISTER_COMPONENT(PropsDestroyer);

namespace {
constexpr Color kGainColor{0, 1, 0, 1};
}  // namespace

void PropsDestroyer::Describe(ClassBuilder<PropsDestroyer>& b) {
  b.Field("Gain", &PropsDestroyer::Gain)
      .Field("popUp", &PropsDestroyer::popUp)
      .Field("Player", &PropsDestroyer::Player)
      .Message("DestroyProp", &PropsDestroyer::DestroyProp);
}

void PropsDestroyer::Start() { QM = QuestProgress::Of(world()); }

void PropsDestroyer::DestroyProp(int32_t explode) { StartRoutine(DestroyNow(explode)); }

Routine PropsDestroyer::DestroyNow(int32_t /*explode*/) {
  gameObject().SetTag("Props");
  if (!Player) Player = world().FindWithTag("Player");
  if (popUp) {
    if (QuestProgress* quest = QM.Get()) {
      // The score goes in before the check, so the check already counts this gain.
      quest->AddScore(Gain);
      quest->CheckQuestProgress();
    }
    // The label comes after the payment, so a pop-up that cannot be made, or has no PopupText,
    // costs the player nothing.
    if (GameObject* shown = world().Instantiate(popUp, transform().position(), transform().rotation()))
      if (auto* label = shown->GetComponentInChildren<PopupText>(true)) {
        label->SetText("+" + std::to_string(Gain));
        label->SetColor(kGainColor);
      }
  }
  // The two waits run one after the other: with both colliders present the box goes off after 2
  // seconds and the capsule after 4.
  if (GetComponent<BoxCollider>()) {
    co_await WaitForSeconds{kCollidersOffAfter};
    // Looked up again because the collider may have been removed during the wait.
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
  }
  if (GetComponent<CapsuleCollider>()) {
    co_await WaitForSeconds{kCollidersOffAfter};
    if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
  }
}

}  // namespace tf::game
