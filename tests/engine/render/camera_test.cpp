// Camera conversions between world, viewport and screen space, headless (the null renderer sets
// the screen size), for perspective and orthographic cameras, rotated cameras and viewport rects.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

// Checks camera conversions against pixels worked out by hand from the field of view, the
// orthographic size and the screen size. Most tests make a camera through the fixture's helper and
// question it directly, without running a frame. Forward and inverse conversions are tried on the
// same numbers, and rays are checked by projecting a point on them back to the screen. Expected
// pixels assume a 1280x720 screen, except in the test that installs its own renderer.
constexpr float kEps = 1e-3f;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraMath : public WorldFixture {
 public:
  // Each call makes another tagged object, so a test that calls it twice has two candidates for
  // Camera::Main, with the earlier one expected to win.
  Camera* MakeCamera(const Vec3& position, const Vec3& euler, bool ortho = false) {
    GameObject* o = Make("Camera");
    o->SetTag("MainCamera");
    o->transform().SetPosition(position);
    o->transform().SetEulerAngles(euler);
    Camera* c = o->AddComponent<Camera>();
    c->orthographic = ortho;
    return c;
  }
};

TEST_F(CameraMath, PerspectiveMapsKnownPointsToPixelsWithOriginBottomLeft) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // Half the height seen at depth 10 with a 60 degree vertical field of view: 10 * tan(30) = 5.77.
  // The width follows from the aspect, 5.77 * 16 / 9 = 10.26. The fourth case doubles the depth,
  // so the same offset covers half as much: 640 + 320 = 960 and 360 + 180 = 540.
  const float halfH = 10 * std::tan(30 * math::kDeg2Rad);
  const float halfW = halfH * 1280.0f / 720.0f;
  struct Case {
    Vec3 world, screen;
  } cases[] = {
      {{0, 0, 10}, {640, 360, 10}},
      {{halfW, 0, 10}, {1280, 360, 10}},       // right edge
      {{0, halfH, 10}, {640, 720, 10}},        // top edge: y grows up
      {{-halfW, -halfH, 10}, {0, 0, 10}},      // bottom-left corner
      {{halfW, halfH, 20}, {960, 540, 20}},    // farther away, nearer the centre
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
    // The z of a screen point is the depth along the view, which is what makes the way back to one
    // world point possible.
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
  }
}

TEST_F(CameraMath, RotatedCameraKeepsLeftHandedAxes) {
  // Yaw +90 turns the view from +z to +x; its right is then -z.
  Camera* cam = MakeCamera({0, 2, 0}, {0, 90, 0});
  ExpectNear(cam->WorldToScreenPoint({10, 2, 0}), {640, 360, 10});
  EXPECT_GT(cam->WorldToScreenPoint({10, 2, -1}).x, 640);
  // A positive pitch looks down, so a point below the camera ahead moves to the screen centre.
  Camera* down = MakeCamera({0, 10, 0}, {45, 0, 0});
  // The point lies exactly on the view axis, so its depth is its whole distance, sqrt(10 * 10 + 10
  // * 10) = 14.14.
  ExpectNear(down->WorldToScreenPoint({0, 0, 10}), {640, 360, std::sqrt(200.0f)});
}

TEST_F(CameraMath, RayThroughScreenCentreIsCameraForward) {
  for (const Vec3& euler : {Vec3(0, 0, 0), Vec3(20, 35, 0), Vec3(-30, 200, 10)}) {
    Camera* cam = MakeCamera({3, 4, -5}, euler);
    const Ray ray = cam->ScreenPointToRay({640, 360, 0});
    const Vec3 forward = cam->transform().forward();
    ExpectNear(ray.direction, forward);
    // Rays start on the near plane, not at the camera's position.
    ExpectNear(ray.origin, cam->transform().position() + forward * cam->nearClipPlane);
    // Off-centre rays go through the point they were cast at.
    const Vec3 screen(100, 600, 0);
    const Ray side = cam->ScreenPointToRay(screen);
    const Vec3 hit = side.GetPoint(25);
    const Vec3 back = cam->WorldToScreenPoint(hit);
    // Only x and y are compared, since the cast point's z of 0 is not the depth of the hit. The
    // tolerance is wider because errors grow over 25 units and a range of hundreds of pixels.
    EXPECT_NEAR(back.x, screen.x, 1e-2f);
    EXPECT_NEAR(back.y, screen.y, 1e-2f);
  }
}

TEST_F(CameraMath, OrthographicMapsSizeToHalfHeightAndCastsParallelRays) {
  Camera* cam = MakeCamera({1, 2, -10}, {0, 0, 0}, true);
  // Size 5 means 5 units above and below the camera: y = 2 + 5 = 7 lands on the top row, 720.
  // Depth counts from the camera's z of -10, so z = 3 gives 13.
  cam->orthographicSize = 5;
  const float halfW = 5 * 1280.0f / 720.0f;
  ExpectNear(cam->WorldToScreenPoint({1, 7, 0}), {640, 720, 10});
  ExpectNear(cam->WorldToScreenPoint({1 + halfW, 2, 3}), {1280, 360, 13});
  ExpectNear(cam->ViewportToWorldPoint({0, 0, 4}), {1 - halfW, -3, -6});
  const Ray a = cam->ScreenPointToRay({0, 0, 0});
  const Ray b = cam->ScreenPointToRay({1280, 720, 0});
  ExpectNear(a.direction, {0, 0, 1});
  ExpectNear(b.direction, {0, 0, 1});
  // The directions are equal, so only the origins tell the rays apart. From corner to corner they
  // span the full view, 17.78 by 10 units.
  ExpectNear(b.origin - a.origin, {2 * halfW, 10, 0});
}

TEST_F(CameraMath, ViewportRectAndScreenSizeComeFromTheRenderer) {
  world().AddSystem<RenderSystem>(std::make_unique<NullRenderer>(PixelSize{800, 600}));
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // The right half of the screen: x starts at 0.5 * 800 = 400 and the width is 400. The view
  // centre is therefore pixel 400 + 200 = 600, while viewport coordinates stay relative to this
  // rect and give 0.5.
  cam->rect = {0.5f, 0, 0.5f, 1};
  Step(1);
  EXPECT_EQ(world().State<ScreenSize>().width, 800);
  EXPECT_EQ(world().State<ScreenSize>().height, 600);
  const Rect r = cam->pixelRect();
  EXPECT_EQ(r, (Rect{400, 0, 400, 600}));
  EXPECT_FLOAT_EQ(cam->aspect(), 400.0f / 600.0f);
  ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {600, 300, 5});
  ExpectNear(cam->WorldToViewportPoint({0, 0, 5}), {0.5f, 0.5f, 5});
  const Ray ray = cam->ScreenPointToRay({600, 300, 0});
  ExpectNear(ray.direction, {0, 0, 1});
}

TEST_F(CameraMath, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(world()), nullptr);
  GameObject* untagged = Make("Other");
  untagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(world()), nullptr) << "only tagged cameras count";
  Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0});
  Camera* second = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::Main(world()), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::Main(world()), second);
  // Switching off the object rules its camera out just as disabling the component does.
  second->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(world()), nullptr);
}

}  // namespace
}  // namespace tf::test
