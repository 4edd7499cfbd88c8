#pragma once
// The one table that maps devices onto what the game reads: physical keys, mouse buttons and
// controller buttons onto game key codes and named buttons, and keys, sticks, mouse motion and the
// wheel onto named axes. InputBindings::Desktop() is the default; a settings screen may replace it.

#include <string>
#include <vector>

#include "engine/input/key_code.h"

namespace tf {

/// One physical digital input.
struct InputSource {
  enum class Kind : uint8_t { None, Key, Mouse, Controller };
  Kind kind = Kind::None;
  int code = 0;  // Key value, mouse button (0 left, 1 right, 2 middle) or SDL controller button

  static InputSource OfKey(Key k) { return {Kind::Key, static_cast<int>(k)}; }
  static InputSource OfMouse(int button) { return {Kind::Mouse, button}; }
  static InputSource OfController(int sdlButton) { return {Kind::Controller, sdlButton}; }
  bool operator==(const InputSource&) const = default;
};

/// A physical input that also presses a game key code (physical keys always read as themselves).
struct KeyBinding {
  InputSource from;
  Key to = Key::None;
};

/// A physical input that presses a named button ("Fire1", "Fire2", "Jump").
struct ButtonBinding {
  InputSource from;
  std::string button;
};

/// What drives one contribution to a named axis.
enum class AxisSource : uint8_t {
  Buttons,         // negative/positive digital inputs, smoothed with gravity and sensitivity
  Stick,           // a controller axis (-1..1 after the dead zone) times `scale`
  StickRate,       // a controller axis times `scale` per second (look sticks feeding mouse axes)
  MouseX,          // mouse motion in pixels times `scale`
  MouseY,          // upward mouse motion in pixels times `scale`
  Wheel,           // wheel notches times `scale`
};

/// One contribution to a named axis. An axis with several: the smoothed or stick contributions
/// take the one farthest from 0, and motion contributions (mouse, wheel, look stick) add to it.
struct AxisBinding {
  std::string axis;
  AxisSource source = AxisSource::Buttons;
  InputSource negative;
  InputSource positive;
  int controllerAxis = -1;  // SDL_GameControllerAxis for Stick / StickRate
  float scale = 1;
  float sensitivity = 3;  // units per second towards the pressed direction
  float gravity = 3;      // units per second back to 0 when nothing is pressed
  bool snap = true;       // pressing the opposite direction jumps to 0 first
  float deadZone = 0.19f;

  static AxisBinding Keys(std::string axis, Key negative, Key positive);
  static AxisBinding Motion(std::string axis, AxisSource source, float scale);
  static AxisBinding ControllerStick(std::string axis, int sdlAxis, float scale, bool perSecond);
};

struct InputBindings {
  std::vector<KeyBinding> keys;
  std::vector<ButtonBinding> buttons;
  std::vector<AxisBinding> axes;

  /// Keyboard, mouse and game controller defaults.
  static InputBindings Desktop();
};

}  // namespace tf
