/*
 * Holds what the drawing back ends share: the sky decision, the snapped render scale and the cost
 * counters. DrawsSky and ClearsToSky combine the same two checks, so at most one is true for a
 * camera. The Count functions only add to stats_, which therefore has to be reset for each frame.
 */
#include "engine/render/renderer.h"

#include "engine/render/mesh.h"
#include "engine/render/render_scale.h"

namespace tf {

namespace {
bool ShowsSky(const CameraView& view, const SceneLighting& lighting) {
  return view.clearFlags == CameraClearFlags::Skybox && lighting.settings.sky != SkyMode::None;
}
// A gradient whose ends are exactly equal counts as one colour; alpha is not compared.
bool SkyIsFlat(const RenderSettings& s) {
  return s.sky == SkyMode::Color ||
         (s.skyTop.r == s.skyBottom.r && s.skyTop.g == s.skyBottom.g && s.skyTop.b == s.skyBottom.b);
}
}  // namespace

bool Renderer::DrawsSky(const CameraView& view, const SceneLighting& lighting) {
  return ShowsSky(view, lighting) && !SkyIsFlat(lighting.settings);
}

bool Renderer::ClearsToSky(const CameraView& view, const SceneLighting& lighting) {
  return ShowsSky(view, lighting) && SkyIsFlat(lighting.settings);
}

void Renderer::SetRenderScale(float scale) { renderScale_ = SnapRenderScale(scale); }

void Renderer::CountCamera(const CameraView& view, const SceneLighting& lighting) {
  ++stats_.cameras;
  // A flat sky is part of the clear and adds no draw call.
  if (DrawsSky(view, lighting)) ++stats_.drawCalls;
}

void Renderer::CountMeshes(std::span<const MeshBatch> batches) {
  for (const MeshBatch& b : batches) {
    if (!b.mesh || b.instanceCount == 0) continue;
    ++stats_.drawCalls;
    ++stats_.meshBatches;
    stats_.meshInstances += static_cast<int>(b.instanceCount);
    // A submesh of 36 indices drawn 10 times counts 36 / 3 * 10 = 120 triangles.
    stats_.triangles += static_cast<int>(b.mesh->GetSubMesh(b.submesh).indexCount / 3 * b.instanceCount);
  }
}

void Renderer::CountQuads(std::span<const QuadVertex> vertices, std::span<const QuadBatch> batches) {
  for (const QuadBatch& b : batches)
    if (b.quadCount > 0) ++stats_.drawCalls;
  stats_.quads += static_cast<int>(vertices.size() / 4);
}

void Renderer::CountLines(std::span<const LineVertex> vertices) {
  // One vertex makes no segment, and an odd one at the end is not counted: 5 vertices give 2
  // lines.
  if (vertices.size() < 2) return;
  ++stats_.drawCalls;
  stats_.lines += static_cast<int>(vertices.size() / 2);
}

}  // namespace tf
