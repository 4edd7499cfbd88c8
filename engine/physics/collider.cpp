#include "engine/physics/collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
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

Rigidbody* Collider::attachedRigidbody() const {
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
  Vec3 mn, mx;
  GetBounds(mn, mx);
  const Vec3 closest = glm::clamp(c, mn, mx);
  const Vec3 d = c - closest;
  return glm::dot(d, d) <= radius * radius;
}

bool Collider::RayTest(const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) const {
  using physics_detail::ToBt;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxT);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
  btCollisionWorld::rayTestSingle(fromT, toT, btObject_.get(), shape_.get(), btObject_->getWorldTransform(), cb);
  if (!cb.hasHit()) return false;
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
