/*
 * Gives game code its handle on a 2D body. Enabling creates the Box2D body through Physics2DWorld
 * and disabling destroys it, with velocities held in the pending fields in between. Velocities and
 * forces act on the body directly, while moves are only recorded and become velocities in the next
 * fixed step. Non-finite arguments are logged and refused before they reach Box2D.
 */
#include "engine/physics2d/rigidbody2d.h"

#include <cmath>

#include <box2d/b2_body.h>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics2d/physics2d_world.h"

namespace tf {

TF_REGISTER_COMPONENT(Rigidbody2D);

void Rigidbody2D::Describe(ClassBuilder<Rigidbody2D>& b) {
  b.Field("bodyType", &Rigidbody2D::bodyType);
  b.Field("gravityScale", &Rigidbody2D::gravityScale);
  b.Field("mass", &Rigidbody2D::mass);
  b.Field("linearDrag", &Rigidbody2D::linearDrag);
  b.Field("angularDrag", &Rigidbody2D::angularDrag);
  b.Field("freezeRotation", &Rigidbody2D::freezeRotation);
}

void Rigidbody2D::OnEnable() { Physics2DWorld::Of(world()).AddRigidbody(*this); }

void Rigidbody2D::OnDisable() {
  // Uses Find and not Of, since leaving must not create a physics world.
  if (Physics2DWorld* p = Physics2DWorld::Find(world())) p->RemoveRigidbody(*this);
}

bool Rigidbody2D::IsSimulated() const { return body_ && body_->IsEnabled(); }

bool Rigidbody2D::CheckFinite(Vec2 v, const char* what) const {
  if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
  log::Error("Rigidbody2D on '" + gameObject().Path() + "': " + what + " is not finite; ignored");
  return false;
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return pendingVelocity_;
  // While a move drives the body, this reports the velocity from before the move, which WriteBack
  // will restore.
  return FromB2(moving_ ? b2Vec2(velocityBeforeMove_.x, velocityBeforeMove_.y) : body_->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!CheckFinite(v, "velocity")) return;
  if (body_ && bodyType != RigidbodyType2D::Static) {
    body_->SetLinearVelocity(ToB2(v));
    // Setting zero leaves a sleeping body asleep.
    if (v.x != 0 || v.y != 0) body_->SetAwake(true);
  } else {
    // Held until AddRigidbody applies it to a new body.
    pendingVelocity_ = v;
  }
}

float Rigidbody2D::angularVelocity() const {
  if (!body_) return pendingAngular_;
  return body_->GetAngularVelocity() * math::kRad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!std::isfinite(degreesPerSecond)) {
    log::Error("Rigidbody2D on '" + gameObject().Path() + "': angular velocity is not finite; ignored");
    return;
  }
  if (freezeRotation) degreesPerSecond = 0;  // Box2D would still turn a fixed-rotation body
  if (body_ && bodyType != RigidbodyType2D::Static) {
    body_->SetAngularVelocity(degreesPerSecond * math::kDeg2Rad);
    if (degreesPerSecond != 0) body_->SetAwake(true);
  } else {
    pendingAngular_ = degreesPerSecond;
  }
}

Vec2 Rigidbody2D::position() const {
  if (!body_) {
    const Vec3 p = transform().position();
    return Vec2(p.x, p.y);
  }
  // Reads the simulated pose, so a transform moved by the game shows here only after the next
  // sync.
  return FromB2(body_->GetPosition());
}

float Rigidbody2D::rotation() const {
  return (body_ ? body_->GetAngle() : PoseOf(transform()).angle) * math::kRad2Deg;
}

void Rigidbody2D::MovePosition(Vec2 p) {
  if (!CheckFinite(p, "move target")) return;
  // A second call before the step replaces the first target.
  moveTarget_ = p;
  hasMove_ = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!std::isfinite(degrees)) {
    log::Error("Rigidbody2D on '" + gameObject().Path() + "': move rotation is not finite; ignored");
    return;
  }
  moveRotation_ = degrees;
  hasMoveRotation_ = true;
}

void Rigidbody2D::AddForce(Vec2 force) {
  if (!CheckFinite(force, "force")) return;
  // Without a dynamic body the force is dropped, not stored. The true wakes a sleeping body.
  if (body_ && bodyType == RigidbodyType2D::Dynamic) body_->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
  if (!CheckFinite(impulse, "impulse")) return;
  if (body_ && bodyType == RigidbodyType2D::Dynamic) body_->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

void Rigidbody2D::AddTorque(float torque) {
  if (!std::isfinite(torque)) {
    log::Error("Rigidbody2D on '" + gameObject().Path() + "': torque is not finite; ignored");
    return;
  }
  if (body_ && bodyType == RigidbodyType2D::Dynamic) body_->ApplyTorque(torque, true);
}

}  // namespace tf
