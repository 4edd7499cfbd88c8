/*
 * Builds a square grid of heights from two noise fields and a wavy coast line, then hands it to
 * the drawing and collision components of the same object. Heights only computes, from the fields
 * alone; Awake applies the result once, so later field changes do not reach the ground by
 * themselves. Either component may be absent.
 */
#include "game/world/sea_terrain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/terrain_renderer.h"

namespace tf::game {

TF_REGISTER_COMPONENT(SeaTerrain);

namespace {

// Eased ramp from 0 to 1 that is level at both ends, so joined surfaces show no crease. The edges
// must differ, as their distance is a divisor.
float SmoothStep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

void SeaTerrain::Describe(ClassBuilder<SeaTerrain>& b) {
  b.Field("resolution", &SeaTerrain::resolution)
      .Field("size", &SeaTerrain::size)
      .Field("seaFloor", &SeaTerrain::seaFloor)
      .Field("floorRoughness", &SeaTerrain::floorRoughness)
      .Field("seaRadius", &SeaTerrain::seaRadius)
      .Field("beachWidth", &SeaTerrain::beachWidth)
      .Field("shoreHeight", &SeaTerrain::shoreHeight)
      .Field("hillHeight", &SeaTerrain::hillHeight)
      .Field("seed", &SeaTerrain::seed);
}

std::vector<float> SeaTerrain::Heights() const {
  // At least 2 samples, because the cell size divides by n - 1.
  const int n = std::clamp(resolution, 2, TerrainRenderer::kMaxResolution);
  const uint32_t s = static_cast<uint32_t>(seed);
  // Dunes on the floor, and the hills' relief, from two noise fields of the same seed.
  const std::vector<float> dunes = TerrainRenderer::NoiseHeights(n, s, 6, 3);
  const std::vector<float> relief = TerrainRenderer::NoiseHeights(n, s + 7919u, 3, 4);
  // The seed also turns the coast: 11 becomes 11 degrees, about 0.19 radians.
  const float phase = static_cast<float>(seed % 360) * std::numbers::pi_v<float> / 180;
  // n samples span n - 1 cells: 129 over 400 units are 3.125 apart.
  const float half = size / 2, cell = size / static_cast<float>(n - 1);
  // A width of at least 1 keeps the two edges of the beach ramp apart.
  const float beach = std::max(beachWidth, 1.0f);
  std::vector<float> out(static_cast<size_t>(n) * static_cast<size_t>(n));
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const size_t i = static_cast<size_t>(z) * static_cast<size_t>(n) + static_cast<size_t>(x);
      const float dx = static_cast<float>(x) * cell - half, dz = static_cast<float>(z) * cell - half;
      const float r = std::sqrt(dx * dx + dz * dz), a = std::atan2(dz, dx);
      // The coast wanders in and out so the sea is a bay rather than a circle.
      const float coast = seaRadius * (1 + 0.08f * std::sin(3 * a + phase) + 0.04f * std::sin(7 * a + 2 * phase));
      // Noise of 0, 0.5 and 1 gives 37, 40 and 43 with the default fields.
      const float floor = seaFloor + floorRoughness * (2 * dunes[i] - 1);
      // Equals shoreHeight up to the end of the beach, then climbs over 60 units. With the
      // defaults, full relief reaches 96 and zero relief 64 + 32 * 0.45 = 78.4.
      const float hills = shoreHeight + (hillHeight - shoreHeight) * SmoothStep(coast + beach, coast + beach + 60, r) *
                                            (0.45f + 0.55f * relief[i]);
      // Pure floor inside the coast, pure hills beyond the beach, a blend between.
      out[i] = floor + (hills - floor) * SmoothStep(coast, coast + beach, r);
    }
  return out;
}

void SeaTerrain::Awake() {
  // Written as a negation so that NaN is refused too.
  if (!(size > 0)) {
    log::Warning("SeaTerrain on '" + gameObject().Path() + "': size " + std::to_string(size) +
                 " is not positive; the ground is left as it is");
    return;
  }
  std::vector<float> heights = Heights();
  // Must be the same clamp as in Heights, or the grid and its resolution disagree.
  const int n = std::clamp(resolution, 2, TerrainRenderer::kMaxResolution);
  // The floor of 1 keeps the division below from meeting zero or a negative top.
  const float top = std::max(1.0f, *std::max_element(heights.begin(), heights.end()));
  if (auto* renderer = GetComponent<TerrainRenderer>()) {
    renderer->resolution = n;
    renderer->size = {size, top, size};
    renderer->heights.resize(heights.size());
    std::transform(heights.begin(), heights.end(), renderer->heights.begin(), [top](float h) { return h / top; });
    renderer->Rebuild();
  }
  if (auto* collider = GetComponent<TerrainCollider>()) {
    collider->resolution = n;
    collider->size = {size, size};
    // Moved last, since the renderer's copy above still reads the heights.
    collider->heights = std::move(heights);
  }
}

}  // namespace tf::game
