#pragma once
// Where the HUD points at a creature the camera does not show: on which edge of the screen the
// arrow sits, how high (or how far across) along that edge, and whether the creature is above or
// below the player. Free of the world so each case can be checked on its own.

#include "engine/core/math.h"

namespace tf::game {

enum class ScreenEdge { None, Left, Right, Top, Bottom };
enum class HeightCue { Level, Above, Below };

struct EdgeArrow {
  ScreenEdge edge = ScreenEdge::None;  // None: the creature is on screen and needs no arrow
  Vec2 position{0};                    // window pixels, origin bottom-left
  HeightCue height = HeightCue::Level;
};

/// What the camera is and how the arrows keep off the screen's rim.
struct ArrowView {
  Vec3 cameraPosition{0};
  Quat cameraRotation{1, 0, 0, 0};
  float fieldOfView = 60;  // vertical, degrees
  Vec2 screen{1280, 720};  // window pixels
  float margin = 48;       // pixels between an arrow's centre and the edge
  /// A creature whose projection lies this far inside the edges counts as on screen (pixels).
  float inset = 24;
  /// Height difference from the player beyond which a creature reads as above or below.
  float heightTolerance = 2.5f;
};

/// The arrow for a creature at `target` while the player is at `player`.
EdgeArrow PlaceEdgeArrow(const ArrowView& view, const Vec3& target, const Vec3& player);

}  // namespace tf::game
