// Waiting for the input an action should move to: the next key or mouse button for the keyboard
// slot, the next controller button (a virtual controller through SDL) for the controller slot;
// never the frame that began it, never a fixed input, never the other slot's devices; Escape ends
// the wait empty.

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "engine/input/binding_capture.h"
#include "tests/engine/input/input_fixture.h"
#include "tests/support/virtual_pad.h"

namespace tf {
namespace {

class Capture : public test::InputFixture {
 protected:
  // Runs one frame and polls, as the panel does each frame.
  BindingCapture::Outcome Frame() {
    Step();
    taken = {};
    return capture.Poll(input(), &taken);
  }
  // A tap: pressed in one frame (polled), let go in the next (polled).
  BindingCapture::Outcome Tap(const std::function<void()>& press, const std::function<void()>& release) {
    press();
    const BindingCapture::Outcome outcome = Frame();
    const InputSource pressed = taken;
    release();
    Frame();
    taken = pressed;
    return outcome;
  }
  BindingCapture::Outcome TapKey(Key k) {
    return Tap([&] { input().PressKey(k); }, [&] { input().ReleaseKey(k); });
  }

  BindingCapture capture;
  InputSource taken;
};

using O = BindingCapture::Outcome;

TEST_F(Capture, TheKeyboardSlotTakesTheNextKeyOrMouseButtonAfterItBegan) {
  struct Case {
    const char* what;
    std::function<void(InputSystem&)> press, release;
    InputSource expected;
  };
  const Case cases[] = {
      {"a key", [](InputSystem& in) { in.PressKey(Key::F); }, [](InputSystem& in) { in.ReleaseKey(Key::F); },
       InputSource::OfKey(Key::F)},
      {"the right mouse button", [](InputSystem& in) { in.PressPointer(1); }, [](InputSystem& in) { in.ReleasePointer(1); },
       InputSource::OfMouse(1)},
      {"the left mouse button", [](InputSystem& in) { in.PressPointer(0); }, [](InputSystem& in) { in.ReleasePointer(0); },
       InputSource::OfMouse(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWorld();
    capture.Begin(input(), BindingSlot::KeyboardMouse);
    EXPECT_TRUE(capture.waiting());
    EXPECT_EQ(Tap([&] { c.press(input()); }, [&] { c.release(input()); }), O::Captured);
    EXPECT_EQ(taken, c.expected);
    EXPECT_FALSE(capture.waiting());
    EXPECT_EQ(Frame(), O::Idle);
  }
}

TEST_F(Capture, TheFrameThatBeganItFixedInputsAndTheOtherDevicesArePassedOver) {
  input().PressKey(Key::G);
  Step();
  capture.Begin(input(), BindingSlot::KeyboardMouse);  // inside the frame G went down in
  EXPECT_EQ(capture.Poll(input(), &taken), O::Waiting) << "the press that began it is not taken";
  input().ReleaseKey(Key::G);
  EXPECT_EQ(Frame(), O::Waiting) << "a key let go is no press";
  EXPECT_EQ(TapKey(Key::F11), O::Waiting);
  EXPECT_EQ(TapKey(Key::Q), O::Waiting);
  EXPECT_EQ(Tap([&] { input().PressControllerButton(SDL_CONTROLLER_BUTTON_A); },
                [&] { input().ReleaseControllerButton(SDL_CONTROLLER_BUTTON_A); }),
            O::Waiting)
      << "a controller button is for the controller slot";
  EXPECT_EQ(Tap([&] { input().TouchDown(0, {10, 10}); }, [&] { input().TouchUp(0); }), O::Waiting)
      << "a finger is no mouse button";
  EXPECT_TRUE(capture.waiting());
  EXPECT_EQ(TapKey(Key::H), O::Captured);
  EXPECT_EQ(taken, InputSource::OfKey(Key::H));
}

TEST_F(Capture, EscapeEndsTheWaitEmptyInEitherSlot) {
  for (BindingSlot slot : {BindingSlot::KeyboardMouse, BindingSlot::Controller}) {
    capture.Begin(input(), slot);
    Step();
    EXPECT_EQ(TapKey(Key::Escape), O::Cancelled);
    EXPECT_EQ(taken.kind, InputSource::Kind::None);
    EXPECT_FALSE(capture.waiting());
    EXPECT_EQ(TapKey(Key::F), O::Idle);
  }
  capture.Begin(input(), BindingSlot::KeyboardMouse);
  capture.Stop();
  EXPECT_EQ(TapKey(Key::F), O::Idle);
}

class CaptureWithController : public Capture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pad.initialized()) << SDL_GetError();
    ASSERT_TRUE(pad.PlugIn()) << SDL_GetError();
    test::VirtualPad::Deliver(input());
  }
  BindingCapture::Outcome PadButton(SDL_GameControllerButton b, bool down) {
    EXPECT_TRUE(pad.SetButton(b, down)) << SDL_GetError();
    test::VirtualPad::Deliver(input());
    return Frame();
  }
  test::VirtualPad pad;
};

TEST_F(CaptureWithController, TheControllerSlotTakesTheNextControllerButton) {
  Frame();
  ASSERT_EQ(input().controllerCount(), 1);
  capture.Begin(input(), BindingSlot::Controller);
  EXPECT_EQ(TapKey(Key::F), O::Waiting) << "a key is for the keyboard slot";
  EXPECT_EQ(PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true), O::Captured);
  EXPECT_EQ(taken, InputSource::OfController(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
  EXPECT_EQ(PadButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false), O::Idle);
}

}  // namespace
}  // namespace tf
