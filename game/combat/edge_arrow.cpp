#include "game/combat/edge_arrow.h"

#include <algorithm>
#include <cmath>

namespace tf::game {

EdgeArrow PlaceEdgeArrow(const ArrowView& view, const Vec3& target, const Vec3& player) {
  EdgeArrow arrow;
  const float dy = target.y - player.y;
  arrow.height = dy > view.heightTolerance ? HeightCue::Above : dy < -view.heightTolerance ? HeightCue::Below : HeightCue::Level;

  // In the camera's frame: x right, y up, z ahead.
  const Vec3 v = glm::inverse(view.cameraRotation) * (target - view.cameraPosition);
  const float tanY = std::tan(view.fieldOfView * 0.5f * math::kDeg2Rad);
  const float aspect = view.screen.y > 0 ? view.screen.x / view.screen.y : 1.0f;
  const float tanX = tanY * aspect;
  const Vec2 half = view.screen * 0.5f;

  Vec2 dir;  // towards the creature in screen units where the screen's rim is at +-1
  if (v.z > 1e-3f) {
    dir = Vec2(v.x / (v.z * tanX), v.y / (v.z * tanY));
    const Vec2 insetUnits(view.inset / std::max(half.x, 1.0f), view.inset / std::max(half.y, 1.0f));
    if (std::fabs(dir.x) <= 1 - insetUnits.x && std::fabs(dir.y) <= 1 - insetUnits.y) return arrow;
  } else {
    // Behind the camera the projection turns over: point the way to turn, always on a side edge,
    // as a player turns round before looking up or down.
    dir = Vec2(v.x / tanX, v.y / tanY);
    const float side = v.x >= 0 ? 1.0f : -1.0f;
    dir.x = side * std::max(std::fabs(dir.x), std::fabs(dir.y) + 1e-3f);
  }
  const float scale = std::max(std::fabs(dir.x), std::fabs(dir.y));
  dir /= scale;  // onto the rim of the screen
  arrow.edge = std::fabs(dir.x) >= std::fabs(dir.y) ? (dir.x > 0 ? ScreenEdge::Right : ScreenEdge::Left)
                                                    : (dir.y > 0 ? ScreenEdge::Top : ScreenEdge::Bottom);
  const Vec2 lo(view.margin, view.margin);
  const Vec2 hi = glm::max(lo, view.screen - Vec2(view.margin));
  arrow.position = glm::clamp(half + dir * half, lo, hi);
  return arrow;
}

}  // namespace tf::game
