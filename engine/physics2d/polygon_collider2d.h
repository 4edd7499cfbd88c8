#pragma once
// A convex polygon collider. A non-convex outline is replaced by its convex hull (with a
// warning); fewer than three distinct corners, or no area, leave the collider out.

#include <vector>

#include "engine/physics2d/collider2d.h"

namespace tf {

class PolygonCollider2D : public Collider2D {
  TF_COMPONENT(PolygonCollider2D, Collider2D)
 public:
  /// Corners in the object's own units, in either winding.
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

  static void Describe(ClassBuilder<PolygonCollider2D>& b);
  bool Outline(ColliderShape2D& out, std::string& why) const override;
  uint64_t ShapeHash() const override;
};

}  // namespace tf
