/*
 * Builds a height-field mesh from the component's fields. Awake calls Rebuild, which clamps the
 * resolution, takes the given heights, generated ones or a flat grid, and passes the result
 * through TerrainMesh to SetMesh. NoiseHeights makes the generated ones by summing octaves of
 * SmoothNoise, which blends hashed LatticeValue corners, then rescaling and lowering the borders.
 * Later changes to the fields reach the mesh only through another Rebuild.
 */
#include "engine/render/terrain_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace tf {

TF_REGISTER_COMPONENT(TerrainRenderer);

namespace {

constexpr int kMaxOctaves = 8;

// A value in 0..1 for an integer lattice point (a 32-bit integer hash of the point and seed).
float LatticeValue(int x, int z, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(z) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  // A float holds 24 bits exactly, so the top 24 bits of the hash give a value that stays below 1.
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

float SmoothNoise(float x, float z, uint32_t seed) {
  // floor, not a plain cast, so that negative coordinates fall in the cell below: -0.25 is in cell
  // -1 at 0.75.
  const float fx = std::floor(x), fz = std::floor(z);
  const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
  // Smoothstep weights keep the slope continuous across lattice cells (no creases in the normals).
  auto fade = [](float t) { return t * t * (3 - 2 * t); };
  const float tx = fade(x - fx), tz = fade(z - fz);
  const float a = LatticeValue(ix, iz, seed), b = LatticeValue(ix + 1, iz, seed);
  const float c = LatticeValue(ix, iz + 1, seed), d = LatticeValue(ix + 1, iz + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

}  // namespace

void TerrainRenderer::Describe(ClassBuilder<TerrainRenderer>& b) {
  b.Field("resolution", &TerrainRenderer::resolution)
      .Field("size", &TerrainRenderer::size)
      .Field("heights", &TerrainRenderer::heights)
      .Field("seed", &TerrainRenderer::seed)
      .Field("frequency", &TerrainRenderer::frequency)
      .Field("octaves", &TerrainRenderer::octaves)
      .Field("edgeFalloff", &TerrainRenderer::edgeFalloff)
      .Field("colorRamp", &TerrainRenderer::colorRamp)
      .Field("uvTiling", &TerrainRenderer::uvTiling);
}

void TerrainRenderer::Awake() { Rebuild(); }

std::vector<float> TerrainRenderer::NoiseHeights(int resolution, uint32_t seed, float frequency, int octaves,
                                                 float edgeFalloff) {
  // At least 2 samples, or the step below would divide by zero.
  resolution = std::clamp(resolution, 2, kMaxResolution);
  octaves = std::clamp(octaves, 1, kMaxOctaves);
  const size_t n = static_cast<size_t>(resolution);
  std::vector<float> out(n * n, 0.0f);
  const float step = 1.0f / static_cast<float>(resolution - 1);
  for (size_t z = 0; z < n; ++z)
    for (size_t x = 0; x < n; ++x) {
      float sum = 0, amplitude = 1, f = frequency;
      for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, so the finer layers do not repeat the lattice values of
        // the coarser ones.
        sum += amplitude * SmoothNoise(static_cast<float>(x) * step * f, static_cast<float>(z) * step * f,
                                       seed + static_cast<uint32_t>(o) * 101u);
        amplitude *= 0.5f;
        f *= 2;
      }
      out[z * n + x] = sum;
    }
  const auto [lo, hi] = std::minmax_element(out.begin(), out.end());
  const float low = *lo, range = *hi - *lo;
  // A constant field, such as frequency 0 gives, has no range to divide by and becomes all zeros.
  for (float& h : out) h = range > 1e-6f ? (h - low) / range : 0.0f;
  edgeFalloff = std::clamp(edgeFalloff, 0.0f, 0.5f);
  if (edgeFalloff > 0) {
    for (size_t z = 0; z < n; ++z)
      for (size_t x = 0; x < n; ++x) {
        const float border = std::min({static_cast<float>(x), static_cast<float>(z), static_cast<float>(n - 1 - x),
                                        static_cast<float>(n - 1 - z)}) * step;
        // With resolution 65 and edgeFalloff 0.25, a sample 8 in from the nearest border is at 8 /
        // 64 = 0.125, so t = 0.5 and its height is halved; border samples get 0.
        const float t = std::min(border / edgeFalloff, 1.0f);
        out[z * n + x] *= t * t * (3 - 2 * t);
      }
  }
  return out;
}

void TerrainRenderer::Rebuild() {
  TerrainDesc desc;
  desc.resolution = std::clamp(resolution, 2, kMaxResolution);
  if (desc.resolution != resolution)
    log::Warning("TerrainRenderer on '" + gameObject().Path() + "': resolution " + std::to_string(resolution) +
                 " is outside 2.." + std::to_string(kMaxResolution) + "; using " + std::to_string(desc.resolution));
  desc.size = size;
  desc.colorRamp = colorRamp;
  desc.uvTiling = uvTiling;
  // Counted from the clamped resolution, so given heights must fill the grid actually built, not
  // the one asked for.
  const size_t samples = static_cast<size_t>(desc.resolution) * static_cast<size_t>(desc.resolution);
  if (heights.empty()) {
    desc.heights = NoiseHeights(desc.resolution, static_cast<uint32_t>(seed), frequency, octaves, edgeFalloff);
  } else if (heights.size() == samples) {
    desc.heights = heights;
  } else {
    log::Error("TerrainRenderer on '" + gameObject().Path() + "': " + std::to_string(heights.size()) +
               " heights do not fill a " + std::to_string(desc.resolution) + "x" + std::to_string(desc.resolution) +
               " grid; drawing it flat");
    desc.heights.assign(samples, 0.0f);
  }
  SetMesh(TerrainMesh(desc));
}

}  // namespace tf
