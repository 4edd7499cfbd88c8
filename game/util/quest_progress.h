#pragma once
// The quest layer as the layers below it see it. Combat, creatures and the level pieces report
// progress (kills, wrecks, score, experience) and read the running quest through QuestProgress,
// which the quest controller implements; the character status reaches the player's trigger
// handler through PlayerQuestTrigger. Neither layer below names a quest class, so the include
// graph stays one-way (docs/architecture.md, "Layers").
//
// Both are roles (abstract components), so handles (Ref<QuestProgress>) read empty once the
// controller is removed and FindObjectOfType<QuestProgress>() finds it like any class. Without a
// controller in the world, callers skip the quest's part of their step, as they always have.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf {
class Button;
class World;
}  // namespace tf

namespace tf::game {

/// What the quest controller of a world is told and asked by combat, creatures and level pieces.
class QuestProgress : public Component {
  TF_COMPONENT(QuestProgress, Component)
 public:
  /// The world's controller: the one that published itself last and is not removed, or null.
  static QuestProgress* Of(World& world);

  // --- The running quest ---
  /// Index of the running quest in the quest table (may lie outside it: no quest chosen).
  virtual int32_t RunningQuest() const = 0;
  /// Entries in the quest table.
  virtual int32_t QuestCount() const = 0;
  /// The level content object of table entry `quest`; null when the entry or its object is missing.
  virtual GameObject* QuestContent(int32_t quest) const = 0;
  virtual bool InFreeMode() const = 0;
  /// Whether the running quest has ended in success.
  virtual bool Completed() const = 0;
  /// The creatures the fish school copies when its spawner names none.
  virtual const std::vector<ObjectRef>& SchoolFish() const = 0;

  // --- Progress reported from below ---
  /// Counts the kill of an enemy named `name` by the running quest's filter; true when counted.
  virtual bool CountKill(const std::string& name) = 0;
  /// Whether the running quest would count the kill of an enemy named `name` (counting nothing).
  virtual bool WouldCountKill(const std::string& name) const {
    (void)name;
    return true;
  }
  /// Counts one destroyed objective (a building, a vehicle).
  virtual void CountDestroyed() = 0;
  /// Counts one checkpoint reached (a finished baby-care step, say).
  virtual void CountCheckPoint() = 0;
  virtual void AddScore(int32_t points) = 0;
  /// Experience for the player (free mode only).
  virtual void GainExp(int32_t exp) = 0;
  /// Redraws the counters and ends the quest in success once its targets are met.
  virtual void CheckQuestProgress() = 0;
  /// Fails the running quest (the player has died); an open offer screen turns into the failure screen.
  virtual void QuestFail() = 0;

  // --- The screen the controller owns ---
  /// Stops or restarts the countdown.
  virtual void PauseCountdown(bool paused) = 0;
  /// Shows or hides the play buttons and the map; hidden, the player is untagged, so no enemy chases it.
  virtual void ShowPlayControls(bool shown) = 0;
  /// The pause button stops taking presses (the player has died).
  virtual void DisablePauseButton() = 0;
  /// The camera following the play, or null.
  virtual GameObject* GameCamera() const = 0;
  /// The special attack's button on the HUD, or null.
  virtual Button* SpecialAttackButton() const = 0;

 protected:
  /// Makes this the world's controller (called when it wakes; the latest wins).
  void PublishInWorld();
};

/// The player's trigger handler (GamePlay) as the character status and the controller see it.
class PlayerQuestTrigger : public Component {
  TF_COMPONENT(PlayerQuestTrigger, Component)
 public:
  /// The prototype of the experience pop-ups the character status shows, or null.
  virtual GameObject* ExperiencePopUp() const = 0;
  /// The player's own close-up camera.
  virtual ObjectRef CloseUpCamera() const = 0;
};

}  // namespace tf::game
