#pragma once
// The Bullet objects behind a PhysicsWorld (used inside engine/physics only).

#include <btBulletDynamicsCommon.h>

#include <bit>
#include <cstdint>
#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace tf {

namespace physics_detail {

inline Collider* ColliderOf(const btBroadphaseProxy* p) {
  const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
  return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

// A pair needs narrow-phase work only if it can report something: a trigger pair needs a moving
// side (rigid body or controller); a solid pair needs a dynamic body (nothing else responds).
class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld& physics) : physics_(physics) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // The layer rule first, from the proxies' layer bits alone: most pairs it turns away (shots
    // among shots) then never touch their colliders' memory.
    const int layerA = std::countr_zero(static_cast<uint32_t>(p0->m_collisionFilterGroup));
    const int layerB = std::countr_zero(static_cast<uint32_t>(p1->m_collisionFilterGroup));
    if (!physics_.LayersTouch(layerA, layerB)) return false;
    Collider* a = ColliderOf(p0);
    Collider* b = ColliderOf(p1);
    return a && b && physics_.NeedsPair(*a, *b);
  }

 private:
  const PhysicsWorld& physics_;
};

}  // namespace physics_detail

struct PhysicsWorld::Bullet {
  explicit Bullet(const PhysicsWorld& physics) : filter(physics) {}
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_detail::PairFilter filter;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  // Bounds of the colliders that move (bodies, controllers, statics the game has moved), for
  // sphere queries and controller moves; leaves hold the Collider.
  btDbvt movers;
};

}  // namespace tf
