/*
 * Drives on-screen buttons and a joystick with simulated fingers, mouse and keys, and reads the
 * result through TouchInput as game code would. Input goes to the InputSystem in window
 * coordinates, a Step lets the controls turn it into keys, buttons and axes, and the checks
 * follow. Control rects are in reference units, so tests with a 1920x1080 window multiply their
 * points by 1.5. Down and up hold for a single frame, which makes the number of steps between
 * input and check matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_rect.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "packages/touchcontrols/joystick.h"
#include "packages/touchcontrols/touch_button.h"
#include "packages/touchcontrols/touch_input.h"
#include "tests/support/world_fixture.h"

namespace tf::touch {
namespace {

class TouchControls : public test::WorldFixture {
 protected:
  InputSystem& input() { return InputSystem::Of(world()); }
  // The rect is x, y, width and height. A test passes an empty key or an empty button name for the
  // output it does not use.
  TouchButton* Button(const std::string& key, const std::string& button, Vec4 rect, Vec2 anchor = {0, 0}) {
    auto* b = Make("Button " + key + button)->AddComponent<TouchButton>();
    // Set after Awake (a scene load sets them before): the button re-reads a changed key.
    b->key = key;
    b->button = button;
    b->rect = rect;
    b->anchor = anchor;
    return b;
  }
  // Packs one frame into three places, held, down and up: "hd-" is the frame of the press and
  // "--u" the frame of the release.
  std::string KeyFrame(Key k) {
    std::string s;
    s += TouchInput::GetKey(world(), k) ? 'h' : '-';
    s += TouchInput::GetKeyDown(world(), k) ? 'd' : '-';
    s += TouchInput::GetKeyUp(world(), k) ? 'u' : '-';
    return s;
  }
};

// Window 1920x1080: reference = window / 1.5.
TEST_F(TouchControls, ButtonPressesItsKeyExactlyLikeThePhysicalKey) {
  input().SetWindowSize(1920, 1080);
  Button("A", "", {1100, 40, 120, 120});
  // The middle of the button, (1100 + 60, 40 + 60), which is (1740, 150) in window pixels.
  const Vec2 inside = Vec2(1160, 100) * 1.5f;

  enum Action { kNone, kDown, kUp, kTap };
  const std::vector<Action> script = {kNone, kDown, kNone, kUp, kNone, kTap, kNone};
  std::vector<std::string> viaTouch, viaKeyboard;
  for (Action a : script) {
    // A tap sends down and up before the same Step. It must not get lost: that frame reads "hdu",
    // with the key held, pressed and released at once.
    if (a == kDown || a == kTap) input().TouchDown(0, inside);
    if (a == kUp || a == kTap) input().TouchUp(0);
    Step();
    viaTouch.push_back(KeyFrame(Key::A));
  }
  // The script ends with the finger lifted and an idle frame, so the keyboard run starts with the
  // key up.
  for (Action a : script) {
    if (a == kDown || a == kTap) input().PressKey(Key::A);
    if (a == kUp || a == kTap) input().ReleaseKey(Key::A);
    Step();
    viaKeyboard.push_back(KeyFrame(Key::A));
  }
  EXPECT_EQ(viaTouch, viaKeyboard);
  // Comparing the two runs alone would also pass if both were wrong in the same way.
  EXPECT_EQ(viaTouch, (std::vector<std::string>{"---", "hd-", "h--", "--u", "---", "hdu", "---"}));
}

TEST_F(TouchControls, ButtonHoldsItsContactWhenDraggedOutAndIgnoresPressesOutside) {
  TouchButton* b = Button("", "Fire2", {100, 100, 100, 100});
  input().TouchDown(0, {50, 50});  // outside
  Step();
  EXPECT_FALSE(TouchInput::GetButton(world(), "Fire2"));
  EXPECT_FALSE(b->pressed);
  input().TouchUp(0);
  Step();

  input().TouchDown(1, {150, 150});
  Step();
  EXPECT_TRUE(TouchInput::GetButtonDown(world(), "Fire2"));
  EXPECT_TRUE(b->pressed);
  // Finger 0 was lifted and its frame is over, so the first contact in the list is finger 1.
  EXPECT_TRUE(input().contacts()[0].claimed);
  input().TouchMove(1, {600, 600});  // dragged away: still held
  Step();
  EXPECT_TRUE(TouchInput::GetButton(world(), "Fire2"));
  input().TouchUp(1);
  Step();
  EXPECT_TRUE(TouchInput::GetButtonUp(world(), "Fire2"));
  EXPECT_FALSE(b->pressed);
}

TEST_F(TouchControls, MouseClickWorksTheButtonsToo) {
  Button("M", "", {0, 0, 100, 100});
  input().SetPointer({20, 20});
  input().PressPointer();
  Step();
  EXPECT_EQ(KeyFrame(Key::M), "hd-");
}

TEST_F(TouchControls, DisablingAHeldButtonLetsGo) {
  TouchButton* b = Button("E", "", {0, 0, 100, 100});
  input().TouchDown(0, {10, 10});
  Step();
  ASSERT_TRUE(TouchInput::GetKey(world(), Key::E));
  // The finger stays down; the release comes from switching the button off, and the game still
  // gets its up frame.
  b->gameObject().SetActive(false);
  Step();
  EXPECT_EQ(KeyFrame(Key::E), "--u");
  EXPECT_FALSE(b->pressed);
}

TEST_F(TouchControls, JoystickDragFromCentreGivesAxes) {
  input().SetWindowSize(1920, 1080);
  auto* stick = Make("Stick")->AddComponent<Joystick>();
  stick->rect = Vec4(100, 100, 200, 200);  // centre (200, 200) in reference units
  stick->radius = 100;
  GameObject* knob = Make("Knob", &stick->gameObject());
  UiRect* knobRect = knob->AddComponent<UiRect>();
  stick->knob = knob;
  auto windowAt = [](Vec2 reference) { return reference * 1.5f; };

  input().TouchDown(0, windowAt({200, 200}));
  Step();
  EXPECT_TRUE(stick->pressed);
  EXPECT_EQ(TouchInput::GetAxis(world(), "Horizontal"), 0.0f);

  struct Case {
    Vec2 reference;
    Vec2 axes;
  };
  // The axes are (point - centre) / radius, cut to length 1. (500, 200) gives 3, cut to 1; (300,
  // 300) gives (1, 1) of length 1.414, so each part becomes 0.7071.
  const Case cases[] = {
      {{250, 200}, {0.5f, 0}},                  // half way right
      {{200, 100}, {0, -1}},                    // full down
      {{500, 200}, {1, 0}},                     // past the rim: clamped
      {{300, 300}, {0.70711f, 0.70711f}},       // diagonal: on the unit circle
      {{150, 225}, {-0.5f, 0.25f}},
  };
  for (const Case& c : cases) {
    // One contact is moved throughout without lifting, so the stick keeps it even at (500, 200),
    // outside its rect.
    input().TouchMove(0, windowAt(c.reference));
    Step();
    EXPECT_NEAR(TouchInput::GetAxis(world(), "Horizontal"), c.axes.x, 1e-4f) << c.reference.x << "," << c.reference.y;
    EXPECT_NEAR(TouchInput::GetAxis(world(), "Vertical"), c.axes.y, 1e-4f);
    // The offset is the clamped axis times the radius of 100, so the knob stops at the rim.
    EXPECT_NEAR(stick->knobOffset.x, c.axes.x * 100, 1e-2f);  // raw reads the same: not smoothed
    EXPECT_NEAR(knobRect->anchoredPosition.y, c.axes.y * 100, 1e-2f) << "the knob picture follows";
    EXPECT_NEAR(TouchInput::GetAxisRaw(world(), "Horizontal"), c.axes.x, 1e-4f);
  }
  input().TouchUp(0);
  Step();
  EXPECT_EQ(TouchInput::GetAxis(world(), "Horizontal"), 0.0f);
  EXPECT_EQ(TouchInput::GetAxis(world(), "Vertical"), 0.0f);
  EXPECT_FALSE(stick->pressed);
  EXPECT_EQ(stick->knobOffset, Vec2(0, 0));
  EXPECT_EQ(knobRect->anchoredPosition, Vec2(0, 0)) << "and springs back";
}

TEST_F(TouchControls, StickAndButtonWorkWithTwoFingersAtOnce) {
  auto* stick = Make("Stick")->AddComponent<Joystick>();
  stick->rect = Vec4(0, 0, 200, 200);
  stick->radius = 100;
  stick->horizontalAxis = "Turn";
  Button("I", "", {1100, 0, 180, 180});

  input().TouchDown(0, {100, 100});
  input().TouchDown(1, {1200, 90});
  Step();
  input().TouchMove(0, {50, 100});
  Step();
  // The centre is (100, 100), so the finger at x = 50 gives (50 - 100) / 100 = -0.5.
  EXPECT_NEAR(TouchInput::GetAxis(world(), "Turn"), -0.5f, 1e-4f);
  EXPECT_TRUE(TouchInput::GetKey(world(), Key::I));
  EXPECT_EQ(TouchInput::GetAxis(world(), "Horizontal"), 0.0f);  // fed "Turn" only
}

TEST_F(TouchControls, UnknownKeyNameIsReportedAndPressesNothing) {
  Button("Banana", "", {0, 0, 100, 100});
  // The touch lands inside the button, so the missing key press below is due to the name.
  input().TouchDown(0, {10, 10});
  Step();
  EXPECT_TRUE(logs.Contains("Banana", LogLevel::Error));
  // The name does not fall back to its first letter.
  EXPECT_FALSE(TouchInput::GetKey(world(), Key::B));
}

TEST_F(TouchControls, CursorLockThroughTheFacade) {
  TouchInput::SetCursorLock(world(), true);
  EXPECT_TRUE(TouchInput::IsCursorLocked(world()));
  EXPECT_FALSE(input().cursor().visible);
  TouchInput::SetCursorLock(world(), false);
  EXPECT_FALSE(TouchInput::IsCursorLocked(world()));
  EXPECT_TRUE(input().cursor().visible);
}

}  // namespace
}  // namespace tf::touch
