#pragma once
// The base of the 2D colliders: trigger switch, offset, surface values and the link to the 2D
// physics world. A collider joins the world while enabled on an active object; it rides on the
// nearest Rigidbody2D of its object or an ancestor, or else on a static body of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics2d/shape_builder2d.h"

class b2Body;
class b2Fixture;

namespace tf {

class Rigidbody2D;
class Physics2DWorld;
class ContactEvents2D;

/// A collider's outline in its own space, before its transform.
struct ColliderShape2D {
  bool circle = false;
  Vec2 center{0, 0};
  float radius = 0;
  /// Polygon corners in any order; the convex hull is simulated.
  std::vector<Vec2> points;
};

class Collider2D : public Component {
  TF_COMPONENT(Collider2D, Component)
 public:
  /// Reports overlaps (trigger events) instead of colliding.
  bool isTrigger = false;
  /// Shift of the outline in the collider's own space.
  Vec2 offset{0, 0};
  float friction = 0.4f;
  /// Restitution, 0 (no bounce) to 1.
  float bounciness = 0;

  static void Describe(ClassBuilder<Collider2D>& b);

  void OnEnable() override;
  void OnDisable() override;

  /// The body this collider rides on, or null when it is static.
  Rigidbody2D* attachedRigidbody() const { return body_; }
  /// Whether it takes part in the simulation now (false when disabled, rejected or not finite).
  bool IsSimulated() const;
  /// Unique within the 2D world, in order of joining it; 0 while out of it.
  uint32_t id() const { return id_; }
  /// Whether `point` (world x/y) lies inside the collider.
  bool OverlapPoint(Vec2 point) const;

  /// Fills the outline in collider space (offset applied); false with `why` on unusable fields.
  virtual bool Outline(ColliderShape2D& out, std::string& why) const = 0;
  /// Hash of every field that shapes the fixtures; a change rebuilds them before the next step.
  virtual uint64_t ShapeHash() const;

 private:
  friend class Physics2DWorld;
  friend class ContactEvents2D;

  uint32_t id_ = 0;     // unique per world, in order of joining; 0 while out of the world
  int index_ = -1;      // slot in the world's collider list
  Rigidbody2D* body_ = nullptr;
  b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
  std::vector<b2Fixture*> fixtures_;
  uint32_t syncedVersion_ = 0;
  uint64_t builtHash_ = 0;
  Affine2D builtRelative_;
  bool built_ = false;       // a build was attempted with builtHash_ / builtRelative_
  bool nonFinite_ = false;   // left out because its transform is not finite
};

}  // namespace tf
