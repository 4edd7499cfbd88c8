#pragma once
// The 3D physics of one world: a Bullet dynamics world stepped once per fixed step, the colliders
// and bodies in it, contact and trigger events, queries, layer rules and the debug outlines.
//
// Each fixed step: colliders moved, re-parented or edited by the game are brought up to date; the
// world steps; dynamic bodies write their pose to their transforms; touching pairs are compared
// with the last step's and the enter/stay/exit events are delivered.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/mover_grid.h"
#include "engine/physics/static_grid.h"

class btCollisionWorld;
class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btDbvtNode;

namespace tf {

class World;
class GameObject;
class Collider;
class Rigidbody;
class TerrainCollider;

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  /// The world's physics, added on first use.
  static PhysicsWorld& Of(World& world);
  /// The world's physics, or null when nothing made one.
  static PhysicsWorld* Find(const World& world);

  int Order() const override { return -10; }
  void FixedStep(World& world) override;
  void AfterLateUpdate(World& world) override;

  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);

  // --- Queries (they see colliders as of their last update; none scans every collider) ------

  /// The nearest collider along the ray within `maxDistance`, among `layerMask` layers.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = 1e6f,
                                    uint32_t layerMask = layers::kAll,
                                    QueryTriggers triggers = QueryTriggers::Collide);
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = 1e6f, uint32_t layerMask = layers::kAll,
                                    QueryTriggers triggers = QueryTriggers::Collide) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
  }
  /// The nearest collider on the segment from `a` to `b`.
  std::optional<RaycastHit> Linecast(const Vec3& a, const Vec3& b, uint32_t layerMask = layers::kAll,
                                     QueryTriggers triggers = QueryTriggers::Collide);
  /// Every collider along the ray, nearest first (into `out`, which is cleared).
  void RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                  std::vector<RaycastHit>& out, QueryTriggers triggers = QueryTriggers::Collide);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = 1e6f,
                                     uint32_t layerMask = layers::kAll,
                                     QueryTriggers triggers = QueryTriggers::Collide);
  /// Colliders touching the sphere (into `out`, which is cleared).
  void OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                     QueryTriggers triggers = QueryTriggers::Collide);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = layers::kAll,
                                       QueryTriggers triggers = QueryTriggers::Collide);
  /// The colliders OverlapSphere would find among those on `objects` themselves (not their
  /// children), in the order of `objects`. For searches whose answer can only be a few known
  /// objects (the tagged players and allies): the cost is theirs, not the crowd's around them.
  void OverlapSphereAmong(const Vec3& center, float radius, uint32_t layerMask, const std::vector<GameObject*>& objects,
                          std::vector<Collider*>& out, QueryTriggers triggers = QueryTriggers::Collide);

  // --- Collision rules -----------------------------------------------------------------------

  /// Stops (or restores) contacts and trigger events between two colliders; an ignored pair
  /// that touches gets its exit events with the next step.
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool IsIgnored(const Collider& a, const Collider& b) const;
  /// Stops (or restores) contacts and trigger events between two layers.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  /// Whether colliders on these layers may meet (layers outside 0..31 never do).
  bool LayersTouch(int layerA, int layerB) const {
    return layerA >= 0 && layerA < 32 && (layerMasks_[static_cast<size_t>(layerA)] & layers::Bit(layerB));
  }
  /// Whether the pair may touch at all by the rules above (layers, ignored pairs, same body).
  bool MayTouch(const Collider& a, const Collider& b) const;
  /// Whether Bullet should track the pair: it may touch and can report something (a trigger
  /// pair with a rigid body or controller on one side, a solid pair with a dynamic body).
  bool NeedsPair(const Collider& a, const Collider& b) const;

  // --- Debug view ----------------------------------------------------------------------------

  /// Collects collider outlines after LateUpdate while on.
  void SetDebugDraw(bool on);
  bool debugDraw() const { return debugDraw_; }
  /// The outlines collected this frame (empty while debug drawing is off).
  const std::vector<DebugSegment>& DebugLines() const { return debugLines_; }
  /// Rebuilds the outline list now.
  void CollectDebugLines();

  /// Builds colliders enabled since the last step or query, with the fields and pose they have
  /// now (so a collider set up right after AddComponent is built once, as finally set up).
  void Flush();

  // --- Introspection -------------------------------------------------------------------------

  size_t colliderCount() const { return colliders_.size(); }
  size_t touchingPairCount() const { return contacts_.pairCount(); }
  /// The first enabled terrain, or null.
  TerrainCollider* activeTerrain() const { return terrains_.empty() ? nullptr : terrains_.front(); }
  btDiscreteDynamicsWorld& bullet() const { return *dynamics_; }

 private:
  /// What every sphere query does first: pending changes reach Bullet, and a non-finite centre or
  /// radius (logged) or a negative radius finds nothing. True when the query should go on.
  bool BeginSphereQuery(const Vec3& center, float radius);
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterController;
  friend class TerrainCollider;
  struct Bullet;

  void Register(Collider& c);
  void Unregister(Collider& c);
  /// Takes the collider out of Bullet and builds it again from its fields.
  void Rebuild(Collider& c);
  /// Rebuilds every collider on `object` (a rigid body came or went).
  void RebuildObject(GameObject& object);
  void AddToBullet(Collider& c);
  void RemoveFromBullet(Collider& c);
  void ApplyBodySettings(Collider& c, Rigidbody& rb);
  /// Sets the collision object's pose from the transform; false (logged) when it is not finite.
  bool PlaceFromTransform(Collider& c, bool teleport);
  void SyncBeforeStep();
  void WriteBackAfterStep();
  void Reject(Collider& c, const std::string& why);
  void RemovePairsNow(btCollisionObject* object);
  // Sphere-query structures: every collider in Bullet is in exactly one of the static grid, the
  // pending statics and the movers tree.
  bool GridEligible(const Collider& c) const;
  void QueryBoundsAdded(Collider& c);
  void QueryBoundsRemoved(Collider& c);
  void QueryBoundsMoved(Collider& c);
  /// Files a collider in the movers tree and the movers grid.
  void AddMover(Collider& c);
  /// Rebuilds the grid when enough statics wait outside it or enough of it is stale.
  void RefreshGrid();
  void AddTerrain(TerrainCollider& t);
  void RemoveTerrain(TerrainCollider& t);

  World& world_;
  std::unique_ptr<Bullet> bt_;
  btDiscreteDynamicsWorld* dynamics_ = nullptr;
  Vec3 gravity_{0, -9.81f, 0};
  std::vector<Collider*> colliders_;
  std::vector<TerrainCollider*> terrains_;
  std::vector<Collider*> fresh_;  // registered, not built yet
  ContactTracker contacts_;
  std::unordered_set<uint64_t> ignoredPairs_;
  std::array<uint32_t, 32> layerMasks_;  // bit j of entry i: layers i and j touch
  uint32_t nextId_ = 1;
  bool debugDraw_ = false;
  bool stepping_ = false;
  std::vector<DebugSegment> debugLines_;
  // Query walk stacks, kept so queries allocate nothing in steady state.
  struct RayEntry {
    const btDbvtNode* node;
    float tEnter;
  };
  static constexpr size_t kQueryStackReserve = 256;
  std::vector<RayEntry> rayStack_;
  std::vector<const btDbvtNode*> overlapStack_;
  StaticGrid grid_;
  // The movers tree's colliders again, in a flat grid: the controllers gather their neighbours
  // from it (a crowd's moves miss the cache walking the tree); sphere queries keep the tree.
  MoverGrid moverGrid_;
  // The solid colliders near the controller move under way; one list for all controllers (a move
  // is done with it before its hit callbacks can start another move), so it stops growing soon.
  std::vector<Collider*> moveCandidates_;
  // Statics added since the grid was built, tested one by one until the next build (kept out of
  // the movers tree so its nodes do not spread Bullet's tree nodes over more memory).
  std::vector<Collider*> pendingStatics_;
};

/// Query helpers on a world's physics (nothing is hit when the world has none).
namespace physics {
std::optional<RaycastHit> Raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance = 1e6f,
                                  uint32_t layerMask = layers::kAll, QueryTriggers triggers = QueryTriggers::Collide);
std::optional<RaycastHit> Linecast(World& world, const Vec3& a, const Vec3& b, uint32_t layerMask = layers::kAll,
                                   QueryTriggers triggers = QueryTriggers::Collide);
std::vector<RaycastHit> RaycastAll(World& world, const Vec3& origin, const Vec3& direction, float maxDistance = 1e6f,
                                   uint32_t layerMask = layers::kAll, QueryTriggers triggers = QueryTriggers::Collide);
std::vector<Collider*> OverlapSphere(World& world, const Vec3& center, float radius, uint32_t layerMask = layers::kAll,
                                     QueryTriggers triggers = QueryTriggers::Collide);
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
void IgnoreLayerCollision(World& world, int layerA, int layerB, bool ignore = true);
}  // namespace physics

}  // namespace tf
