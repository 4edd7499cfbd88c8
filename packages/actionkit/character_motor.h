#pragma once
// The action kit's character motor: turns a wanted move direction into a velocity with
// acceleration limits, adds gravity up to a maximum fall speed and moves the character
// controller of its object. The can-control switch stops the input from counting (gravity goes
// on), which is how swings, hit reactions and the obstruction detector hold a character still.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/type_info.h"
#include "engine/physics/physics_types.h"

namespace tf {
class CharacterController;
}

namespace tf::actionkit {

class CharacterMotor : public Component {
  TF_COMPONENT(CharacterMotor, Component)
 public:
  /// While off the input direction is ignored; gravity still acts.
  bool canControl = true;
  /// Wanted move direction in world space; its length (at most 1) scales the speed.
  Vec3 inputMoveDirection{0};
  /// Top speeds along the character's own axes; other directions lie on the ellipse between them.
  float maxForwardSpeed = 6;
  float maxSidewaysSpeed = 5;
  float maxBackwardsSpeed = 4;
  /// Units per second squared towards the wanted horizontal velocity.
  float maxGroundAcceleration = 30;
  float maxAirAcceleration = 20;
  /// Downward acceleration, units per second squared (0 for a swimmer that floats).
  float gravity = 10;
  /// Largest downward speed, units per second.
  float maxFallSpeed = 20;

  static void Describe(ClassBuilder<CharacterMotor>& b);

  void Awake() override;
  void Update() override;

  /// Setters for message dispatch (a dying creature sinks: gravity 10, fall speed 25).
  void SetGravity(float g) { gravity = g; }
  void SetMaxFallSpeed(float s) { maxFallSpeed = s; }
  void SetCanControl(bool on) { canControl = on; }

  /// The horizontal velocity the input asks for, before acceleration limits.
  Vec3 DesiredHorizontalVelocity() const;
  /// Current velocity, units per second.
  const Vec3& velocity() const { return velocity_; }
  void SetVelocity(const Vec3& v) { velocity_ = v; }
  /// Whether the last move ended on the ground.
  bool grounded() const { return grounded_; }
  /// Flags of the last move.
  CollisionFlags collisionFlags() const { return flags_; }

 private:
  Ref<CharacterController> controller_;
  Vec3 velocity_{0};
  CollisionFlags flags_ = CollisionFlags::None;
  bool grounded_ = false;
  bool warnedNoController_ = false;
};

}  // namespace tf::actionkit
