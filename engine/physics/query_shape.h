#pragma once
// A collider's shape in world space as sphere queries test it: small enough to copy next to the
// grid of static bounds, so a query tests shapes without touching the colliders themselves.

#include <cstdint>

#include "engine/core/math.h"

namespace tf {

struct QueryShape {
  enum class Kind : uint8_t { Bounds, Sphere, Box, Capsule };
  Kind kind = Kind::Bounds;
  float radius = 0;           // sphere and capsule
  Vec3 a{0}, b{0};            // sphere and box: centre in a; capsule: segment a-b; bounds: min a, max b
  Vec3 half{0};               // box half extents
  Quat inverse{1, 0, 0, 0};   // box: world to box rotation

  /// Whether the shape touches the sphere at `c` of radius `r`.
  bool OverlapsSphere(const Vec3& c, float r) const;
};

}  // namespace tf
