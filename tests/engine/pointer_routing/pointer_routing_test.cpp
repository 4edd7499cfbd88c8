// Pointer routing headless (no window; the camera math uses the default 1280x720 screen): presses
// reach the 2D or 3D collider under the pointer through the main camera, with drags while held and
// the release; the UI and on-screen touch controls take the contact first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component_registration.h"
#include "engine/input/input_system.h"
#include "engine/input/pointer_event.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics2d/box_collider2d.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/render/camera.h"
#include "packages/touchcontrols/touch_button.h"
#include "tests/support/world_fixture.h"

// The UI's Button is built from scene data here: engine/ui/button.h cannot share a file with
// engine/input/input_system.h (both declare tf::ButtonState).

namespace tf::test {

// Writes down every pointer event its object receives.
class PointerProbe : public Component {
  TF_COMPONENT(PointerProbe, Component)

 public:
  struct Event {
    char kind;  // 'd'own, 'g' drag, 'u'p
    PointerEvent e;
  };
  std::vector<Event> events;
  std::string Kinds() const {
    std::string s;
    for (const Event& ev : events) s += ev.kind;
    return s;
  }
  void OnPointerDown(const PointerEvent& e) override { events.push_back({'d', e}); }
  void OnPointerDrag(const PointerEvent& e) override { events.push_back({'g', e}); }
  void OnPointerUp(const PointerEvent& e) override { events.push_back({'u', e}); }
};
TF_REGISTER_COMPONENT(PointerProbe);

// Counts the clicks a scene-data button sends it.
class ClickCounter : public Component {
  TF_COMPONENT(ClickCounter, Component)

 public:
  int clicks = 0;
  void Clicked() { ++clicks; }
  static void Describe(ClassBuilder<ClickCounter>& b) { b.Message("Clicked", &ClickCounter::Clicked); }
};
TF_REGISTER_COMPONENT(ClickCounter);

namespace {

class PointerRouting : public WorldFixture {
 protected:
  PointerRouting() { InstallPointerRouting(world()); }

  InputSystem& input() { return InputSystem::Of(world()); }
  Camera* MakeCamera(bool ortho, Vec3 position) {
    GameObject* o = Make("Main Camera");
    o->SetTag("MainCamera");
    o->transform().SetPosition(position);
    Camera* c = o->AddComponent<Camera>();
    c->orthographic = ortho;
    c->orthographicSize = 5;
    return c;
  }
  /// A sprite-sized 2D box (1.2 x 0.8) at `at` with a probe.
  PointerProbe* MakeSpriteTarget(Vec3 at) {
    GameObject* o = Make("Sprite");
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider2D>()->size = {1.2f, 0.8f};
    return o->AddComponent<PointerProbe>();
  }
  /// A canvas with a button of `size` (reference units) centred on the screen, whose clicks count
  /// into the returned counter; the button object is "Canvas/Button".
  ClickCounter* MakeCentredButton(Vec2 size) {
    LoadJson(R"({"objects": [
      {"name": "Clicks", "components": [{"type": "ClickCounter"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Button", "components": [{"type": "UiRect", "sizeDelta": [)" +
             std::to_string(size.x) + ", " + std::to_string(size.y) + R"(]}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "Clicks", "message": "Clicked"}]}]}]}]})");
    return world().Find("Clicks")->GetComponent<ClickCounter>();
  }
  void PressAt(Vec2 p) {
    input().SetPointer(p);
    input().PressPointer();
    Step();
  }
  void MoveTo(Vec2 p) {
    input().SetPointer(p);
    Step();
  }
  void ReleaseAt(Vec2 p) {
    input().SetPointer(p);
    input().ReleasePointer();
    Step();
  }
};

// Orthographic size 5 on 1280x720: 72 pixels per world unit, the origin at the screen centre.
constexpr float kPpu = 72;
Vec2 ScreenOf(Vec2 world) { return Vec2(640, 360) + world * kPpu; }

TEST_F(PointerRouting, SpriteColliderGetsDownThenADragPerHeldFrameThenUp) {
  MakeCamera(true, {0, 0, -10});
  PointerProbe* probe = MakeSpriteTarget({2, 1, 0});
  Step();

  PressAt(ScreenOf({2.5f, 1.3f}));  // inside the 1.2 x 0.8 box near its corner
  ASSERT_EQ(probe->Kinds(), "d");
  EXPECT_NEAR(probe->events[0].e.worldPosition.x, 2.5f, 1e-3f);
  EXPECT_NEAR(probe->events[0].e.worldPosition.y, 1.3f, 1e-3f);
  EXPECT_NEAR(probe->events[0].e.worldPosition.z, 0.0f, 1e-3f) << "on the sprite's plane";

  MoveTo(ScreenOf({3, 1}));
  MoveTo(ScreenOf({4, 0}));   // off the collider: the drag stays with the pressed object
  Step();                      // held without moving: still a drag frame
  ReleaseAt(ScreenOf({4, -1}));
  ASSERT_EQ(probe->Kinds(), "dgggu");
  const std::vector<Vec2> want = {{3, 1}, {4, 0}, {4, 0}, {4, -1}};
  for (size_t i = 0; i < want.size(); ++i) {
    const Vec3 got = probe->events[i + 1].e.worldPosition;
    EXPECT_NEAR(got.x, want[i].x, 1e-3f) << "event " << i + 1;
    EXPECT_NEAR(got.y, want[i].y, 1e-3f) << "event " << i + 1;
    EXPECT_NEAR(got.z, 0.0f, 1e-3f) << "event " << i + 1 << " stays on the object's plane";
  }
  EXPECT_EQ(probe->events[2].e.delta, Vec2(kPpu, -kPpu)) << "pixels moved since the last frame";

  Step(3);
  EXPECT_EQ(probe->Kinds(), "dgggu") << "nothing after the release";
}

TEST_F(PointerRouting, PressesBesideTheColliderReachNothing) {
  MakeCamera(true, {0, 0, -10});
  PointerProbe* probe = MakeSpriteTarget({0, 0, 0});
  Step();
  // Just outside each side of the 1.2 x 0.8 box.
  for (Vec2 w : {Vec2(0.65f, 0), Vec2(-0.65f, 0), Vec2(0, 0.45f), Vec2(0, -0.45f)}) {
    PressAt(ScreenOf(w));
    ReleaseAt(ScreenOf(w));
  }
  EXPECT_EQ(probe->Kinds(), "");
  EXPECT_EQ(world().GetSystem<PointerToWorld>()->pressed(), nullptr);
  // A tap (down and up between two frames) on it gives both edges in one frame.
  input().SetPointer(ScreenOf({0.5f, 0.3f}));
  input().PressPointer();
  input().ReleasePointer();
  Step();
  EXPECT_EQ(probe->Kinds(), "du");
}

TEST_F(PointerRouting, BoxColliderUnderAPerspectiveCameraTakesThePress) {
  MakeCamera(false, {0, 0, -10});
  GameObject* box = Make("Crate");
  box->transform().SetPosition({0, 0, 5});
  box->AddComponent<BoxCollider>()->size = Vec3(2);
  auto* probe = box->AddComponent<PointerProbe>();
  Step(2);

  PressAt({640, 360});
  ASSERT_EQ(probe->Kinds(), "d");
  EXPECT_NEAR(probe->events[0].e.worldPosition.z, 4.0f, 1e-3f) << "the ray meets the front face";
  MoveTo({700, 360});
  ASSERT_EQ(probe->Kinds(), "dg");
  const Vec3 drag = probe->events[1].e.worldPosition;
  EXPECT_NEAR(drag.z, 4.0f, 1e-3f) << "drags stay at the depth of the press";
  EXPECT_GT(drag.x, 0.1f);
  ReleaseAt({700, 360});
  EXPECT_EQ(probe->Kinds(), "dgu");

  PressAt({100, 100});  // beside the crate
  ReleaseAt({100, 100});
  EXPECT_EQ(probe->Kinds(), "dgu");
}

TEST_F(PointerRouting, UiButtonOverTheColliderTakesThePressFirst) {
  MakeCamera(true, {0, 0, -10});
  PointerProbe* probe = MakeSpriteTarget({0, 0, 0});
  ClickCounter* counter = MakeCentredButton({200, 100});  // over the collider
  const int& clicks = counter->clicks;
  Step();

  PressAt({640, 360});
  MoveTo({650, 365});
  ReleaseAt({650, 365});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(probe->Kinds(), "") << "the world never saw the press";

  world().Find("Canvas/Button")->SetActive(false);  // without the button the press reaches the collider
  Step();
  PressAt({640, 360});
  ReleaseAt({640, 360});
  EXPECT_EQ(probe->Kinds(), "du");
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, ContactClaimedByATouchControlReachesNeitherUiNorWorld) {
  MakeCamera(true, {0, 0, -10});
  PointerProbe* probe = MakeSpriteTarget({0, 0, 0});
  const int& clicks = MakeCentredButton({100, 100})->clicks;
  auto* pad = Make("Fire")->AddComponent<touch::TouchButton>();
  pad->key = "A";
  pad->rect = {540, 260, 200, 200};  // reference units = window pixels at 1280x720
  Step();

  input().TouchDown(0, {640, 360});
  Step();
  EXPECT_TRUE(pad->pressed);
  EXPECT_TRUE(input().GetKey(Key::A)) << "the control took the finger";
  input().TouchMove(0, {660, 370});
  Step();
  input().TouchUp(0);
  Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(probe->Kinds(), "");

  pad->SetEnabled(false);  // the same touch without the control goes to the UI
  Step();
  input().TouchDown(0, {640, 360});
  Step();
  input().TouchUp(0);
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(probe->Kinds(), "");
}

}  // namespace
}  // namespace tf::test
