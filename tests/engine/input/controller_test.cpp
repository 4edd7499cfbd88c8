// Game controllers through SDL itself: a virtual controller plugged in, pressed, shaken and pulled
// out reaches the game as a real one would, and a player's own layout file adds its controllers.

#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>

#include "engine/core/log.h"
#include "tests/engine/input/input_fixture.h"
#include "tests/support/temp_dir.h"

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
  void SetUp() override {
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");  // only the virtual device, whatever the machine has
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    if (joystick_) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  // Hands SDL's pending events to the input system, as the window loop does, then runs a frame.
  void Pump() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) input().HandleEvent(e);
    Step();
  }
  void PlugIn() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    desc.userdata = &rumble;
    desc.Rumble = RecordRumble;
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index_, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    Pump();
  }
  void SetButton(SDL_GameControllerButton b, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0), 0) << SDL_GetError();
    Pump();
  }

  RumbleSeen rumble;
  log::Capture logs;
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(Controllers, APluggedInControllerPlaysAndLetsGoWhenPulledOut) {
  PlugIn();
  EXPECT_EQ(input().controllerCount(), 1);
  EXPECT_TRUE(logs.Contains("game controller connected: Test Pad"));

  SetButton(SDL_CONTROLLER_BUTTON_X, true);  // the attack
  EXPECT_TRUE(input().GetKey(Key::A));
  EXPECT_EQ(input().lastDevice(), InputDevice::Controller);

  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(index_), 0) << SDL_GetError();
  index_ = -1;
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
