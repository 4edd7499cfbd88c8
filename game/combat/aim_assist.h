#pragma once
// The geometry of the bite's aim assist, free of the world so it can be checked case by case: which
// of a few creatures a bite leaving `origin` along `forward` would turn to, given a narrow cone and
// the bite's reach, and the rotation that turns the bite onto the chosen one.

#include <cmath>
#include <cstddef>
#include <span>

#include "engine/core/math.h"

namespace tf::game {

/// A creature the assist may turn to: the middle of its body and the radius of a ball inside it.
struct AimCandidate {
  Vec3 centre{0};
  float radius = 0;
};

/// Where a bite leaves and where it would go unassisted.
struct AimCone {
  Vec3 origin{0};
  Vec3 forward{0, 0, 1};     // unit length
  float halfAngleDegrees = 20;
  float reach = 1.8f;        // from `origin` to the far end of the bite
};

/// Degrees between the cone's axis and the line to `point`; a point on the origin itself counts as
/// straight ahead.
inline float DegreesOffAxis(const AimCone& cone, const Vec3& point) {
  const Vec3 to = point - cone.origin;
  const float length = glm::length(to);
  if (length < 1e-5f) return 0;
  const float c = glm::clamp(glm::dot(to / length, cone.forward), -1.0f, 1.0f);
  return std::acos(c) * math::kRad2Deg;
}

/// Whether the bite, turned straight at the candidate, would reach its body.
inline bool WithinReach(const AimCone& cone, const AimCandidate& c) {
  return glm::length(c.centre - cone.origin) - c.radius <= cone.reach;
}

/// The candidate the assist turns to, or -1: inside the cone and within reach, and not behind
/// scenery (`blocked(i)` asks the world about candidate i, only for those that pass the rest).
/// The one nearest the cone's axis wins, distance breaking near ties, so a player who points at one
/// of two creatures gets that one rather than the closer.
template <class Blocked>
int PickAimTarget(const AimCone& cone, std::span<const AimCandidate> candidates, Blocked&& blocked) {
  int best = -1;
  float bestScore = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const AimCandidate& c = candidates[i];
    if (!WithinReach(cone, c)) continue;
    // A bite that leaves inside a body meets it whatever way it points.
    const bool inside = glm::length(c.centre - cone.origin) <= c.radius;
    const float off = inside ? 0.0f : DegreesOffAxis(cone, c.centre);
    if (off > cone.halfAngleDegrees) continue;
    const float score = off / std::max(cone.halfAngleDegrees, 1e-3f) +
                        0.25f * glm::length(c.centre - cone.origin) / std::max(cone.reach, 1e-3f);
    if (best >= 0 && score >= bestScore) continue;
    if (blocked(i)) continue;
    best = static_cast<int>(i);
    bestScore = score;
  }
  return best;
}

/// The bite's rotation turned onto `centre` from `origin`; `unassisted` when the two meet.
inline Quat AimAt(const Vec3& origin, const Vec3& centre, const Quat& unassisted) {
  const Vec3 to = centre - origin;
  if (glm::dot(to, to) < 1e-8f) return unassisted;
  return math::LookRotation(glm::normalize(to));
}

}  // namespace tf::game
