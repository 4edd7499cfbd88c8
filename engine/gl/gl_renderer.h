#pragma once
// The OpenGL renderer (3.3 core through libepoxy, ES 3.0 compatible subset): instanced lit meshes,
// a gradient sky, blended quads with up to eight textures per draw, lines, and frame capture.
// Meshes and textures are uploaded on first use and again when their version changes (GlResources).

#include <memory>
#include <string>

#include "engine/gl/gl_resources.h"
#include "engine/render/renderer.h"

namespace tf {

class Window;

class GlRenderer final : public Renderer {
 public:
  /// A renderer drawing into `window` (its context must be current and outlive the renderer);
  /// null with `error` set when the shaders cannot be built.
  static std::unique_ptr<GlRenderer> Create(Window& window, std::string* error);
  ~GlRenderer() override;

  PixelSize drawableSize() const override;
  void BeginFrame() override;
  void BeginCamera(const CameraView& view, const SceneLighting& lighting) override;
  void DrawMeshes(std::span<const MeshInstance> instances, std::span<const MeshBatch> batches) override;
  void DrawQuads(std::span<const QuadVertex> vertices, std::span<const QuadBatch> batches, const Mat4& viewProjection,
                 bool depthTest) override;
  void DrawLines(std::span<const LineVertex> vertices) override;
  void BeginOverlay() override;
  bool CaptureFrame(Bitmap& out) override;
  bool BeginTarget(const Texture& target) override;
  void EndTarget() override;
  /// Reads a render target's pixels back (RGBA8, top row first); false when it has none. For
  /// tests: the UI samples targets where they are.
  bool ReadTarget(const Texture& target, Bitmap& out);

  struct Program;

 private:
  explicit GlRenderer(Window& window);
  bool Init(std::string* error);

  Window& window_;
  std::unique_ptr<Program> mesh_, sky_, quad_, line_;
  unsigned emptyVao_ = 0;
  unsigned instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  unsigned quadVao_ = 0, quadVbo_ = 0, quadEbo_ = 0;
  size_t quadVertexCapacity_ = 0, quadIndexQuads_ = 0;
  unsigned lineVao_ = 0, lineVbo_ = 0;
  size_t lineCapacity_ = 0;
  GlResources resources_;
  CameraView view_;
  SceneLighting lighting_;
  const Texture* target_ = nullptr;  // drawn into between BeginTarget and EndTarget
};

}  // namespace tf
