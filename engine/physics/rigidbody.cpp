/*
 * Passes forces, torques and velocities on to the btRigidBody supplied by one collider of the
 * object. Calls that push the body go through LiveBody, which flushes the physics world first,
 * while plain reads use Body and see what is built now. Without a body, velocities are kept in the
 * pending fields, but forces and torques are dropped. Enabling or disabling the component walks
 * the object's tree so that its colliders look for their body again.
 */
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace tf {

using namespace physics_detail;

TF_REGISTER_COMPONENT(Rigidbody);

void Rigidbody::Describe(ClassBuilder<Rigidbody>& b) {
  b.Field("mass", &Rigidbody::mass);
  b.Field("drag", &Rigidbody::drag);
  b.Field("angularDrag", &Rigidbody::angularDrag);
  b.Field("useGravity", &Rigidbody::useGravity);
  b.Field("isKinematic", &Rigidbody::isKinematic);
  b.Field("freezeRotation", &Rigidbody::freezeRotation);
}

// The colliders of the object's tree find (or lose) this body: their links are looked for again,
// and those in the simulation are rebuilt (unless the tree is on its way out).
void Rigidbody::RebuildTree(GameObject& root, bool rebuild) {
  // With rebuild false, p stays null and the walk only clears links.
  PhysicsWorld* p = rebuild ? PhysicsWorld::Find(root.world()) : nullptr;
  for (Component* comp : root.components())
    if (comp->Type().IsA(Collider::StaticType())) {
      auto* c = static_cast<Collider*>(comp);
      c->linkKnown_ = false;
      if (p && c->physics_ == p) p->Rebuild(*c);
    }
  const auto& children = root.transform().children();
  // The walk does not stop at a child with its own Rigidbody; the colliders there look up their
  // link again too.
  for (size_t i = 0; i < children.size(); ++i) RebuildTree(*children[i], rebuild);
}

void Rigidbody::OnEnable() { RebuildTree(gameObject(), true); }

void Rigidbody::OnDisable() {
  // A whole tree on its way out needs no rebuild, but its links must not outlive this body.
  RebuildTree(gameObject(), !gameObject().IsDestroyRequested());
}

Collider* Rigidbody::bodyCollider() const {
  // Building colliders is what sets collider_, so pending work is flushed before it is read.
  if (PhysicsWorld* p = PhysicsWorld::Find(world())) p->Flush();
  return collider_;
}

btRigidBody* Rigidbody::LiveBody() {
  // Colliders enabled this frame are built first, so a fresh body can be pushed at once.
  if (PhysicsWorld* p = PhysicsWorld::Find(world())) p->Flush();
  return Body();
}

btRigidBody* Rigidbody::Body() const {
  // Bullet's upcast gives null for a collision object that is not a rigid body, so callers have
  // one null check for every case.
  return collider_ && collider_->InSimulation() ? btRigidBody::upcast(collider_->collisionObject()) : nullptr;
}

bool Rigidbody::SettingsChanged() const {
  return mass != builtMass_ || drag != builtDrag_ || angularDrag != builtAngularDrag_ || useGravity != builtGravity_ ||
         isKinematic != builtKinematic_ || freezeRotation != builtFreeze_;
}

bool Rigidbody::CheckVector(const Vec3& v, const char* what) const {
  if (Finite(v)) return true;
  log::Error(std::string("physics: non-finite ") + what + " on '" + gameObject().Path() + "' ignored");
  return false;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!CheckVector(force, "force")) return;
  btRigidBody* rb = LiveBody();
  // Tests the mode the body was built with, since an edit to isKinematic does not reach the Bullet
  // body until it is rebuilt.
  if (!rb || builtKinematic_) return;
  // Bullet does not integrate a sleeping body, so it must be woken for the push to take effect.
  rb->activate(true);
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(ToBt(force)); break;
    // Force is mass times acceleration: with a built mass of 2, an acceleration of 3 becomes a
    // force of 6.
    case ForceMode::Acceleration: rb->applyCentralForce(ToBt(force * builtMass_)); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(force)); break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!CheckVector(torque, "torque")) return;
  btRigidBody* rb = LiveBody();
  if (!rb || builtKinematic_) return;
  rb->activate(true);
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Acceleration: {
      // Inertia times the wanted angular acceleration (the tensor may be singular when frozen).
      const btMatrix3x3& inv = rb->getInvInertiaTensorWorld();
      if (inv.determinant() != 0) rb->applyTorque(inv.inverse() * t);
      break;
    }
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange:
      // setAngularVelocity does not apply the angular factor itself, unlike the torque calls, so
      // locked axes are zeroed here.
      rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
      break;
  }
}

void Rigidbody::MovePosition(const Vec3& position) {
  if (!CheckVector(position, "MovePosition target")) return;
  // Only the target is stored, and no body is needed yet; a second call before the step replaces
  // the first.
  movePosition_ = position;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  if (!Finite(rotation)) {
    log::Error("physics: non-finite MoveRotation on '" + gameObject().Path() + "' ignored");
    return;
  }
  // Normalized because a rotation needs unit length; glm turns a zero quaternion into the
  // identity.
  moveRotation_ = glm::normalize(rotation);
  hasMoveRotation_ = true;
}

Vec3 Rigidbody::velocity() const {
  btRigidBody* rb = Body();
  // Before a body exists, this reads back what SetVelocity stored.
  return rb ? ToVec(rb->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!CheckVector(v, "velocity")) return;
  if (btRigidBody* rb = LiveBody()) {
    // A live kinematic body ignores the call, and the value is not kept as pending either.
    if (builtKinematic_) return;
    rb->setLinearVelocity(ToBt(v));
    rb->activate(true);
  } else {
    pendingVelocity_ = v;
  }
}

Vec3 Rigidbody::angularVelocity() const {
  btRigidBody* rb = Body();
  return rb ? ToVec(rb->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!CheckVector(w, "angular velocity")) return;
  if (btRigidBody* rb = LiveBody()) {
    if (builtKinematic_) return;
    rb->setAngularVelocity(ToBt(w) * rb->getAngularFactor());
    rb->activate(true);
  } else {
    pendingAngularVelocity_ = w;
  }
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* rb = Body();
  // No flush happens here, so a body that is not built yet counts as awake.
  return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (btRigidBody* rb = Body()) rb->activate(true);
}

}  // namespace tf
