/*
 * Ties a collider component to the physics world: enabling registers it, disabling or destruction
 * takes it out, and questions about its state first flush a build that is still pending. Sphere
 * queries go through a QueryShape the collider fills in, while the default ray test asks Bullet
 * about this one object. The carrying Rigidbody is searched for on demand and the answer kept.
 */
#include "engine/physics/collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"

namespace tf {

TF_REGISTER_COMPONENT(Collider);

Collider::Collider() = default;

Collider::~Collider() {
  // Teardown always disables first; this only guards against a world that skipped it.
  if (physics_) physics_->Unregister(*this);
}

void Collider::Describe(ClassBuilder<Collider>& b) {
  b.Field("isTrigger", &Collider::isTrigger);
  b.Field("center", &Collider::center);
}

// A null result is cached like any other, so a collider with no body does not walk its ancestors
// on each call.
Rigidbody* Collider::attachedRigidbody() const {
  if (linkKnown_ && linkLineage_ == transform().lineageVersion()) return link_;
  link_ = SearchRigidbody();
  linkLineage_ = transform().lineageVersion();
  linkKnown_ = true;
  return link_;
}

// Nearest wins: the walk starts at the collider's own object, and a disabled or inactive body is
// passed over in favour of one further up.
Rigidbody* Collider::SearchRigidbody() const {
  ++linkSearches_;
  for (const GameObject* o = &gameObject(); o; o = o->transform().parent())
    for (Component* comp : o->components())
      if (comp->Type().IsA(Rigidbody::StaticType()) && comp->IsActiveAndEnabled()) return static_cast<Rigidbody*>(comp);
  return nullptr;
}

bool Collider::InSimulation() const {
  if (pendingBuild_) physics_->Flush();
  return inWorld_;
}

void Collider::GetBounds(Vec3& min, Vec3& max) const {
  min = max = Vec3(0);
  if (pendingBuild_) physics_->Flush();
  if (!inWorld_ || !btObject_) return;
  btVector3 mn, mx;
  shape_->getAabb(btObject_->getWorldTransform(), mn, mx);
  min = physics_detail::ToVec(mn);
  max = physics_detail::ToVec(mx);
}

bool Collider::OverlapsSphere(const Vec3& c, float radius) const {
  QueryShape s;
  GetQueryShape(s);
  return s.OverlapsSphere(c, radius);
}

void Collider::GetQueryShape(QueryShape& s) const {
  s.kind = QueryShape::Kind::Bounds;
  GetBounds(s.a, s.b);
}

bool QueryShape::OverlapsSphere(const Vec3& c, float r) const {
  switch (kind) {
    case Kind::Sphere: {
      const float sum = r + radius;
      const Vec3 d = c - a;
      return glm::dot(d, d) <= sum * sum;
    }
    case Kind::Box: {
      const Vec3 local = inverse * (c - a);
      // Clamping gives the box point nearest to the sphere's centre. With half (1,1,1), local
      // (3,0,0) and r 2, d is (2,0,0) and 4 <= 4 counts as overlap; a centre inside the box gives
      // zero.
      const Vec3 d = local - glm::clamp(local, -half, half);
      return glm::dot(d, d) <= r * r;
    }
    case Kind::Capsule:
      return physics_detail::SegmentDistance(c, a, b) <= r + radius;
    case Kind::Bounds:
      break;
  }
  const Vec3 d = c - glm::clamp(c, a, b);
  return glm::dot(d, d) <= r * r;
}

bool Collider::RayTest(const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) const {
  using physics_detail::ToBt;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxT);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
  btCollisionWorld::rayTestSingle(fromT, toT, btObject_.get(), shape_.get(), btObject_->getWorldTransform(), cb);
  if (!cb.hasHit()) return false;
  // The fraction runs from 0 to 1 along the segment, so this is a distance only because dir has
  // unit length: 0.25 with maxT 20 gives 5.
  t = cb.m_closestHitFraction * maxT;
  btVector3 n = cb.m_hitNormalWorld;
  if (n.length2() > 0) n.normalize();
  normal = physics_detail::ToVec(n);
  return true;
}

void Collider::OnEnable() { PhysicsWorld::Of(world()).Register(*this); }

void Collider::OnDisable() {
  if (physics_) physics_->Unregister(*this);
}

}  // namespace tf
