#pragma once
// A renderer on the CPU for pictures made without a display: the desktop icons, rendered from the
// game's own models at build time. It draws lit, textured meshes with a depth buffer into render
// targets (RenderSystem::RenderToTexture) the way the GL back end lights them (hemisphere ambient,
// one light, colours squared into linear and back), and keeps each target's pixels. Quads, lines
// and fog are left out: pictures use none of them.

#include <vector>

#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"

namespace tf {

class SoftwareRenderer final : public Renderer {
 public:
  PixelSize drawableSize() const override { return {target_.width, target_.height}; }
  void BeginFrame() override { stats_ = {}; }
  void BeginCamera(const CameraView& view, const SceneLighting& lighting) override;
  void DrawMeshes(std::span<const MeshInstance> instances, std::span<const MeshBatch> batches) override;
  void DrawQuads(std::span<const QuadVertex> vertices, std::span<const QuadBatch> batches, const Mat4&, bool) override {
    CountQuads(vertices, batches);
  }
  void DrawLines(std::span<const LineVertex> vertices) override { CountLines(vertices); }
  void BeginOverlay() override {}
  bool CaptureFrame(Bitmap& out) override;
  bool BeginTarget(const Texture& target) override;
  void EndTarget() override {}

  /// What the last render target received (RGBA8, top row first, straight alpha).
  const Bitmap& picture() const { return target_; }

 private:
  void DrawTriangle(const Vec4 clip[3], const Vec3 normal[3], const Vec2 uv[3], const Vec4 color[3],
                    const MeshBatch& batch, const MeshInstance& instance);

  Bitmap target_;
  std::vector<float> depth_;
  CameraView view_;
  SceneLighting lighting_;
};

}  // namespace tf
