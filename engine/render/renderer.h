#pragma once
// The drawing back end the render system and the 2D canvas talk to. GlRenderer draws with OpenGL;
// NullRenderer (headless) draws nothing but counts what it would draw, so both report the same
// statistics for the same frame.

#include <cstdint>
#include <span>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/bitmap.h"
#include "engine/core/rect.h"
#include "engine/render/render_settings.h"

namespace tf {

class Mesh;
class Texture;

/// One camera's view as the renderer needs it.
struct CameraView {
  Mat4 view{1};
  Mat4 projection{1};
  Mat4 viewProjection{1};
  Vec3 position{0};
  Rect pixelRect;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color background;
};

/// The ambient light's strength on a surface facing up and facing down (the mesh shading blends
/// the two by the normal).
inline constexpr float kAmbientSkyScale = 1.15f;
inline constexpr float kAmbientGroundScale = 0.6f;

/// The light, fog and sky of the frame.
struct SceneLighting {
  Vec3 lightDirection{0, -1, 0};  // the way the light travels
  Color lightColor{0, 0, 0, 1};   // colour times intensity; black without a light
  RenderSettings settings;
};

/// Per-instance data of a mesh draw.
struct MeshInstance {
  Mat4 model{1};
  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};
};

/// Instances [firstInstance, firstInstance + instanceCount) that share a mesh, submesh and texture.
struct MeshBatch {
  const Mesh* mesh = nullptr;
  int submesh = 0;
  const Texture* texture = nullptr;
  Vec2 tiling{1, 1};
  bool transparent = false;
  bool unlit = false;
  /// Small on screen: lit and fogged per vertex rather than per pixel.
  bool vertexLit = false;
  /// Distance along the view of the batch's nearest instance (opaque batches go front to back).
  float nearest = 0;
  uint32_t firstInstance = 0;
  uint32_t instanceCount = 0;
};

/// A 2D or sprite vertex: four per quad (bottom-left, bottom-right, top-right, top-left).
struct QuadVertex {
  Vec3 position{0};
  Vec2 uv{0};
  uint8_t color[4] = {255, 255, 255, 255};
  float textureSlot = 0;
};

/// Quads [firstQuad, firstQuad + quadCount) drawn in one call with up to kMaxTextures textures.
struct QuadBatch {
  static constexpr int kMaxTextures = 8;
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
  const Texture* textures[kMaxTextures] = {};
  int textureCount = 0;
  bool scissor = false;
  Rect scissorRect;  // pixels, origin bottom-left
};

struct LineVertex {
  Vec3 position{0};
  uint8_t color[4] = {255, 255, 255, 255};
};

/// What one frame cost.
struct RenderStats {
  int drawCalls = 0;
  int cameras = 0;
  int meshInstances = 0;
  int meshBatches = 0;
  int triangles = 0;
  int quads = 0;
  int lines = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  /// Size of the surface drawn into, in pixels.
  virtual PixelSize drawableSize() const = 0;
  /// Starts a frame: resets the statistics and clears the whole surface to black.
  virtual void BeginFrame() = 0;
  /// Sets the camera's viewport, clears it by its flags and draws the sky.
  virtual void BeginCamera(const CameraView& view, const SceneLighting& lighting) = 0;
  /// Draws opaque then transparent batches in the order given.
  virtual void DrawMeshes(std::span<const MeshInstance> instances, std::span<const MeshBatch> batches) = 0;
  /// Draws quads; with `depthTest` they are hidden by nearer geometry (sprites) but never write depth.
  virtual void DrawQuads(std::span<const QuadVertex> vertices, std::span<const QuadBatch> batches,
                         const Mat4& viewProjection, bool depthTest) = 0;
  /// Draws line segments (pairs of vertices) in the current camera.
  virtual void DrawLines(std::span<const LineVertex> vertices) = 0;
  /// The frame's cameras are drawn (the render system calls it after the last one): a back end
  /// drawing them at a lower resolution puts their picture on the surface now, before the 2D layer.
  virtual void EndCameras() {}
  /// Switches to the whole surface for 2D drawing in pixels (after the cameras).
  virtual void BeginOverlay() = 0;
  /// Reads what was drawn this frame into `out` (RGBA8, top row first); false when it cannot.
  virtual bool CaptureFrame(Bitmap& out) = 0;
  /// Sends what follows (BeginCamera, draws) into `target`, a render-target texture with a depth
  /// buffer of its own size, instead of the surface; false, with nothing changed, when the back
  /// end cannot (the default: a back end without render targets). Called outside the cameras of a
  /// frame, around the drawing of one camera.
  virtual bool BeginTarget(const Texture& target) {
    (void)target;
    return false;
  }
  /// Back to the surface; the target's new pixels are what it samples from now on.
  virtual void EndTarget() {}

  const RenderStats& stats() const { return stats_; }

  /// Fraction of the surface's width and height the cameras draw at from the next frame (snapped
  /// to 0.5..1 in steps of 0.1, render_scale.h); the 2D layer always draws at full size. Back ends
  /// that cannot scale draw at full size.
  void SetRenderScale(float scale);
  float renderScale() const { return renderScale_; }

 protected:
  // Shared bookkeeping so both back ends count a frame identically.
  void CountCamera(const CameraView& view, const SceneLighting& lighting);
  void CountMeshes(std::span<const MeshBatch> batches);
  void CountQuads(std::span<const QuadVertex> vertices, std::span<const QuadBatch> batches);
  void CountLines(std::span<const LineVertex> vertices);
  /// Whether a camera with these flags and settings draws the gradient sky (one draw call).
  static bool DrawsSky(const CameraView& view, const SceneLighting& lighting);
  /// Whether its sky is one colour (skyTop), which the camera clears to instead of drawing.
  static bool ClearsToSky(const CameraView& view, const SceneLighting& lighting);
  RenderStats stats_;

 private:
  float renderScale_ = 1.0f;
};

}  // namespace tf
