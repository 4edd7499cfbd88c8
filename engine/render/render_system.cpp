/*
 * Turns a world into a frame's draw calls, and draws single objects into textures on request.
 * Render gathers the light and settings, orders the cameras and sends them through DrawCamera,
 * which batches meshes into instanced draws and hands them to the back end, followed by sprites
 * and debug lines. RenderToTexture fills the same item list from one object's parts and shares
 * BatchItems with the cameras. The item, instance, batch and sprite lists are members, cleared and
 * refilled by each pass, so one pass must be drawn before the next begins. EndFrame drops the
 * debug lines and serves the waiting captures.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/debug_lines.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/picture.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texel_footprint.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"

namespace tf {
namespace {

// Planes of the view frustum (normal pointing inside, unnormalized) from a GL-style matrix.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
  // glm stores columns, so m[column][row]: each of these gathers one row of the matrix.
  const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  // A clip-space point is inside while -w <= x <= w, and likewise for y and z, so each plane is
  // the w row plus or minus another row. With the identity matrix r3 + r0 is (1, 0, 0, 1), which
  // reads x + 1 >= 0.
  return {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

// Rejects a sphere only when it lies wholly behind one plane, so one just outside a corner of the
// frustum may still pass; that costs a draw but loses nothing visible.
bool SphereVisible(const std::array<Vec4, 6>& planes, const Vec3& c, float r) {
  // The planes are not unit length, so the radius is scaled by the normal's length instead. For
  // plane (2, 0, 0, 2), a centre at x = -1.5 and radius 1, the test is -1 < -2: not rejected,
  // since the sphere reaches past x = -1.
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r * glm::length(Vec3(p))) return false;
  return true;
}

// The length of the longest axis column, so that a bounding sphere still covers a mesh scaled
// unevenly: a scale of (1, 3, 2) gives 3, and a radius of 0.5 becomes 1.5.
float MaxScale(const Mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

// Bit n of the culling mask stands for layer n. The unsigned casts and the & 31 keep the shift
// within the 32 bits, so mask 5 (binary 101) shows layers 0 and 2 but not 1.
bool OnLayer(const Camera& camera, const GameObject& o) {
  return (static_cast<uint32_t>(camera.cullingMask) >> (static_cast<uint32_t>(o.layer()) & 31U)) & 1U;
}

// A primitive whose bounding sphere spans less of the screen height than these uses LOD 1 / 2.
constexpr float kLod1Coverage = 0.06f;
constexpr float kLod2Coverage = 0.025f;
// Below this coverage an object is lit per vertex: its triangles are a few pixels each, so the
// light cannot change much across one, and per-pixel lighting is most of a software rasteriser's
// frame.
constexpr float kVertexLitCoverage = kLod1Coverage;

// One shared instance that outlives the draw items, which keep a pointer to their material.
const Material& DefaultMaterial() {
  static const Material m;
  return m;
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {}

RenderSystem* RenderSystem::Of(const World& world) { return world.GetSystem<RenderSystem>(); }

// Empty callbacks are dropped here because EndFrame calls each entry without checking it.
void RenderSystem::RequestCapture(std::function<void(const Bitmap&)> done) {
  if (done) captures_.push_back(std::move(done));
}

void RenderSystem::Render(World& world) {
  renderer_->BeginFrame();
  const PixelSize size = renderer_->drawableSize();
  ScreenSize& screen = world.State<ScreenSize>();
  screen.width = size.width;
  screen.height = size.height;

  // Starts with a black light, so a world without a main light keeps only its ambient light and
  // sky. The settings are a copy, shared by the frame's cameras.
  SceneLighting lighting;
  lighting.settings = world.State<RenderSettings>();
  if (const Light* light = Light::Main(world)) {
    lighting.lightDirection = math::Normalized(light->direction());
    lighting.lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                           light->color.b * light->intensity, 1};
  }

  cameras_.clear();
  for (Component* c : world.AllOfType(Camera::StaticType()))
    if (c->IsActiveAndEnabled() && !c->IsDestroyRequested()) cameras_.push_back(static_cast<Camera*>(c));
  // Cameras with a target texture first, so the screen's cameras and the UI sample this frame's
  // pixels; then by depth, ties in creation order. An insertion sort: a frame has a handful of
  // cameras, and std::stable_sort takes a buffer from the heap every frame.
  auto before = [](const Camera* a, const Camera* b) {
    if ((a->targetTexture != nullptr) != (b->targetTexture != nullptr)) return a->targetTexture != nullptr;
    return a->depth < b->depth;
  };
  // Equal cameras are never swapped, because `before` is strict; that is what keeps ties in order.
  // Depths 2, 0, 0 become 0, 0, 2 with the two zeros as they were.
  for (size_t i = 1; i < cameras_.size(); ++i)
    for (size_t j = i; j > 0 && before(cameras_[j], cameras_[j - 1]); --j) std::swap(cameras_[j], cameras_[j - 1]);
  for (Camera* camera : cameras_) {
    if (!camera->targetTexture) {
      DrawCamera(world, *camera, lighting);
      continue;
    }
    // A refused target leaves the back end as it was, so the camera is skipped without an
    // EndTarget. The warning is given once per render system, not every frame.
    if (!renderer_->BeginTarget(*camera->targetTexture)) {
      if (!refusedTargetSaid_) log::Warning("camera '" + camera->gameObject().name() + "': the renderer cannot draw into textures");
      refusedTargetSaid_ = true;
      continue;
    }
    DrawCamera(world, *camera, lighting);
    renderer_->EndTarget();
  }
  renderer_->EndCameras();
}

void RenderSystem::EndFrame(World& world) {
  // Cleared before the early return, so lines last one frame whether or not a capture is waiting,
  // and only after every camera has drawn them.
  world.State<DebugLines>().Clear();
  if (captures_.empty()) return;
  // On failure the callbacks still run, with an empty bitmap rather than the picture of an earlier
  // capture.
  if (!renderer_->CaptureFrame(captureImage_)) captureImage_ = Bitmap();
  // Callbacks may request the next capture; those wait for the next frame.
  auto pending = std::move(captures_);
  // A moved-from vector has an unspecified content; this makes it surely empty before callbacks
  // add to it.
  captures_.clear();
  for (auto& done : pending) done(captureImage_);
}

void RenderSystem::DrawCamera(World& world, Camera& camera, const SceneLighting& lighting) {
  CameraView view;
  view.view = camera.worldToCameraMatrix();
  view.projection = camera.projectionMatrix();
  view.viewProjection = view.projection * view.view;
  view.position = camera.transform().position();
  view.pixelRect = camera.pixelRect();
  view.clearFlags = camera.clearFlags;
  view.background = camera.backgroundColor;
  // A camera with no area is dropped before BeginCamera, so it costs no draw and is not counted.
  if (view.pixelRect.width <= 0 || view.pixelRect.height <= 0) return;

  if (camera.fog || !lighting.settings.fog) {
    renderer_->BeginCamera(view, lighting);
  } else {
    // Fog is switched off in a copy, as the caller's lighting goes on to the next camera.
    SceneLighting clear = lighting;
    clear.settings.fog = false;
    renderer_->BeginCamera(view, clear);
  }
  // Takes the unchanged lighting and looks at camera.fog itself, so its idea of fog must stay the
  // same as the choice above.
  CollectMeshes(world, camera, view, lighting);
  if (!batches_.empty()) renderer_->DrawMeshes(instances_, batches_);
  // Sprites come after the meshes because they are tested against the depth the meshes have
  // written.
  DrawSprites(world, camera, view);
  const DebugLines& lines = world.State<DebugLines>();
  if (lines.enabled && !lines.vertices().empty()) renderer_->DrawLines(lines.vertices());
}

void RenderSystem::CollectMeshes(World& world, const Camera& camera, const CameraView& view,
                                 const SceneLighting& lighting) {
  items_.clear();
  const auto planes = FrustumPlanes(view.viewProjection);
  // Screen-height fraction per unit of radius/distance (projection[1][1] is cot(fov/2)).
  const float lodScale = view.projection[1][1] * 0.5f;
  const Vec3 forward = camera.transform().forward();
  TextureLibrary& textures = world.State<TextureLibrary>();
  // For the texel-footprint rule: the pixels the camera draws into (fewer below render scale 1)
  // and the most light a lit surface can receive, as the shader squares it.
  const float surfaceHeight = view.pixelRect.height * (camera.targetTexture ? 1.0f : renderer_->renderScale());
  const bool fogged = camera.fog && lighting.settings.fog;
  const Color& ambient = lighting.settings.ambientLight;
  const Color& sun = lighting.lightColor;
  // The most light one channel can get: full sky ambient plus the sun head-on. Ambient 0.4 with
  // sun 1 gives 0.16 * 1.15 + 1 = 1.184.
  const auto received = [&](float a, float l) { return a * a * kAmbientSkyScale + l * l; };
  const float mostLight = std::max({received(ambient.r, sun.r), received(ambient.g, sun.g), received(ambient.b, sun.b)});

  for (Component* c : world.AllOfType(MeshRenderer::StaticType())) {
    auto* r = static_cast<MeshRenderer*>(c);
    if (!r->IsActiveAndEnabled() || r->IsDestroyRequested() || !OnLayer(camera, r->gameObject())) continue;
    const Mesh* mesh = r->ResolveMesh();
    if (!mesh || mesh->indices.empty()) continue;
    // Draw items keep this matrix's address, so transforms must stay put until BatchItems, at the
    // end of this function, has copied it.
    const Mat4& model = r->transform().localToWorld();
    const Vec3 centre = Vec3(model * Vec4(mesh->boundsCenter(), 1));
    const float radius = mesh->boundsRadius() * MaxScale(model);
    if (!SphereVisible(planes, centre, radius)) continue;
    // Depth along the view direction, not straight-line distance. It can be zero or negative when
    // the centre is beside or behind the camera while the sphere still reaches into view; the
    // floor of 1e-3 below then yields a large coverage and full detail.
    const float distance = glm::dot(centre - view.position, forward);
    // Round primitives that cover little of the screen use coarser versions of themselves.
    const float coverage = camera.orthographic ? radius / std::max(2 * camera.orthographicSize, 1e-3f)
                                               : radius * lodScale / std::max(distance, 1e-3f);
    // Coverage is the sphere's radius over the visible height. With a 90 degree field of view
    // lodScale is 0.5, so radius 1 at distance 10 gives 0.05: LOD 1, lit per vertex.
    const int lod = coverage > kLod1Coverage ? 0 : coverage > kLod2Coverage ? 1 : 2;
    if (lod > 0) mesh = r->ResolveMesh(lod);
    const bool vertexLit = coverage < kVertexLitCoverage || r->lightPerVertex;
    // Twice the radius, so the diameter in pixels actually drawn: coverage 0.05 on a 720 pixel
    // high view at render scale 0.5 gives 2 * 0.05 * 360 = 36.
    const float screenPixels = 2 * coverage * surfaceHeight;
    for (int s = 0; s < mesh->SubMeshCount(); ++s) {
      const Material* m = r->MaterialFor(s);
      if (!m) m = &DefaultMaterial();
      const Texture* texture = m->ResolveTexture(textures);
      const bool transparent = m->color.a < 0.999f;
      Color color = m->color;
      if (texture && !transparent) {
        // Where the texture cannot show, the object draws without the fetch in its mean colour.
        const float visibility = fogged ? lighting.settings.FogVisibility(std::max(distance - radius, 0.0f)) : 1.0f;
        const float colorScale = std::max({color.r, color.g, color.b});
        const float tiling = std::max(std::fabs(m->tiling.x), std::fabs(m->tiling.y));
        // Contrast is judged where the texture would show most: fog at the near side of the
        // sphere, and the brightest channel of the colour. Unlit surfaces count as receiving light
        // 1.
        if (ShowsAsMeanColor(*texture, tiling, screenPixels,
                             ScreenContrast(colorScale, visibility, m->unlit ? 1.0f : mostLight))) {
          const Color& mean = texture->meanColor();
          color = {color.r * mean.r, color.g * mean.g, color.b * mean.b, color.a};
          // Besides saving the fetch, a null texture lets objects whose textures differ share a
          // batch, as the texture is part of the batch key.
          texture = nullptr;
        }
      }
      items_.push_back({mesh, texture, m, &model, color, distance, s, transparent, vertexLit});
    }
  }

  BatchItems();
}

void RenderSystem::BatchItems() {
  instances_.clear();
  batches_.clear();
  // Opaque first, grouped so that equal (mesh, submesh, texture, tiling, unlit, lit per vertex)
  // share one instanced draw; transparent ones last, farthest first, one draw each.
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    // True when only b is transparent, which puts opaque items first.
    if (a.transparent != b.transparent) return b.transparent;
    // Blending needs what lies behind to be drawn already, hence farthest first, even if that
    // splits up equal meshes.
    if (a.transparent) return a.distance > b.distance;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.submesh != b.submesh) return a.submesh < b.submesh;
    if (a.texture != b.texture) return a.texture < b.texture;
    // Materials are compared by the values a batch fixes, not by address, so different materials
    // with equal settings still share a draw. Colour and emission are left out because each
    // instance carries its own.
    if (a.material->unlit != b.material->unlit) return b.material->unlit;
    if (a.vertexLit != b.vertexLit) return b.vertexLit;
    if (a.material->tiling.x != b.material->tiling.x) return a.material->tiling.x < b.material->tiling.x;
    if (a.material->tiling.y != b.material->tiling.y) return a.material->tiling.y < b.material->tiling.y;
    return a.distance < b.distance;  // front to back inside a batch: hidden pixels skip shading
  });

  for (const DrawItem& item : items_) {
    // Looking at the last batch is enough, since the sort has put equal keys side by side. Opaque
    // items A, A, B give two batches, starting at instances 0 and 2 with counts 2 and 1; two equal
    // transparent items stay two batches.
    const bool joins = !batches_.empty() && !item.transparent && !batches_.back().transparent &&
                       batches_.back().mesh == item.mesh && batches_.back().submesh == item.submesh &&
                       batches_.back().texture == item.texture && batches_.back().unlit == item.material->unlit &&
                       batches_.back().vertexLit == item.vertexLit && batches_.back().tiling == item.material->tiling;
    if (!joins) {
      MeshBatch b;
      b.mesh = item.mesh;
      b.submesh = item.submesh;
      b.texture = item.texture;
      b.tiling = item.material->tiling;
      b.transparent = item.transparent;
      b.unlit = item.material->unlit;
      b.vertexLit = item.vertexLit;
      b.nearest = item.distance;  // instances of a batch come nearest first
      b.firstInstance = static_cast<uint32_t>(instances_.size());
      batches_.push_back(b);
    }
    // Copies the matrix and colours, so the pointers in the items are not needed for instance data
    // after this.
    instances_.push_back({*item.model, item.color, item.material->emission});
    ++batches_.back().instanceCount;
  }
  // Opaque batches front to back, so the depth test rejects hidden pixels before they are shaded.
  const auto firstTransparent =
      std::find_if(batches_.begin(), batches_.end(), [](const MeshBatch& b) { return b.transparent; });
  // Only batches move; the instances stay, and each batch finds its own through firstInstance.
  // That index also differs between batches, which settles ties the same way each time. The
  // transparent tail keeps its farthest-first order.
  std::sort(batches_.begin(), firstTransparent, [](const MeshBatch& a, const MeshBatch& b) {
    if (a.nearest != b.nearest) return a.nearest < b.nearest;
    return a.firstInstance < b.firstInstance;
  });
}

// Adds the part's drawable meshes, then walks its children, so a part switched off hides
// everything below it. The root is exempt and draws even when switched off. `toSubject` is passed
// down unchanged, because each part's matrix already includes its parents.
void RenderSystem::CollectSubject(const GameObject& object, const Mat4& toSubject, bool root) {
  // A template prototype is never active in the hierarchy, so the walk goes by each part's own switch.
  if (!root && !object.activeSelf()) return;
  for (Component* c : object.components()) {
    if (!c->enabled() || c->IsDestroyRequested() || !c->Type().IsA(MeshRenderer::StaticType())) continue;
    auto* r = static_cast<MeshRenderer*>(c);
    const Mesh* mesh = r->ResolveMesh();
    if (mesh && !mesh->indices.empty()) subjectParts_.push_back({r, mesh, toSubject * object.transform().localToWorld()});
  }
  for (const GameObject* child : object.transform().children()) CollectSubject(*child, toSubject, false);
}

// Gathers the subject's parts, frames the view around their bounds, then batches and draws them at
// once. It overwrites the lists the cameras use, which is why it must not run in the middle of
// Render.
std::shared_ptr<Texture> RenderSystem::RenderToTexture(World& world, const GameObject& subject, const PictureSetup& setup,
                                                       PixelSize size, std::string name) {
  if (size.width <= 0 || size.height <= 0 || size.width > kMaxPictureSize || size.height > kMaxPictureSize) {
    log::Error("picture '" + name + "' of " + subject.name() + ": size " + std::to_string(size.width) + "x" +
               std::to_string(size.height) + " is outside 1.." + std::to_string(kMaxPictureSize));
    return nullptr;
  }
  subjectParts_.clear();
  // The inverse of the root's matrix cancels the subject's own position, rotation and scale, so
  // the picture does not depend on where it stands.
  CollectSubject(subject, glm::inverse(subject.transform().localToWorld()), true);
  if (subjectParts_.empty()) {
    log::Warning("picture '" + name + "': " + subject.name() + " has no mesh to draw");
    return nullptr;
  }
  pictureCorners_.clear();
  for (const SubjectPart& part : subjectParts_)
    for (int k = 0; k < 8; ++k) {
      // The three bits of k choose between minimum and maximum on x, y and z: k = 5 (binary 101)
      // takes max x, min y, max z.
      const Vec3 corner((k & 1) ? part.mesh->boundsMax.x : part.mesh->boundsMin.x,
                        (k & 2) ? part.mesh->boundsMax.y : part.mesh->boundsMin.y,
                        (k & 4) ? part.mesh->boundsMax.z : part.mesh->boundsMin.z);
      pictureCorners_.push_back(Vec3(part.model * Vec4(corner, 1)));
    }
  const CameraView view = FramePicture(pictureCorners_, setup, size);
  const SceneLighting lighting = PictureLighting(setup, view);

  TextureLibrary& textures = world.State<TextureLibrary>();
  items_.clear();
  // Items point at part.model, so subjectParts_ must not grow until BatchItems has copied the
  // matrices. Unlike a camera's pass, this one does no culling, keeps the full meshes and
  // textures, and lights per pixel.
  for (const SubjectPart& part : subjectParts_) {
    const float distance = (view.view * part.model[3]).z;
    for (int s = 0; s < part.mesh->SubMeshCount(); ++s) {
      const Material* m = part.renderer->MaterialFor(s);
      if (!m) m = &DefaultMaterial();
      items_.push_back(
          {part.mesh, m->ResolveTexture(textures), m, &part.model, m->color, distance, s, m->color.a < 0.999f, false});
    }
  }
  BatchItems();

  // `name` is copied rather than moved because the warning below still uses it.
  auto texture = Texture::CreateRenderTarget(size.width, size.height, name);
  if (!renderer_->BeginTarget(*texture)) {
    log::Warning("picture '" + name + "': the renderer cannot draw into textures");
    return nullptr;
  }
  renderer_->BeginCamera(view, lighting);
  renderer_->DrawMeshes(instances_, batches_);
  renderer_->EndTarget();
  return texture;
}

void RenderSystem::DrawSprites(World& world, const Camera& camera, const CameraView& view) {
  sprites_.clear();
  spriteQuads_.Clear();
  const Vec3 forward = camera.transform().forward();
  TextureLibrary& textures = world.State<TextureLibrary>();
  uint32_t sequence = 0;
  for (Component* c : world.AllOfType(SpriteRenderer::StaticType())) {
    auto* s = static_cast<SpriteRenderer*>(c);
    if (!s->IsActiveAndEnabled() || s->IsDestroyRequested() || s->Blank() || !OnLayer(camera, s->gameObject())) continue;
    const float distance = glm::dot(s->transform().position() - view.position, forward);
    // The sequence number is the sprite's place among those kept; it settles ties, since std::sort
    // may reorder equal elements.
    sprites_.push_back({s, s->ResolveTexture(textures), distance, sequence++});
  }
  if (sprites_.empty()) return;
  std::sort(sprites_.begin(), sprites_.end(), [](const SpriteItem& a, const SpriteItem& b) {
    // Sprites write no depth, so a later one covers an earlier one: sortingOrder 1 shows over 0
    // even when it is farther away.
    if (a.sprite->sortingOrder != b.sprite->sortingOrder) return a.sprite->sortingOrder < b.sprite->sortingOrder;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.sequence < b.sequence;
  });
  for (const SpriteItem& item : sprites_) {
    const SpriteRenderer& s = *item.sprite;
    const Vec2 size = SpriteRenderer::WorldSize(*item.texture, s.rect, s.pixelsPerUnit);
    // Places the pivot, a fraction of the size, on the transform's origin: width 2 with pivot 0.25
    // spans -0.5 to 1.5.
    const float x0 = -s.pivot.x * size.x, x1 = x0 + size.x;
    const float y0 = -s.pivot.y * size.y, y1 = y0 + size.y;
    const Mat4& m = s.transform().localToWorld();
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    Rect uv = SpriteRenderer::UvRect(*item.texture, s.rect);
    float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
    // Flipping swaps texture coordinates rather than corners, so the quad keeps its place around
    // the pivot.
    if (s.flipX) std::swap(u0, u1);
    if (s.flipY) std::swap(v0, v1);
    // Corners and coordinates both run bottom-left, bottom-right, top-right, top-left, the order
    // QuadVertex expects.
    spriteQuads_.AddQuad({at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)},
                         {Vec2(u0, v0), Vec2(u1, v0), Vec2(u1, v1), Vec2(u0, v1)}, item.texture, s.color);
  }
  renderer_->DrawQuads(spriteQuads_.vertices(), spriteQuads_.batches(), view.viewProjection, true);
}

}  // namespace tf
