/*
 * Records quads given in pixels into a batcher and, on Flush, draws them through one pixel-to-clip
 * projection, so Begin must set the surface size before anything is flushed.
 */
#include "engine/render/canvas2d.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/renderer.h"

namespace tf {

void Canvas2D::Begin(PixelSize size) {
  size_ = size;
  batcher_.Clear();
}

void Canvas2D::DrawQuad(const Rect& r, const Rect& uv, const Texture* texture, const Color& color) {
  batcher_.AddQuad({Vec3(r.x, r.y, 0), Vec3(r.x + r.width, r.y, 0), Vec3(r.x + r.width, r.y + r.height, 0),
                    Vec3(r.x, r.y + r.height, 0)},
                   {Vec2(uv.x, uv.y), Vec2(uv.x + uv.width, uv.y), Vec2(uv.x + uv.width, uv.y + uv.height),
                    Vec2(uv.x, uv.y + uv.height)},
                   texture, color);
}

void Canvas2D::DrawQuad(const std::array<Vec2, 4>& c, const std::array<Vec2, 4>& uvs, const Texture* texture,
                        const Color& color) {
  batcher_.AddQuad({Vec3(c[0], 0), Vec3(c[1], 0), Vec3(c[2], 0), Vec3(c[3], 0)}, uvs, texture, color);
}

void Canvas2D::Flush(Renderer& renderer) {
  // With nothing recorded the renderer is not touched at all.
  if (batcher_.quadCount() > 0) {
    renderer.BeginOverlay();
    // Maps pixel (0, 0) to the bottom-left corner of clip space and (width, height) to the
    // top-right; the quads' z of 0 lies inside the -1 to 1 range.
    const Mat4 pixels = glm::ortho(0.0f, static_cast<float>(size_.width), 0.0f, static_cast<float>(size_.height), -1.0f, 1.0f);
    renderer.DrawQuads(batcher_.vertices(), batcher_.batches(), pixels, false);
  }
  batcher_.Clear();
}

}  // namespace tf
