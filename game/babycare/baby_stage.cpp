#include "game/babycare/baby_stage.h"

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/util/quest_progress.h"

namespace tf::game {

TF_REGISTER_COMPONENT(BabyStage);

void BabyStage::Describe(ClassBuilder<BabyStage>& b) { b.Field("otherCameras", &BabyStage::otherCameras); }

void BabyStage::OnEnable() {
  switchedOff_.clear();
  auto off = [this](Camera* camera) {
    if (!camera || !camera->enabled()) return;
    camera->SetEnabled(false);
    switchedOff_.emplace_back(camera);
  };
  for (const Ref<Camera>& c : otherCameras) off(c.Get());
  if (QuestProgress* quest = QuestProgress::Of(world()))
    if (GameObject* game = quest->GameCamera()) off(game->GetComponent<Camera>());
}

// The quest shows its play controls right after it shows the level, so they are hidden a frame on.
void BabyStage::Start() { HideQuestView(); }

void BabyStage::HideQuestView() {
  if (GameObject* player = world().FindWithTag("Player")) {
    player->SetActive(false);
    hiddenPlayer_ = player;
  }
  if (QuestProgress* quest = QuestProgress::Of(world())) quest->ShowPlayControls(false);
}

void BabyStage::OnDisable() {
  for (const Ref<Camera>& c : switchedOff_)
    if (Camera* camera = c.Get()) camera->SetEnabled(true);
  switchedOff_.clear();
  // The quest's close-up shows the player itself; otherwise it comes back with the sea.
  if (GameObject* player = hiddenPlayer_.Get(); player && !player->activeSelf()) player->SetActive(true);
  hiddenPlayer_.Reset();
}

}  // namespace tf::game
