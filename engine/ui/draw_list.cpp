/*
 * Builds vertices, indices and per-texture batches side by side. A shape first gets the batch at
 * the end of the list from BatchFor, then appends its vertices, then indices offset by the vertex
 * count from before, and raises the batch's indexCount to match. Its indices have to follow that
 * BatchFor call directly, so that a batch stays one contiguous run of the index array.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>
#include <cmath>

namespace tf {

Rgba8 ToRgba8(const Color& c) {
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
}

UiBatch& DrawList::BatchFor(UiTextureKey texture) {
  // Consecutive shapes with the same texture share a batch; a texture change starts a new one.
  if (batches_.empty() || batches_.back().texture != texture)
    batches_.push_back({texture, static_cast<uint32_t>(indices_.size()), 0});
  return batches_.back();
}

void DrawList::AddQuad(UiTextureKey texture, const Rect& r, const UvRect& uv, Rgba8 color) {
  UiBatch& batch = BatchFor(texture);
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  const float x1 = r.x + r.width, y1 = r.y + r.height;
  // Corners run counter-clockwise from the bottom left; since v grows downwards in the texture,
  // the bottom edge takes v1.
  vertices_.push_back({{r.x, r.y}, {uv.u0, uv.v1}, color});
  vertices_.push_back({{x1, r.y}, {uv.u1, uv.v1}, color});
  vertices_.push_back({{x1, y1}, {uv.u1, uv.v0}, color});
  vertices_.push_back({{r.x, y1}, {uv.u0, uv.v0}, color});
  const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices_.insert(indices_.end(), idx, idx + 6);
  batch.indexCount += 6;
}

void DrawList::AddFan(UiTextureKey texture, const Vec2* points, const Vec2* uvs, int count, Rgba8 color) {
  // Returning before BatchFor keeps a degenerate fan from opening an empty batch.
  if (count < 3) return;
  UiBatch& batch = BatchFor(texture);
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  for (int i = 0; i < count; ++i) vertices_.push_back({points[i], uvs[i], color});
  for (int i = 1; i + 1 < count; ++i) {
    indices_.push_back(base);
    indices_.push_back(base + static_cast<uint32_t>(i));
    indices_.push_back(base + static_cast<uint32_t>(i + 1));
  }
  batch.indexCount += static_cast<uint32_t>(3 * (count - 2));
}

void DrawList::Append(const DrawList& other) {
  const uint32_t base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
  for (const UiBatch& b : other.batches_) {
    UiBatch& mine = BatchFor(b.texture);
    // Indices count from the start of their own list: with 8 vertices already here, the other
    // list's index 2 becomes 10.
    for (uint32_t i = 0; i < b.indexCount; ++i) indices_.push_back(other.indices_[b.firstIndex + i] + base);
    mine.indexCount += b.indexCount;
  }
}

}  // namespace tf
