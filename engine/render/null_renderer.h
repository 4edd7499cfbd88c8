#pragma once
// The headless renderer: draws nothing, counts what it would draw, and reports a settable size so
// the camera math behaves as in a window of that size.

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace tf {

class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(PixelSize size = {1280, 720}) : size_(size) {}
  void SetSize(PixelSize size) { size_ = size; }

  PixelSize drawableSize() const override { return size_; }
  void BeginFrame() override { stats_ = {}; }
  void BeginCamera(const CameraView& view, const SceneLighting& lighting) override { CountCamera(view, lighting); }
  void DrawMeshes(std::span<const MeshInstance>, std::span<const MeshBatch> batches) override { CountMeshes(batches); }
  void DrawQuads(std::span<const QuadVertex> vertices, std::span<const QuadBatch> batches, const Mat4&, bool) override {
    CountQuads(vertices, batches);
  }
  void DrawLines(std::span<const LineVertex> vertices) override { CountLines(vertices); }
  void BeginOverlay() override {}
  /// A black frame of the current size (nothing is ever drawn).
  bool CaptureFrame(Bitmap& out) override {
    out = Bitmap(size_.width, size_.height, {0, 0, 0, 1});
    return true;
  }
  /// Accepts every render target and counts what is drawn into it; its pixels stay as they are
  /// (transparent), so a headless picture is blank but has its size.
  bool BeginTarget(const Texture& target) override { return target.isRenderTarget(); }
  void EndTarget() override {}

 private:
  PixelSize size_;
};

}  // namespace tf
