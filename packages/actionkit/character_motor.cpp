/*
 * Moves a CharacterController one step per Update from a wanted direction and gravity. A step
 * starts from the velocity and ground contact left by the one before, steers towards the wanted
 * velocity, moves the controller and stores what the move really achieved. A velocity set from
 * outside is therefore just the starting point of the next step.
 */
#include "packages/actionkit/character_motor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"

namespace tf::actionkit {

TF_REGISTER_COMPONENT(CharacterMotor);

void CharacterMotor::Describe(ClassBuilder<CharacterMotor>& b) {
  b.Field("canControl", &CharacterMotor::canControl)
      .Field("inputMoveDirection", &CharacterMotor::inputMoveDirection)
      .Field("maxForwardSpeed", &CharacterMotor::maxForwardSpeed)
      .Field("maxSidewaysSpeed", &CharacterMotor::maxSidewaysSpeed)
      .Field("maxBackwardsSpeed", &CharacterMotor::maxBackwardsSpeed)
      .Field("maxGroundAcceleration", &CharacterMotor::maxGroundAcceleration)
      .Field("maxAirAcceleration", &CharacterMotor::maxAirAcceleration)
      .Field("gravity", &CharacterMotor::gravity)
      .Field("maxFallSpeed", &CharacterMotor::maxFallSpeed);
  b.Message("SetGravity", &CharacterMotor::SetGravity);
  b.Message("SetMaxFallSpeed", &CharacterMotor::SetMaxFallSpeed);
}

void CharacterMotor::Awake() { controller_ = GetComponent<CharacterController>(); }

Vec3 CharacterMotor::DesiredHorizontalVelocity() const {
  Vec3 dir(inputMoveDirection.x, 0, inputMoveDirection.z);
  // Longer input counts as 1, so pressing two directions at once is no faster; half a push gives
  // half the speed.
  const float amount = std::min(1.0f, math::Length(dir));
  if (amount <= 0) return Vec3(0);
  // Top speed along the direction, on the ellipse through the forward (or backward) and
  // sideways speeds measured in the character's own frame.
  const Vec3 local = math::Normalized(transform().InverseTransformDirection(dir));
  const float along = local.z >= 0 ? maxForwardSpeed : maxBackwardsSpeed;
  float speed = maxSidewaysSpeed;
  // Squeezes the ellipse to a circle, normalises there and stretches back. With 6 forward and 5
  // sideways, straight ahead gives 6, straight sideways 5 and the diagonal about 5.43.
  if (along > 0 && maxSidewaysSpeed > 0) {
    const float stretch = along / maxSidewaysSpeed;
    const Vec3 squeezed = math::Normalized(Vec3(local.x, 0, local.z / stretch));
    speed = math::Length(Vec3(squeezed.x, 0, squeezed.z * stretch)) * maxSidewaysSpeed;
  } else if (maxSidewaysSpeed <= 0) {
    // Without sideways speed just the forward part of the direction counts: 45 degrees at 6 gives
    // about 4.24.
    speed = std::fabs(local.z) * std::max(along, 0.0f);
  }
  return math::Normalized(dir) * speed * amount;
}

void CharacterMotor::Update() {
  CharacterController* controller = controller_.Get();
  if (!controller) {
    // Looked up again while missing, so a controller added after Awake is picked up; the warning
    // is given once.
    controller_ = GetComponent<CharacterController>();
    controller = controller_.Get();
    if (!controller) {
      if (!warnedNoController_) {
        log::Warning("CharacterMotor on '" + gameObject().name() + "' has no CharacterController; it does not move");
        warnedNoController_ = true;
      }
      return;
    }
  }
  const float dt = world().time().deltaTime();
  // The measured velocity below divides by dt.
  if (dt <= 0) return;

  const Vec3 wanted = canControl ? DesiredHorizontalVelocity() : Vec3(0);
  const Vec3 horizontal(velocity_.x, 0, velocity_.z);
  const float accel = grounded_ ? maxGroundAcceleration : maxAirAcceleration;
  // Changes the speed by at most accel * dt: 30 at 0.02 seconds allows 0.6 per step.
  const Vec3 next = math::MoveTowards(horizontal, wanted, accel * dt);

  float vy = velocity_.y;
  // On the ground the fall starts again from rest each frame, so the controller keeps touching.
  if (grounded_) vy = std::min(0.0f, vy);
  vy -= gravity * dt;
  // The limit works with either sign of maxFallSpeed.
  vy = std::max(vy, -std::fabs(maxFallSpeed));
  velocity_ = Vec3(next.x, vy, next.z);

  // A floater with zero gravity and no input ends here, and its flags and ground contact stay
  // those of the last move.
  if (velocity_ == Vec3(0)) return;
  const Vec3 before = transform().position();
  flags_ = controller->Move(velocity_ * dt);
  grounded_ = HasFlag(flags_, CollisionFlags::Below);
  // Walls and slides take away what the controller could not travel horizontally.
  const Vec3 moved = (transform().position() - before) / dt;
  // Only the horizontal part is taken from the measured move; the vertical speed stays as computed
  // and is cleared below on contact.
  velocity_.x = moved.x;
  velocity_.z = moved.z;
  if (grounded_ && velocity_.y < 0) velocity_.y = 0;
  if (HasFlag(flags_, CollisionFlags::Above) && velocity_.y > 0) velocity_.y = 0;
}

}  // namespace tf::actionkit
