/*
 * Checks the per-frame state that the input system reports for keys, named buttons, mouse buttons
 * and typed text. Input is entered between frames and read after Step, which turns it into held,
 * down and up flags. Physical keys, virtual keys, SDL events and controller buttons are expected
 * to feed the same state and give the same edges. The last test needs no world and checks the key
 * name and SDL code conversions.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/input/input_fixture.h"

namespace tf {
namespace {

// What happens before a frame in a scripted run.
enum Action { kNone, kPress, kRelease, kTap };

// The helpers reduce a frame to three characters, so a whole run can be compared as a list of
// strings and a failure shows the frame that differs.
class KeysAndButtons : public test::InputFixture {
 protected:
  // "h" held, "d" down, "u" up: one letter each, "-" when not.
  std::string KeyFrame(Key k) {
    std::string s;
    s += input().GetKey(k) ? 'h' : '-';
    s += input().GetKeyDown(k) ? 'd' : '-';
    s += input().GetKeyUp(k) ? 'u' : '-';
    return s;
  }
  std::string ButtonFrame(const char* b) {
    std::string s;
    s += input().GetButton(b) ? 'h' : '-';
    s += input().GetButtonDown(b) ? 'd' : '-';
    s += input().GetButtonUp(b) ? 'u' : '-';
    return s;
  }
  // Runs a script of {action before the frame} and records the key after each frame.
  template <class PressFn, class ReleaseFn>
  std::vector<std::string> Run(const std::vector<Action>& script, Key k, PressFn press, ReleaseFn release) {
    std::vector<std::string> out;
    for (Action a : script) {
      // A tap passes through both conditions, press first and release second, before a single
      // Step. Reversing them would leave the key held after a tap.
      if (a == kPress || a == kTap) press();
      if (a == kRelease || a == kTap) release();
      Step();
      out.push_back(KeyFrame(k));
    }
    return out;
  }
};

const std::vector<Action> kScript = {kNone, kPress, kNone, kNone, kRelease, kNone, kTap, kNone, kPress, kRelease};
// Lines up with kScript entry by entry. The seventh step is a tap and reads "hdu": a key pressed
// and released between two frames still counts as held for one frame, so a quick tap is not lost.
// The next frame is back to "---".
const std::vector<std::string> kExpected = {"---", "hd-", "h--", "h--", "--u", "---", "hdu", "---", "hd-", "--u"};

TEST_F(KeysAndButtons, PhysicalKeyEdgesLastExactlyOneFrame) {
  EXPECT_EQ(Run(kScript, Key::R, [&] { input().PressKey(Key::R); }, [&] { input().ReleaseKey(Key::R); }), kExpected);
}

TEST_F(KeysAndButtons, VirtualKeyReadsExactlyLikeThePhysicalKey) {
  // Runs the same script against the same expected list as the physical key, so a difference in
  // timing between the two paths would show.
  EXPECT_EQ(Run(kScript, Key::U, [&] { input().SetVirtualKey(Key::U, true); },
                [&] { input().SetVirtualKey(Key::U, false); }),
            kExpected);
}

TEST_F(KeysAndButtons, SdlKeyEventsFeedTheSameStateAndRepeatsAreIgnored) {
  // The event is zeroed first, so fields that the test does not set hold no stray values.
  auto key = [&](Uint32 type, SDL_Keycode sym, Uint8 repeat) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    input().HandleEvent(e);
  };
  key(SDL_KEYDOWN, SDLK_1, 0);
  key(SDL_KEYDOWN, SDLK_ESCAPE, 0);
  Step();
  EXPECT_EQ(KeyFrame(Key::Alpha1), "hd-");
  EXPECT_EQ(KeyFrame(Key::Escape), "hd-");
  key(SDL_KEYDOWN, SDLK_1, 1);  // auto-repeat: no second down
  Step();
  EXPECT_EQ(KeyFrame(Key::Alpha1), "h--");
  key(SDL_KEYUP, SDLK_1, 0);
  Step();
  EXPECT_EQ(KeyFrame(Key::Alpha1), "--u");
}

// Held is the union of the sources, and edges come from that union. The second press gives no
// down, and the first release gives no up while the other source still holds the key.
TEST_F(KeysAndButtons, TwoSourcesOfOneKeyGiveOneDownAndOneUp) {
  input().PressKey(Key::A);
  Step();
  EXPECT_EQ(KeyFrame(Key::A), "hd-");
  input().PressControllerButton(SDL_CONTROLLER_BUTTON_X);  // bound to A
  Step();
  EXPECT_EQ(KeyFrame(Key::A), "h--");
  input().ReleaseKey(Key::A);
  Step();
  EXPECT_EQ(KeyFrame(Key::A), "h--");  // the pad still holds it
  input().ReleaseControllerButton(SDL_CONTROLLER_BUTTON_X);
  Step();
  EXPECT_EQ(KeyFrame(Key::A), "--u");
}

TEST_F(KeysAndButtons, NamedButtonsFromKeysMouseAndVirtualLayer) {
  input().PressPointer(1);  // right mouse button: Fire2
  Step();
  EXPECT_EQ(ButtonFrame("Fire2"), "hd-");
  EXPECT_EQ(ButtonFrame("Fire1"), "---");
  input().ReleasePointer(1);
  Step();
  EXPECT_EQ(ButtonFrame("Fire2"), "--u");

  input().PressKey(Key::J);
  Step();
  EXPECT_EQ(ButtonFrame("Jump"), "hd-");
  input().ReleaseKey(Key::J);

  // J was released just above without a step, so the next frame carries both changes: Jump's up
  // edge and Fire2's down edge.
  input().SetVirtualButton("Fire2", true);
  Step();
  EXPECT_EQ(ButtonFrame("Fire2"), "hd-");
  EXPECT_EQ(ButtonFrame("Jump"), "--u");
}

TEST_F(KeysAndButtons, UnknownButtonReadsIdleWithOneWarning) {
  // Three reads of the same unknown name must log once, or code that polls a misspelt button would
  // flood the log.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(input().GetButtonDown("Fire9"));
  EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
}

// A window without focus does not get the key-up events, so held input would stick. Losing focus
// must also give normal up edges, not just clear the state silently.
TEST_F(KeysAndButtons, FocusLossLetsGoOfEverything) {
  input().PressKey(Key::W);
  input().PressPointer(0);
  Step();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  input().HandleEvent(e);
  Step();
  EXPECT_EQ(KeyFrame(Key::W), "--u");
  EXPECT_TRUE(input().GetMouseButtonUp(0));
}

TEST_F(KeysAndButtons, TypedTextReadsForExactlyTheNextFrame) {
  EXPECT_EQ(input().typedText(), "");
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event's text is a fixed-size array; snprintf stays within it and terminates the string.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "Fi");
  input().HandleEvent(e);
  input().TypeText("nn \xC3\xA9");  // SDL delivers a frame's text in pieces; they join in order
  input().PressKey(Key::Backspace);   // Backspace is a key, never text
  Step();
  EXPECT_EQ(input().typedText(), "Finn \xC3\xA9");
  EXPECT_TRUE(input().GetKeyDown(Key::Backspace));
  Step();
  EXPECT_EQ(input().typedText(), "");
}

TEST_F(KeysAndButtons, TypedTextBeyondTheFrameCapKeepsWholeCharacters) {
  // Leaves exactly one byte free under the cap. The two-byte character does not fit, and the "z"
  // after it is dropped too although it would fit, so the text ends at the first character that
  // has no room.
  const std::string filler(InputSystem::kMaxTypedBytes - 1, 'x');
  input().TypeText(filler);
  input().TypeText("\xC3\xA9z");  // a two-byte character that does not fit: dropped, not halved
  Step();
  EXPECT_EQ(input().typedText(), filler);
  input().TypeText("ok");
  Step();
  EXPECT_EQ(input().typedText(), "ok");  // the cap is per frame
}

TEST(KeyNames, RoundTripAndAliases) {
  const std::pair<const char*, Key> cases[] = {{"A", Key::A},          {"a", Key::A},
                                               {"1", Key::Alpha1},     {"Alpha3", Key::Alpha3},
                                               {"Escape", Key::Escape}, {"f11", Key::F11},
                                               {"LeftArrow", Key::LeftArrow}, {"Nope", Key::None}};
  for (auto [name, key] : cases) EXPECT_EQ(KeyFromName(name), key) << name;
  // Goes from key to name and back. The other direction is no round trip, because several names
  // such as "A" and "a" lead to one key.
  for (Key k : {Key::A, Key::Alpha2, Key::Space, Key::F12, Key::KeypadEnter, Key::RightAlt})
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  EXPECT_EQ(static_cast<int>(Key::A), 97);  // the codes the game names: A 97, U 117, I 105, E 101
  EXPECT_EQ(static_cast<int>(Key::U), 117);
  EXPECT_EQ(KeyFromSdl(SDLK_F1), Key::F1);
  EXPECT_EQ(KeyFromSdl(SDLK_KP_0), Key::Keypad0);
  // SDL reports Android's back button with this code, so it acts as Escape.
  EXPECT_EQ(KeyFromSdl(SDLK_AC_BACK), Key::Escape);
}

}  // namespace
}  // namespace tf
