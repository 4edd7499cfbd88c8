/*
 * Describes a circle by its centre and radius and adds the radius to the base shape hash.
 */
#include "engine/physics2d/circle_collider2d.h"

#include <cmath>

#include "engine/core/component_registration.h"

namespace tf {

TF_REGISTER_COMPONENT(CircleCollider2D);

void CircleCollider2D::Describe(ClassBuilder<CircleCollider2D>& b) { b.Field("radius", &CircleCollider2D::radius); }

bool CircleCollider2D::Outline(ColliderShape2D& out, std::string& why) const {
  if (!(radius > 0) || !std::isfinite(radius) || !IsFinite(offset)) {
    why = "radius " + std::to_string(radius) + " must be positive and finite";
    return false;
  }
  // Only the circle fields are set; `points` keeps whatever the caller left in it.
  out.circle = true;
  out.center = offset;
  out.radius = radius;
  return true;
}

uint64_t CircleCollider2D::ShapeHash() const { return HashFloat(Collider2D::ShapeHash(), radius); }

}  // namespace tf
