#pragma once
// A baby-care level inside the quest scene: while its stage is shown, the stage's own 2D camera
// (tagged "MainCamera", so pointer presses reach the tools through it) is the only one drawing,
// and the quest's play controls are hidden so the joystick cannot take a drag meant for a tool.
// The player's creature rests hidden meanwhile: a press meant for a tool must not make it bite.
// The quest controller still runs the level: its briefing, its checkpoint counter, its success
// screen. When the stage hides again the cameras it switched off come back.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf {
class Camera;
}

namespace tf::game {

class BabyStage : public Component {
  TF_COMPONENT(BabyStage, Component)
 public:
  /// Cameras of the scene that would otherwise draw behind the stage.
  std::vector<Ref<Camera>> otherCameras;

  static void Describe(ClassBuilder<BabyStage>& b);

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void HideQuestView();
  std::vector<Ref<Camera>> switchedOff_;
  ObjectRef hiddenPlayer_;
};

}  // namespace tf::game
