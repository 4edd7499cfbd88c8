/*
 * Converts transforms into 2D maps and poses, and collider outlines into shapes that Box2D
 * accepts. BuildShapes maps an outline into body space, then either scales a circle or takes the
 * convex hull and cuts it into a fan of small polygons. Outlines that are too small or thin are
 * refused with a reason, because Box2D would assert on them. The hash and comparison helpers let
 * Physics2DWorld notice changes.
 */
#include "engine/physics2d/shape_builder2d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/transform.h"
#include "engine/physics2d/collider2d.h"

namespace tf {

namespace {
// Box2D welds corners closer than half a slop and asserts on the result; stay clear of it.
constexpr float kMinEdge = b2_linearSlop;
constexpr float kMinArea = b2_linearSlop * b2_linearSlop;

// Positive when o, a, b turn left: (0,0), (1,0), (1,1) gives 1. Zero means collinear.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool PieceIsSound(const std::vector<Vec2>& pts) {
  if (pts.size() < 3) return false;
  for (size_t i = 0; i < pts.size(); ++i)
    for (size_t j = i + 1; j < pts.size(); ++j)
      if (glm::length(pts[i] - pts[j]) < kMinEdge) return false;
  return SignedArea(pts) > kMinArea;
}
}  // namespace

Affine2D AffineOf(const Transform& t) {
  const Mat4& m = t.localToWorld();
  // The matrix is stored by columns: 0 and 1 are the mapped x and y axes, 3 is the translation.
  return {Vec2(m[0][0], m[0][1]), Vec2(m[1][0], m[1][1]), Vec2(m[3][0], m[3][1])};
}

Pose2D PoseOf(const Transform& t) {
  const Vec3 p = t.position();
  const Vec3 x = t.rotation() * Vec3(1, 0, 0);
  // An x axis that points along z has no direction in the plane, so the angle is taken as 0.
  const float angle = (std::abs(x.x) + std::abs(x.y) > 1e-6f) ? std::atan2(x.y, x.x) : 0.0f;
  return {Vec2(p.x, p.y), angle};
}

Affine2D RelativeTo(const Pose2D& pose, const Affine2D& a) {
  const float c = std::cos(pose.angle), s = std::sin(pose.angle);
  // Rotates by the negative angle: with a pose at 90 degrees, (0,1) becomes (1,0). Only the
  // translation has the position subtracted, since the columns are directions.
  auto inv = [&](Vec2 v) { return Vec2(c * v.x + s * v.y, -s * v.x + c * v.y); };
  return {inv(a.c0), inv(a.c1), inv(a.t - pose.position)};
}

bool NearlyEqual(const Affine2D& a, const Affine2D& b) {
  constexpr float e = 1e-5f;
  auto near = [](Vec2 u, Vec2 v) { return std::abs(u.x - v.x) <= e && std::abs(u.y - v.y) <= e; };
  return near(a.c0, b.c0) && near(a.c1, b.c1) && near(a.t, b.t);
}

bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool IsFinite(const Affine2D& a) { return IsFinite(a.c0) && IsFinite(a.c1) && IsFinite(a.t); }
b2Vec2 ToB2(Vec2 v) { return b2Vec2(v.x, v.y); }

uint64_t HashFloat(uint64_t h, float v) {
  uint32_t bits;
  // Comparing bits means an unchanged NaN hashes the same each time and does not force a rebuild
  // on every sync.
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 0x100000001b3ull;
}
Vec2 FromB2(const b2Vec2& v) { return Vec2(v.x, v.y); }

float SignedArea(const std::vector<Vec2>& pts) {
  float twice = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec2& a = pts[i];
    const Vec2& b = pts[(i + 1) % pts.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice * 0.5f;
}

void ConvexHull(std::vector<Vec2>& pts) {
  // Andrew's monotone chain.
  std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  const size_t n = pts.size();
  if (n < 3) return;
  std::vector<Vec2> hull(2 * n);
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // Walks back for the upper chain. The bound lower keeps it from popping points of the finished
  // lower chain.
  for (size_t i = n - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The walk ends on the starting point again, so the duplicate is cut off.
  hull.resize(k - 1);
  pts.swap(hull);
}

bool BuildShapes(const ColliderShape2D& outline, const Affine2D& toBody, BuiltShapes2D& out, std::string& why) {
  out.polygons.clear();
  out.usedHull = false;
  if (!IsFinite(toBody)) {
    why = "its transform is not finite";
    return false;
  }
  if (outline.circle) {
    // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 scaled by (2, 1)
    // becomes 1.
    const float scale = std::max(glm::length(toBody.c0), glm::length(toBody.c1));
    const float radius = outline.radius * scale;
    if (!(radius > 0) || !std::isfinite(radius)) {
      why = "its scale leaves no radius";
      return false;
    }
    out.isCircle = true;
    out.circle.m_p = ToB2(toBody.Apply(outline.center));
    out.circle.m_radius = radius;
    return true;
  }
  out.isCircle = false;
  std::vector<Vec2>& pts = out.scratch;
  pts.clear();
  for (Vec2 p : outline.points) pts.push_back(toBody.Apply(p));
  // Clockwise or mirrored outlines have negative area, so the sign is dropped before the
  // comparison with the hull.
  const float inputArea = std::abs(SignedArea(pts));
  ConvexHull(pts);
  const float hullArea = pts.size() >= 3 ? SignedArea(pts) : 0.0f;
  if (pts.size() < 3 || hullArea <= kMinArea) {
    why = "its outline has no area (collinear points, or flattened by its scale)";
    return false;
  }
  // An L made from a unit square has area 0.75 against a hull of 0.875 and is flagged. The small
  // margin absorbs rounding.
  out.usedHull = inputArea < hullArea * (1.0f - 1e-4f);
  // A convex polygon splits into a fan of convex pieces of at most 8 corners.
  std::vector<Vec2> piece;
  const size_t n = pts.size();
  // Each piece holds corner 0 and up to 7 more, and the next starts at the last corner used. Ten
  // corners give 0 with 1 to 7, then 0 with 7 to 9.
  for (size_t s = 1; s + 1 < n; s += b2_maxPolygonVertices - 2) {
    piece.assign(1, pts[0]);
    for (size_t i = s; i < n && i <= s + b2_maxPolygonVertices - 2; ++i) piece.push_back(pts[i]);
    if (!PieceIsSound(piece)) {
      why = "its outline is too small or too thin to simulate";
      return false;
    }
    b2Vec2 corners[b2_maxPolygonVertices];
    for (size_t i = 0; i < piece.size(); ++i) corners[i] = ToB2(piece[i]);
    b2PolygonShape shape;
    shape.Set(corners, static_cast<int32>(piece.size()));
    out.polygons.push_back(shape);
  }
  return true;
}

}  // namespace tf
