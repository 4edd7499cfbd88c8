#pragma once
// Line segments to draw this frame in every camera (collider outlines, paths). Physics and game
// code add them any time before rendering; the render system clears the list at the end of each
// frame. Use world.State<DebugLines>().

#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace tf {

class DebugLines {
 public:
  bool enabled = true;

  void Add(const Vec3& a, const Vec3& b, const Color& color);
  void Add(const std::vector<std::pair<Vec3, Vec3>>& segments, const Color& color);
  const std::vector<LineVertex>& vertices() const { return vertices_; }
  void Clear() { vertices_.clear(); }

 private:
  std::vector<LineVertex> vertices_;
};

}  // namespace tf
