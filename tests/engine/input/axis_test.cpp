/*
 * Checks how key, mouse and controller input becomes the axis values that game code reads. Each
 * test queues input through the fixture's input(), advances frames with Step, then compares
 * GetAxis, the smoothed value, with GetAxisRaw, the unsmoothed target. The expected numbers assume
 * frames of 1/60 s, so a change to frame length, sensitivity, gravity or dead zone shifts them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/engine/input/input_fixture.h"

namespace tf {
namespace {

class Axis : public test::InputFixture {};

// Sensitivity 3 and gravity 3 at 1/60 s: 0.05 per frame towards the target.
TEST_F(Axis, HeldKeyRampsAtSensitivityThree) {
  struct Case {
    int framesHeld;
    float expected;
  };
  const Case cases[] = {{1, 0.05f}, {2, 0.10f}, {10, 0.50f}, {19, 0.95f}, {20, 1.0f}, {40, 1.0f}};
  for (const Case& c : cases) {
    // Without the reset, the ramp would go on from the previous case: the two-frame case would
    // start at 0.05 and read 0.15, not 0.10.
    world_ = std::make_unique<World>(kSeed);  // a fresh world per case
    input().PressKey(Key::RightArrow);
    Step(c.framesHeld);
    EXPECT_NEAR(input().GetAxis("Horizontal"), c.expected, 1e-4f) << c.framesHeld << " frames";
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), 1.0f);
  }
}

TEST_F(Axis, ReleasedKeyFallsBackAtGravityThree) {
  input().PressKey(Key::W);
  Step(20);
  ASSERT_NEAR(input().GetAxis("Vertical"), 1.0f, 1e-4f);
  input().ReleaseKey(Key::W);
  // Frame counts add up from one entry to the next: 1, 5, 15, 20 and 30 frames after release. The
  // last entry proves that the value rests at zero and does not overshoot.
  const std::pair<int, float> after[] = {{1, 0.95f}, {4, 0.75f}, {10, 0.25f}, {5, 0.0f}, {10, 0.0f}};
  for (auto [frames, expected] : after) {
    Step(frames);
    EXPECT_NEAR(input().GetAxis("Vertical"), expected, 1e-4f);
    EXPECT_EQ(input().GetAxisRaw("Vertical"), 0.0f);
  }
}

TEST_F(Axis, OppositeKeySnapsToZeroBeforeMoving) {
  input().PressKey(Key::RightArrow);
  Step(10);
  ASSERT_NEAR(input().GetAxis("Horizontal"), 0.5f, 1e-4f);
  input().ReleaseKey(Key::RightArrow);
  input().PressKey(Key::LeftArrow);
  Step();
  // The change of direction first drops 0.5 to zero, then takes one step of 0.05 to the left.
  EXPECT_NEAR(input().GetAxis("Horizontal"), -0.05f, 1e-4f);  // not 0.45 - 0.05
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), -1.0f);
  Step(19);
  EXPECT_NEAR(input().GetAxis("Horizontal"), -1.0f, 1e-4f);
}

TEST_F(Axis, BothDirectionsHeldCancelAndTwoKeyPairsDoNotAdd) {
  input().PressKey(Key::W);
  input().PressKey(Key::UpArrow);
  Step(30);
  EXPECT_NEAR(input().GetAxis("Vertical"), 1.0f, 1e-4f);  // the larger pair, not the sum
  input().ReleaseKey(Key::UpArrow);
  // W is still held, so S cancels it: the target becomes 0 and the smoothed value drops one step
  // from 1.0.
  input().PressKey(Key::S);
  Step();
  EXPECT_EQ(input().GetAxisRaw("Vertical"), 0.0f);
  EXPECT_NEAR(input().GetAxis("Vertical"), 0.95f, 1e-4f);  // falls back with gravity
}

TEST_F(Axis, SmoothingRunsOnUnscaledTimeWhilePaused) {
  // With a time scale of 0, a ramp driven by scaled time would stay at 0.
  world().time().SetTimeScale(0);
  input().PressKey(Key::RightArrow);
  Step(10);
  EXPECT_NEAR(input().GetAxis("Horizontal"), 0.5f, 1e-4f);
}

TEST_F(Axis, JumpAxisFollowsItsKeyAtOnce) {
  input().PressKey(Key::J);
  Step();
  EXPECT_EQ(input().GetAxis("Jump"), 1.0f);
  input().ReleaseKey(Key::J);
  Step();
  EXPECT_EQ(input().GetAxis("Jump"), 0.0f);
}

TEST_F(Axis, MouseMotionAndWheelLastOneFrame) {
  // Moves within one frame add up to (14, -5), and both motion and wheel are scaled by 0.1.
  input().MoveMouse(Vec2(10, -5));
  input().MoveMouse(Vec2(4, 0));
  input().Scroll(2);
  Step();
  EXPECT_NEAR(input().GetAxis("Mouse X"), 1.4f, 1e-5f);
  EXPECT_NEAR(input().GetAxis("Mouse Y"), -0.5f, 1e-5f);
  EXPECT_NEAR(input().GetAxis("Mouse ScrollWheel"), 0.2f, 1e-5f);
  EXPECT_NEAR(input().GetAxisRaw("Mouse X"), 1.4f, 1e-5f);
  Step();
  EXPECT_EQ(input().GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(input().GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(Axis, SdlMouseMotionGivesUpwardPositiveMouseY) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 100;
  e.motion.y = 100;
  e.motion.xrel = -20;
  e.motion.yrel = -30;  // SDL: upwards is negative
  input().HandleEvent(e);
  Step();
  EXPECT_NEAR(input().GetAxis("Mouse X"), -2.0f, 1e-5f);
  EXPECT_NEAR(input().GetAxis("Mouse Y"), 3.0f, 1e-5f);
}

TEST_F(Axis, ControllerSticksUseDeadZoneAndPointUp) {
  input().SetControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f);  // inside the dead zone
  input().SetControllerAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f);  // pushed up
  Step();
  EXPECT_EQ(input().GetAxis("Horizontal"), 0.0f);
  EXPECT_NEAR(input().GetAxis("Vertical"), 1.0f, 1e-5f);
  input().SetControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.595f);
  // One frame is enough to reach 0.5, so the stick bypasses the key ramp.
  Step();
  EXPECT_NEAR(input().GetAxis("Horizontal"), 0.5f, 1e-4f);  // (0.595 - 0.19) / 0.81
  // The look stick adds to the mouse axes per second of frame time.
  input().SetControllerAxis(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f);
  Step();
  // A full push gives 18 per second, which is 0.3 in one frame.
  EXPECT_NEAR(input().GetAxis("Mouse X"), 18.0f / 60.0f, 1e-4f);
}

TEST_F(Axis, OverrideWinsUntilClearedAndUnknownAxisWarnsOnce) {
  input().PressKey(Key::RightArrow);
  input().SetAxisOverride("Horizontal", -0.25f);
  EXPECT_EQ(input().GetAxis("Horizontal"), -0.25f);
  Step(5);
  EXPECT_EQ(input().GetAxis("Horizontal"), -0.25f);
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), -0.25f);
  input().ClearAxisOverride("Horizontal");
  Step();
  // Five frames under the override plus one after it make 6 * 0.05.
  EXPECT_NEAR(input().GetAxis("Horizontal"), 0.30f, 1e-4f);  // smoothing went on underneath

  EXPECT_EQ(input().GetAxis("Sideways"), 0.0f);
  // The second read must stay silent, since the count below allows a single warning.
  EXPECT_EQ(input().GetAxis("Sideways"), 0.0f);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(logs.Contains("Sideways", LogLevel::Warning));
}

}  // namespace
}  // namespace tf
