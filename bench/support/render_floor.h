#pragma once
// The floor under a windowed frame: the same frame's triangles drawn by the simplest OpenGL path
// (one program, vertex colour times instance colour, depth test, no texture, no light, no fog, no
// sky). FloorSwitchRenderer wraps the engine's GlRenderer; the render system and the UI draw
// through it as usual, and `drawFloor` says whether a frame goes to the engine's renderer or to the
// floor path, so a benchmark can time both on the same scene in the same run. The floor always
// draws at the window's full size; render targets (a map camera) go through the engine's.

#include <memory>
#include <span>

#include "engine/gl/gl_renderer.h"
#include "engine/render/renderer.h"

namespace tf::bench {

class FloorSwitchRenderer final : public Renderer {
 public:
  explicit FloorSwitchRenderer(std::unique_ptr<GlRenderer> engine);
  ~FloorSwitchRenderer() override;

  /// Frames begun from now on go to the floor path (true) or the engine's renderer (false).
  bool drawFloor = false;
  GlRenderer& engine() { return *engine_; }

  PixelSize drawableSize() const override { return engine_->drawableSize(); }
  void BeginFrame() override;
  void BeginCamera(const CameraView& view, const SceneLighting& lighting) override;
  void DrawMeshes(std::span<const MeshInstance> instances, std::span<const MeshBatch> batches) override;
  void DrawQuads(std::span<const QuadVertex> vertices, std::span<const QuadBatch> batches, const Mat4& viewProjection,
                 bool depthTest) override;
  void DrawLines(std::span<const LineVertex> vertices) override;
  void BeginOverlay() override;
  void EndCameras() override;
  bool CaptureFrame(Bitmap& out) override { return engine_->CaptureFrame(out); }
  bool BeginTarget(const Texture& target) override;
  void EndTarget() override;

 private:
  void Sync() { stats_ = engine_->stats(); }

  std::unique_ptr<GlRenderer> engine_;
  bool floorFrame_ = false;
  unsigned program_ = 0;
  int viewProjLoc_ = -1;
  unsigned instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  unsigned quadVao_ = 0, quadVbo_ = 0, quadEbo_ = 0;
  size_t quadCapacity_ = 0, quadIndexQuads_ = 0;
  Mat4 viewProjection_{1};
};

}  // namespace tf::bench
