#pragma once
// The one table that maps devices onto what the game reads: physical keys, mouse buttons and
// controller buttons onto game key codes and named buttons, and keys, sticks, mouse motion and the
// wheel onto named axes. InputBindings::Desktop() is the default; each player action in
// DesktopActions() has a keyboard-and-mouse slot and, unless a stick drives it, a controller slot,
// each moved to another input through its settings key.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

/// What a rebindable desktop action drives.
enum class ActionTarget : uint8_t {
  GameKey,       // presses a game key code (the attack key A, rise U...)
  Button,        // presses a named button ("Fire2")
  AxisNegative,  // the negative side of a named key axis
  AxisPositive,  // the positive side
};

/// Which of an action's two bindings: the keyboard and mouse one or the controller one.
enum class BindingSlot : uint8_t { KeyboardMouse, Controller };

/// One player action. Each slot's settings key may hold the name of another physical input for it
/// (a key name as KeyFromName reads it, "Mouse0" / "Mouse1" / "Mouse2", or "Pad.<SDL button
/// name>"; "None" leaves the slot unbound). A slot whose default is a fixed input (IsFixedInput)
/// stays on it, and an action a stick drives on the controller has no controller slot (empty key).
struct DesktopAction {
  std::string_view settingsKey;
  std::string_view defaultInput;
  ActionTarget target = ActionTarget::GameKey;
  Key key = Key::None;    // GameKey
  std::string_view name;  // the button or axis
  std::string_view padSettingsKey;  // "" when the controller drives it by a stick
  std::string_view padDefault;

  std::string_view SettingsKey(BindingSlot slot) const {
    return slot == BindingSlot::KeyboardMouse ? settingsKey : padSettingsKey;
  }
  std::string_view DefaultName(BindingSlot slot) const {
    return slot == BindingSlot::KeyboardMouse ? defaultInput : padDefault;
  }
};

/// Every rebindable action with its settings keys and default inputs.
std::span<const DesktopAction> DesktopActions();

/// The slot an input belongs in: controller buttons in the controller slot, keys and mouse buttons
/// in the keyboard-and-mouse one.
BindingSlot SlotFor(const InputSource& source);

/// Inputs the game keeps for itself whatever the bindings say: Escape (back and pause; it also
/// ends a rebinding capture), F11 (fullscreen) and Q (the energy ball). They cannot be bound to
/// an action, and a slot whose default is one of them cannot be moved.
bool IsFixedInput(const InputSource& source);

/// The physical input named `name` ("W", "Space", "LeftShift", "Mouse1", or a controller button by
/// SDL's name after "Pad.": "Pad.a", "Pad.rightshoulder"); Kind::None when unknown.
InputSource InputSourceFromName(std::string_view name);
/// The name InputSourceFromName reads back ("" for None).
std::string InputSourceName(const InputSource& source);

/// The stored text under a settings key, or nothing when the key holds none.
using BindingLookup = std::function<std::optional<std::string>(std::string_view settingsKey)>;

/// The input `action`'s `slot` is on under `lookup`: the stored name, or the default where the
/// lookup names none or names no input (logged), or where the slot's default is fixed. None for
/// "None" and for a slot the action does not have.
InputSource ActionBinding(const DesktopAction& action, BindingSlot slot, const BindingLookup& lookup);

/// How a sentence names an input: "W", "Left Shift", "the left mouse button", "the X button",
/// "the right shoulder button"; "no key" for None.
std::string InputDisplayName(const InputSource& source);
/// `text` with each "{Bind.Action}" (a slot's settings key in braces: "{Bind.Attack}" for the
/// keyboard and mouse, "{Bind.Attack.Pad}" for the controller) replaced by the display name of the
/// input that slot is on under `lookup` (its default where the lookup names none), so that a
/// prompt names the key the player chose. Anything else in braces stays as written.
std::string WithBindingNames(std::string_view text, const BindingLookup& lookup);

struct InputBindings {
  std::vector<KeyBinding> keys;
  std::vector<ButtonBinding> buttons;
  std::vector<AxisBinding> axes;
  /// Physical keys that do not read as themselves. A player action's game key (A for the bite)
  /// reads as itself as well as through the action's binding while the action is on its default;
  /// once the player moves the action, or binds that key to another action, only the bindings
  /// press it, so the old key no longer drives the action.
  std::vector<Key> silencedKeys;

  /// Keyboard, mouse and game controller defaults.
  static InputBindings Desktop();
  /// The defaults with each action slot's input taken from `lookup` where it names one; a name
  /// that is not an input is logged and the default kept.
  static InputBindings Desktop(const BindingLookup& lookup);
};

}  // namespace tf
