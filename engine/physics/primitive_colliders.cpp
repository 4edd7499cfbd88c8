/*
 * Gives box, sphere and capsule colliders their Bullet shapes, query descriptions, ray tests and
 * debug outlines, all computed from a few size fields. BuildShape is where those fields are
 * checked: it returns a shape, or null with the reason in `why`. The query, ray and outline
 * methods repeat the same sizing with builtScale(), shapePosition() and shapeRotation() and check
 * nothing again, so a change to a sizing formula has to be made in all of them. The ray tests are
 * analytic, miss when the origin is inside the solid, and leave their outputs untouched on a miss.
 */
#include "engine/physics/primitive_colliders.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/physics/bullet_convert.h"

namespace tf {

using namespace physics_detail;

TF_REGISTER_COMPONENT(BoxCollider);
TF_REGISTER_COMPONENT(SphereCollider);
TF_REGISTER_COMPONENT(CapsuleCollider);

namespace {

bool Positive(float v) { return std::isfinite(v) && v > 0; }
std::string Num(float v) { return std::to_string(v); }
// Abs makes a mirrored (negative) scale count by its size; taking the largest axis keeps a sphere
// round under uneven scale, so radius 1 at scale (1, -3, 2) becomes 3.
float MaxAbs(const Vec3& s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }

// Anything other than 0 or 1 falls through to z, the same fallback CapsuleDims uses.
Vec3 Axis(int axis) { return axis == 0 ? Vec3(1, 0, 0) : axis == 1 ? Vec3(0, 1, 0) : Vec3(0, 0, 1); }

// A circle of radius r around `c` in the plane spanned by u and v.
void AppendCircle(std::vector<DebugSegment>& out, const Vec3& c, const Vec3& u, const Vec3& v, float r,
                  const Color& color, int segments = 16, float from = 0, float to = 2 * math::kPi) {
  // Angle 0 points along u and a quarter turn along v, so the order of u and v decides which half
  // a partial arc covers.
  Vec3 prev = c + r * (std::cos(from) * u + std::sin(from) * v);
  for (int i = 1; i <= segments; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(segments);
    const Vec3 p = c + r * (std::cos(a) * u + std::sin(a) * v);
    out.push_back({prev, p, color});
    prev = p;
  }
}

}  // namespace

namespace physics_detail {

// The radius grows with the larger scale across the axis, the height with the scale along it.
// `halfLine` is half the distance between the cap centres: radius 0.5, height 2, axis y, scale (1,
// 2, 3) give r = 1.5 and halfLine = 2 - 1.5 = 0.5. A height below the diameter clamps halfLine to
// 0, which leaves a sphere.
void CapsuleDims(float radius, float height, int axis, const Vec3& scale, float& r, float& halfLine) {
  const Vec3 s = glm::abs(scale);
  const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
  const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  r = radius * across;
  halfLine = std::max(height * along * 0.5f - r, 0.0f);
}

float SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Clamping keeps the nearest point on the segment; a zero-length segment takes t = 0 instead of
  // dividing by zero.
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// Solves the quadratic with a leading coefficient of 1, so `d` must be unit length. From (0, 0,
// -5) along +z at a unit sphere on the origin: b = -5, cc = 24, h = 1, t = 4.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t) {
  const Vec3 oc = o - c;
  const float b = glm::dot(oc, d);
  const float cc = glm::dot(oc, oc) - r * r;
  if (cc <= 0) return false;  // starts inside
  const float h = b * b - cc;
  // With the origin outside, b > 0 means the ray is heading away from the centre; h < 0 means its
  // line passes wide of the sphere.
  if (b > 0 || h < 0) return false;
  t = -b - std::sqrt(h);
  return true;
}

bool RayCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r, float maxT, float& t, Vec3& n) {
  if (SegmentDistance(o, a, b) <= r) return false;  // starts inside
  // Starting from maxT makes each later test both a range check and a nearest-hit check.
  float best = maxT;
  bool hit = false;
  Vec3 bestN(0);
  const Vec3 ba = b - a, oa = o - a;
  const float baba = glm::dot(ba, ba);
  if (baba > 1e-12f) {
    // The side: |(p - a) x ba|^2 = r^2 |ba|^2 with p = o + d t, restricted to the segment.
    const float bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
    const float qa = baba - bard * bard;
    const float qb = baba * glm::dot(oa, d) - baoa * bard;
    const float qc = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
    const float h = qb * qb - qa * qc;
    // qa nears zero when the ray runs parallel to the axis; it can then enter only through a cap,
    // which the loop below covers.
    if (qa > 1e-12f && h >= 0) {
      const float ts = (-qb - std::sqrt(h)) / qa;
      // The hit's position along the axis, scaled by |ba|^2: 0 is at `a`, baba at `b`. Hits beyond
      // either end belong to the caps.
      const float y = baoa + ts * bard;
      if (ts >= 0 && ts <= best && y > 0 && y < baba) {
        best = ts;
        const Vec3 p = o + d * ts;
        bestN = glm::normalize(p - (a + ba * (y / baba)));
        hit = true;
      }
    }
  }
  // Whole spheres are tested, not halves: a ray reaching the part of a sphere buried in the
  // capsule has already entered elsewhere at a smaller t, so the nearest hit is still the true
  // one. When a equals b this loop does all the work.
  for (const Vec3& cap : {a, b}) {
    float tc;
    if (RaySphere(o, d, cap, r, tc) && tc <= best) {
      best = tc;
      bestN = glm::normalize(o + d * tc - cap);
      hit = true;
    }
  }
  if (hit) {
    t = best;
    n = bestN;
  }
  return hit;
}

void AppendCapsuleOutline(std::vector<DebugSegment>& out, const Vec3& c, const Quat& rot, int axis, float r,
                          float halfLine, const Color& color) {
  const Vec3 ax = rot * Axis(axis);
  const Vec3 u = rot * Axis((axis + 1) % 3);
  const Vec3 v = rot * Axis((axis + 2) % 3);
  const Vec3 top = c + ax * halfLine, bottom = c - ax * halfLine;
  AppendCircle(out, top, u, v, r, color);
  AppendCircle(out, bottom, u, v, r, color);
  for (const Vec3& side : {u, v, -u, -v}) out.push_back({top + side * r, bottom + side * r, color});
  // Half circles from u over the outward axis to -u draw the domes; 8 segments over half a turn
  // match the 16 of the full rings.
  AppendCircle(out, top, u, ax, r, color, 8, 0, math::kPi);
  AppendCircle(out, top, v, ax, r, color, 8, 0, math::kPi);
  AppendCircle(out, bottom, u, -ax, r, color, 8, 0, math::kPi);
  AppendCircle(out, bottom, v, -ax, r, color, 8, 0, math::kPi);
}

}  // namespace physics_detail

// --- Box ----------------------------------------------------------------------------------------

void BoxCollider::Describe(ClassBuilder<BoxCollider>& b) { b.Field("size", &BoxCollider::size); }

void BoxCollider::FillShapeKey(ShapeKey& key) const {
  key[0] = size.x;
  key[1] = size.y;
  key[2] = size.z;
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vec3& scale, std::string& why) const {
  const Vec3 half = glm::abs(size * scale) * 0.5f;
  // Both checks are needed: abs would turn a size of -2 into a valid half extent of 1, while a
  // zero scale shows only in `half`.
  if (!Positive(size.x) || !Positive(size.y) || !Positive(size.z) || !Positive(half.x) || !Positive(half.y) ||
      !Positive(half.z)) {
    why = "box size must be positive (size " + Num(size.x) + ", " + Num(size.y) + ", " + Num(size.z) +
          ", scale " + Num(scale.x) + ", " + Num(scale.y) + ", " + Num(scale.z) + ")";
    return nullptr;
  }
  auto shape = std::make_unique<btBoxShape>(ToBt(half));
  // Thin boxes keep a margin that fits inside them.
  shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
  return shape;
}

void BoxCollider::GetQueryShape(QueryShape& s) const {
  s.kind = QueryShape::Kind::Box;
  s.a = shapePosition();
  s.half = glm::abs(size * builtScale()) * 0.5f;
  s.inverse = glm::inverse(shapeRotation());
}

bool BoxCollider::RayTest(const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) const {
  // Slabs in the box's own frame.
  const Vec3 half = glm::abs(size * builtScale()) * 0.5f;
  // The conjugate equals the inverse only because the rotation is a unit quaternion.
  const Quat inv = glm::conjugate(shapeRotation());
  const Vec3 o = inv * (origin - shapePosition());
  const Vec3 d = inv * dir;
  float tNear = -1e30f, tFar = 1e30f;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: the ray misses if it starts outside them, otherwise this
    // axis sets no limit.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    const float inv_d = 1.0f / d[i];
    float t0 = (-half[i] - o[i]) * inv_d, t1 = (half[i] - o[i]) * inv_d;
    float s = -1;
    // Travelling towards +, the ray enters by the negative face (normal -1); a swap means it
    // enters by the positive one. With half 1, o = -3 and d = 1, t0 = 2 and t1 = 4, so the normal
    // is -1.
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > tNear) {
      tNear = t0;
      axis = i;
      sign = s;
    }
    tFar = std::min(tFar, t1);
    // The ray has left one slab before entering another, so it never is inside all three.
    if (tNear > tFar) return false;
  }
  if (axis < 0 || tNear < 0 || tNear > maxT) return false;  // inside, behind, or too far
  Vec3 n(0);
  n[axis] = sign;
  t = tNear;
  normal = shapeRotation() * n;
  return true;
}

void BoxCollider::AppendOutline(std::vector<DebugSegment>& out, const Color& color) const {
  const Vec3 half = glm::abs(size * builtScale()) * 0.5f;
  Vec3 corner[8];
  // Bits 0, 1 and 2 of the index pick the + side on x, y and z: corner 5 is (+, -, +).
  for (int i = 0; i < 8; ++i) {
    const Vec3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    corner[i] = shapePosition() + shapeRotation() * local;
  }
  // Joining each corner only to those with one more bit set draws each of the 12 edges once.
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) out.push_back({corner[i], corner[i | bit], color});
}

// --- Sphere -------------------------------------------------------------------------------------

void SphereCollider::Describe(ClassBuilder<SphereCollider>& b) { b.Field("radius", &SphereCollider::radius); }

void SphereCollider::FillShapeKey(ShapeKey& key) const { key[0] = radius; }

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vec3& scale, std::string& why) const {
  const float r = radius * MaxAbs(scale);
  if (!Positive(radius) || !Positive(r)) {
    why = "sphere radius must be positive (radius " + Num(radius) + ", scaled " + Num(r) + ")";
    return nullptr;
  }
  return std::make_unique<btSphereShape>(r);
}

void SphereCollider::GetQueryShape(QueryShape& s) const {
  s.kind = QueryShape::Kind::Sphere;
  s.a = shapePosition();
  s.radius = radius * MaxAbs(builtScale());
}

bool SphereCollider::RayTest(const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) const {
  float tc;
  // `tc` is set only when RaySphere succeeds, so the range check must come second.
  if (!RaySphere(origin, dir, shapePosition(), radius * MaxAbs(builtScale()), tc) || tc > maxT) return false;
  t = tc;
  normal = glm::normalize(origin + dir * tc - shapePosition());
  return true;
}

void SphereCollider::AppendOutline(std::vector<DebugSegment>& out, const Color& color) const {
  const float r = radius * MaxAbs(builtScale());
  const Quat q = shapeRotation();
  const Vec3 x = q * Vec3(1, 0, 0), y = q * Vec3(0, 1, 0), z = q * Vec3(0, 0, 1);
  AppendCircle(out, shapePosition(), x, y, r, color);
  AppendCircle(out, shapePosition(), y, z, r, color);
  AppendCircle(out, shapePosition(), z, x, r, color);
}

// --- Capsule ------------------------------------------------------------------------------------

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& b) {
  b.Field("radius", &CapsuleCollider::radius);
  b.Field("height", &CapsuleCollider::height);
  b.Field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::FillShapeKey(ShapeKey& key) const {
  key[0] = radius;
  key[1] = height;
  // Included because the same radius and height along another axis make a different shape.
  key[2] = static_cast<float>(direction);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vec3& scale, std::string& why) const {
  const int axis = static_cast<int>(direction);
  float r = 0, halfLine = 0;
  CapsuleDims(radius, height, axis, scale, r, halfLine);
  // A height of 0 is accepted and builds a sphere. The dimensions are worked out before this
  // check, but a bad axis or radius returns before they are used.
  if (!Positive(radius) || !Positive(r) || !std::isfinite(height) || height < 0 || axis < 0 || axis > 2) {
    why = "capsule radius must be positive and height not negative (radius " + Num(radius) + ", height " +
          Num(height) + ", scaled radius " + Num(r) + ")";
    return nullptr;
  }
  // Bullet's capsule height is the distance between the cap centres, not the total: radius 0.5 and
  // height 2 pass 1.
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, 2 * halfLine);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, 2 * halfLine);
  return std::make_unique<btCapsuleShape>(r, 2 * halfLine);
}

void CapsuleCollider::GetQueryShape(QueryShape& s) const {
  const int axis = static_cast<int>(direction);
  float cr = 0, halfLine = 0;
  CapsuleDims(radius, height, axis, builtScale(), cr, halfLine);
  const Vec3 ax = shapeRotation() * Axis(axis) * halfLine;
  s.kind = QueryShape::Kind::Capsule;
  s.a = shapePosition() - ax;
  s.b = shapePosition() + ax;
  s.radius = cr;
}

bool CapsuleCollider::RayTest(const Vec3& origin, const Vec3& dir, float maxT, float& t, Vec3& normal) const {
  const int axis = static_cast<int>(direction);
  float cr = 0, halfLine = 0;
  CapsuleDims(radius, height, axis, builtScale(), cr, halfLine);
  const Vec3 ax = shapeRotation() * Axis(axis) * halfLine;
  return RayCapsule(origin, dir, shapePosition() - ax, shapePosition() + ax, cr, maxT, t, normal);
}

void CapsuleCollider::AppendOutline(std::vector<DebugSegment>& out, const Color& color) const {
  const int axis = static_cast<int>(direction);
  float r = 0, halfLine = 0;
  CapsuleDims(radius, height, axis, builtScale(), r, halfLine);
  AppendCapsuleOutline(out, shapePosition(), shapeRotation(), axis, r, halfLine, color);
}

}  // namespace tf
