/*
 * Turns the player's trigger contacts into quest progress and score, and switches effects at the
 * water line. OnTriggerEnter sorts a contact by tag, name and quest index and hands it to a
 * helper, which raises counters on the shared quest controller. Checkpoints, friends and dolphins
 * count at once, while a meal counts only when the coroutine started by Eat finishes.
 * ReachCheckpoint, RescueFriend and FreeDolphin dereference questManager untested, so they rely on
 * the null check at the top of OnTriggerEnter.
 */
#include "game/quest/game_play.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "game/combat/attack_trigger.h"
#include "game/creatures/follow_player.h"
#include "game/shell/game_sounds.h"
#include "game/creatures/patrolling_ai.h"
#include "game/creatures/spawn_system.h"
#include "game/quest/active_next_cp.h"
#include "game/quest/quest_manager.h"
#include "game/util/ui_glue.h"
#include "game/util/latest_instance.h"
#include "game/util/map_marker.h"
#include "packages/actionkit/character_motor.h"

namespace tf::game {

TF_REGISTER_COMPONENT(GamePlay);

namespace {
constexpr float kFlashSeconds = 1;
constexpr float kBloodSeconds = 4;
constexpr float kAfterEffectPause = 0.5f;
constexpr float kMealScale = 0.1f;

void RefillSchool(World& world) {
  if (SpawnSystem* school = SpawnSystem::ins(world)) school->CheckEnemiesLeft();
}

}  // namespace

GamePlay* GamePlay::ins(World& world) { return LatestInstance<GamePlay>::Get(world); }

void GamePlay::Describe(ClassBuilder<GamePlay>& b) {
  b.Field("Player", &GamePlay::Player)
      .Field("OtherCam", &GamePlay::OtherCam)
      .Field("HitParticles", &GamePlay::HitParticles)
      .Field("BloodEffect", &GamePlay::BloodEffect)
      .Field("FoodInMouth", &GamePlay::FoodInMouth)
      .Field("UnderWaterEffect", &GamePlay::UnderWaterEffect)
      .Field("OutWaterEffect", &GamePlay::OutWaterEffect)
      .Field("PopUpsPrefab", &GamePlay::PopUpsPrefab);
}

void GamePlay::Start() {
  // Looked up first because the UnderWaterEffect default below is taken from this controller's
  // main camera.
  questManager = QuestManager::ins(world());
  LatestInstance<GamePlay>::Set(world(), this);
  world().time().SetTimeScale(1);
  if (!Player)
    if (auto* attack = GetComponentInParent<AttackTriggerC>()) Player = &attack->gameObject();
  if (!UnderWaterEffect && questManager && questManager->MainCam) {
    const auto& children = questManager->MainCam->transform().children();
    if (!children.empty()) UnderWaterEffect = children.front();
  }
  if (!BloodEffect)
    log::Warning("GamePlay on '" + gameObject().Path() + "': no BloodEffect; creatures can be eaten but meals never count");
}

void GamePlay::Update() {
  GameObject* player = Player.Get();
  if (!UnderWaterEffect || !player) return;
  const float y = player->transform().position().y;
  // Whether UnderWaterEffect is shown doubles as the in-water flag, so each branch runs once per
  // crossing and not on every frame. Hiding that effect from elsewhere would make this code take
  // the player for out of the water.
  if (y > kOutOfWater && IsShown(UnderWaterEffect)) {
    SetShown(UnderWaterEffect, false);
    SetShown(OutWaterEffect, true);
    if (SpawnSystem* school = SpawnSystem::ins(world())) school->DestroyEnemies();
  } else if (!IsShown(UnderWaterEffect) && y <= kBackInWater) {
    SetShown(UnderWaterEffect, true);
    SetShown(OutWaterEffect, false);
    RefillSchool(world());
  }
}

void GamePlay::OnTriggerEnter(Collider& other) {
  QuestManager* quest = questManager.Get();
  if (!quest || quest->Quest.empty()) return;
  GameObject& object = other.gameObject();
  const int32_t index = quest->currentQuest;
  // Guards the table lookup in the meal rule. The friend and dolphin rules only compare the index
  // with a constant, so they do not need it.
  const bool validQuest = index >= 0 && static_cast<size_t>(index) < quest->Quest.size();
  // Several rules may apply to one contact; they are tried in this order.
  if (object.CompareTag("CheckPoint") && !IsShown(quest->RevivePanel) && !IsShown(quest->ResetTimePnl) &&
      !quest->Failed && quest->OkPressed)
    ReachCheckpoint(object, other);
  if (object.CompareTag("Fish") && validQuest && quest->Quest[static_cast<size_t>(index)].eatFish &&
      !IsShown(quest->TutorialPnl) && quest->OkPressed)
    Eat(object);
  if (index == kFriendsQuest && object.CompareTag("Friend")) RescueFriend(object);
  if (index == kDolphinsQuest && object.name().find("Dolphin") != std::string::npos) FreeDolphin(object);
}

void GamePlay::ReachCheckpoint(GameObject& checkpoint, Collider& collider) {
  QuestManager& quest = *questManager;
  collider.SetEnabled(false);  // each checkpoint counts once
  SetMapMarkerShown(checkpoint, false);
  GameSounds::Play(world(), Cue::Checkpoint);
  quest.checkPoints += 1;
  if (quest.currentQuest == kChainedCheckpointsQuest) {
    // The chain reveals its next checkpoint and hides this one itself.
    if (auto* chain = checkpoint.GetComponent<ActiveNextCP>()) chain->ActiveNext();
    StopAllRoutines();
    StartRoutine(ObjectOnOff(HitParticles, kFlashSeconds, false));
  } else {
    StartRoutine(ObjectOnOff(HitParticles, kFlashSeconds, false));
    checkpoint.SetActive(false);
  }
  AddScore(20, 50);
  // Comes last so that the check sees both the raised checkpoint count and the new score.
  quest.CheckQuestProgress();
}

void GamePlay::Eat(GameObject& creature) {
  GameSounds::Play(world(), Cue::Eat);
  if (GameObject* player = Player.Get())
    if (auto* animator = player->GetComponentInChildren<Animator>()) animator->Play("Eat");
  // The patrol, motor and controller are switched off before the creature is placed in the mouth,
  // so that none of them moves it while it is held there.
  if (auto* patrol = creature.GetComponent<PatrollingAiC>()) patrol->SetEnabled(false);
  if (auto* motor = creature.GetComponent<actionkit::CharacterMotor>()) motor->SetEnabled(false);
  if (auto* body = creature.GetComponent<CharacterController>()) body->SetEnabled(false);
  if (GameObject* mouth = FoodInMouth.Get()) {
    Transform& t = creature.transform();
    t.SetPosition(mouth->transform().position());
    t.SetRotation(mouth->transform().rotation());
    t.SetLocalScale(Vec3(kMealScale));
    t.SetParent(mouth, true);
  }
  // The score below is paid at once, but eatCount, experience and a second score come only at the
  // end of this routine.
  if (BloodEffect) StartRoutine(ObjectOnOff(BloodEffect, kBloodSeconds, true));
  // The effect's 4 seconds and the 0.5 second pause add up to the 4.5 of kEatenAfter, so the
  // creature goes at about the moment its meal counts.
  world().Destroy(&creature, kEatenAfter);
  AddScore(40, 70);
}

void GamePlay::RescueFriend(GameObject& friendObject) {
  QuestManager& quest = *questManager;
  SetMapMarkerShown(friendObject, false);
  auto* follower = friendObject.GetComponent<FollowPlayer>();
  // A disabled follower marks a friend not yet rescued. Enabling it both starts the following and
  // keeps a later contact from raising checkPoints again.
  if (follower && !follower->enabled()) {
    GameSounds::Play(world(), Cue::Checkpoint);
    quest.checkPoints += 1;
    follower->SetEnabled(true);
    quest.CheckQuestProgress();
    StartRoutine(ObjectOnOff(HitParticles, kFlashSeconds, false));
  }
  AddScore(30, 50);  // touching a friend that already follows still pays
}

void GamePlay::FreeDolphin(GameObject& dolphin) {
  QuestManager& quest = *questManager;
  auto* patrol = dolphin.GetComponent<PatrollingAiC>();
  // As with friends, the disabled component is the "not yet freed" mark. Only the score after this
  // block is paid again on a later contact.
  if (patrol && !patrol->enabled()) {
    SetMapMarkerShown(dolphin, false);
    GameSounds::Play(world(), Cue::Checkpoint);
    quest.checkPoints += 1;
    // Duration and speed are set before the patrol is enabled, so it starts with these values.
    patrol->moveDuration = 25;
    patrol->runSpeed = 5;
    patrol->SetEnabled(true);
    SetShown(patrol->Target, false);
    StartRoutine(ObjectOnOff(HitParticles, kFlashSeconds, false));
    quest.CheckQuestProgress();
  }
  AddScore(20, 40);
}

void GamePlay::AddScore(int32_t low, int32_t high) {
  if (QuestManager* quest = questManager.Get()) quest->currentScore += world().random().Range(low, high);
}

// One coroutine serves both plain flashes and meals. A checkpoint flash shows for 1 second and
// asks for the refill after 1.5; a meal takes 4 and 4.5 seconds, with the main camera and HUD
// hidden throughout.
Routine GamePlay::ObjectOnOff(ObjectRef obj, float sec, bool eating) {
  if (eating && questManager) {
    SetShown(questManager->MainCanvas, false);
    SetShown(questManager->mapPnl, false);
    SetShown(questManager->MainCam, false);
    SetShown(OtherCam, true);
  }
  SetShown(obj, true);
  co_await WaitForSeconds{sec};
  SetShown(obj, false);
  co_await WaitForSeconds{kAfterEffectPause};
  // Placed before the eating test, so plain flashes refill the school too.
  RefillSchool(world());
  if (!eating) co_return;
  // Resolved again after the waits, since the controller may have gone meanwhile; in that case
  // nothing is counted.
  QuestManager* quest = questManager.Get();
  if (!quest) co_return;
  SetShown(quest->MainCam, true);
  SetShown(OtherCam, false);
  SetShown(quest->MainCanvas, true);
  SetShown(quest->mapPnl, true);
  quest->eatCount += 1;
  quest->GainExp(world().random().Range(25, 50));
  AddScore(20, 40);
  // Runs after the count, experience and score are added, so the check sees the finished meal.
  quest->CheckQuestProgress();
}

}  // namespace tf::game
