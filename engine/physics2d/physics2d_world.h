#pragma once
// The 2D physics world of a tf::World, on Box2D: bodies and colliders in the x/y plane of their
// transforms (z ignored, rotation about z), stepped in the fixed step, with contact and trigger
// events after each step, point and ray queries, and collider outlines for debug drawing.
// Made on demand by the first 2D body or collider of a world.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/collision2d.h"
#include "engine/physics2d/contact_events2d.h"
#include "engine/physics2d/shape_builder2d.h"

class b2World;
class b2Body;

namespace tf {

class World;
class Component;
class Collider2D;
class Rigidbody2D;

/// One segment of a collider outline for the debug renderer.
struct DebugLine2D {
  Vec3 from{0};
  Vec3 to{0};
  Color color;
};

class Physics2DWorld final : public EngineSystem {
 public:
  explicit Physics2DWorld(World& world);
  ~Physics2DWorld() override;

  /// The 2D world of `world`, made on first use.
  static Physics2DWorld& Of(World& world);
  /// The 2D world of `world`, or null when none was made.
  static Physics2DWorld* Find(World& world);

  int Order() const override { return 20; }
  void FixedStep(World& world) override;
  void AfterLateUpdate(World& world) override;

  Vec2 gravity() const;
  void SetGravity(Vec2 g);
  /// Whether the queries report triggers (pointer picking needs them).
  bool queriesHitTriggers = true;
  int velocityIterations = 8;
  int positionIterations = 3;

  /// Brings bodies and colliders up to date with transforms moved by the game (the step and the
  /// queries do this themselves).
  void SyncTransforms();

  /// The collider at `point` nearest the camera (smallest z, then the earliest made), or null.
  Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers2D);
  /// Every collider at `point`, nearest the camera first; returns their number.
  int OverlapPointAll(Vec2 point, std::vector<Collider2D*>& out, uint32_t layerMask = kAllLayers2D);
  std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask = kAllLayers2D);
  /// The first collider along a ray; a ray starting inside a shape does not hit that shape.
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
                       uint32_t layerMask = kAllLayers2D);

  /// Collider outlines are gathered after LateUpdate while on.
  bool debugDraw = false;
  const std::vector<DebugLine2D>& debugLines() const { return debugLines_; }
  /// Gathers the outlines now.
  void BuildDebugLines();

  /// Colliders and bodies in the simulation.
  size_t ColliderCount() const { return colliders_.size(); }
  size_t BodyCount() const;
  size_t PairCount() const { return events_.PairCount(); }

  // --- Used by the components -----------------------------------------------------------------
  void AddCollider(Collider2D& c);
  void RemoveCollider(Collider2D& c);
  void AddRigidbody(Rigidbody2D& rb);
  void RemoveRigidbody(Rigidbody2D& rb);
  /// A collider in the world by id, or null once it left.
  Collider2D* ColliderById(uint32_t id) const;
  World& world() const { return world_; }

 private:
  void ApplyBodySettings(Rigidbody2D& rb, bool force);
  void ApplyMass(Rigidbody2D& rb);
  bool ResolveAttachment(Collider2D& c);
  void DestroyFixtures(Collider2D& c);
  void Rebuild(Collider2D& c);
  void SyncBody(Rigidbody2D& rb);
  void SyncCollider(Collider2D& c);
  void PrepareMoves(float dt);
  void WriteBack();
  std::string NameOf(const Component& c) const;
  template <class Fn>
  void QueryPoint(Vec2 point, uint32_t layerMask, Fn&& onHit);

  World& world_;
  std::unique_ptr<b2World> b2_;
  ContactEvents2D events_;
  std::vector<Collider2D*> colliders_;
  std::vector<Rigidbody2D*> bodies_;
  std::unordered_map<uint32_t, Collider2D*> byId_;
  uint32_t nextId_ = 1;
  bool attachDirty_ = false;
  BuiltShapes2D built_;
  ColliderShape2D outline_;
  std::vector<DebugLine2D> debugLines_;
  std::vector<std::pair<float, Collider2D*>> pointHits_;
};

}  // namespace tf
