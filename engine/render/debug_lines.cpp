/*
 * Stores each segment as two consecutive vertices of the same colour, so the list length stays
 * even; turning enabled off drops new segments but keeps those already added.
 */
#include "engine/render/debug_lines.h"

namespace tf {

void DebugLines::Add(const Vec3& a, const Vec3& b, const Color& color) {
  if (!enabled) return;
  LineVertex v;
  v.color[0] = ToByte(color.r);
  v.color[1] = ToByte(color.g);
  v.color[2] = ToByte(color.b);
  v.color[3] = ToByte(color.a);
  v.position = a;
  vertices_.push_back(v);
  v.position = b;
  vertices_.push_back(v);
}

void DebugLines::Add(const std::vector<std::pair<Vec3, Vec3>>& segments, const Color& color) {
  for (const auto& [a, b] : segments) Add(a, b, color);
}

}  // namespace tf
