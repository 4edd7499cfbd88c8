#pragma once
// Swimming for the player creature: every frame the forward stick and the rise and dive keys move
// the creature's character controller along its own facing (the follow camera does the turning),
// and the swim clips or state-machine parameters follow the stick.

#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/type_info.h"

namespace tf {
class Animator;
class CharacterController;
namespace actionkit {
class CharacterMotor;
}
}  // namespace tf

namespace tf::game {

class StatusC;

class UnderwaterControllerC : public Component {
  TF_COMPONENT(UnderwaterControllerC, Component)
 public:
  /// Rise and dive input values of `swimUp`.
  static constexpr float kRise = 2;
  static constexpr float kDive = -2;
  /// Fraction of a turn per second towards a "Roof" surface touched from above.
  static constexpr float kRoofTurnRate = 2;

  /// The motor on the own object; its input direction is cleared while frozen.
  Ref<actionkit::CharacterMotor> motor;
  /// Units per second; set every frame by PlayerInputControllerC.
  float swimSpeed = 5;
  /// The model whose legacy player plays the swim clips (AttackTriggerC.mainModel, or the own object).
  ObjectRef mainModel;
  AnimationClip swimIdle, swimForward, swimRight, swimLeft, swimBack;
  /// Playback speed of the forward, right, left and back swim states.
  float animationSpeed = 1;
  /// Kept for scene data; not used.
  float surfaceExit = 0;
  /// State-machine path (else the legacy player).
  bool useMecanim = false;
  Ref<Animator> animator;
  std::string moveHorizontalState = "horizontal";
  std::string moveVerticalState = "vertical";
  std::string jumpState = "jump";
  /// +2 while only rise is held, -2 while dive is held, 0 otherwise.
  float swimUp = 0;
  Ref<CharacterController> controller;
  Ref<StatusC> stat;
  /// Kept for scene data; not used.
  float UpperLimit = 0, LowerLimit = 0;
  /// The creature's height at start-up (recorded only).
  float C_Height = 0;

  static void Describe(ClassBuilder<UnderwaterControllerC>& b);

  void Start() override;
  void Update() override;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override;

  /// State-machine path: re-reads the path and clears the jump flag, then fires "enterWater".
  void MecanimEnterWater();
  /// State-machine path: raises the jump flag and plays the jump state.
  void MecanimExitWater();

  /// The local swim direction for a stick value and rise/dive input: a stick pushed partway
  /// moves quadratically slower; rise or dive alone has length 1.
  static Vec3 SwimVector(float vertical, float swimUp);

 private:
  void ReadAnimationPath();
  void AnimateLegacy(float horizontal, float vertical);
};

}  // namespace tf::game
