/*
 * Supplies a polygon's corners and a hash of them; bad input is refused with a reason that Rebuild
 * logs, and convexity is left to BuildShapes.
 */
#include "engine/physics2d/polygon_collider2d.h"

#include "engine/core/component_registration.h"

namespace tf {

TF_REGISTER_COMPONENT(PolygonCollider2D);

void PolygonCollider2D::Describe(ClassBuilder<PolygonCollider2D>& b) { b.Field("points", &PolygonCollider2D::points); }

bool PolygonCollider2D::Outline(ColliderShape2D& out, std::string& why) const {
  if (points.size() < 3) {
    why = "a polygon needs at least 3 points, it has " + std::to_string(points.size());
    return false;
  }
  if (!IsFinite(offset)) {
    why = "its offset is not finite";
    return false;
  }
  out.circle = false;
  out.points.clear();
  for (const Vec2& p : points) {
    if (!IsFinite(p)) {
      why = "its points must be finite";
      return false;
    }
    out.points.push_back(p + offset);
  }
  return true;
}

uint64_t PolygonCollider2D::ShapeHash() const {
  // Covers the count and each corner in order, so an edited outline makes SyncCollider rebuild the
  // fixtures.
  uint64_t h = HashFloat(Collider2D::ShapeHash(), static_cast<float>(points.size()));
  for (const Vec2& p : points) h = HashFloat(HashFloat(h, p.x), p.y);
  return h;
}

}  // namespace tf
