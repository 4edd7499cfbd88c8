#pragma once
// An upright capsule moving in a straight line against another upright capsule. Controllers in a
// crowd sweep against one another all the time; Bullet's convex cast finds the touch by
// conservative advancement over GJK, a closest-point search at every step. Between two upright
// capsules that distance has a closed form, so this takes the same steps without GJK and stops
// where Bullet stops (within its millimetre of the exact touch).

#include "engine/core/math.h"

namespace tf::physics_detail {

/// What the sweep found.
enum class CapsuleSweep {
  Miss,       // no touch within the motion
  Touch,      // touch at `fraction` of the motion
  Undecided,  // touching or overlapping at the start: left to the general sweep
};

/// The capsule centred at `from` (segment half length `halfLine` along y, radius `radius`) moves
/// by `motion` towards the one centred at `other` (`otherHalfLine`, `otherRadius`). On a touch:
/// `fraction` of the motion (where the gap is first under 1 mm on Bullet's steps), `normal`
/// pointing from the other capsule at the moving one, and
/// `point` on the other capsule's surface (where the two segments run side by side, the middle
/// of the part they share).
CapsuleSweep SweepUprightCapsules(const Vec3& from, const Vec3& motion, float halfLine, float radius,
                                  const Vec3& other, float otherHalfLine, float otherRadius, float& fraction,
                                  Vec3& normal, Vec3& point);

}  // namespace tf::physics_detail
