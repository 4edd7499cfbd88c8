// The follow camera: orbit angles and their clamp, the aim, zoom, placement behind the target,
// the pull-in in front of walls, the heading lag and when the body is turned.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input_system.h"
#include "engine/physics/primitive_colliders.h"
#include "game/combat/arpg_camera.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// Degrees in (-180, 180].
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

class FollowCamera : public test::WorldFixture {
 protected:
  void SetUp() override {
    player = Make("Player");
    player->SetTag("Player");
    cam = Make("Main Camera")->AddComponent<ARPGcameraC>();
  }
  InputSystem& input() { return InputSystem::Of(world()); }
  Transform& camT() { return cam->transform(); }
  Vec3 Centre() const { return player->transform().position() + Vec3(0, cam->targetHeight, 0); }
  BoxCollider* Box(const char* name, const char* tag, Vec3 at, Vec3 size) {
    GameObject* o = Make(name);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }

  GameObject* player = nullptr;
  ARPGcameraC* cam = nullptr;
};

TEST(ClampAngle, FoldsOneTurnThenClamps) {
  struct Case {
    float angle, min, max, expected;
  };
  const Case cases[] = {
      {30, -10, 70, 30},     {350, -10, 70, 70},     // a 10-degree upward pitch clamps to the top
      {-370, -10, 70, -10},  {365, -10, 70, 5},      // one turn folded back
      {-400, -90, 90, -40},  {-20, -10, 70, -10},    // folded, then within the limits
      {720, -360, 720, 360}, {-360, -400, 400, -360},  // only one turn is folded; -360 stays
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ARPGcameraC::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST_F(FollowCamera, StartTakesTheTargetsAnglesAndTheFirstFrameClampsThem) {
  player->transform().SetRotation(math::Euler(-10, 30, 0));  // pitched 10 degrees up: 350
  Step();
  EXPECT_EQ(cam->target.Get(), player);
  EXPECT_NEAR(cam->x(), 30, 1e-3f);
  EXPECT_FLOAT_EQ(cam->y(), 70);  // 350 is above the upper limit, not below the lower one
  EXPECT_NEAR(Signed(math::EulerAngles(cam->aim).x), 62, 1e-3f);

  world_ = std::make_unique<World>(kSeed);
  SetUp();
  Step();
  EXPECT_NEAR(cam->y(), 0, 1e-4f);  // a level target
}

TEST_F(FollowCamera, AimPitchRunsFromMinus18To62AndLeavesCameraAndBodyAlone) {
  const Quat body = math::Euler(0, 40, 0);
  player->transform().SetRotation(body);
  Step();
  input().SetAxisOverride("Mouse Y", -100);  // far up: pitch grows by 240 a frame
  Step(2);
  EXPECT_FLOAT_EQ(cam->y(), 70);
  EXPECT_NEAR(Signed(math::EulerAngles(cam->aim).x), 62, 1e-3f);
  EXPECT_NEAR(math::EulerAngles(cam->aim).y, 40, 1e-3f);
  input().SetAxisOverride("Mouse Y", 100);
  Step(2);
  EXPECT_FLOAT_EQ(cam->y(), -10);
  EXPECT_NEAR(Signed(math::EulerAngles(cam->aim).x), -18, 1e-3f);

  EXPECT_NEAR(Signed(camT().eulerAngles().x), 0, 1e-3f);  // the camera itself stays level
  EXPECT_LT(math::Angle(player->transform().rotation(), body), 1e-3f);
}

TEST_F(FollowCamera, ScrollZoomsInProportionWithinOneAndSix) {
  Step();
  input().SetAxisOverride("Mouse ScrollWheel", 0.1f);  // one notch
  Step();
  EXPECT_NEAR(cam->distance, 4 - 0.1f / 60 * 80 * 4, 1e-4f);
  const float before = cam->distance;
  Step();
  EXPECT_NEAR(cam->distance, before - 0.1f / 60 * 80 * before, 1e-4f);

  input().SetAxisOverride("Mouse ScrollWheel", 10);
  Step();
  EXPECT_FLOAT_EQ(cam->distance, 1);
  input().SetAxisOverride("Mouse ScrollWheel", -10);
  Step(3);
  EXPECT_FLOAT_EQ(cam->distance, 6);

  world().time().SetTimeScale(0);
  input().SetAxisOverride("Mouse ScrollWheel", 10);
  Step();
  EXPECT_FLOAT_EQ(cam->distance, 6);
}

TEST_F(FollowCamera, SitsBehindTheOrbitCentreAndPullsInFrontOfWallsOnly) {
  Step();
  const Vec3 free = Centre() - Vec3(0, 0, 4);
  EXPECT_LT(math::Distance(camT().position(), free), 1e-4f);

  // A wall whose near face is 1.75 behind the centre.
  BoxCollider* wall = Box("Wall", "Wall", Vec3(0, 1.2f, -2), Vec3(4, 4, 0.5f));
  Step();
  ASSERT_TRUE(cam->hit.has_value());
  EXPECT_NEAR(cam->hit->distance, 1.75f, 1e-3f);
  EXPECT_NEAR(math::Distance(Centre(), camT().position()), 1.75f - ARPGcameraC::kWallGap, 1e-3f);
  EXPECT_NEAR(camT().position().x, 0, 1e-4f);  // on the same line
  EXPECT_FLOAT_EQ(cam->distance, 4);           // the zoom is kept

  wall->gameObject().SetActive(false);
  Step();
  EXPECT_LT(math::Distance(camT().position(), free), 1e-4f);  // back the same frame

  Box("Rock", "Untagged", Vec3(0, 1.2f, -2), Vec3(4, 4, 0.5f));
  Step();
  EXPECT_TRUE(cam->hit.has_value());
  EXPECT_LT(math::Distance(camT().position(), free), 1e-4f);  // looked through
}

TEST_F(FollowCamera, LiftRaisesTheCameraAlongItsOwnUpAndWallsPullItInAlongThatLine) {
  cam->distance = 5;
  cam->lift = 0.8f;
  cam->lookAngle = 8;
  player->transform().SetRotation(math::Euler(0, 30, 0));
  Step();
  cam->SnapBehindTarget();  // no heading lag to wait for
  const Quat view = math::Euler(8, 30, 0);
  const Vec3 placed = Centre() - view * math::kForward * 5.0f + view * math::kUp * 0.8f;
  EXPECT_LT(math::Distance(camT().position(), placed), 1e-4f) << "the snap";
  EXPECT_LT(math::Distance(cam->PlacementFor(Centre(), view), placed), 1e-5f);
  Step();
  EXPECT_LT(math::Distance(camT().position(), placed), 1e-4f) << "every frame";

  // A wall across the line: the camera stops short of it on the line from the centre.
  Box("Wall", "Wall", Centre() + (placed - Centre()) * 0.5f, Vec3(8, 8, 0.2f))->gameObject().transform().SetRotation(
      math::Euler(0, 30, 0));
  Step();
  ASSERT_TRUE(cam->hit.has_value());
  const Vec3 along = glm::normalize(placed - Centre());
  EXPECT_NEAR(glm::dot(glm::normalize(camT().position() - Centre()), along), 1.0f, 1e-4f);
  EXPECT_NEAR(math::Distance(Centre(), camT().position()), cam->hit->distance - ARPGcameraC::kWallGap, 1e-3f);
  EXPECT_FLOAT_EQ(cam->distance, 5);
}

TEST_F(FollowCamera, HeadingClosesFivePercentOfTheGapEachFrame) {
  player->transform().SetRotation(math::Euler(0, 90, 0));
  float remaining = 90;
  for (int frame = 1; frame <= 6; ++frame) {
    Step();
    remaining *= 0.95f;
    EXPECT_NEAR(camT().eulerAngles().y, 90 - remaining, 1e-3f) << "frame " << frame;
  }
}

TEST_F(FollowCamera, SnapBehindTargetSkipsTheHeadingLag) {
  Step();  // started behind a target facing +z
  player->transform().SetPositionAndRotation(Vec3(10, 2, -5), math::Euler(0, 135, 0));
  cam->SnapBehindTarget();
  const Vec3 behind = Centre() - math::Euler(0, 135, 0) * math::kForward * 4.0f;
  EXPECT_NEAR(camT().eulerAngles().y, 135, 1e-3f) << "turned at once";
  EXPECT_LT(math::Distance(camT().position(), behind), 1e-4f) << "placed at once";
  EXPECT_NEAR(cam->x(), 135, 1e-3f) << "the orbit heading the body is steered by";
  Step();
  EXPECT_NEAR(camT().eulerAngles().y, 135, 1e-3f) << "no swing left to close";
  EXPECT_LT(math::Distance(camT().position(), behind), 1e-4f);

  // A camera that has not started yet finds the player itself.
  world_ = std::make_unique<World>(kSeed);
  SetUp();
  player->transform().SetRotation(math::Euler(0, 250, 0));
  cam->SnapBehindTarget();
  EXPECT_EQ(cam->target.Get(), player);
  EXPECT_NEAR(camT().eulerAngles().y, 250, 1e-3f);
}

TEST_F(FollowCamera, BodyTurnsToTheHeadingOnlyWhileSteering) {
  player->transform().SetRotation(math::Euler(20, 0, 15));
  Step();
  cam->SetOrbit(45, 0);
  Step();
  EXPECT_NEAR(player->transform().eulerAngles().y, 0, 1e-3f);  // idle: the body keeps its heading
  EXPECT_NEAR(player->transform().eulerAngles().z, 15, 1e-3f);

  input().PressKey(Key::U);  // rising straight up
  Step();
  const Vec3 turned = player->transform().eulerAngles();
  EXPECT_NEAR(turned.y, 45, 1e-3f);
  EXPECT_NEAR(turned.x, 20, 1e-3f);  // own pitch kept
  EXPECT_NEAR(Signed(turned.z), 0, 1e-3f);  // roll dropped
  input().ReleaseKey(Key::U);

  cam->SetOrbit(100, 0);
  Step();
  EXPECT_NEAR(player->transform().eulerAngles().y, 45, 1e-3f);
  cam->lockOn = true;
  Step();
  EXPECT_NEAR(player->transform().eulerAngles().y, 100, 1e-3f);
  cam->lockOn = false;

  input().SetAxisOverride("Horizontal", 1);  // steering: 30 x 0.1 = 3 degrees a frame
  Step();
  EXPECT_NEAR(cam->x(), 103, 1e-3f);
  EXPECT_NEAR(player->transform().eulerAngles().y, 103, 1e-3f);
}

TEST_F(FollowCamera, WithoutATargetOrWhilePausedNothingMoves) {
  player->SetTag("Untagged");
  camT().SetPosition(Vec3(5, 5, 5));
  Step(3);
  EXPECT_FALSE(cam->target);
  EXPECT_EQ(camT().position(), Vec3(5, 5, 5));

  cam->target = player;  // handed over later: followed from the next frame
  Step();
  EXPECT_EQ(cam->targetBody.Get(), player);
  EXPECT_LT(math::Distance(camT().position(), Centre() - Vec3(0, 0, 4)), 1e-3f);

  world().time().SetTimeScale(0);
  player->transform().SetPosition(Vec3(10, 0, 0));
  Step();
  EXPECT_NEAR(camT().position().x, 0, 1e-4f);

  world().time().SetTimeScale(1);
  world().DestroyImmediate(player);
  player = nullptr;
  const Vec3 at = camT().position();
  Step();
  EXPECT_EQ(camT().position(), at);
}

}  // namespace
}  // namespace tf::game
