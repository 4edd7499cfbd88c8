#pragma once
// What a component's OnPointerDown / OnPointerDrag / OnPointerUp receives.

#include "engine/core/math.h"

namespace tf {

struct PointerEvent {
  /// Window pixels, origin at the bottom-left corner.
  Vec2 screenPosition{0, 0};
  /// Where the pointer's ray met the object's collider (zero when not known).
  Vec3 worldPosition{0, 0, 0};
  /// Movement in window pixels since the previous frame.
  Vec2 delta{0, 0};
  /// Mouse button: 0 left (and every touch), 1 right, 2 middle.
  int button = 0;
  /// -1 for the mouse, the finger index for a touch.
  int pointerId = -1;
};

}  // namespace tf
