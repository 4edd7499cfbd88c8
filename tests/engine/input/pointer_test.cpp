/*
 * Checks how mouse and finger events become pointer contacts, mouse button state and a pointer
 * position. SDL coordinates start at the top left and the input system's at the bottom left, so
 * the window size must be set before events are sent. A contact stays listed through the frame in
 * which it is released and is gone the frame after. Claims last for one frame, and the cursor
 * settings are kept even without a window.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/engine/input/input_fixture.h"

namespace tf {
namespace {

class Pointer : public test::InputFixture {
 protected:
  void Send(SDL_Event e) { input().HandleEvent(e); }
  // Takes x and y in window pixels, with y counted down from the top as SDL does.
  static SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, not in pixels.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
};

TEST_F(Pointer, SdlMousePixelsTurnIntoBottomLeftOrigin) {
  input().SetWindowSize(800, 600);
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 150));
  Step();
  // The y is flipped against the window height: 600 - 150 = 450.
  EXPECT_EQ(input().mousePosition(), Vec2(100, 450));
  const PointerContact& p = input().pointer();
  EXPECT_TRUE(p.pressed);
  EXPECT_TRUE(p.held);
  EXPECT_EQ(p.id, -1);
  ASSERT_EQ(input().contacts().size(), 1u);

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 130;
  move.motion.y = 110;
  Send(move);
  Step();
  // The new y is 600 - 110 = 490, so the pointer moved by 130 - 100 = 30 and 490 - 450 = 40.
  // Moving up on the screen gives a positive y.
  EXPECT_EQ(input().pointer().delta, Vec2(30, 40));
  EXPECT_FALSE(input().pointer().pressed);

  Send(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 110));
  Step();
  EXPECT_TRUE(input().pointer().released);
  EXPECT_FALSE(input().pointer().held);
  ASSERT_EQ(input().contacts().size(), 1u);  // the release is still reported
  Step();
  EXPECT_TRUE(input().contacts().empty());
}

TEST_F(Pointer, FirstFingerActsAsLeftButtonAndLaterFingersDoNot) {
  input().SetWindowSize(1000, 500);
  Send(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.2f));
  Step();
  EXPECT_TRUE(input().GetMouseButtonDown(0));
  // The fractions scale to the window and y is then flipped: 0.25 * 1000 = 250 and 500 - 0.2 * 500
  // = 400.
  EXPECT_EQ(input().mousePosition(), Vec2(250, 400));
  EXPECT_EQ(input().pointer().id, 0);

  Send(Finger(SDL_FINGERDOWN, 78, 0.75f, 0.5f));
  Send(Finger(SDL_FINGERMOTION, 77, 0.3f, 0.2f));
  Step();
  EXPECT_TRUE(input().GetMouseButton(0));
  EXPECT_FALSE(input().GetMouseButtonDown(0));
  EXPECT_EQ(input().mousePosition(), Vec2(300, 400));  // still the first finger
  EXPECT_EQ(input().contacts().size(), 2u);

  // The second finger is still down but does not inherit the button, so mouse button 0 goes up
  // here and stays up.
  Send(Finger(SDL_FINGERUP, 77, 0.3f, 0.2f));
  Step();
  EXPECT_TRUE(input().GetMouseButtonUp(0));
  Send(Finger(SDL_FINGERUP, 78, 0.75f, 0.5f));
  Step();
  EXPECT_FALSE(input().GetMouseButton(0));
  EXPECT_FALSE(input().GetMouseButtonDown(0));  // the second finger never pressed the button
  ASSERT_EQ(input().contacts().size(), 1u);
  // Contacts get small ids of their own in place of SDL's: finger 77 was 0 and finger 78 is 1.
  EXPECT_EQ(input().contacts()[0].id, 1);
  EXPECT_TRUE(input().contacts()[0].released);
  Step();
  EXPECT_TRUE(input().contacts().empty());
}

TEST_F(Pointer, MouseEventsSynthesisedFromTouchAreIgnored) {
  SDL_Event e = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
  e.button.which = SDL_TOUCH_MOUSEID;
  Send(e);
  Step();
  EXPECT_FALSE(input().GetMouseButton(0));
}

TEST_F(Pointer, InjectedPointerAndClaims) {
  input().SetPointer(Vec2(40, 60));
  input().PressPointer();
  Step();
  ASSERT_EQ(input().contacts().size(), 1u);
  // Claimed after the step, and visible at once both in the contact list and on the pointer.
  input().ClaimContact(-1);
  EXPECT_TRUE(input().contacts()[0].claimed);
  EXPECT_TRUE(input().pointer().claimed);
  Step();
  // The button is still held, so the contact is still listed and only its claim has been dropped.
  EXPECT_FALSE(input().contacts()[0].claimed);  // claims last one frame
}

TEST_F(Pointer, CursorLockIsKeptAsStateHeadless) {
  EXPECT_EQ(input().cursor().lockMode, CursorLockMode::None);
  input().SetCursorLock(CursorLockMode::Locked);
  input().SetCursorVisible(false);
  input().ApplyCursorTo(nullptr);  // no window: nothing to apply, no crash
  EXPECT_EQ(input().cursor().lockMode, CursorLockMode::Locked);
  EXPECT_FALSE(input().cursor().visible);
}

}  // namespace
}  // namespace tf
