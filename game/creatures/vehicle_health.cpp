/*
 * Wrecks a building or vehicle once its health is gone and books the result with the quest
 * controller. CheckHealth is the entry: it latches `temp_`, takes the path for the object's tag,
 * and asks for a progress check last, when counts, experience and score are in. Both paths use
 * WouldCount, which reads the marker, so the marker may be removed only after that test. The
 * physical effects run without a controller too; counting and rewards need one.
 */
#include "game/creatures/vehicle_health.h"

#include <string_view>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "game/creatures/ai_set.h"
#include "game/creatures/follow_player.h"
#include "game/creatures/patrolling_ai.h"
#include "game/util/roles.h"
#include "game/util/destroy_object.h"
#include "game/util/quest_progress.h"
#include "packages/camerashake/camera_shake.h"
#include "packages/fracture/fracture.h"

namespace tf::game {

TF_REGISTER_COMPONENT(VehicleHealth);

namespace {

constexpr int32_t kCompanionQuestA = 5;   // quest whose companion waits in its level object
constexpr int32_t kCompanionQuestB = 17;  // quest whose companion waits inside the building
constexpr int32_t kJetSkiQuestA = 12;
constexpr int32_t kJetSkiQuestB = 19;
constexpr int32_t kBuildingExp = 50;
constexpr int32_t kVehicleScore = 100;
// The draw excludes its upper bound, so a wrecked vehicle pays 50 to 119 experience.
constexpr int32_t kVehicleExpMin = 50, kVehicleExpMaxExcluded = 120;

void Enable(Component* c, bool on) {
  if (c) c->SetEnabled(on);
}

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// The character controller and companion follower of the object that waits to follow.
void WakeFollower(GameObject& follower) {
  Enable(follower.GetComponent<CharacterController>(), true);
  Enable(follower.GetComponent<FollowPlayer>(), true);
}

}  // namespace

void VehicleHealth::Describe(ClassBuilder<VehicleHealth>& b) {
  b.Field("Health", &VehicleHealth::Health)
      .Field("RewardPoints", &VehicleHealth::RewardPoints)
      .Field("PointingTarget", &VehicleHealth::PointingTarget);
  b.Message("CheckHealth", &VehicleHealth::CheckHealth);
}

void VehicleHealth::Start() {
  QM = QuestProgress::Of(world());
  maxHealth_ = Health;
  // The sound sits on the marker, so a target without one is silent.
  if (GameObject* marker = PointingTarget.Get()) source_ = marker->GetComponent<AudioSource>();
}

bool VehicleHealth::WouldCount(int32_t quest) const {
  const GameObject* marker = PointingTarget.Get();
  const bool marked = marker && marker->activeInHierarchy();
  if (gameObject().CompareTag("Building")) return marked && (quest == kCompanionQuestA || quest == kCompanionQuestB);
  if (!gameObject().CompareTag("Vehicle")) return false;
  // Without a marker, a vehicle named "Jet_Ski_2" counts in quests 12 and 19 but not in 13.
  return marked || ((quest == kJetSkiQuestA || quest == kJetSkiQuestB) && Contains(gameObject().name(), "Jet_Ski"));
}

void VehicleHealth::CheckHealth() {
  // Health may drop below 0 and further hits may follow; `temp_` lets the first call through and
  // turns the rest away. It is set before the work starts, so a call made from within it returns
  // at once.
  if (Health > 0 || temp_) return;
  temp_ = true;
  if (!QM) QM = QuestProgress::Of(world());  // a controller that arrived after this target's start
  QuestProgress* quest = QM.Get();
  if (gameObject().CompareTag("Building")) {
    DestroyBuilding(quest);
  } else if (gameObject().CompareTag("Vehicle")) {
    DestroyVehicle(quest);
  } else {
    return;
  }
  if (quest) quest->CheckQuestProgress();
}

void VehicleHealth::DestroyBuilding(QuestProgress* quest) {
  Enable(GetComponent<Animator>(), true);
  Enable(GetComponent<Collider>(), false);
  if (AudioSource* s = source_.Get()) s->Play();
  if (!quest) {
    log::Warning("VehicleHealth '" + gameObject().name() + "': no quest controller; the building counts nothing");
    return;
  }
  const int32_t running = quest->RunningQuest();
  if (WouldCount(running)) {
    quest->CountDestroyed();
    if (running == kCompanionQuestA) FreeCompanion(*quest);
    // Quest 17 wakes the building's first child where it is. Quest 5, after FreeCompanion, also
    // looks for a follower inside the building and detaches it, so it no longer hangs on the
    // wreck.
    if (running == kCompanionQuestB) {
      if (transform().ChildCount() > 0) WakeFollower(*transform().GetChild(0));
    } else if (FollowPlayer* follow = GetComponentInChildren<FollowPlayer>(true)) {
      Enable(GetComponentInChildren<CharacterController>(true), true);
      follow->SetEnabled(true);
      follow->transform().SetParent(nullptr);
    }
    if (GameObject* still = PointingTarget.Get()) world().Destroy(still);
  }
  // Paid whether or not the building counted for the quest.
  quest->GainExp(kBuildingExp);
  quest->AddScore(RewardPoints);
}

void VehicleHealth::FreeCompanion(QuestProgress& quest) {
  // Index 5 needs at least 6 entries; with 5 the lookup would go past the table.
  if (quest.QuestCount() <= kCompanionQuestA) {
    log::Warning("VehicleHealth: the quest table has no entry " + std::to_string(kCompanionQuestA));
    return;
  }
  GameObject* level = quest.QuestContent(kCompanionQuestA);
  if (level && level->transform().ChildCount() > 0) WakeFollower(*level->transform().GetChild(0));
}

void VehicleHealth::DestroyVehicle(QuestProgress* quest) {
  Enable(GetComponent<DestroyObjectC>(), true);
  Enable(GetComponent<VehicleWander>(), false);
  Enable(GetComponent<PatrollingAiC>(), false);
  // The camera is reached through the controller, so without one there is no shake.
  if (GameObject* camera = quest ? quest->GameCamera() : nullptr)
    if (auto* shake = camera->GetComponent<CameraShake>()) shake->PlayShake();
  if (Contains(gameObject().name(), "Boat")) fracture::Explode(gameObject());
  if (!quest) {
    log::Warning("VehicleHealth '" + gameObject().name() + "': no quest controller; the vehicle counts nothing");
    return;
  }
  GameObject* marker = PointingTarget.Get();
  // A shown marker counts the vehicle in whatever quest is running. The `else` keeps a marked jet
  // ski in quest 12 from counting twice.
  if (marker && marker->activeInHierarchy()) {
    quest->CountDestroyed();
    world().Destroy(marker);
    for (AIsetC* ai : gameObject().GetComponentsInChildren<AIsetC>(true)) world().Destroy(&ai->gameObject());
  } else if (WouldCount(quest->RunningQuest())) {
    quest->CountDestroyed();  // a jet ski in the jet-ski quests
  }
  quest->AddScore(kVehicleScore);
  quest->GainExp(world().random().Range(kVehicleExpMin, kVehicleExpMaxExcluded));
}

}  // namespace tf::game
