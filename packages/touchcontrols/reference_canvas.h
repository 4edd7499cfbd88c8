#pragma once
// On-screen controls are laid out on a 1280x720 reference canvas scaled by the window height: the
// scale is height / 720 and the canvas is as wide as the window allows at that scale. A control's
// anchor says which part of a wider (or narrower) canvas it keeps to: (0, 0) the bottom-left
// corner, (1, 0) the bottom-right one.

#include "engine/core/math.h"

namespace tf::touch {

inline constexpr float kReferenceWidth = 1280;
inline constexpr float kReferenceHeight = 720;

struct ReferenceCanvas {
  float scale = 1;                                    // window pixels per reference unit
  Vec2 size{kReferenceWidth, kReferenceHeight};       // the canvas in reference units

  /// The canvas of a window of `windowPixels` (a zero or negative size gives the reference itself).
  static ReferenceCanvas ForWindow(Vec2 windowPixels);
  /// Window pixels (origin bottom-left) to reference units (origin bottom-left).
  Vec2 ToReference(Vec2 windowPixels) const { return windowPixels / scale; }
  Vec2 ToWindow(Vec2 reference) const { return reference * scale; }
  /// A rectangle (x, y, width, height) laid out for 1280x720, moved with its anchor onto this canvas.
  Vec4 Place(Vec4 rect, Vec2 anchor) const;
};

/// Whether `point` lies inside `rect` (x, y, width, height); edges count as inside.
inline bool RectContains(Vec4 rect, Vec2 point) {
  return point.x >= rect.x && point.x <= rect.x + rect.z && point.y >= rect.y && point.y <= rect.y + rect.w;
}

}  // namespace tf::touch
