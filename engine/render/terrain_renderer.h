#pragma once
// A height-field terrain placed from scene data: a MeshRenderer whose mesh is built on Awake from
// `heights` (resolution x resolution samples in 0..1, rows along +z), or, when `heights` is empty,
// from smooth fractal noise of `seed`. The grid starts at the object's origin and spans size.x by
// size.z over +x and +z (as TerrainCollider does), heights scaled by size.y. `materials` colour
// it; `colorRamp` adds vertex colours by height.

#include <cstdint>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"

namespace tf {

class TerrainRenderer : public MeshRenderer {
  TF_COMPONENT(TerrainRenderer, MeshRenderer)

 public:
  /// Largest accepted number of samples per side (a 513x513 grid is about half a million triangles).
  static constexpr int kMaxResolution = 513;

  /// A height field is lit per vertex unless its scene says otherwise: its normals turn slowly
  /// from one sample to the next, and it covers much of the screen.
  TerrainRenderer() { lightPerVertex = true; }

  /// Samples per side (2..kMaxResolution).
  int resolution = 65;
  Vec3 size{100, 20, 100};
  /// resolution * resolution heights in 0..1, index z * resolution + x; empty: generated.
  std::vector<float> heights;
  /// Generated heights: the noise seed, how many hills fit across the terrain, and how many
  /// octaves of finer detail are added.
  int seed = 1;
  float frequency = 3;
  int octaves = 4;
  /// Generated heights sink to 0 over this fraction of the side at every border (0..0.5), so a
  /// terrain rises from its surroundings instead of ending in an open cliff.
  float edgeFalloff = 0;
  std::vector<HeightColor> colorRamp;
  float uvTiling = 10;

  void Awake() override;
  /// Builds the mesh again from the current fields (after changing them from code).
  void Rebuild();

  /// Fractal value noise over a resolution x resolution grid, rescaled to span 0..1, then sunk to
  /// 0 towards the borders over `edgeFalloff` of the side; the same arguments give the same heights.
  static std::vector<float> NoiseHeights(int resolution, uint32_t seed, float frequency, int octaves,
                                         float edgeFalloff = 0);

  static void Describe(ClassBuilder<TerrainRenderer>& b);
};

}  // namespace tf
