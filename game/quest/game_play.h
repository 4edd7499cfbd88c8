#pragma once
// The player creature's trigger handler. What its trigger volume meets becomes quest progress:
// checkpoints, meals, rescued friends and freed dolphins raise the quest controller's counters
// and score. It also watches the water line: leaving the water swaps the screen effects and clears
// the fish school, coming back restores both.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/util/quest_progress.h"

namespace tf::game {

class QuestManager;

class GamePlay : public PlayerQuestTrigger {
  TF_COMPONENT(GamePlay, PlayerQuestTrigger)
 public:
  /// Above this height the player has left the water; at or below kBackInWater it is back in.
  /// Between the two nothing changes, so bobbing at the surface does not flicker.
  static constexpr float kOutOfWater = 60;
  static constexpr float kBackInWater = 59;
  /// The quests whose rules are special here (indices into the quest table).
  static constexpr int32_t kChainedCheckpointsQuest = 4;
  static constexpr int32_t kFriendsQuest = 9;
  static constexpr int32_t kDolphinsQuest = 11;
  /// Seconds an eaten creature stays in the mouth before it is removed.
  static constexpr float kEatenAfter = 4.5f;

  Ref<QuestManager> questManager;
  /// The player creature (default: the object of the attack controller above this one).
  ObjectRef Player;
  /// The player's own close-up camera.
  ObjectRef OtherCam;
  /// Flash shown for a second when a checkpoint, friend or dolphin is reached.
  ObjectRef HitParticles;
  /// Shown while eating; a meal counts when its showing ends, so without it meals never count.
  ObjectRef BloodEffect;
  /// Where an eaten creature is held.
  ObjectRef FoodInMouth;
  /// Screen effects for under and above the water (default for the first: the first child of
  /// the quest controller's main camera).
  ObjectRef UnderWaterEffect, OutWaterEffect;
  /// Template of the experience pop-ups the character status shows.
  TemplateRef PopUpsPrefab;

  /// The most recent handler of the world, or null.
  static GamePlay* ins(World& world);

  static void Describe(ClassBuilder<GamePlay>& b);
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  GameObject* ExperiencePopUp() const override { return PopUpsPrefab.prototype; }
  ObjectRef CloseUpCamera() const override { return OtherCam; }

  /// Shows `obj` for `sec` seconds, then asks the fish school to refill; a meal (eating) also
  /// hides the HUD behind the close-up camera meanwhile and counts when it ends.
  Routine ObjectOnOff(ObjectRef obj, float sec, bool eating);

 private:
  void ReachCheckpoint(GameObject& checkpoint, Collider& collider);
  void Eat(GameObject& creature);
  void RescueFriend(GameObject& friendObject);
  void FreeDolphin(GameObject& dolphin);
  void AddScore(int32_t low, int32_t high);
};

}  // namespace tf::game
