#pragma once
// Turns a collider's outline into Box2D shapes in its body's frame: applies the transform
// (scale, and the offset of a collider on a child of its body), takes convex hulls, splits hulls
// Box2D cannot hold in one polygon, and rejects what would trip Box2D's own checks.

#include <cstdint>
#include <string>
#include <vector>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_math.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/core/math.h"

namespace tf {

class Transform;
struct ColliderShape2D;

/// A 2D affine map: p -> c0 * p.x + c1 * p.y + t.
struct Affine2D {
  Vec2 c0{1, 0};
  Vec2 c1{0, 1};
  Vec2 t{0, 0};
  Vec2 Apply(Vec2 p) const { return c0 * p.x + c1 * p.y + t; }
};

/// Position and angle (radians, counter-clockwise about z) of a body in the x/y plane.
struct Pose2D {
  Vec2 position{0, 0};
  float angle = 0;
};

/// The x/y part of a transform's local-to-world map (z ignored).
Affine2D AffineOf(const Transform& t);
/// The x/y position and the rotation about z of a transform.
Pose2D PoseOf(const Transform& t);
/// `a` seen from the frame of `pose`.
Affine2D RelativeTo(const Pose2D& pose, const Affine2D& a);
bool NearlyEqual(const Affine2D& a, const Affine2D& b);
bool IsFinite(Vec2 v);
bool IsFinite(const Affine2D& a);
b2Vec2 ToB2(Vec2 v);
/// One FNV-1a step over the bits of `v` (change detection of component fields).
uint64_t HashFloat(uint64_t h, float v);
inline constexpr uint64_t kHashSeed = 0xcbf29ce484222325ull;
Vec2 FromB2(const b2Vec2& v);

/// Convex hull of `points` in place, counter-clockwise, collinear points dropped.
void ConvexHull(std::vector<Vec2>& points);
/// Signed area of a closed polygon (positive when counter-clockwise).
float SignedArea(const std::vector<Vec2>& points);

/// Box2D shapes of one collider, in body space; scratch reused between builds.
struct BuiltShapes2D {
  bool isCircle = false;
  b2CircleShape circle;
  std::vector<b2PolygonShape> polygons;
  std::vector<Vec2> scratch;
  /// Set when a polygon outline was not convex and its hull is used.
  bool usedHull = false;
};

/// Builds the shapes of `outline` (collider space, offset already applied) mapped by `toBody`.
/// Returns false with `why` set when the result would be degenerate.
bool BuildShapes(const ColliderShape2D& outline, const Affine2D& toBody, BuiltShapes2D& out, std::string& why);

}  // namespace tf
