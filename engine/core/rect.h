#pragma once
// An axis-aligned rectangle in pixels or canvas units, y up (origin at the bottom-left); one type
// for the screen, cameras, sprites and the UI.

#include "engine/core/math.h"

namespace tf {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Inclusive of the lower edges, exclusive of the upper ones, so touching rects never both hit.
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  /// Whether the two share some area (touching edges do not count).
  bool Overlaps(const Rect& o) const { return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height; }
  bool operator==(const Rect&) const = default;
};

/// Integer size in pixels.
struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

}  // namespace tf
