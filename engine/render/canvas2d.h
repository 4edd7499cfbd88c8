#pragma once
// Immediate 2D drawing in window pixels (origin bottom-left, y up) over the cameras' output: the
// UI and the overlay record quads here each frame and flush once. Textures passed in must stay
// alive until Flush.

#include <array>

#include "engine/render/quad_batcher.h"
#include "engine/core/rect.h"

namespace tf {

class Renderer;

class Canvas2D {
 public:
  /// Full texture in uv space.
  static constexpr Rect kFullUv{0, 0, 1, 1};

  /// Starts recording for a surface of `size` pixels; drops anything not flushed.
  void Begin(PixelSize size);
  /// An axis-aligned quad; uvRect in texture space (0,0 bottom-left); null texture = plain colour.
  void DrawQuad(const Rect& rect, const Rect& uvRect, const Texture* texture, const Color& color);
  void DrawRect(const Rect& rect, const Color& color) { DrawQuad(rect, kFullUv, nullptr, color); }
  /// Any convex quad (bottom-left, bottom-right, top-right, top-left); a triangle repeats a corner.
  void DrawQuad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, const Texture* texture,
                const Color& color);
  /// Clips what follows to `rect` in pixels.
  void SetScissor(const Rect& rect) { batcher_.SetScissor(rect); }
  void ClearScissor() { batcher_.ClearScissor(); }
  /// Draws everything recorded over the whole surface, then starts empty again.
  void Flush(Renderer& renderer);

  size_t quadCount() const { return batcher_.quadCount(); }
  size_t batchCount() const { return batcher_.batches().size(); }
  PixelSize size() const { return size_; }

 private:
  QuadBatcher batcher_;
  PixelSize size_{1280, 720};
};

}  // namespace tf
