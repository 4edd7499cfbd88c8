#pragma once
// The player's glue to the animation state machine: mirrors the attack controller's flinch into
// the hurt parameter, toggles the run mode on key R, plays the jump state on the "Jump" axis and
// plays the attack states for the attack controller. Its presence puts the whole player on the
// state-machine path (AttackTriggerC::useMecanim).

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace tf {
class Animator;
}

namespace tf::game {

class PlayerMecanimAnimationC : public Component {
  TF_COMPONENT(PlayerMecanimAnimationC, Component)
 public:
  /// The player's state machine (default: the one on mainModel).
  Ref<Animator> animator;
  /// Names of the movement parameters, handed to the swimming controller.
  std::string moveHorizontalState = "horizontal";
  std::string moveVerticalState = "vertical";
  /// The jump state, also a bool parameter cleared before attacks.
  std::string jumpState = "jump";
  /// Bool parameter that mirrors the flinch.
  std::string hurtState = "hurt";
  /// Copies of AttackTriggerC::isCasting and AttackTriggerC::flinch, refreshed every frame.
  bool attacking = false;
  bool flinch = false;
  /// The player (default: own object) and the model that carries the state machine
  /// (default: AttackTriggerC::mainModel, else the own object).
  ObjectRef player;
  ObjectRef mainModel;

  static void Describe(ClassBuilder<PlayerMecanimAnimationC>& b);

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Clears the jump bool and plays the state named `anim` (the attack controller's swings and casts).
  void AttackAnimation(std::string anim);
  /// Plays the state named `anim` (stun and web effects).
  void PlayAnim(std::string anim);
  /// Sets the integer parameter "weaponType" and plays the state named `idle`.
  void SetWeaponType(int32_t val, const std::string& idle);
  /// Toggles the run mode and copies it into the bool parameter "isRunning".
  void RunOrWalk();

  /// The class-wide run mode of this world (read by the input controller to pick the speed).
  static bool IsRunning(World& world);
  static void SetRunning(World& world, bool running);

 private:
  Animator* Machine();
};

}  // namespace tf::game
