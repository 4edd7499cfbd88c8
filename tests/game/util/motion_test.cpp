// The simple motion behaviours of decorations, cameras and effects.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "game/util/camera_look_at.h"
#include "game/util/ground_rotate.h"
#include "game/util/play_animation.h"
#include "game/util/rotate_camera_around.h"
#include "game/util/rotate_object.h"
#include "game/util/rotate_object_with_swipe.h"
#include "game/util/somobile_fx.h"
#include "game/util/up_down_object.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

using MotionTest = test::WorldFixture;

float AngleBetween(const Quat& a, const Quat& b) { return math::Angle(a, b); }

// Records the height of every frame, then finds the first peak and the trough after it, and
// compares how far and how long the object moved each way.
TEST_F(MotionTest, UpDownReversesOnTheFirstFrameTheTimerReachesDuration) {
  GameObject* o = Make("Buoy");
  o->AddComponent<UpDownObjectC>();
  // Heights after each frame; the peak is where the motion turns round.
  std::vector<float> y;
  // Rising and falling take about 61 frames each, so 250 frames cover the full cycle with room to
  // spare.
  for (int n = 0; n < 250; ++n) {
    Step();
    y.push_back(o->transform().position().y);
  }
  size_t peak = 0;
  while (peak + 1 < y.size() && y[peak + 1] > y[peak]) ++peak;
  // 60 frames of 1/60 s fill the timer; the frame after them still moves up, then it reverses.
  EXPECT_GE(peak + 1, 61u);
  // The peak is a zero-based index, so peak + 1 is the number of frames spent rising. Two values
  // are allowed because adding 1/60 sixty times may land just under or just over one second.
  EXPECT_LE(peak + 1, 62u);
  // At 5 units per second, 61 frames give 61 * 5 / 60, or about 5.08 units.
  EXPECT_NEAR(y[peak], (peak + 1) * 5 * kFrameTime, 1e-3f);
  size_t trough = peak + 1;
  while (trough + 1 < y.size() && y[trough + 1] < y[trough]) ++trough;
  // The return may miss the starting height by one frame's travel, 5 / 60 or about 0.083 units.
  EXPECT_NEAR(y[trough], 0, 5 * kFrameTime + 1e-3f);  // down for as long as it went up
  EXPECT_NEAR(static_cast<float>(trough - peak), static_cast<float>(peak + 1), 1.0f);
}

TEST_F(MotionTest, UpDownMovesAlongTheObjectsOwnAxes) {
  GameObject* o = Make("Buoy");
  o->transform().SetEulerAngles({0, 0, 90});  // its up now lies along the world's x axis
  const Vec3 up = o->transform().up();
  auto* b = o->AddComponent<UpDownObjectC>();
  // Long enough that the motion does not reverse during the half second measured, so the distance
  // is 5 * 0.5 = 2.5 units.
  b->duration = 100;
  StepSeconds(0.5);
  const Vec3 moved = o->transform().position();
  EXPECT_NEAR(glm::length(moved), 2.5f, 0.1f);
  EXPECT_NEAR(glm::dot(glm::normalize(moved), up), 1, 1e-4f);
}

TEST_F(MotionTest, RotateObjectTurnsLocallyAtItsRate) {
  GameObject* o = Make("Fan");
  o->transform().SetEulerAngles({90, 0, 0});  // pitched: its own y axis is not the world's
  const Quat start = o->transform().rotation();
  auto* r = o->AddComponent<RotateObjectC>();
  r->rotateY = 30;
  StepSeconds(1);
  // Multiplying on the right applies the turn in the object's own axes. One frame at 30 degrees
  // per second is half a degree, which the tolerance of 0.6 allows for.
  const Quat expected = start * math::Euler(0, 30, 0);
  EXPECT_LT(AngleBetween(o->transform().rotation(), expected), 0.6f);
}

TEST_F(MotionTest, GroundRotateTurnsAboutTheWorldUpAxis) {
  GameObject* o = Make("Stand");
  o->transform().SetEulerAngles({30, 0, 0});
  const Quat start = o->transform().rotation();
  o->AddComponent<GroundRotate>();
  StepSeconds(2);
  // Multiplying on the left applies the turn about the world's axis, whatever the object's tilt.
  // Ten degrees in two seconds makes the default rate 5 degrees per second.
  const Quat expected = math::AngleAxis(10, math::kUp) * start;
  EXPECT_LT(AngleBetween(o->transform().rotation(), expected), 0.2f);
}

// The idle spin advances by a fixed angle per physics step, not by elapsed time. At 60 steps per
// second, 15 degrees is 0.25 a step; at 30 steps per second the same 0.25 gives only 7.5.
TEST_F(MotionTest, SwipeSpinFollowsThePhysicsRate) {
  struct Case {
    float fixedStep;
    float degreesPerSecond;
  };
  for (const Case c : {Case{1.0f / 60, 15}, Case{1.0f / 30, 7.5f}}) {
    SCOPED_TRACE(c.fixedStep);
    world().time().SetFixedDeltaTime(c.fixedStep);
    // A new object for each rate, so the yaw is measured from zero both times.
    GameObject* o = Make("Model");
    o->AddComponent<RotateObjectWithSwipe>();
    Step(60);
    EXPECT_NEAR(o->transform().eulerAngles().y, c.degreesPerSecond, 0.3f);
    world().DestroyImmediate(o);
  }
}

TEST_F(MotionTest, SwipeWithTheSecondaryButtonTurnsByTheMouseAxes) {
  InputSystem& input = InputSystem::Of(world());
  GameObject* o = Make("Model");
  auto* r = o->AddComponent<RotateObjectWithSwipe>();
  r->horizontalSpeed = 2;
  input.PressPointer(1);
  input.SetAxisOverride("Mouse X", 1);
  Step(10);
  // -2 degrees of yaw per physics step while dragging, and no idle spin.
  const float yaw = o->transform().eulerAngles().y;
  // Ten steps of -2 degrees make -20, which the Euler angle reports as 340.
  EXPECT_NEAR(yaw, 360 - 2 * 10, 0.5f);
  input.ReleasePointer(1);
  input.ClearAxisOverride("Mouse X");
}

// Neither the camera nor the object to look at is set: the component must find the tagged main
// camera and fall back to its own object. The orbit keeps the height of 2 and the radius of 10
// while it turns 10 degrees in one second.
TEST_F(MotionTest, RotateCameraAroundUsesTheMainCameraAndOrbitsItsOwnObject) {
  GameObject* camera = Make("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  camera->transform().SetPosition({10, 2, 0});
  GameObject* centre = Make("Island");
  auto* orbit = centre->AddComponent<RotateCameraAround>();
  StepSeconds(1);
  EXPECT_EQ(orbit->cam.Get(), camera);
  EXPECT_EQ(orbit->ObjectLookAt.Get(), centre);
  const Vec3 p = camera->transform().position();
  EXPECT_NEAR(p.y, 2, 1e-4f);
  EXPECT_NEAR(std::hypot(p.x, p.z), 10, 1e-3f);
  // The absolute value leaves the direction of the orbit open; only the angle covered is checked.
  const float degrees = std::fabs(std::atan2(p.z, p.x)) * math::kRad2Deg;
  EXPECT_NEAR(degrees, 10, 0.3f);
  // It looks at the centre (up to the last orbit step).
  const Vec3 toCentre = glm::normalize(-p);
  // A dot product of 0.999 allows an error of about 2.5 degrees, well above the sixth of a degree
  // that one frame of orbit covers.
  EXPECT_GT(glm::dot(camera->transform().forward(), toCentre), 0.999f);
}

// The eye stays at the origin, so the expected direction is simply the target's position,
// normalized. Moving the target shows that the direction is renewed while running and not just set
// at the start.
TEST_F(MotionTest, CameraLookAtFollowsItsTarget) {
  GameObject* eye = Make("Eye");
  GameObject* target = Make("Target");
  target->transform().SetPosition({3, 4, 5});
  eye->AddComponent<CameraLookAt>()->target = target;
  Step();
  EXPECT_GT(glm::dot(eye->transform().forward(), glm::normalize(Vec3(3, 4, 5))), 0.9999f);
  target->transform().SetPosition({-5, 0, 0});
  Step();
  EXPECT_GT(glm::dot(eye->transform().forward(), Vec3(-1, 0, 0)), 0.9999f);
}

TEST_F(MotionTest, CameraLookAtWithoutTargetSaysSoAndStaysStill) {
  GameObject* eye = Make("Eye");
  eye->AddComponent<CameraLookAt>();
  Step();
  EXPECT_TRUE(logs.Contains("no target"));
  // Identity, with w first: the rotation it was created with.
  EXPECT_EQ(eye->transform().rotation(), Quat(1, 0, 0, 0));
}

// With a yaw of 90 degrees, moving 2 units along the object's own z axis must show up as world x.
TEST_F(MotionTest, MobileFxMoveAndRotateActOnTheStoredTransform) {
  GameObject* o = Make("Cloud");
  o->transform().SetEulerAngles({0, 90, 0});  // own z axis along world x
  auto* move = o->AddComponent<SOmobileFX_MoveBy>();
  move->moveby = {0, 0, 2};
  // Without an explicit choice, the component acts on the object it sits on.
  EXPECT_EQ(move->singleTransform(), &o->transform());
  StepSeconds(1);
  EXPECT_NEAR(o->transform().position().x, 2, 0.05f);
  EXPECT_NEAR(o->transform().position().z, 0, 1e-3f);

  GameObject* other = Make("Other");
  auto* spin = o->AddComponent<SOmobileFX_Rotate>();
  spin->rotation = {0, 0, 45};
  // The spin sits on the cloud but is pointed at another object, so only that one may turn. The
  // mover is still running on the cloud, but it changes position and not rotation.
  spin->SetSingleTransform(&other->transform());
  StepSeconds(1);
  EXPECT_NEAR(other->transform().eulerAngles().z, 45, 0.8f);
  EXPECT_NEAR(o->transform().eulerAngles().z, 0, 1e-3f);
}

TEST_F(MotionTest, FlyOutEndedPlaysTheDefaultClipAndRemovesThePiece) {
  GameObject* piece = Make("Badge");
  GameObject* animated = Make("BadgeModel", piece);
  auto* anim = animated->AddComponent<Animation>();
  // Automatic play is off, so only the message can have started the clip.
  anim->playAutomatically = false;
  AnimationClip clip;
  clip.name = "flyout";
  // Longer than the time to removal: the piece goes about two seconds after the message, between
  // 1.9 and 2.1 s, and does not wait for the clip's end.
  clip.length = 5;
  anim->AddClip(clip);
  anim->clip = "flyout";
  auto* fly = piece->AddComponent<SOMobileFXFlyOutGUI>();
  fly->animatedObject = animated;
  Step();
  ObjectRef ref(piece);
  piece->SendMessage("FlyOutEnded");
  EXPECT_TRUE(anim->IsPlaying("flyout"));
  StepSeconds(1.9);
  EXPECT_TRUE(ref);
  StepSeconds(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(MotionTest, PlayAnimationHoldsTheStandingState) {
  GameObject* rex = Make("Rex");
  rex->SetActive(false);  // the state machine is built from its fields when it wakes
  auto* animator = rex->AddComponent<Animator>();
  AnimationClip walk, stand;
  walk.name = "walk";
  stand.name = playAnimation::kHeldState;
  animator->clips = {walk, stand};
  AnimatorStateDesc a, b;
  a.name = "walk";
  b.name = playAnimation::kHeldState;
  // The walk state comes first and is the one the animator starts in, as the assertion below
  // confirms, so reaching the held state must be the component's doing.
  animator->states = {a, b};
  rex->AddComponent<playAnimation>();
  rex->SetActive(true);
  ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("walk"));
  Step(3);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(playAnimation::kHeldState));
}

}  // namespace
}  // namespace tf::game
