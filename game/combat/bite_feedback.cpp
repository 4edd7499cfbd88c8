/*
 * Follows released bites in a small fixed set of slots and turns the end of a bite into a hit or a
 * miss. BiteReleased fills a slot, LandedOn and Connected mark it, and Update, on finding the
 * carrier gone, frees the slot and reports a miss if no mark was set. The mark must therefore be
 * set before the Update that sees the carrier gone.
 */
#include "game/combat/bite_feedback.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/combat/attack_trigger.h"
#include "game/combat/bullet_status.h"
#include "game/combat/hit_flash.h"
#include "game/shell/game_sounds.h"
#include "game/util/quest_progress.h"
#include "packages/camerashake/camera_shake.h"
#include "packages/popuptext/popup_text.h"

namespace tf::game {

TF_REGISTER_COMPONENT(BiteFeedback);

void BiteFeedback::Describe(ClassBuilder<BiteFeedback>& b) {
  b.Field("flashSeconds", &BiteFeedback::flashSeconds)
      .Field("shakeMagnitude", &BiteFeedback::shakeMagnitude)
      .Field("shakeSeconds", &BiteFeedback::shakeSeconds)
      .Field("missPopup", &BiteFeedback::missPopup)
      .Field("missText", &BiteFeedback::missText)
      .Field("missColor", &BiteFeedback::missColor);
}

// Null for a carrier that no slot tracks; LandedOn then sets no mark but still counts, flashes and
// shakes.
BiteFeedback::Pending* BiteFeedback::Find(const BulletStatusC& carrier) {
  for (Pending& p : pending_)
    if (p.tracking && p.bite.Get() == &carrier) return &p;
  return nullptr;
}

void BiteFeedback::BiteReleased(BulletStatusC& bite) {
  Pending* slot = nullptr;
  for (Pending& p : pending_)
    if (!p.tracking) {
      slot = &p;
      break;
    }
  if (!slot) {
    // All slots busy: the oldest is judged now rather than lost.
    slot = &pending_[0];
    if (!slot->connected) Missed(*slot);
  }
  slot->bite = &bite;
  // Recorded at once, so a bite that is gone before the next Update still has a place for its miss
  // pop-up.
  slot->lastPosition = bite.transform().position();
  slot->lastRotation = bite.transform().rotation();
  slot->tracking = true;
  slot->connected = false;
}

void BiteFeedback::LandedOn(BulletStatusC& carrier, GameObject& target) {
  if (Pending* p = Find(carrier)) p->connected = true;
  // Counts targets, not bites: one carrier that damages two enemies adds 2, while a tracked bite
  // adds at most 1 to missed_.
  ++landed_;
  HitFlash* flash = target.GetComponent<HitFlash>();
  if (!flash) flash = target.AddComponent<HitFlash>();
  if (flash) {
    flash->seconds = flashSeconds;
    flash->Flash();
  }
  ShakeCamera();
}

void BiteFeedback::Connected(BulletStatusC& carrier) {
  if (Pending* p = Find(carrier)) p->connected = true;
}

void BiteFeedback::Update() {
  for (Pending& p : pending_) {
    if (!p.tracking) continue;
    if (const BulletStatusC* bite = p.bite.Get()) {
      // Copied while the carrier exists, because the miss pop-up is placed after it has gone and
      // its transform can no longer be read.
      p.lastPosition = bite->transform().position();
      p.lastRotation = bite->transform().rotation();
      continue;
    }
    p.tracking = false;  // gone: it ended or landed
    if (!p.connected) Missed(p);
  }
}

void BiteFeedback::Missed(const Pending& bite) {
  ++missed_;
  GameSounds::Play(world(), Cue::Miss);
  if (!missPopup) return;
  GameObject* popup = world().Instantiate(missPopup, bite.lastPosition, bite.lastRotation);
  if (!popup) return;
  if (auto* label = popup->GetComponentInChildren<PopupText>(true)) {
    label->SetText(missText);
    label->SetColor(missColor);
  } else {
    log::Warning("BiteFeedback: pop-up template '" + missPopup.name + "' has no PopupText");
  }
}

void BiteFeedback::ShakeCamera() {
  // The camera the quest plays through; without a quest, the follow camera of this creature.
  GameObject* camera = nullptr;
  if (QuestProgress* quest = QuestProgress::Of(world())) camera = quest->GameCamera();
  if (!camera)
    if (auto* attacker = GetComponent<AttackTriggerC>()) camera = attacker->Maincam.Get();
  if (!camera) return;
  if (auto* shake = camera->GetComponent<CameraShake>()) shake->PlayShake(shakeMagnitude, shakeSeconds);
}

}  // namespace tf::game
