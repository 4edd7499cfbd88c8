/*
 * Rasterises triangles on the CPU into one bitmap and one depth buffer that the drawing steps
 * share. BeginTarget must come first, since it sizes both buffers; BeginCamera then clears them
 * and stores the view and lighting that DrawMeshes and DrawTriangle read. DrawMeshes takes each
 * instance's triangles to clip space, and DrawTriangle projects, depth-tests and shades them pixel
 * by pixel. The result stays in the bitmap until the next BeginTarget or BeginCamera, for picture
 * or CaptureFrame to hand out.
 */
#include "engine/render/software_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace tf {
namespace {

// Squaring stands in for decoding to linear light; the square root at the end of DrawTriangle
// undoes it.
Vec3 Linear(const Color& c) { return {c.r * c.r, c.g * c.g, c.b * c.b}; }
Vec4 ToVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Bilinear, repeating: the GL back end's default wrap.
Vec4 Sample(const Bitmap& image, Vec2 uv) {
  if (image.Empty()) return {1, 1, 1, 1};
  // Texel centres lie at half positions, hence the 0.5: u = 0.5 on a width of 4 gives x = 1.5, an
  // even blend of texels 1 and 2.
  const float x = (uv.x - std::floor(uv.x)) * static_cast<float>(image.width) - 0.5f;
  const float y = (1.0f - (uv.y - std::floor(uv.y))) * static_cast<float>(image.height) - 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int px, int py) {
    // C++ % keeps the sign of the dividend, so the width is added before the second %: -1 on a
    // width of 4 becomes 3.
    px = ((px % image.width) + image.width) % image.width;
    py = ((py % image.height) + image.height) % image.height;
    return ToVec(image.GetPixel(px, py));
  };
  const Vec4 top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
  const Vec4 bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

// Twice the signed area of triangle a, b, p; the sign tells which side of a-b the point lies on.
float Edge(const Vec2& a, const Vec2& b, const Vec2& p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

}  // namespace

bool SoftwareRenderer::BeginTarget(const Texture& target) {
  if (!target.isRenderTarget()) return false;
  target_ = Bitmap(target.width(), target.height(), {0, 0, 0, 0});
  depth_.assign(static_cast<size_t>(target_.width) * static_cast<size_t>(target_.height), 1.0f);
  return true;
}

void SoftwareRenderer::BeginCamera(const CameraView& view, const SceneLighting& lighting) {
  CountCamera(view, lighting);
  view_ = view;
  lighting_ = lighting;
  const Color clear = view.clearFlags == CameraClearFlags::SolidColor ? view.background : Color{0, 0, 0, 0};
  // Clears the whole target, so a second camera drawn into the same target replaces the first
  // one's picture.
  for (int y = 0; y < target_.height; ++y)
    for (int x = 0; x < target_.width; ++x) target_.SetPixel(x, y, clear);
  std::fill(depth_.begin(), depth_.end(), 1.0f);
}

bool SoftwareRenderer::CaptureFrame(Bitmap& out) {
  out = target_;
  return !out.Empty();
}

void SoftwareRenderer::DrawMeshes(std::span<const MeshInstance> instances, std::span<const MeshBatch> batches) {
  CountMeshes(batches);
  for (const MeshBatch& batch : batches) {
    if (!batch.mesh) continue;
    const SubMesh sub = batch.mesh->GetSubMesh(batch.submesh);
    const auto& v = batch.mesh->vertices;
    const auto& idx = batch.mesh->indices;
    for (uint32_t k = 0; k < batch.instanceCount; ++k) {
      const MeshInstance& instance = instances[batch.firstInstance + k];
      const Mat4 mvp = view_.viewProjection * instance.model;
      // The inverse transpose keeps normals perpendicular to the surface under non-uniform scale.
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(instance.model)));
      for (uint32_t t = sub.firstIndex; t + 2 < sub.firstIndex + sub.indexCount; t += 3) {
        Vec4 clip[3];
        Vec3 normal[3];
        Vec2 uv[3];
        Vec4 color[3];
        for (int c = 0; c < 3; ++c) {
          const MeshVertex& mv = v[idx[t + static_cast<uint32_t>(c)]];
          clip[c] = mvp * Vec4(mv.position, 1);
          normal[c] = glm::normalize(normalMatrix * mv.normal);
          uv[c] = mv.uv * batch.tiling;
          color[c] = ToVec(ColorFromBytes(mv.color.data()));
        }
        DrawTriangle(clip, normal, uv, color, batch, instance);
      }
    }
  }
}

void SoftwareRenderer::DrawTriangle(const Vec4 clip[3], const Vec3 normal[3], const Vec2 uv[3], const Vec4 color[3],
                                    const MeshBatch& batch, const MeshInstance& instance) {
  // Pictures frame their subject in front of the camera: a triangle reaching behind it is dropped
  // rather than clipped.
  for (int c = 0; c < 3; ++c)
    if (clip[c].w <= 1e-5f) return;
  const float w = static_cast<float>(target_.width), h = static_cast<float>(target_.height);
  Vec2 screen[3];
  float z[3], invW[3];
  for (int c = 0; c < 3; ++c) {
    invW[c] = 1.0f / clip[c].w;
    // y is flipped because row 0 is the top: clip y / w = 1 lands on 0 and -1 on h.
    screen[c] = {(clip[c].x * invW[c] * 0.5f + 0.5f) * w, (0.5f - clip[c].y * invW[c] * 0.5f) * h};
    z[c] = clip[c].z * invW[c] * 0.5f + 0.5f;
  }
  const float area = Edge(screen[0], screen[1], screen[2]);
  if (std::abs(area) < 1e-8f) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].x, screen[1].x, screen[2].x}))));
  const int x1 = std::min(target_.width - 1, static_cast<int>(std::ceil(std::max({screen[0].x, screen[1].x, screen[2].x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({screen[0].y, screen[1].y, screen[2].y}))));
  const int y1 = std::min(target_.height - 1, static_cast<int>(std::ceil(std::max({screen[0].y, screen[1].y, screen[2].y}))));
  const Vec3 toLight = -glm::normalize(lighting_.lightDirection);
  const Vec3 light = Linear(lighting_.lightColor);
  const Vec3 ambient = Linear(lighting_.settings.ambientLight);
  const Vec3 emission = Linear(instance.emission);
  for (int py = y0; py <= y1; ++py)
    for (int px = x0; px <= x1; ++px) {
      const Vec2 p(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
      // Dividing by the signed area makes the weights positive inside for either winding, so back
      // faces are drawn too.
      float b[3] = {Edge(screen[1], screen[2], p) / area, Edge(screen[2], screen[0], p) / area,
                    Edge(screen[0], screen[1], p) / area};
      if (b[0] < 0 || b[1] < 0 || b[2] < 0) continue;
      // z / w is linear on screen, so depth uses the plain weights, before the correction below.
      const float depth = b[0] * z[0] + b[1] * z[1] + b[2] * z[2];
      float& stored = depth_[static_cast<size_t>(py) * static_cast<size_t>(target_.width) + static_cast<size_t>(px)];
      if (depth < 0 || depth >= stored) continue;
      // Perspective-correct weights for what varies across the triangle.
      const float q = b[0] * invW[0] + b[1] * invW[1] + b[2] * invW[2];
      // Halfway on screen between corners with w 1 and 3, weights 0.5 and 0.5 become 0.75 and
      // 0.25: the nearer corner counts more.
      for (int c = 0; c < 3; ++c) b[c] = b[c] * invW[c] / q;
      const Vec2 texCoord = uv[0] * b[0] + uv[1] * b[1] + uv[2] * b[2];
      Vec4 base = (color[0] * b[0] + color[1] * b[1] + color[2] * b[2]) * ToVec(instance.color);
      if (batch.texture) base = base * Sample(batch.texture->image(), texCoord);
      if (batch.transparent && base.a < 0.5f) continue;  // no blending: cut-outs only
      // Written only after the cut-out test, so a discarded texel does not hide what lies behind
      // it.
      stored = depth;
      const Vec3 albedo = Vec3(base) * Vec3(base);
      const Vec3 n = glm::normalize(normal[0] * b[0] + normal[1] * b[1] + normal[2] * b[2]);
      const float diffuse = std::max(glm::dot(n, toLight), 0.0f);
      // A normal pointing straight up takes the full sky scale, straight down the ground scale,
      // sideways the average.
      const Vec3 skyMix = glm::mix(ambient * kAmbientGroundScale, ambient * kAmbientSkyScale, n.y * 0.5f + 0.5f);
      Vec3 lit = batch.unlit ? albedo : albedo * (skyMix + light * diffuse);
      lit += emission;
      target_.SetPixel(px, py, {std::sqrt(std::max(lit.x, 0.0f)), std::sqrt(std::max(lit.y, 0.0f)),
                                std::sqrt(std::max(lit.z, 0.0f)), 1});
    }
}

}  // namespace tf
