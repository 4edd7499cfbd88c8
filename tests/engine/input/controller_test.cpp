// Game controllers through SDL itself: a virtual controller plugged in, pressed, shaken and pulled
// out reaches the game as a real one would, and a player's own layout file adds its controllers.

#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>

#include "engine/core/log.h"
#include "tests/engine/input/input_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_pad.h"

namespace tf {
namespace {

struct RumbleSeen {
  int calls = 0;
  Uint16 low = 0, high = 0;
};

int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high) {
  auto* seen = static_cast<RumbleSeen*>(userdata);
  ++seen->calls;
  seen->low = low;
  seen->high = high;
  return 0;
}

class Controllers : public test::InputFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(pad.initialized()) << SDL_GetError(); }
  // Hands SDL's pending events to the input system, as the window loop does, then runs a frame.
  void Pump() {
    test::VirtualPad::Deliver(input());
    Step();
  }
  void PlugIn() {
    ASSERT_TRUE(pad.PlugIn(RecordRumble, &rumble)) << SDL_GetError();
    Pump();
  }
  void SetButton(SDL_GameControllerButton b, bool down) {
    ASSERT_TRUE(pad.SetButton(b, down)) << SDL_GetError();
    Pump();
  }

  RumbleSeen rumble;
  log::Capture logs;
  test::VirtualPad pad;
};

TEST_F(Controllers, APluggedInControllerPlaysAndLetsGoWhenPulledOut) {
  PlugIn();
  EXPECT_EQ(input().controllerCount(), 1);
  EXPECT_TRUE(logs.Contains("game controller connected: Test Pad"));

  SetButton(SDL_CONTROLLER_BUTTON_X, true);  // the attack
  EXPECT_TRUE(input().GetKey(Key::A));
  EXPECT_EQ(input().lastDevice(), InputDevice::Controller);

  ASSERT_TRUE(pad.PullOut()) << SDL_GetError();
  Pump();
  EXPECT_EQ(input().controllerCount(), 0);
  EXPECT_FALSE(input().GetKey(Key::A)) << "what the lost controller held lets go";
  EXPECT_TRUE(logs.Contains("game controller disconnected"));
}

TEST_F(Controllers, RumbleReachesTheControllerOnlyWhileThePlayerUsesIt) {
  PlugIn();
  input().PressKey(Key::W);  // playing on the keyboard
  Step();
  EXPECT_FALSE(input().Rumble(0.5f, 0.2f));
  EXPECT_EQ(rumble.calls, 0);

  SetButton(SDL_CONTROLLER_BUTTON_A, true);
  SetButton(SDL_CONTROLLER_BUTTON_A, false);
  ASSERT_EQ(input().lastDevice(), InputDevice::Controller);
  EXPECT_TRUE(input().Rumble(0.5f, 0.2f));
  SDL_JoystickUpdate();
  EXPECT_EQ(rumble.calls, 1);
  EXPECT_NEAR(rumble.low, 32767, 2);
  EXPECT_EQ(rumble.high, rumble.low);
}

TEST_F(Controllers, APlayersLayoutFileAddsItsControllers) {
  test::TempDir dir;
  EXPECT_EQ(InputSystem::AddControllerMappings(dir / "gamecontrollerdb.txt"), 0) << "no file, nothing added";
  std::ofstream(dir / "gamecontrollerdb.txt")
      << "# a player's own pad\n"
         "03000000aaaa0000bbbb000000000000,Home-made Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,\n";
  EXPECT_EQ(InputSystem::AddControllerMappings(dir / "gamecontrollerdb.txt"), 1);
  char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString("03000000aaaa0000bbbb000000000000"));
  ASSERT_NE(mapping, nullptr);
  EXPECT_NE(std::string(mapping).find("Home-made Pad"), std::string::npos);
  SDL_free(mapping);
}

}  // namespace
}  // namespace tf
