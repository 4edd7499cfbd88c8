#pragma once
// A 2D physics body for its object and the colliders on it and below it. Dynamic bodies move by
// the simulation and write their pose to the transform after each step; kinematic and static
// bodies follow their transform when the game moves it.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

class b2Body;

namespace tf {

class Collider2D;
class Physics2DWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
  TF_COMPONENT(Rigidbody2D, Component)
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  /// Multiplies the world's gravity for this body (0: floats).
  float gravityScale = 1;
  /// Total mass of a dynamic body, spread over its colliders by area.
  float mass = 1;
  float linearDrag = 0;
  float angularDrag = 0.05f;
  /// Keeps the body from turning.
  bool freezeRotation = false;

  static void Describe(ClassBuilder<Rigidbody2D>& b);

  void OnEnable() override;
  void OnDisable() override;

  bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
  /// Switches between kinematic and dynamic (takes effect before the next step).
  void SetIsKinematic(bool on) { bodyType = on ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }

  /// Linear velocity in units per second.
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  /// Angular velocity in degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  /// The body's position and rotation (degrees about z) in the simulation.
  Vec2 position() const;
  float rotation() const;

  /// Moves the body to `position` during the next step (kinematic bodies push dynamic ones).
  void MovePosition(Vec2 position);
  /// Turns the body to `degrees` during the next step.
  void MoveRotation(float degrees);
  /// Force at the centre of mass, in newtons, for the next step.
  void AddForce(Vec2 force);
  /// An instant change of momentum at the centre of mass.
  void AddImpulse(Vec2 impulse);
  void AddTorque(float torque);

  /// Whether the body is in the simulation (false before OnEnable or with a non-finite pose).
  bool IsSimulated() const;
  /// Colliders riding on this body.
  const std::vector<Collider2D*>& attachedColliders() const { return colliders_; }

 private:
  friend class Physics2DWorld;
  bool CheckFinite(Vec2 v, const char* what) const;

  b2Body* body_ = nullptr;
  std::vector<Collider2D*> colliders_;
  uint32_t syncedVersion_ = 0;
  uint64_t appliedHash_ = 0;
  Vec2 pendingVelocity_{0, 0};    // kept while the body is not in the world
  float pendingAngular_ = 0;
  Vec2 moveTarget_{0, 0};
  float moveRotation_ = 0;
  Vec2 velocityBeforeMove_{0, 0};
  float angularBeforeMove_ = 0;
  bool hasMove_ = false;
  bool hasMoveRotation_ = false;
  bool moving_ = false;           // velocities were set for a move during this step
  bool nonFinite_ = false;
};

}  // namespace tf

TF_ENUM_NAMES(tf::RigidbodyType2D, "Dynamic", "Kinematic", "Static");
