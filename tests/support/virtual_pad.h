#pragma once
// A game controller as SDL delivers one, for tests: a virtual device plugged in and pulled out and
// its buttons pressed, with SDL's pending events handed to an input system as the window loop
// does. Only virtual devices are seen, whatever the machine has plugged in.

#include <SDL.h>

#include "engine/input/input_system.h"

namespace tf::test {

class VirtualPad {
 public:
  using RumbleFn = int(SDLCALL*)(void* userdata, Uint16 low, Uint16 high);

  VirtualPad() {
    SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    initialized_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  ~VirtualPad() {
    PullOut();
    if (initialized_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  /// Whether SDL's game-controller subsystem started (SDL_GetError says why not).
  bool initialized() const { return initialized_; }

  /// Plugs in a controller called "Test Pad" with every standard axis and button; `rumble`, when
  /// given, receives its rumble requests with `userdata`. False (see SDL_GetError) when SDL refused.
  bool PlugIn(RumbleFn rumble = nullptr, void* userdata = nullptr) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    desc.userdata = userdata;
    desc.Rumble = rumble;
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ < 0) return false;
    joystick_ = SDL_JoystickOpen(index_);
    return joystick_ != nullptr;
  }
  /// Pulls the controller out (nothing when none is plugged in). False when SDL refused.
  bool PullOut() {
    if (joystick_) SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    const bool detached = index_ < 0 || SDL_JoystickDetachVirtual(index_) == 0;
    index_ = -1;
    return detached;
  }
  /// Presses or releases one button. False (see SDL_GetError) when SDL refused.
  bool SetButton(SDL_GameControllerButton button, bool down) {
    return joystick_ && SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0) == 0;
  }

  /// Hands SDL's pending events to `input`, as the window loop does.
  static void Deliver(InputSystem& input) {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) input.HandleEvent(e);
  }

 private:
  bool initialized_ = false;
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace tf::test
