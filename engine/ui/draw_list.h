#pragma once
// The UI's neutral drawing output: indexed triangles in window pixels, grouped into batches that
// share one texture, in draw order. A renderer uploads `vertices` and `indices` once per frame and
// issues one draw call per batch, with alpha blending (SRC_ALPHA, ONE_MINUS_SRC_ALPHA), no depth
// test and no culling. Positions: window pixels, origin at the bottom-left, y up. UVs: (0, 0) is the
// first pixel row of the texture image as stored (its top row), v grows downwards through the rows.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/rect.h"

namespace tf {

/// Index into UiTextures (a CPU-built atlas page or an asset the renderer loads by name).
using UiTextureKey = uint32_t;

/// An 8-bit RGBA colour, straight (not premultiplied) alpha.
struct Rgba8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Rgba8&) const = default;
};
/// Converts a 0..1 colour, clamping each component.
Rgba8 ToRgba8(const Color& c);

/// A texture rectangle: u0/v0 at the top-left texel corner, u1/v1 at the bottom-right.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

/// One vertex: 20 bytes (position 2 floats, uv 2 floats, colour 4 normalised bytes).
struct UiVertex {
  Vec2 position;
  Vec2 uv;
  Rgba8 color;
};

/// A run of indices drawn with one texture.
struct UiBatch {
  UiTextureKey texture = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class DrawList {
 public:
  /// Empties the list and keeps its memory (no allocation in steady state).
  void Clear();

  /// A rectangle in window pixels; the uv rect's top edge (v0) maps to the rect's top edge.
  void AddQuad(UiTextureKey texture, const Rect& rect, const UvRect& uv, Rgba8 color);
  /// A convex polygon as a fan around `points[0]`, each point with its own uv.
  void AddFan(UiTextureKey texture, const Vec2* points, const Vec2* uvs, int count, Rgba8 color);

  /// Appends another list after this one's shapes (its batches merge where textures meet).
  void Append(const DrawList& other);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<UiBatch>& batches() const { return batches_; }
  /// Triangles in the list.
  size_t TriangleCount() const { return indices_.size() / 3; }

 private:
  UiBatch& BatchFor(UiTextureKey texture);

  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<UiBatch> batches_;
};

}  // namespace tf
