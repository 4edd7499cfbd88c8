#pragma once
// Draws a world each frame: the enabled cameras with a target texture into their textures, then
// every other enabled camera in ascending depth, each with the world's mesh
// renderers (frustum-culled, instanced by mesh, submesh and texture), then its sprites (sorted by
// sortingOrder, then farthest first), then the debug lines. 2D drawing (UI, overlay) comes after,
// from systems ordered after this one, through Canvas2D. Screen captures are taken at the end of
// the frame, so they include the 2D layer.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/system.h"
#include "engine/render/quad_batcher.h"
#include "engine/render/renderer.h"

namespace tf {

class Camera;
class GameObject;
class MeshRenderer;
class SpriteRenderer;
class World;
struct Material;
struct PictureSetup;

class RenderSystem final : public EngineSystem {
 public:
  /// After animation and gameplay systems; 2D systems use a higher order to draw on top.
  static constexpr int kOrder = 1000;

  explicit RenderSystem(std::unique_ptr<Renderer> renderer);
  /// The world's render system, or null.
  static RenderSystem* Of(const World& world);

  int Order() const override { return kOrder; }
  void Render(World& world) override;
  void EndFrame(World& world) override;

  Renderer& renderer() { return *renderer_; }
  const RenderStats& stats() const { return renderer_->stats(); }
  /// Calls `done` with this frame's picture (RGBA8, top row first) at the end of the frame.
  void RequestCapture(std::function<void(const Bitmap&)> done);

  /// Largest side of a picture, in pixels.
  static constexpr int kMaxPictureSize = 4096;
  /// Draws `subject` (a live object or a template prototype) into a new render-target texture of
  /// `size` named `name`, now, framed and lit as `setup` says: the meshes of its enabled renderers
  /// on parts switched on (by their own switch, so a prototype draws), placed relative to its root.
  /// Null, with a log line, when the size is out of range, there is nothing to draw or the back end
  /// has no render targets. Call it outside Render (a component's Awake or Start).
  std::shared_ptr<Texture> RenderToTexture(World& world, const GameObject& subject, const PictureSetup& setup,
                                           PixelSize size, std::string name);

 private:
  struct DrawItem {
    const Mesh* mesh;
    const Texture* texture;
    const Material* material;
    const Mat4* model;
    Color color;  // the material's, times the texture's mean where the texture cannot show
    float distance;
    int submesh;
    bool transparent;
    bool vertexLit;
  };
  struct SpriteItem {
    SpriteRenderer* sprite;
    const Texture* texture;
    float distance;
    uint32_t sequence;
  };

  struct SubjectPart {
    MeshRenderer* renderer;
    const Mesh* mesh;
    Mat4 model;
  };

  void DrawCamera(World& world, Camera& camera, const SceneLighting& lighting);
  void CollectMeshes(World& world, const Camera& camera, const CameraView& view, const SceneLighting& lighting);
  /// Sorts items_ into instances_ and batches_.
  void BatchItems();
  void CollectSubject(const GameObject& object, const Mat4& toSubject, bool root);
  void DrawSprites(World& world, const Camera& camera, const CameraView& view);

  std::unique_ptr<Renderer> renderer_;
  std::vector<Camera*> cameras_;
  std::vector<DrawItem> items_;
  std::vector<MeshInstance> instances_;
  std::vector<MeshBatch> batches_;
  std::vector<SpriteItem> sprites_;
  QuadBatcher spriteQuads_;
  std::vector<std::function<void(const Bitmap&)>> captures_;
  Bitmap captureImage_;
  std::vector<SubjectPart> subjectParts_;
  std::vector<Vec3> pictureCorners_;
  bool refusedTargetSaid_ = false;
};

}  // namespace tf
