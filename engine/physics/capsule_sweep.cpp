#include "engine/physics/capsule_sweep.h"

#include <algorithm>
#include <cmath>

namespace tf::physics_detail {
namespace {

// Closer than this at the start counts as touching (Bullet's cast calls 0.001 a touch).
constexpr float kTouching = 0.002f;
// Bullet's conservative advancement, followed step for step: it stops once the gap is under a
// millimetre and gives up after 64 steps.
constexpr float kStopGap = 0.001f;
constexpr int kMaxSteps = 64;

// The gap between the capsules with the moving centre at `p` (relative to the other's centre),
// as the moving centre against the segment of half length h grown by r; `normal` points from the
// other capsule at the moving one. False where the centre lies on the segment (no direction).
bool GapAt(const Vec3& p, float h, float r, float& gap, Vec3& normal) {
  const Vec3 v = p - Vec3(0, std::clamp(p.y, -h, h), 0);
  const float len = glm::length(v);
  if (len < 1e-6f) return false;
  gap = len - r;
  normal = v / len;
  return true;
}

}  // namespace

CapsuleSweep SweepUprightCapsules(const Vec3& from, const Vec3& motion, float halfLine, float radius,
                                  const Vec3& other, float otherHalfLine, float otherRadius, float& fraction,
                                  Vec3& normal, Vec3& point) {
  // The moving capsule's centre against the other's segment grown by the moving one's segment
  // (both vertical, so their sum is one vertical segment) and by both radii. The distance between
  // two upright capsules is exact in closed form, so each step of the advancement is a few
  // operations where Bullet runs GJK; the steps are Bullet's own, so a move ends where it did.
  const Vec3 p = from - other;
  const float h = halfLine + otherHalfLine;
  const float r = radius + otherRadius;
  float gap;
  Vec3 n;
  if (!GapAt(p, h, r, gap, n) || gap < kTouching) return CapsuleSweep::Undecided;
  float t = 0;
  for (int step = 0; gap > kStopGap; ++step) {
    // Closing speed along the normal; none (moving away or along) means no touch.
    const float closing = -glm::dot(motion, n);
    if (closing <= 1.1920929e-7f) return CapsuleSweep::Miss;
    const float next = t + gap / closing;
    if (next > 1 || next <= t) return CapsuleSweep::Miss;
    t = next;
    if (!GapAt(p + motion * t, h, r, gap, n) || step + 1 > kMaxSteps) return CapsuleSweep::Miss;
  }
  const Vec3 at = p + motion * t;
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
