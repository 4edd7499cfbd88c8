// Terrain height sampling, checked against the grid and against rays onto the collision shape.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/terrain_collider.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

// Compares sampled terrain heights with hand-computed values and with downward rays that hit the
// collision shape. MakeTerrain builds one small height field whose position and scale vary by
// test, and the scene-file test loads a flatter one from JSON. Heights come back relative to the
// terrain's own y, while ray hits are in world space.
class Terrain : public WorldFixture {
 protected:
  TerrainCollider* MakeTerrain(const Vec3& at, const Vec3& scale = Vec3(1)) {
    GameObject* o = Make("Terrain");
    o->transform().SetPosition(at);
    o->transform().SetLocalScale(scale);
    auto* t = o->AddComponent<TerrainCollider>();
    // 3 x 3 samples over 10 x 20 units: a bump in the middle, a slope along x.
    t->resolution = 3;
    t->size = {10, 20};
    // The x index runs fastest: neighbours in a row are 10 / 2 = 5 apart along x, and rows are 20
    // / 2 = 10 apart along z.
    t->heights = {0, 1, 2,  //
                  0, 4, 2,  //
                  0, 1, 2};
    // Comes after the three fields are set, when the 9 heights match resolution 3.
    t->HeightsChanged();
    return t;
  }
};

TEST_F(Terrain, SamplesMatchTheGridAndTheSurface) {
  const Vec3 origin(-5, 2, 3);
  TerrainCollider* t = MakeTerrain(origin);
  Step();
  EXPECT_EQ(TerrainCollider::Active(world()), t);
  EXPECT_FLOAT_EQ(t->SampleHeight(origin + Vec3(5, 0, 10)), 4.0f) << "centre sample";
  EXPECT_FLOAT_EQ(t->SampleHeight(origin + Vec3(10, 0, 0)), 2.0f) << "corner sample";
  // Halfway between the samples 0 at x = 0 and 1 at x = 5.
  EXPECT_FLOAT_EQ(t->SampleHeight(origin + Vec3(2.5f, 0, 0)), 0.5f) << "along an edge";
  EXPECT_FLOAT_EQ(t->SampleHeight(origin + Vec3(-1, 0, 0)), 0.0f) << "outside";

  Random rng(7);
  for (int i = 0; i < 25; ++i) {
    const Vec3 p = origin + Vec3(rng.Range(0.1f, 9.9f), 0, rng.Range(0.1f, 19.9f));
    auto hit = PhysicsWorld::Of(world()).Raycast(p + Vec3(0, 50, 0), {0, -1, 0});
    ASSERT_TRUE(hit) << "ray " << i;
    // The cells around the bump are not flat, so sampling has to split them into the same
    // triangles as the collision shape to agree this closely.
    EXPECT_NEAR(t->SampleHeight(p) + origin.y, hit->point.y, 1e-3f) << "at x " << p.x << " z " << p.z;
  }
}

TEST_F(Terrain, ScaleStretchesTheField) {
  TerrainCollider* t = MakeTerrain(Vec3(0), {2, 0.5f, 1});
  Step();
  // The middle sample moves to x = 5 * 2 = 10, and its height becomes 4 * 0.5 = 2.
  EXPECT_FLOAT_EQ(t->SampleHeight({10, 0, 10}), 2.0f);
  auto hit = PhysicsWorld::Of(world()).Raycast({10, 50, 10}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 2.0f, 1e-3f);
  EXPECT_EQ(hit->collider, t);
}

TEST_F(Terrain, LoadedFromASceneFile) {
  LoadJson(R"({"objects": [{"name": "Land", "components": [
    {"type": "TerrainCollider", "resolution": 2, "size": [4, 4], "heights": [1, 1, 3, 3]}]}]})");
  ASSERT_EQ(logs.Count(LogLevel::Error), 0);
  TerrainCollider* t = TerrainCollider::Active(world());
  ASSERT_NE(t, nullptr);
  // The middle of the single cell, halfway between the row of 1s at z = 0 and the row of 3s at z =
  // 4.
  EXPECT_FLOAT_EQ(t->SampleHeight({2, 0, 2}), 2.0f);
  t->SetEnabled(false);
  EXPECT_EQ(TerrainCollider::Active(world()), nullptr);
}

}  // namespace
}  // namespace tf::test
