/*
 * Checks which device the input system reports as the last one used. Presses, pointer motion, the
 * wheel, touches and a firmly pushed stick switch the device at the next Step, and the latest use
 * before the frame wins. Releases, small stick drift, virtual input and mouse events that SDL
 * derives from touches must leave it alone.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/input/input_fixture.h"

namespace tf {
namespace {

class LastDevice : public test::InputFixture {};

TEST_F(LastDevice, KeyboardAndMouseUntilAnythingElseIsUsed) {
  Step();
  EXPECT_EQ(input().lastDevice(), InputDevice::KeyboardMouse);
}

// Each input starts from a different device, so a case that does not switch shows.
TEST_F(LastDevice, EachInputNamesItsDevice) {
  // For a row that must not switch, expected equals before. For the others the two differ, so a
  // missed switch cannot pass unnoticed.
  struct Case {
    std::string what;
    InputDevice before;
    std::function<void(InputSystem&)> act;
    InputDevice expected;
  };
  // Touches and lets go at once, so the helper can set up a starting device without leaving a
  // contact down. The controller helper below works the same way.
  const auto touch = [](InputSystem& in) {
    in.TouchDown(0, {10, 10});
    in.TouchUp(0);
  };
  const auto pad = [](InputSystem& in) {
    in.PressControllerButton(SDL_CONTROLLER_BUTTON_A);
    in.ReleaseControllerButton(SDL_CONTROLLER_BUTTON_A);
  };
  // The two stick rows sit on either side of the threshold: -0.8 counts as use, while 0.1 is
  // treated as a stick at rest. The virtual rows start from a touch and from a controller, and
  // keep what they started with.
  const Case cases[] = {
      {"key", InputDevice::Touch, [](InputSystem& in) { in.PressKey(Key::W); }, InputDevice::KeyboardMouse},
      {"mouse button", InputDevice::Controller, [](InputSystem& in) { in.PressPointer(1); }, InputDevice::KeyboardMouse},
      {"mouse motion", InputDevice::Touch, [](InputSystem& in) { in.MoveMouse({3, 0}); }, InputDevice::KeyboardMouse},
      {"pointer moved", InputDevice::Touch, [](InputSystem& in) { in.SetPointer({300, 200}); }, InputDevice::KeyboardMouse},
      {"wheel", InputDevice::Controller, [](InputSystem& in) { in.Scroll(1); }, InputDevice::KeyboardMouse},
      {"finger", InputDevice::KeyboardMouse, touch, InputDevice::Touch},
      {"pad button", InputDevice::Touch, pad, InputDevice::Controller},
      {"stick pushed", InputDevice::KeyboardMouse,
       [](InputSystem& in) { in.SetControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, -0.8f); }, InputDevice::Controller},
      {"stick drifting at rest", InputDevice::KeyboardMouse,
       [](InputSystem& in) { in.SetControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f); }, InputDevice::KeyboardMouse},
      {"virtual key (on-screen control or bot)", InputDevice::Touch,
       [](InputSystem& in) { in.SetVirtualKey(Key::A, true); }, InputDevice::Touch},
      {"virtual key while on a pad", InputDevice::Controller,
       [](InputSystem& in) { in.SetVirtualButton("Fire2", true); }, InputDevice::Controller},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes what the previous row may have left held, pushed or set. This comes before the
    // starting device is used, so that device is the latest one when the frame runs.
    input().ReleaseAll();
    input().SetControllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    input().SetVirtualKey(Key::A, false);
    input().SetVirtualButton("Fire2", false);
    switch (c.before) {
      case InputDevice::KeyboardMouse: input().PressKey(Key::Q); input().ReleaseKey(Key::Q); break;
      case InputDevice::Touch: touch(input()); break;
      case InputDevice::Controller: pad(input()); break;
    }
    Step();
    // Stops the test if the starting device was not taken up; the check after the action would
    // mean nothing without it.
    ASSERT_EQ(input().lastDevice(), c.before);
    c.act(input());
    Step();
    EXPECT_EQ(input().lastDevice(), c.expected);
  }
}

TEST_F(LastDevice, LatestEventBeforeTheFrameWinsAndHoldsUntilAnotherDevice) {
  // Both inputs fall before the same frame, and the touch comes second, so it decides.
  input().PressKey(Key::W);
  input().TouchDown(0, {50, 50});
  Step();
  EXPECT_EQ(input().lastDevice(), InputDevice::Touch);
  // Holding the finger and letting go of the key changes nothing; releases are no new use.
  input().ReleaseKey(Key::W);
  Step();
  Step();
  EXPECT_EQ(input().lastDevice(), InputDevice::Touch);
  input().TouchUp(0);
  // The finger's release and the button press share a frame; only the press counts as use.
  input().PressControllerButton(SDL_CONTROLLER_BUTTON_B);
  Step();
  EXPECT_EQ(input().lastDevice(), InputDevice::Controller);
}

TEST_F(LastDevice, SdlFingerEventsCountAsTouchAndTheirMouseEchoesAreIgnored) {
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.5f;
  input().HandleEvent(finger);
  SDL_Event echo{};
  echo.type = SDL_MOUSEBUTTONDOWN;
  // Marks the event as one that SDL made from a touch. It arrives after the finger event, so if it
  // were counted it would turn the device back to keyboard and mouse.
  echo.button.which = SDL_TOUCH_MOUSEID;
  echo.button.button = SDL_BUTTON_LEFT;
  input().HandleEvent(echo);
  Step();
  EXPECT_EQ(input().lastDevice(), InputDevice::Touch);
}

}  // namespace
}  // namespace tf
