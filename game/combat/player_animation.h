#pragma once
// The player's glue to the legacy clip player: picks the movement clip (right, left, run, back,
// idle) from the stick while the creature touches the ground, sets the clips' playback speeds and
// runs the HUD's run and walk buttons. Its presence puts the player on the legacy path
// (AttackTriggerC::useMecanim cleared).

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf {
class Animation;
}

namespace tf::game {

class PlayerAnimationC : public Component {
  TF_COMPONENT(PlayerAnimationC, Component)
 public:
  /// Run speeds the run and walk buttons give to the run, right and left clips.
  static constexpr float kRunButtonSpeed = 2.5f;
  static constexpr float kWalkButtonSpeed = 1.5f;
  /// Cross-fade seconds between movement clips.
  static constexpr float kMoveFade = 0.2f;
  /// Stick deflection that counts as a direction.
  static constexpr float kStickDeadZone = 0.1f;
  /// Layer of the hurt clip, above the movement clips.
  static constexpr int kHurtLayer = 5;

  /// Playback speed of the run, right and left clips.
  float runMaxAnimationSpeed = 1;
  /// Playback speed of the back clip.
  float backMaxAnimationSpeed = 1;
  AnimationClip idle, run, right, left, back;
  /// The hurt clip (taken by the attack controller).
  AnimationClip hurt;
  /// The HUD's run and walk buttons; exactly one is shown.
  ObjectRef runBtn, walkBtn;
  /// The player (default: own object) and the model whose Animation plays
  /// (default: AttackTriggerC::mainModel, else the own object).
  ObjectRef player, mainModel;

  static void Describe(ClassBuilder<PlayerAnimationC>& b);

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Re-reads mainModel and gives the run, right, left and back states their speeds.
  void AnimationSpeedSet();
  /// HUD run button: speed 2.5, shows the walk button.
  void runBtnPressed();
  /// HUD walk button: speed 1.5, shows the run button.
  void walkBtnPressed();

 private:
  Animation* Player();
  void ReadMainModel();
  /// Makes sure the clip has a state on the model's player (adding the field's record if needed).
  void Ensure(Animation& anim, const AnimationClip& clip);
};

}  // namespace tf::game
