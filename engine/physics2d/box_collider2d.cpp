/*
 * Describes a rectangle as four corners around the offset and adds its size to the base hash, so
 * that a changed size changes the hash too.
 */
#include "engine/physics2d/box_collider2d.h"

#include <cmath>

#include "engine/core/component_registration.h"

namespace tf {

TF_REGISTER_COMPONENT(BoxCollider2D);

void BoxCollider2D::Describe(ClassBuilder<BoxCollider2D>& b) { b.Field("size", &BoxCollider2D::size); }

bool BoxCollider2D::Outline(ColliderShape2D& out, std::string& why) const {
  // On failure `out` is left as it came.
  if (!(size.x > 0 && size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y) || !IsFinite(offset)) {
    why = "size (" + std::to_string(size.x) + ", " + std::to_string(size.y) + ") must be positive and finite";
    return false;
  }
  // Size (2, 4) at offset (1, 0) gives corners from (0, -2) to (2, 2).
  const Vec2 h = size * 0.5f;
  out.circle = false;
  out.points.assign({offset + Vec2(-h.x, -h.y), offset + Vec2(h.x, -h.y), offset + Vec2(h.x, h.y), offset + Vec2(-h.x, h.y)});
  return true;
}

uint64_t BoxCollider2D::ShapeHash() const { return HashFloat(HashFloat(Collider2D::ShapeHash(), size.x), size.y); }

}  // namespace tf
