// The open-water template with a swimming player and the follow camera: swimming stops at the
// basin's walls, and the camera is kept inside them.

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "game/combat/arpg_camera.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

constexpr const char* kBasin = R"({"objects": [
  {"template": "open_water"},
  {"name": "Player", "tag": "Player", "position": [0, 3, -30], "components": [
    {"type": "CharacterController"}, {"type": "CharacterMotor", "gravity": 0},
    {"type": "UnderwaterControllerC"}, {"type": "PlayerInputControllerC"}]},
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "ARPGcameraC"}]}
]})";

class OpenWater : public test::WorldFixture {
 protected:
  void SetUp() override {
    LoadJson(kBasin, "basin");
    ASSERT_TRUE(scenes().errors().empty());
    player = world().Find("Player");
    camera = world().Find("Main Camera")->GetComponent<ARPGcameraC>();
  }
  GameObject* player = nullptr;
  ARPGcameraC* camera = nullptr;
};

TEST_F(OpenWater, EverySolidPartIsTaggedForTheCameraAndTheDetector) {
  GameObject* root = world().Find("OpenWater");
  ASSERT_NE(root, nullptr);
  int tagged = 0;
  for (const char* group : {"Walls", "Obstacles"}) {
    GameObject* g = root->transform().Find(group);
    ASSERT_NE(g, nullptr) << group;
    for (Collider* c : g->GetComponentsInChildren<Collider>()) {
      EXPECT_EQ(c->gameObject().tag(), "Wall") << c->gameObject().name();
      ++tagged;
    }
  }
  EXPECT_GE(tagged, 10);
  EXPECT_NE(root->transform().Find("PlayerStart"), nullptr);
}

TEST_F(OpenWater, SwimmingAheadStopsAtTheNorthWall) {
  InputSystem::Of(world()).SetAxisOverride("Vertical", 1);
  StepSeconds(14);  // 6 units a second: far more than the 70 to the wall
  const Vec3 p = player->transform().position();
  EXPECT_GT(p.z, 38.5f);
  EXPECT_LT(p.z, 40.0f);  // the wall's inner face is at 40
  EXPECT_NEAR(p.x, 0, 0.05f);
}

TEST_F(OpenWater, TheCameraIsPulledInFrontOfTheWallBehindThePlayer) {
  player->transform().SetPosition(Vec3(0, 3, -37));  // the camera's place would be inside the wall
  Step(2);
  const Vec3 cam = camera->transform().position();
  ASSERT_TRUE(camera->hit.has_value());
  EXPECT_EQ(camera->hit->gameObject->name(), "South Wall");
  EXPECT_NEAR(cam.z, -40 + ARPGcameraC::kWallGap, 1e-3f);
}

}  // namespace
}  // namespace tf::game
