// SDL events into the input system. SDL reports pixels from the top-left corner and touches as
// fractions of the window; the input system keeps window pixels from the bottom-left corner.

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input_recording.h"
#include "engine/input/input_system.h"

namespace tf {
namespace {

// SDL counts the middle button as 2 and the right as 3, so subtracting one would swap them. Side
// buttons give -1 and are dropped.
int MouseButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

// In a window 720 pixels high, SDL's y of 700 becomes 20. The result depends on windowSize_ being
// current.
Vec2 InputSystem::FromSdlPixels(int x, int y) const {
  return Vec2(static_cast<float>(x), windowSize_.y - static_cast<float>(y));
}

void InputSystem::SetWindowSize(int width, int height) {
  // A zero size would collapse finger positions to 0 and spoil the vertical flip, so the last good
  // size is kept.
  if (width <= 0 || height <= 0) {
    log::Warning("input: ignoring a window size of " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  const Vec2 size(static_cast<float>(width), static_cast<float>(height));
  if (size == windowSize_) return;  // the window loop hands it over every frame
  Record({InputEventKind::WindowSize, 0, false, size});
  windowSize_ = size;
}

// Maps SDL's arbitrary finger ids to small slot numbers. A slot whose finger is no longer live
// does not match, so a reused id starts in a free slot. The slot is not marked in use here; the
// caller follows with TouchDown.
int InputSystem::FingerSlotFor(long long sdlId, bool allocate) {
  for (int i = 0; i < kMaxFingers; ++i)
    if (fingers_[i].inUse && fingers_[i].sdlId == sdlId && fingers_[i].state.live) return i;
  if (!allocate) return -1;
  for (int i = 0; i < kMaxFingers; ++i)
    if (!fingers_[i].inUse) {
      fingers_[i].sdlId = sdlId;
      return i;
    }
  return -1;  // more fingers than we track: ignored
}

// Device events end in the same InputSystem calls that ApplyInputEvent makes during a replay, so
// converted values, not SDL's own, are what a replay feeds in.
void InputSystem::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Key repeats are dropped so that a held key is one press; repeated characters still arrive
      // as text input.
      if (e.key.repeat) break;
      Key k = KeyFromSdl(e.key.keysym.sym);
      if (k == Key::None) break;
      if (e.type == SDL_KEYDOWN) PressKey(k);
      else ReleaseKey(k);
      break;
    }
    case SDL_TEXTINPUT:
      TypeText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come through their own events
      SetPointer(FromSdlPixels(e.motion.x, e.motion.y));
      MoveMouse(Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = MouseButtonIndex(e.button.button);
      if (b < 0) break;
      // The pointer moves first, so the press or release happens at the click's own position even
      // if no motion event came before it.
      SetPointer(FromSdlPixels(e.button.x, e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) PressPointer(b);
      else ReleasePointer(b);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float y = e.wheel.preciseY;
      // SDL negates the amount when the system scrolls in the flipped direction; this turns it
      // back.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      Scroll(y);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // In a 1280x720 window, the fractions (0.25, 0.75) become (320, 180).
      Vec2 p(e.tfinger.x * windowSize_.x, (1.0f - e.tfinger.y) * windowSize_.y);
      // Only a finger going down may claim a slot; a move or lift of an untracked finger gives -1
      // and is ignored.
      int slot = FingerSlotFor(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
      if (slot < 0) break;
      if (e.type == SDL_FINGERDOWN) TouchDown(slot, p);
      else if (e.type == SDL_FINGERMOTION) TouchMove(slot, p);
      else {
        // The lift event carries the last position, so the touch moves there before it ends.
        TouchMove(slot, p);
        TouchUp(slot);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) break;
      // In the added event "which" is a device index, but in the removed event it is an instance
      // id; the id is therefore read from the opened pad and stored.
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      if (!pad) {
        log::Warning(std::string("input: cannot open game controller: ") + SDL_GetError());
        break;
      }
      int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      bool known = std::any_of(controllers_.begin(), controllers_.end(), [&](const Controller& c) { return c.instanceId == id; });
      if (known) {
        // SDL counts opens of one device, so this only gives back the extra one and the stored
        // handle stays open.
        SDL_GameControllerClose(pad);  // the same device reported twice (present at start-up)
        break;
      }
      controllers_.push_back({id, pad});
      const char* name = SDL_GameControllerName(pad);
      log::Info(std::string("input: game controller connected: ") + (name ? name : "unnamed"));
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = std::find_if(controllers_.begin(), controllers_.end(),
                             [&](const Controller& c) { return c.instanceId == e.cdevice.which; });
      if (it == controllers_.end()) break;
      SDL_GameControllerClose(it->handle);
      controllers_.erase(it);
      // Whatever the lost pad held lets go.
      ReleaseControllerInputs();
      log::Info("input: game controller disconnected");
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      // SDL's range is -32768 to 32767, so the far negative end comes out at about -1.00003. The
      // pad's id is not passed on: several pads drive the same axes.
      SetControllerAxis(e.caxis.axis, static_cast<float>(e.caxis.value) / 32767.0f);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      PressControllerButton(e.cbutton.button);
      break;
    case SDL_CONTROLLERBUTTONUP:
      ReleaseControllerButton(e.cbutton.button);
      break;
    case SDL_WINDOWEVENT:
      // After focus is lost, the releases may go to another window, so whatever is held is let go
      // at once.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetWindowSize(e.window.data1, e.window.data2);
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
      break;
    default: break;
  }
}

// Returns the number of layouts added, 0 without a log line when there is no such file, and -1
// when SDL cannot read it. The error_code form keeps the file check from throwing.
int InputSystem::AddControllerMappings(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return 0;
  const int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
  if (added < 0) log::Warning("input: cannot read the controller layouts in " + file.string() + ": " + SDL_GetError());
  else log::Info("input: " + std::to_string(added) + " controller layout(s) from " + file.string());
  return added;
}

bool InputSystem::Rumble(float strength, float seconds) {
  if (lastDevice_ != InputDevice::Controller || controllers_.empty()) return false;
  // A strength of 0.5 gives 32767, and 10 seconds are cut to 5000 ms; clamping first keeps the
  // conversions within range.
  const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
  const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0f, 5.0f) * 1000.0f);
  // In the loop the rumble call stands left of "|| taken", so one pad's success does not skip the
  // pads after it.
  bool taken = false;
  for (const Controller& c : controllers_)
    taken = SDL_GameControllerRumble(c.handle, level, level, ms) == 0 || taken;
  return taken;
}

}  // namespace tf
