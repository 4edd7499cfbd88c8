// Ray, line and sphere queries and the collision rules of PhysicsWorld. Ray queries walk Bullet's
// broadphase trees; sphere queries read the static grid and the movers tree. Either way the cost
// follows what lies near the ray or sphere, not the collider count.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_bullet.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace tf {

using namespace physics_detail;

namespace {

constexpr float kMaxRayLength = 1e6f;  // "no limit"; keeps Bullet's fractions meaningful

// Decides whether a query may report a proxy. The filter group holds the single layer bit set by
// AddToBullet, so a collider on layer 3 has group 8 and passes only when the mask contains 8.
// Triggers are recognised by CF_NO_CONTACT_RESPONSE, which Rebuild sets for them.
bool Accept(const btBroadphaseProxy* proxy, uint32_t mask, QueryTriggers triggers) {
  if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask)) return false;
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const auto* c = static_cast<const Collider*>(o->getUserPointer());
  if (!c) return false;
  return triggers == QueryTriggers::Collide || !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

RaycastHit MakeHit(const btCollisionObject* o, const btVector3& point, const btVector3& normal, float distance) {
  RaycastHit hit;
  hit.collider = static_cast<Collider*>(o->getUserPointer());
  hit.gameObject = &hit.collider->gameObject();
  hit.rigidbody = hit.collider->attachedRigidbody();
  hit.point = ToVec(point);
  btVector3 n = normal;
  if (n.length2() > 0) n.normalize();
  hit.normal = ToVec(n);
  hit.distance = distance;
  return hit;
}

struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
  uint32_t mask;
  QueryTriggers triggers;
  ClosestRay(const btVector3& from, const btVector3& to, uint32_t m, QueryTriggers t)
      : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, mask, triggers); }
};

// Every object along the ray, its nearest point only.
struct AllRay final : btCollisionWorld::RayResultCallback {
  // The end points are kept here because Bullet's base callback has none, and a result arrives
  // only as a fraction between them.
  btVector3 from, to;
  float length;
  uint32_t mask;
  QueryTriggers triggers;
  std::vector<RaycastHit>& out;
  AllRay(const btVector3& f, const btVector3& t, float len, uint32_t m, QueryTriggers q, std::vector<RaycastHit>& o)
      : from(f), to(t), length(len), mask(m), triggers(q), out(o) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, mask, triggers); }
  // Bullet may report one object several times, for instance for separate triangles or child
  // shapes. A repeat replaces the stored hit only when it is nearer, so each collider appears
  // once. The search is linear in the hits so far.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A fraction of 0.25 on a ray of length 40 gives a point a quarter of the way along and a
    // distance of 10.
    const btVector3 p = from.lerp(to, r.m_hitFraction);
    RaycastHit hit = MakeHit(r.m_collisionObject, p, n, r.m_hitFraction * length);
    for (RaycastHit& h : out)
      if (h.collider == hit.collider) {
        if (hit.distance < h.distance) h = hit;
        return m_closestHitFraction;
      }
    out.push_back(hit);
    return m_closestHitFraction;  // keep going: every hit counts
  }
};

// Validates a ray and normalises it in place for the caller. Distance is measured in world units,
// not in multiples of the direction: (0, 0, 5) with a limit of 10 becomes (0, 0, 1) and still
// reaches 10. Infinite length is accepted and cut to kMaxRayLength; a near-zero direction or a
// limit of zero or less fails without a log line.
bool CheckRay(const Vec3& origin, Vec3& dir, float& maxDistance) {
  if (!Finite(origin) || !Finite(dir) || std::isnan(maxDistance)) {
    log::Warning("physics: ray query with a non-finite origin, direction or length ignored");
    return false;
  }
  const float len = glm::length(dir);
  if (len < 1e-12f || maxDistance <= 0) return false;
  dir /= len;
  maxDistance = std::min(maxDistance, kMaxRayLength);
  return true;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t layerMask, QueryTriggers triggers) {
  // Builds colliders registered since the last flush, so one enabled a moment ago can already be
  // hit.
  Flush();
  Vec3 dir = direction;
  if (!CheckRay(origin, dir, maxDistance)) return std::nullopt;
  // Front-to-back walk of both broadphase trees; every hit shortens the ray, so the walk stops
  // at the first surface instead of visiting everything the full-length ray crosses.
  const Vec3 inv(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
  // Slab test of the ray against a node's box, cut to [0, tMax]. With origin 0 and direction +x, a
  // box from 4 to 6 is entered at 4 and left at 6; a negative direction reverses the two, hence
  // the swap. An origin inside the box gives an entry distance of 0. The argument order in max and
  // min matters, as a NaN second argument leaves the first in place.
  auto enter = [&](const btDbvtNode* node, float tMax, float& tEnter) {
    const btVector3& mn = node->volume.Mins();
    const btVector3& mx = node->volume.Maxs();
    float t0 = 0, t1 = tMax;
    for (int i = 0; i < 3; ++i) {
      float a = (mn[i] - origin[i]) * inv[i], b = (mx[i] - origin[i]) * inv[i];
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);  // NaN from 0 * inf leaves t0 as it was
      t1 = std::min(t1, b);
    }
    tEnter = t0;
    return t0 <= t1;
  };
  float best = maxDistance;
  Collider* bestCollider = nullptr;
  Vec3 bestNormal(0);
  // The walk's buffer is a member, so its capacity is reused between calls. A second Raycast on
  // this world during the walk would overwrite it.
  auto& stack = rayStack_;
  stack.clear();
  for (const btDbvt& tree : bt_->broadphase.m_sets) {
    float t;
    if (tree.m_root && enter(tree.m_root, best, t)) stack.push_back({tree.m_root, t});
  }
  while (!stack.empty()) {
    const auto [node, tNode] = stack.back();
    stack.pop_back();
    // A nearer hit may have been found after this node was pushed, in which case nothing inside it
    // can win.
    if (tNode > best) continue;
    if (node->isleaf()) {
      const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
      if (!Accept(proxy, layerMask, triggers)) continue;
      auto* c = static_cast<Collider*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
      float t;
      Vec3 n;
      if (c->RayTest(origin, dir, best, t, n) && t <= best) {
        best = t;
        bestCollider = c;
        bestNormal = n;
      }
      continue;
    }
    float t0, t1;
    const bool h0 = enter(node->childs[0], best, t0), h1 = enter(node->childs[1], best, t1);
    // The nearer child goes on top so it is searched first.
    if (h0 && h1) {
      // With entries at 2 and 5, child 1 is pushed first and child 0 is popped next; a hit at 3 in
      // child 0 then discards child 1 without opening it.
      if (t0 < t1) {
        stack.push_back({node->childs[1], t1});
        stack.push_back({node->childs[0], t0});
      } else {
        stack.push_back({node->childs[0], t0});
        stack.push_back({node->childs[1], t1});
      }
    } else if (h0) {
      stack.push_back({node->childs[0], t0});
    } else if (h1) {
      stack.push_back({node->childs[1], t1});
    }
  }
  if (!bestCollider) return std::nullopt;
  RaycastHit hit;
  hit.collider = bestCollider;
  hit.gameObject = &bestCollider->gameObject();
  hit.rigidbody = bestCollider->attachedRigidbody();
  hit.point = origin + dir * best;
  hit.normal = bestNormal;
  hit.distance = best;
  return hit;
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const Vec3& a, const Vec3& b, uint32_t layerMask,
                                                 QueryTriggers triggers) {
  // Raycast normalises the direction, so the length is passed separately. When a equals b the
  // direction is zero and the result is empty.
  return Raycast(a, b - a, glm::length(b - a), layerMask, triggers);
}

// Collects one hit per collider, nearest first. The list is cleared before the checks, so a
// refused ray leaves it empty rather than holding earlier results.
void PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                              std::vector<RaycastHit>& out, QueryTriggers triggers) {
  out.clear();
  Flush();
  Vec3 dir = direction;
  if (!CheckRay(origin, dir, maxDistance)) return;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  AllRay cb(from, to, maxDistance, layerMask, triggers, out);
  dynamics_->rayTest(from, to, cb);
  std::sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  RaycastAll(origin, direction, maxDistance, layerMask, out, triggers);
  return out;
}

// Shared opening of the sphere queries: flushes waiting colliders, then refuses non-finite input
// with a warning and a negative radius silently. A radius of 0 is allowed.
bool PhysicsWorld::BeginSphereQuery(const Vec3& center, float radius) {
  Flush();
  if (!Finite(center) || !std::isfinite(radius)) {
    log::Warning("physics: sphere query with a non-finite centre or radius ignored");
    return false;
  }
  return radius >= 0;
}

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                                 QueryTriggers triggers) {
  out.clear();
  if (!BeginSphereQuery(center, radius)) return;
  // Comes after the flush, which can add pending statics, and before the reads below, since a
  // rebuild moves the pending list into the grid.
  RefreshGrid();
  // The sphere's enclosing cube serves as the coarse test: centre 10 and radius 2 on an axis give
  // 8 to 12. A collider that only reaches a corner of the cube is then weeded out by the exact
  // test.
  const Vec3 lo = center - Vec3(radius), hi = center + Vec3(radius);
  // Statics are in the grid or (added since it was built) pending; bodies, controllers and moved
  // statics in the movers tree. Each collider is in exactly one of them.
  grid_.Query(lo, hi, layerMask, triggers == QueryTriggers::Collide, [&](Collider* c, const QueryShape& shape) {
    if (shape.OverlapsSphere(center, radius)) out.push_back(c);
  });
  const btVector3 qmin = ToBt(lo), qmax = ToBt(hi);
  for (Collider* c : pendingStatics_) {
    const btBroadphaseProxy* proxy = c->btObject_->getBroadphaseHandle();
    if (TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, qmin, qmax) && Accept(proxy, layerMask, triggers) &&
        c->OverlapsSphere(center, radius))
      out.push_back(c);
  }
  auto& stack = overlapStack_;
  stack.clear();
  if (bt_->movers.m_root) stack.push_back(bt_->movers.m_root);
  while (!stack.empty()) {
    const btDbvtNode* node = stack.back();
    stack.pop_back();
    const btVector3& mn = node->volume.Mins();
    const btVector3& mx = node->volume.Maxs();
    // Leaf boxes in this tree may be looser than the collider's bounds (see QueryBoundsMoved), so
    // passing here proves nothing until the exact test below.
    if (mn.x() > qmax.x() || mx.x() < qmin.x() || mn.y() > qmax.y() || mx.y() < qmin.y() || mn.z() > qmax.z() ||
        mx.z() < qmin.z())
      continue;
    if (node->isinternal()) {
      stack.push_back(node->childs[0]);
      stack.push_back(node->childs[1]);
      continue;
    }
    // Leaves of this tree hold the Collider itself, unlike the broadphase trees in Raycast, whose
    // leaves hold proxies.
    auto* c = static_cast<Collider*>(node->data);
    if (!Accept(c->btObject_->getBroadphaseHandle(), layerMask, triggers)) continue;
    if (c->OverlapsSphere(center, radius)) out.push_back(c);
  }
}

// Tests only the colliders on the given objects, so the cost follows that list and neither the
// grid nor the movers tree is read. Objects must not be null, and one listed twice reports its
// colliders twice.
void PhysicsWorld::OverlapSphereAmong(const Vec3& center, float radius, uint32_t layerMask,
                                      const std::vector<GameObject*>& objects, std::vector<Collider*>& out,
                                      QueryTriggers triggers) {
  out.clear();
  if (!BeginSphereQuery(center, radius)) return;
  const TypeInfo& colliderType = Collider::StaticType();
  for (const GameObject* o : objects) {
    for (Component* component : o->components()) {
      if (!component->Type().IsA(colliderType)) continue;
      auto* c = static_cast<Collider*>(component);
      // The same colliders and the same exact test as the grid and the movers tree.
      if (c->physics_ != this || !c->inWorld_ || !c->btObject_) continue;
      const btBroadphaseProxy* proxy = c->btObject_->getBroadphaseHandle();
      if (proxy && Accept(proxy, layerMask, triggers) && c->OverlapsSphere(center, radius)) out.push_back(c);
    }
  }
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, layerMask, out, triggers);
  return out;
}

// --- Collision rules ----------------------------------------------------------------------------

void PhysicsWorld::RemovePairsNow(btCollisionObject* object) {
  // Dropping the broadphase pairs frees their manifolds; the filter re-decides on re-entry.
  if (object && object->getBroadphaseHandle())
    bt_->broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(object->getBroadphaseHandle(),
                                                                                     &bt_->dispatcher);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  if (a.physics_ != this || b.physics_ != this) {
    log::Warning("physics: IgnoreCollision needs two enabled colliders of this world");
    return;
  }
  Flush();
  // The smaller id goes in the upper half, so the order of the arguments does not matter: ids 7
  // and 3 both ways give 3 * 2^32 + 7. Register hands out a new id each time, so a rule no longer
  // matches a collider that was unregistered and registered again.
  const uint64_t lo = std::min(a.id_, b.id_), hi = std::max(a.id_, b.id_);
  const uint64_t key = lo << 32 | hi;
  if (ignore) {
    if (!ignoredPairs_.insert(key).second) return;
    if (a.inWorld_ && b.inWorld_ && a.btObject_->getBroadphaseHandle() && b.btObject_->getBroadphaseHandle())
      bt_->broadphase.getOverlappingPairCache()->removeOverlappingPair(a.btObject_->getBroadphaseHandle(),
                                                                       b.btObject_->getBroadphaseHandle(), &bt_->dispatcher);
    contacts_.EndPair(a, b);
  } else {
    if (ignoredPairs_.erase(key) == 0) return;
    // Re-inserting one side lets the broadphase find the pair again.
    if (a.inWorld_) {
      RemoveFromBullet(a);
      AddToBullet(a);
    }
  }
}

bool PhysicsWorld::IsIgnored(const Collider& a, const Collider& b) const {
  const uint64_t lo = std::min(a.id_, b.id_), hi = std::max(a.id_, b.id_);
  return ignoredPairs_.contains(lo << 32 | hi);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    log::Error("physics: IgnoreLayerCollision layers must be 0..31 (got " + std::to_string(layerA) + ", " +
               std::to_string(layerB) + ")");
    return;
  }
  const auto ia = static_cast<size_t>(layerA), ib = static_cast<size_t>(layerB);
  // Both rows change together, so comparing row ia is enough to tell whether anything changed.
  // Ignoring layers 2 and 5 clears bit 5 in row 2 and bit 2 in row 5; MayTouch reads just one row
  // and relies on this symmetry.
  const uint32_t before = layerMasks_[ia];
  if (ignore) {
    layerMasks_[ia] &= ~layers::Bit(layerB);
    layerMasks_[ib] &= ~layers::Bit(layerA);
  } else {
    layerMasks_[ia] |= layers::Bit(layerB);
    layerMasks_[ib] |= layers::Bit(layerA);
  }
  if (before == layerMasks_[ia]) return;
  // Pairs on those layers are decided again: dropped now, found again by the next step.
  for (Collider* c : colliders_) {
    if (!c->inWorld_ || (c->builtLayer_ != layerA && c->builtLayer_ != layerB)) continue;
    // Ignoring only has to drop existing pairs. Allowing must bring back pairs that the filter
    // refused and the cache therefore does not hold, so the collider is taken out and re-entered
    // to be found afresh.
    if (ignore) {
      RemovePairsNow(c->btObject_.get());
    } else {
      RemoveFromBullet(*c);
      AddToBullet(*c);
    }
  }
  // Touching pairs across the two layers end with the next step's events (they are no longer seen).
}

// Layers outside the range count as not ignored.
bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return !(layerMasks_[static_cast<size_t>(layerA)] & layers::Bit(layerB));
}

// --- Helpers on a world -------------------------------------------------------------------------

namespace physics {

// Queries use Find, so asking a world that has no physics yet gives an empty result and does not
// create the system.
std::optional<RaycastHit> Raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance,
                                  uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* p = PhysicsWorld::Find(world);
  return p ? p->Raycast(origin, direction, maxDistance, layerMask, triggers) : std::nullopt;
}

std::optional<RaycastHit> Linecast(World& world, const Vec3& a, const Vec3& b, uint32_t layerMask,
                                   QueryTriggers triggers) {
  PhysicsWorld* p = PhysicsWorld::Find(world);
  return p ? p->Linecast(a, b, layerMask, triggers) : std::nullopt;
}

std::vector<RaycastHit> RaycastAll(World& world, const Vec3& origin, const Vec3& direction, float maxDistance,
                                   uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* p = PhysicsWorld::Find(world);
  return p ? p->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

std::vector<Collider*> OverlapSphere(World& world, const Vec3& center, float radius, uint32_t layerMask,
                                     QueryTriggers triggers) {
  PhysicsWorld* p = PhysicsWorld::Find(world);
  return p ? p->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

void IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  PhysicsWorld::Of(a.world()).IgnoreCollision(a, b, ignore);
}

// Uses Of, which creates the system when missing, so layer rules can be set before the first
// collider exists.
void IgnoreLayerCollision(World& world, int layerA, int layerB, bool ignore) {
  PhysicsWorld::Of(world).IgnoreLayerCollision(layerA, layerB, ignore);
}

}  // namespace physics
}  // namespace tf
