// The jungle sea's ground: its shape, the agreement of what is drawn with what is solid, and
// decorations standing on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/terrain_renderer.h"
#include "game/world/sea_terrain.h"
#include "game/world/snap_to_terrain.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

constexpr float kWaterLine = 59;  // the lowest height at which the game counts a creature out of the water

class SeaGround : public test::WorldFixture {
 public:
  /// A 400 x 400 terrain centred on the world's origin, as the gameplay scene places it.
  GameObject* MakeTerrain(int seed = 11) {
    GameObject* o = Make("Terrain");
    o->transform().SetPosition({-200, 0, -200});
    // Scene data lists the shape first; here the parts it shapes must exist when it wakes.
    o->AddComponent<TerrainRenderer>();
    o->AddComponent<TerrainCollider>();
    o->AddComponent<SeaTerrain>()->seed = seed;
    return o;
  }
};

float RadiusOf(int x, int z, int n, float size) {
  const float cell = size / static_cast<float>(n - 1);
  return std::hypot(static_cast<float>(x) * cell - size / 2, static_cast<float>(z) * cell - size / 2);
}

TEST_F(SeaGround, TheMiddleIsSeaFloorUnderWaterAndTheBordersAreDryLand) {
  const SeaTerrain shape;
  const std::vector<float> h = shape.Heights();
  const int n = shape.resolution;
  ASSERT_EQ(h.size(), static_cast<size_t>(n * n));
  // The coast wanders by up to 12 % of the sea's radius either way.
  const float openSea = shape.seaRadius * 0.88f, dryLand = shape.seaRadius * 1.12f + shape.beachWidth;
  int sea = 0, land = 0;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const float r = RadiusOf(x, z, n, shape.size), y = h[static_cast<size_t>(z * n + x)];
      if (r < openSea) {
        ++sea;
        ASSERT_GE(y, shape.seaFloor - shape.floorRoughness - 1e-3f) << x << "," << z;
        ASSERT_LE(y, shape.seaFloor + shape.floorRoughness + 1e-3f) << x << "," << z;
      } else if (r > dryLand) {
        ++land;
        ASSERT_GE(y, shape.shoreHeight - 1e-3f) << x << "," << z;
        ASSERT_LE(y, shape.hillHeight + 1e-3f) << x << "," << z;
      }
    }
  EXPECT_GT(sea, n * n / 6);
  EXPECT_GT(land, n * n / 10);
  EXPECT_LT(shape.seaFloor + shape.floorRoughness, kWaterLine - 10) << "room to swim above the floor";
  EXPECT_GT(shape.shoreHeight, kWaterLine + 1) << "the beach rises out of the water";
}

TEST_F(SeaGround, TheSameNumbersGiveTheSameGroundAndAnotherSeedAnother) {
  SeaTerrain a, b, c;
  c.seed = a.seed + 1;
  EXPECT_EQ(a.Heights(), b.Heights());
  EXPECT_NE(a.Heights(), c.Heights());
}

TEST_F(SeaGround, WhatIsDrawnIsWhatIsSolid) {
  GameObject* terrain = MakeTerrain();
  Step();
  const auto* collider = terrain->GetComponent<TerrainCollider>();
  const auto* renderer = terrain->GetComponent<TerrainRenderer>();
  const std::vector<float> expected = terrain->GetComponent<SeaTerrain>()->Heights();
  ASSERT_EQ(collider->heights, expected);
  ASSERT_EQ(renderer->heights.size(), expected.size());
  ASSERT_EQ(renderer->resolution, collider->resolution);
  EXPECT_FLOAT_EQ(renderer->size.x, collider->size.x);
  for (size_t i = 0; i < expected.size(); i += 97)
    ASSERT_NEAR(renderer->heights[i] * renderer->size.y, expected[i], 1e-3f) << i;
  EXPECT_FLOAT_EQ(*std::max_element(renderer->heights.begin(), renderer->heights.end()), 1.0f);

  // A ray straight down in the middle of the bay lands on the sampled floor.
  ASSERT_EQ(TerrainCollider::Active(world()), collider);
  const float floor = collider->SampleHeight({3, 0, -7});
  const auto hit = PhysicsWorld::Of(world()).Raycast({3, 200, -7}, {0, -1, 0}, 400);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, floor, 0.05f);
  EXPECT_LT(floor, kWaterLine);
}

TEST_F(SeaGround, ANonPositiveSizeLeavesTheTerrainAloneWithAWarning) {
  GameObject* o = Make("Terrain");
  o->AddComponent<TerrainCollider>();
  o->SetActive(false);
  o->AddComponent<SeaTerrain>()->size = 0;
  o->SetActive(true);
  Step();
  EXPECT_TRUE(o->GetComponent<TerrainCollider>()->heights.empty());
  EXPECT_TRUE(logs.Contains("SeaTerrain", LogLevel::Warning));
}

TEST_F(SeaGround, DecorationsStandOnTheGroundAtTheirOffset) {
  GameObject* terrain = MakeTerrain();
  struct Case {
    Vec3 placed;
    float offset;
  } cases[] = {{{0, 500, 0}, 0}, {{-40, -80, 25}, -0.6f}, {{150, 0, 120}, 1.5f}};
  std::vector<GameObject*> made;
  for (const Case& c : cases) {
    GameObject* o = Make("Rock");
    o->transform().SetPosition(c.placed);
    o->AddComponent<SnapToTerrain>()->offset = c.offset;
    made.push_back(o);
  }
  Step();
  const auto* collider = terrain->GetComponent<TerrainCollider>();
  for (size_t i = 0; i < made.size(); ++i) {
    const Vec3 p = made[i]->transform().position();
    EXPECT_FLOAT_EQ(p.x, cases[i].placed.x);
    EXPECT_FLOAT_EQ(p.z, cases[i].placed.z);
    EXPECT_NEAR(p.y, collider->SampleHeight(p) + cases[i].offset, 1e-4f) << i;
  }
  EXPECT_GT(made[2]->transform().position().y, kWaterLine) << "far out is dry land";
  EXPECT_LT(made[0]->transform().position().y, kWaterLine) << "the middle is sea";
}

// Repeated scenery is a template placed many times: SnapToTerrain sits on the template's root, so
// each copy is lowered onto the ground under its own position, keeps its yaw and scale, and its
// solid part stands and collides where it is drawn.
TEST_F(SeaGround, EveryCopyOfAGroundedTemplateStandsOnTheGroundAtItsOwnPlaceYawAndScale) {
  ASSERT_NE(scenes().AddTemplateFromString("rock_pile", R"({"object": {"name": "Rock Pile",
      "components": [{"type": "SnapToTerrain", "offset": -0.5}],
      "children": [{"name": "Rock", "tag": "Wall", "position": [2, 1, 0], "scale": [2, 2, 2],
                    "components": [{"type": "BoxCollider"}]}]}})"),
            nullptr);
  scenes().AddSceneFromString("Shore", R"({"objects": [
      {"name": "Terrain", "position": [-200, 0, -200],
       "components": [{"type": "SeaTerrain"}, {"type": "TerrainRenderer"}, {"type": "TerrainCollider"}]},
      {"template": "rock_pile", "name": "Pile 1", "position": [-40, 0, 25], "rotation": [0, 90, 0], "scale": [1.5, 1.5, 1.5]},
      {"template": "rock_pile", "name": "Pile 2", "position": [150, 300, 120], "rotation": [0, 200, 0]}]})");
  ASSERT_TRUE(world().LoadSceneNow("Shore"));
  Step(2);
  const TerrainCollider* ground = TerrainCollider::Active(world());
  ASSERT_NE(ground, nullptr);
  ASSERT_EQ(world().AllOfType(SnapToTerrain::StaticType()).size(), 2u) << "the template's own copy is never placed";

  struct Case {
    const char* name;
    float x, z, yaw, scale;
  } cases[] = {{"Pile 1", -40, 25, 90, 1.5f}, {"Pile 2", 150, 120, 200, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* pile = world().Find(c.name);
    ASSERT_NE(pile, nullptr);
    const Vec3 p = pile->transform().position();
    EXPECT_FLOAT_EQ(p.x, c.x);
    EXPECT_FLOAT_EQ(p.z, c.z);
    EXPECT_NEAR(p.y, ground->SampleHeight(p) - 0.5f, 1e-3f);

    // The rock sits 2 units out along the copy's turned and scaled x axis; a ray straight down
    // there meets its top, 2 (scaled) units above the copy's root. A lost yaw or scale misses it.
    const Vec3 rock = p + math::Euler({0, c.yaw, 0}) * Vec3(2 * c.scale, 0, 0);
    const auto hit = PhysicsWorld::Of(world()).Raycast(rock + Vec3(0, 50, 0), {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    ASSERT_NE(hit->gameObject, nullptr);
    EXPECT_EQ(hit->gameObject->name(), "Rock");
    EXPECT_EQ(hit->gameObject->tag(), "Wall");
    EXPECT_TRUE(hit->gameObject->transform().IsChildOf(*pile));
    EXPECT_NEAR(hit->point.y, p.y + 2 * c.scale, 1e-2f);
  }
}

TEST_F(SeaGround, WithoutATerrainADecorationStaysWhereItWasPut) {
  GameObject* o = Make("Rock");
  o->transform().SetPosition({1, 2, 3});
  o->AddComponent<SnapToTerrain>();
  Step();
  EXPECT_EQ(o->transform().position(), Vec3(1, 2, 3));
  EXPECT_TRUE(logs.Contains("no terrain", LogLevel::Warning));
}

}  // namespace
}  // namespace tf::game
