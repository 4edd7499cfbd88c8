#pragma once
// The gameplay scene's desktop keys in one place: Escape pauses and resumes the quest, M shows or
// hides the map, Q casts the energy ball (it clicks the on-screen energy-ball button, hidden on a
// desktop, so its wiring and cooldown stay the one source). They act only while the quest is being
// played or paused, never over the briefing, the tutorial, an offer or an end screen (their buttons
// are the way on from there). The keys are game keys, so a rebinding (Bind.Back, Bind.Map) and the
// controller's Back and d-pad reach them too. It also hands the player's touch-control setting
// (keys::TouchControls) to the touch controls.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/input/key_code.h"

namespace tf::game {

class QuestManager;

class DesktopKeys : public Component {
  TF_COMPONENT(DesktopKeys, Component)
 public:
  static constexpr Key kPauseKey = Key::Escape;
  static constexpr Key kMapKey = Key::M;
  static constexpr Key kEnergyBallKey = Key::Q;

  /// The quest controller the keys drive (the world's, when unset).
  Ref<QuestManager> quest;

  static void Describe(ClassBuilder<DesktopKeys>& b);
  void Awake() override;
  void Update() override;

  /// Whether the quest is being played: started, not ended, and no screen over it.
  static bool Playing(const QuestManager& quest);
  /// Whether the pause screen is open.
  static bool Paused(const QuestManager& quest);

 private:
  QuestManager* Quest();
};

}  // namespace tf::game
