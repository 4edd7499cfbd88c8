#pragma once
// Collects textured, coloured quads and groups consecutive ones into draw batches of up to
// QuadBatch::kMaxTextures textures each, so a HUD of a font atlas, a white texture and a few icons
// costs one draw call while drawing order (what covers what) is kept.

#include <array>
#include <vector>

#include "engine/render/renderer.h"

namespace tf {

class QuadBatcher {
 public:
  /// Forgets every quad (capacity is kept).
  void Clear();
  /// Clips what follows to `rect` (pixels, origin bottom-left); starts a new batch.
  void SetScissor(const Rect& rect);
  void ClearScissor();
  /// A quad from corners bottom-left, bottom-right, top-right, top-left; null texture = white.
  void AddQuad(const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uvs, const Texture* texture,
               const Color& color);

  const std::vector<QuadVertex>& vertices() const { return vertices_; }
  const std::vector<QuadBatch>& batches() const { return batches_; }
  size_t quadCount() const { return vertices_.size() / 4; }

 private:
  int SlotFor(const Texture* texture);
  std::vector<QuadVertex> vertices_;
  std::vector<QuadBatch> batches_;
  bool scissor_ = false;
  Rect scissorRect_;
};

}  // namespace tf
