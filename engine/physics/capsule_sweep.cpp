#include "engine/physics/capsule_sweep.h"

#include <algorithm>
#include <cmath>

namespace tf::physics_detail {
namespace {

// Closer than this at the start counts as touching. Bullet's cast stops within 0.001 of a touch;
// twice that keeps every start it would call a touch on its side.
constexpr float kTouching = 0.002f;

// The first t in [0, 1] at which p + m t enters the sphere of radius r at the origin (squared
// terms as given), or a value above 1 when it never does.
float EnterSphere(const Vec3& p, const Vec3& m, float r) {
  const float a = glm::dot(m, m);
  const float b = glm::dot(p, m);
  const float c = glm::dot(p, p) - r * r;
  if (a <= 0 || b >= 0) return 2;  // still, or moving away from the centre
  const float disc = b * b - a * c;
  if (disc < 0) return 2;
  return (-b - std::sqrt(disc)) / a;
}

}  // namespace

CapsuleSweep SweepUprightCapsules(const Vec3& from, const Vec3& motion, float halfLine, float radius,
                                  const Vec3& other, float otherHalfLine, float otherRadius, float& fraction,
                                  Vec3& normal, Vec3& point) {
  // The moving capsule's centre against the other's segment grown by the moving one's segment
  // (both vertical, so their sum is one vertical segment) and by both radii.
  const Vec3 p = from - other;
  const float h = halfLine + otherHalfLine;
  const float r = radius + otherRadius;
  const Vec3 nearStart(0, std::clamp(p.y, -h, h), 0);
  if (glm::length(p - nearStart) < r + kTouching) return CapsuleSweep::Undecided;

  float t = 2;
  // The side: a circle of radius r in x-z, entered while the height is within the segment.
  const float a = motion.x * motion.x + motion.z * motion.z;
  const float b = p.x * motion.x + p.z * motion.z;
  const float c = p.x * p.x + p.z * p.z - r * r;
  if (a > 0 && b < 0) {
    const float disc = b * b - a * c;
    if (disc >= 0) {
      const float ts = (-b - std::sqrt(disc)) / a;
      const float y = p.y + motion.y * ts;
      if (ts >= 0 && y >= -h && y <= h) t = ts;
    }
  }
  // The ends: spheres around the segment's end points. The first entry into the capsule is the
  // first entry into any of its three convex parts.
  t = std::min(t, EnterSphere(p - Vec3(0, h, 0), motion, r));
  t = std::min(t, EnterSphere(p + Vec3(0, h, 0), motion, r));
  if (t > 1 || t < 0) return CapsuleSweep::Miss;

  const Vec3 at = p + motion * t;
  Vec3 n = at - Vec3(0, std::clamp(at.y, -h, h), 0);
  const float nl = glm::length(n);
  if (nl < 1e-6f) return CapsuleSweep::Undecided;
  n /= nl;
  // The other segment's point nearest the moving one: the middle of the heights they share, or
  // the nearer end when they share none.
  const float lo = std::max(at.y - halfLine, -otherHalfLine), hi = std::min(at.y + halfLine, otherHalfLine);
  const float y = lo <= hi ? (lo + hi) * 0.5f : (at.y > 0 ? otherHalfLine : -otherHalfLine);
  fraction = t;
  normal = n;
  point = other + Vec3(0, y, 0) + n * otherRadius;
  return CapsuleSweep::Touch;
}

}  // namespace tf::physics_detail
