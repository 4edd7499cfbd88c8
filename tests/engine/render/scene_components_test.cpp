// Render components placed from scene data: TerrainRenderer builds its height field (given or
// generated) and draws through the render system; SceneRenderSettings hands its lighting, fog and
// sky to the world's RenderSettings.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

using SceneComponents = WorldFixture;

// The result can be null when the world has no terrain, so the caller checks it before use.
TerrainRenderer* FirstTerrain(World& world) { return world.FindObjectOfType<TerrainRenderer>(); }

TEST_F(SceneComponents, TerrainFromSceneHeightsIsPlacedScaledAndDrawn) {
  // The heights run along x first, then z, so index 4 is the centre of the 3 by 3 grid and index 8
  // the far corner. They are fractions of the size's y: 1 gives 8 and 0.5 gives 4.
  LoadJson(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [2, 30, -20], "rotation": [45, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "Ground", "position": [-10, 0, 0], "components": [{"type": "TerrainRenderer", "resolution": 3,
      "size": [20, 8, 40], "heights": [0, 0, 0,  0, 1, 0,  0, 0, 0.5],
      "materials": [{"color": "#336633"}]}]}]})");
  world().AddSystem<RenderSystem>(std::make_unique<NullRenderer>());
  ASSERT_FALSE(logs.Contains("", LogLevel::Warning));
  TerrainRenderer* t = FirstTerrain(world());
  ASSERT_NE(t, nullptr);
  const Mesh* mesh = t->ResolveMesh();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->vertices.size(), 9u);
  // Vertices are in the terrain's own space: the object's position of x -10 does not show up in
  // them.
  EXPECT_EQ(mesh->vertices[4].position, Vec3(10, 8, 20)) << "the peak: grid centre, full height";
  EXPECT_EQ(mesh->vertices[8].position, Vec3(20, 4, 40)) << "far corner at half height";
  ASSERT_NE(t->MaterialFor(0), nullptr);
  EXPECT_NEAR(t->MaterialFor(0)->color.g, 0x66 / 255.0f, 1e-6f) << "materials come from MeshRenderer's field";
  Step();
  EXPECT_EQ(RenderSystem::Of(world())->stats().meshInstances, 1) << "drawn like any mesh renderer";
  // Three samples a side make 2 by 2 cells of two triangles each.
  EXPECT_EQ(RenderSystem::Of(world())->stats().triangles, 8);
}

TEST(TerrainNoise, IsRepeatableSmoothSpansZeroToOneAndSinksAtTheBorders) {
  const auto a = TerrainRenderer::NoiseHeights(65, 21, 3, 4);
  EXPECT_EQ(a, TerrainRenderer::NoiseHeights(65, 21, 3, 4)) << "same seed, same terrain";
  EXPECT_NE(a, TerrainRenderer::NoiseHeights(65, 22, 3, 4));
  ASSERT_EQ(a.size(), 65u * 65u);
  // The heights are stretched to fill the range, so the lowest sample is 0 and the highest is 1.
  EXPECT_FLOAT_EQ(*std::min_element(a.begin(), a.end()), 0.0f);
  EXPECT_FLOAT_EQ(*std::max_element(a.begin(), a.end()), 1.0f);
  float steepest = 0;
  for (int z = 0; z < 65; ++z)
    for (int x = 0; x + 1 < 65; ++x) steepest = std::max(steepest, std::abs(a[z * 65 + x + 1] - a[z * 65 + x]));
  EXPECT_LT(steepest, 0.15f) << "neighbouring samples belong to the same hills, not to white noise";
  EXPECT_GT(steepest, 0.005f);

  // The last argument makes the heights sink towards the edges.
  const auto island = TerrainRenderer::NoiseHeights(65, 21, 3, 4, 0.25f);
  float border = 0;
  for (int i = 0; i < 65; ++i)
    border = std::max({border, island[i], island[64 * 65 + i], island[i * 65], island[i * 65 + 64]});
  EXPECT_FLOAT_EQ(border, 0.0f) << "borders sink to the base";
  // Exact equality shows that sinking the borders does not rescale the rest of the field.
  EXPECT_EQ(island[32 * 65 + 32], a[32 * 65 + 32]) << "the middle is left alone";
}

TEST_F(SceneComponents, BadTerrainInputIsLoggedAndDrawsSafely) {
  // A resolution of 4 needs 16 heights but gets 3, and a resolution of 100000 would mean ten
  // billion vertices. The first is logged as an error and drawn flat, the second is cut to the
  // maximum with a warning.
  LoadJson(R"({"objects": [
    {"name": "Short", "components": [{"type": "TerrainRenderer", "resolution": 4, "heights": [0, 1, 0]}]},
    {"name": "Huge", "components": [{"type": "TerrainRenderer", "resolution": 100000}]}]})");
  auto* shortOne = world().Find("Short")->GetComponent<TerrainRenderer>();
  const Mesh* flat = shortOne->ResolveMesh();
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->vertices.size(), 16u) << "a flat grid of the asked resolution";
  EXPECT_TRUE(std::all_of(flat->vertices.begin(), flat->vertices.end(), [](const MeshVertex& v) { return v.position.y == 0; }));
  EXPECT_TRUE(logs.Contains("Short", LogLevel::Error));
  const Mesh* huge = world().Find("Huge")->GetComponent<TerrainRenderer>()->ResolveMesh();
  ASSERT_NE(huge, nullptr);
  // Held as size_t so that the product below is computed in that type.
  const size_t side = TerrainRenderer::kMaxResolution;
  EXPECT_EQ(huge->vertices.size(), side * side);
  EXPECT_TRUE(logs.Contains("Huge", LogLevel::Warning));
}

TEST_F(SceneComponents, SceneRenderSettingsApplyOnAwakeAndKeepDefaultsForMissingKeys) {
  const RenderSettings defaults;
  LoadJson(R"({"objects": [{"name": "Look", "components": [{"type": "SceneRenderSettings",
    "settings": {"fog": true, "fogColor": "#a9c9d3", "fogDensity": 0.02, "sky": "Color"}}]}]})");
  // No frame has run yet, so these values were applied while the scene loaded. The reference stays
  // bound to the world's settings and also shows the later Apply.
  const RenderSettings& rs = world().State<RenderSettings>();
  EXPECT_TRUE(rs.fog);
  EXPECT_FLOAT_EQ(rs.fogDensity, 0.02f);
  EXPECT_NEAR(rs.fogColor.b, 0xd3 / 255.0f, 1e-6f);
  EXPECT_EQ(rs.sky, SkyMode::Color);
  EXPECT_EQ(rs.skyTop, defaults.skyTop) << "keys left out keep their defaults";
  EXPECT_EQ(rs.ambientLight, defaults.ambientLight);

  auto* look = world().Find("Look")->GetComponent<SceneRenderSettings>();
  look->settings.fogDensity = -1;
  // A value changed in code is handed to the world by calling Apply again. A negative density
  // becomes 0 and is reported.
  look->Apply();
  EXPECT_FLOAT_EQ(rs.fogDensity, 0.0f);
  EXPECT_TRUE(logs.Contains("fogDensity", LogLevel::Warning));
}

TEST(FogVisibility, EachModeThickensWithDistance) {
  // The fog mode is left at its default. At 20 units the density gives 0.05 * 20 = 1, so
  // visibility is exp(-1), about 0.37.
  RenderSettings exp2;
  exp2.fog = true;
  exp2.fogDensity = 0.05f;
  RenderSettings linear = exp2;
  // Visibility falls evenly from 1 at the start to 0 at the end: at 20 units it is (30 - 20) / (30
  // - 10) = 0.5.
  linear.fogMode = FogMode::Linear;
  linear.fogStartDistance = 10;
  linear.fogEndDistance = 30;
  // Copies the linear settings, which hide everything at 90 units, so full visibility there can
  // come only from the switch.
  RenderSettings off = linear;
  off.fog = false;
  RenderSettings wall = linear;  // start at or past the end: a hard edge at the end distance
  // With start equal to end, the linear formula would divide by zero, so this case needs an answer
  // of its own.
  wall.fogStartDistance = 30;
  struct Case {
    const RenderSettings* settings;
    float distance, visibility;
  } cases[] = {
      {&exp2, 0, 1},           {&exp2, 20, std::exp(-1.0f)}, {&linear, 5, 1},  {&linear, 10, 1},
      {&linear, 20, 0.5f},     {&linear, 30, 0},             {&linear, 90, 0}, {&off, 90, 1},
      {&wall, 29.9f, 1},       {&wall, 30, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.settings->FogVisibility(c.distance), c.visibility, 1e-5f)
        << "mode " << static_cast<int>(c.settings->fogMode) << " fog " << c.settings->fog << " at " << c.distance;
  linear.fogDensity = 1.5f;  // density belongs to the exponential mode only
  EXPECT_NEAR(linear.FogVisibility(20), 0.5f, 1e-5f);
}

}  // namespace
}  // namespace tf::test
