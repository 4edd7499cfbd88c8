#pragma once
// The base of every 3D collider: the trigger switch, the centre offset, and the collision object it
// keeps in the physics world while it is enabled on an active object. The layer is its object's.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_info.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/query_shape.h"

class btCollisionObject;
class btCollisionShape;
struct btDbvtNode;

namespace tf {

class PhysicsWorld;
class Rigidbody;

/// The numbers that shape a collider; compared before every step so edits to fields take effect.
using ShapeKey = std::array<float, 8>;

class Collider : public Component {
  TF_COMPONENT(Collider, Component)
 public:
  Collider();
  ~Collider() override;
  static void Describe(ClassBuilder<Collider>& b);

  /// A trigger reports overlaps and stops nothing.
  bool isTrigger = false;
  /// Offset of the shape from the object's origin, in the object's local space.
  Vec3 center{0};

  /// The rigid body this collider moves with (on its object or an ancestor), or null. Kept as a
  /// link, looked for again only after a body on the way up came or went or the object (or an
  /// ancestor) was re-parented.
  Rigidbody* attachedRigidbody() const;
  /// How many times the link has been looked for by walking the components (a test counter).
  uint32_t bodySearchCount() const { return linkSearches_; }
  /// Whether the collider is in the simulation now (enabled, active object, valid fields).
  bool InSimulation() const;
  /// World-space bounds of the shape as the physics world holds it (zero when out of it).
  void GetBounds(Vec3& min, Vec3& max) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Builds the shape for a world scale; null with `why` filled when the fields are unusable.
  virtual std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, std::string& why) const = 0;
  /// Fills the fields that shape the collider (unused slots stay 0).
  virtual void FillShapeKey(ShapeKey& key) const = 0;
  /// Offset of the shape's origin from the object's origin, local and unscaled.
  virtual Vec3 ShapeOffset() const { return center; }
  /// Whether the shape turns with the object (a controller's capsule stays upright).
  virtual bool FollowsRotation() const { return true; }
  /// Whether this is a character controller's capsule.
  virtual bool IsController() const { return false; }
  /// Exact test against a world-space sphere (through QueryShape).
  bool OverlapsSphere(const Vec3& c, float radius) const;
  /// The shape as sphere queries test it; the default is the bounds.
  virtual void GetQueryShape(QueryShape& s) const;
  /// Exact ray test (unit `dir`) up to `maxT`: distance and surface normal of the entry point.
  /// A ray starting inside the shape does not hit it. The default asks Bullet.
  virtual bool RayTest(const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) const;
  /// Appends the outline in world space.
  virtual void AppendOutline(std::vector<DebugSegment>& out, const Color& color) const = 0;

  /// Collision-object pose in world space (position of the shape's origin, rotation).
  Vec3 shapePosition() const { return shapePosition_; }
  Quat shapeRotation() const { return shapeRotation_; }
  Vec3 builtScale() const { return builtScale_; }
  btCollisionObject* collisionObject() const { return btObject_.get(); }

 private:
  friend class PhysicsWorld;
  friend class ContactTracker;
  friend class Rigidbody;
  friend class CharacterController;

  Rigidbody* SearchRigidbody() const;

  // The link attachedRigidbody() answers from: valid while linkKnown_ and the transform's
  // lineage version is the one it was found at (bodies coming and going clear linkKnown_).
  mutable Rigidbody* link_ = nullptr;
  mutable uint32_t linkLineage_ = 0;
  mutable bool linkKnown_ = false;
  mutable uint32_t linkSearches_ = 0;  // how often the link was looked for (tests)

  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> btObject_;  // a btRigidBody when it carries a Rigidbody
  Rigidbody* body_ = nullptr;                     // the Rigidbody this collider is the body of
  Rigidbody* attached_ = nullptr;                 // cached attachedRigidbody at the last build
  PhysicsWorld* physics_ = nullptr;
  int index_ = -1;    // slot in the physics world's collider list
  uint32_t id_ = 0;   // never reused, names contact pairs
  bool inWorld_ = false;
  bool pendingBuild_ = false;  // enabled since the last step or query
  bool rejected_ = false;  // invalid fields or pose, logged once until they change
  uint32_t syncedVersion_ = 0;
  ShapeKey builtKey_{};
  Vec3 builtScale_{1};
  bool builtTrigger_ = false;
  int builtLayer_ = 0;
  int gridSlot_ = -1;                    // slot in the static query grid, or -1
  int pendingIndex_ = -1;                // place among the statics waiting for the grid, or -1
  btDbvtNode* moverLeaf_ = nullptr;  // leaf in the movers query tree, or null
  int moverSlot_ = -1;               // slot in the movers grid (with every movers tree leaf), or -1
  bool movedStatic_ = false;  // a static the game has moved: kept out of the grid from then on
  Vec3 stepVelocity_{0};  // a dynamic body's velocity as the step began (impact speeds)
  Vec3 shapePosition_{0};
  Quat shapeRotation_{1, 0, 0, 0};
};

}  // namespace tf
