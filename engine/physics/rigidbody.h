#pragma once
// A rigid body: makes the first collider on its object move under forces and gravity (dynamic) or
// under the game's control (kinematic). Other colliders on the object and its children follow it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_info.h"
#include "engine/physics/physics_types.h"

class btRigidBody;

namespace tf {

class Collider;

class Rigidbody : public Component {
  TF_COMPONENT(Rigidbody, Component)
 public:
  static void Describe(ClassBuilder<Rigidbody>& b);

  /// Mass in kilograms (must be positive for a dynamic body).
  float mass = 1;
  /// Fractions of linear and angular velocity lost per second, 0..1.
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  /// Moved only by the game (transform, MovePosition); pushes dynamic bodies, is not pushed.
  bool isKinematic = false;
  bool freezeRotation = false;

  /// Adds a force (or impulse, acceleration, velocity change) through the centre of mass.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  /// Adds a torque (world axes) of the given mode.
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  /// Moves a kinematic body to `position` in the next step (a dynamic one is placed there).
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);
  /// Whether the body rests and is skipped by the solver until something wakes it.
  bool IsSleeping() const;
  void WakeUp();
  /// The collider whose collision object is this body, or null when there is none.
  Collider* bodyCollider() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  friend class ContactTracker;
  static void RebuildTree(GameObject& root, bool rebuild);
  btRigidBody* Body() const;
  btRigidBody* LiveBody();
  bool SettingsChanged() const;
  bool CheckVector(const Vec3& v, const char* what) const;

  Collider* collider_ = nullptr;  // set by the physics world when a collider becomes this body
  // The settings the body was built with, to notice edits before each step.
  float builtMass_ = 0, builtDrag_ = 0, builtAngularDrag_ = 0;
  bool builtGravity_ = true, builtKinematic_ = false, builtFreeze_ = false;
  // A pending MovePosition / MoveRotation for the next step.
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  Vec3 movePosition_{0};
  Quat moveRotation_{1, 0, 0, 0};
  // Velocity asked for before the body exists; applied when it is built.
  Vec3 pendingVelocity_{0}, pendingAngularVelocity_{0};
};

}  // namespace tf
