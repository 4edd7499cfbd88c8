#pragma once
// The OpenGL renderer (3.3 core through libepoxy, ES 3.0 compatible subset): instanced lit meshes
// (in shader variants: with or without a texture fetch, lit per pixel or per vertex), a gradient
// sky drawn behind the opaque meshes, blended quads (a batch of up to eight textures drawn as runs
// of one texture each, one sampler per pixel), lines,
// frame capture, and the render scale: below 1 the cameras draw into a smaller surface that is
// stretched over the window (with a filter) before the 2D layer, which stays at full resolution.
// Meshes and textures are uploaded on first use and again when their version changes (GlResources).

#include <memory>
#include <string>

#include "engine/gl/gl_resources.h"
#include "engine/gl/mesh_variant.h"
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
  void EndCameras() override;
  void BeginOverlay() override;
  bool CaptureFrame(Bitmap& out) override;
  bool BeginTarget(const Texture& target) override;
  void EndTarget() override;
  /// Reads a render target's pixels back (RGBA8, top row first); false when it has none. For
  /// tests: the UI samples targets where they are.
  bool ReadTarget(const Texture& target, Bitmap& out);
  /// Whether the program of `variant` samples a texture (the untextured ones have no sampler).
  bool MeshVariantSamplesTexture(MeshVariant variant) const;
  /// Pixels the cameras of the current (or last) frame draw into: the window's size times the
  /// render scale.
  PixelSize sceneSize() const { return sceneSize_; }
  /// The meshes' and textures' GL copies, for tools that draw the same frame another way.
  GlResources& resources() { return resources_; }

  struct Program;

 private:
  explicit GlRenderer(Window& window);
  bool Init(std::string* error);
  void UseMeshVariant(MeshVariant variant);
  void DrawPendingSky();
  bool EnsureSceneSurface(PixelSize size);
  void DeleteSceneSurface();
  /// Binds what the cameras draw into (the scaled surface or the window) with its full viewport.
  void BindSurface();
  /// A rectangle in window pixels on the surface the cameras draw into.
  Rect OnSurface(const Rect& windowRect) const;

  struct SceneSurface {
    unsigned fbo = 0, color = 0, depth = 0;
    PixelSize size;
  };

  Window& window_;
  std::unique_ptr<Program> meshVariants_[MeshVariant::kCount];
  std::unique_ptr<Program> sky_, quad_, line_;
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
  Rect cameraRect_;                   // the current camera's rectangle on the surface
  int variantsSet_ = 0;               // variants whose frame uniforms are set for this camera
  bool skyPending_ = false;           // the camera's gradient sky is still to be drawn
  SceneSurface scene_;
  PixelSize sceneSize_;
  bool sceneActive_ = false;          // the cameras of this frame draw into scene_
  bool sceneSurfaceRefusedSaid_ = false;
};

}  // namespace tf
