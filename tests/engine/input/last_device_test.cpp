// The device a person last used: keys and the mouse, a finger, or a game controller. What the
// virtual layer feeds (on-screen controls, bots) is no device of the person's.

#include <gtest/gtest.h>

#include "tests/engine/input/input_fixture.h"

namespace tf::test {
namespace {

class LastDevice : public InputFixture {};

TEST_F(LastDevice, FollowsTheLatestRealInput) {
  EXPECT_EQ(input().lastDevice(), InputDevice::KeyboardMouse) << "until anything else is used";
  struct Case {
    const char* what;
    void (*use)(InputSystem&);
    InputDevice after;
  };
  const Case cases[] = {
      {"a finger", [](InputSystem& in) { in.TouchDown(0, Vec2(10, 10)); in.TouchUp(0); }, InputDevice::Touch},
      {"a virtual key", [](InputSystem& in) { in.SetVirtualKey(Key::A, true); in.SetVirtualKey(Key::A, false); },
       InputDevice::Touch},
      {"a key", [](InputSystem& in) { in.PressKey(Key::W); in.ReleaseKey(Key::W); }, InputDevice::KeyboardMouse},
      {"a controller button", [](InputSystem& in) { in.PressControllerButton(0); in.ReleaseControllerButton(0); },
       InputDevice::Controller},
      {"a mouse button", [](InputSystem& in) { in.PressPointer(1); in.ReleasePointer(1); }, InputDevice::KeyboardMouse},
      {"a stick at rest", [](InputSystem& in) { in.SetControllerAxis(0, 0.2f); }, InputDevice::KeyboardMouse},
      {"a stick pushed", [](InputSystem& in) { in.SetControllerAxis(0, -0.9f); }, InputDevice::Controller},
      {"mouse motion", [](InputSystem& in) { in.MoveMouse(Vec2(3, 0)); }, InputDevice::KeyboardMouse},
      {"no mouse motion", [](InputSystem& in) { in.TouchDown(1, Vec2(5, 5)); in.TouchUp(1); in.MoveMouse(Vec2(0, 0)); },
       InputDevice::Touch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.use(input());
    Step(1);
    EXPECT_EQ(input().lastDevice(), c.after);
  }
}

}  // namespace
}  // namespace tf::test
