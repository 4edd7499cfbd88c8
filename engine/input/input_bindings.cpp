/*
 * Turns physical inputs into the bindings the game reads, and inputs into settings names and
 * prompt text and back. The action table is the shared source: ActionBinding settles one slot of
 * one action from the lookup, and Desktop runs it over the table, then adds the contributions that
 * have no settings key. WithBindingNames resolves slots through the same ActionBinding, so a
 * prompt and the bindings agree when given the same lookup. No result is cached here, so a changed
 * setting shows only in bindings or text built after the change.
 */
#include "engine/input/input_bindings.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/log.h"

namespace tf {

// Key::None must become an empty source: OfKey(Key::None) would have Kind::Key, and the checks for
// an unbound input look at the kind, not the code.
AxisBinding AxisBinding::Keys(std::string axis, Key negative, Key positive) {
  AxisBinding b;
  b.axis = std::move(axis);
  b.source = AxisSource::Buttons;
  b.negative = negative == Key::None ? InputSource{} : InputSource::OfKey(negative);
  b.positive = positive == Key::None ? InputSource{} : InputSource::OfKey(positive);
  return b;
}

AxisBinding AxisBinding::Motion(std::string axis, AxisSource source, float scale) {
  AxisBinding b;
  b.axis = std::move(axis);
  b.source = source;
  b.scale = scale;
  return b;
}

// The source also decides how the value joins others on the same axis: a Stick competes by
// distance from 0, while a StickRate is added like mouse motion.
AxisBinding AxisBinding::ControllerStick(std::string axis, int sdlAxis, float scale, bool perSecond) {
  AxisBinding b;
  b.axis = std::move(axis);
  b.source = perSecond ? AxisSource::StickRate : AxisSource::Stick;
  b.controllerAxis = sdlAxis;
  b.scale = scale;
  return b;
}

namespace {

using T = ActionTarget;

// The player's actions: W/S and the arrows steer, the mouse looks, the left button bites, the
// right button casts, Space and C rise and dive, Shift toggles run mode. On a controller the left
// stick steers, X bites, B casts, the shoulders rise and dive, the d-pad picks skills and the map.
constexpr DesktopAction kActions[] = {
    {"Bind.SwimForward", "W", T::AxisPositive, Key::None, "Vertical", "", ""},
    {"Bind.SwimBackward", "S", T::AxisNegative, Key::None, "Vertical", "", ""},
    {"Bind.TurnLeft", "LeftArrow", T::AxisNegative, Key::None, "Horizontal", "", ""},
    {"Bind.TurnRight", "RightArrow", T::AxisPositive, Key::None, "Horizontal", "", ""},
    {"Bind.Attack", "Mouse0", T::GameKey, Key::A, "", "Bind.Attack.Pad", "Pad.x"},
    {"Bind.Skill", "Mouse1", T::Button, Key::None, "Fire2", "Bind.Skill.Pad", "Pad.b"},
    {"Bind.Rise", "Space", T::GameKey, Key::U, "", "Bind.Rise.Pad", "Pad.rightshoulder"},
    {"Bind.Dive", "C", T::GameKey, Key::I, "", "Bind.Dive.Pad", "Pad.leftshoulder"},
    {"Bind.RunMode", "LeftShift", T::GameKey, Key::R, "", "Bind.RunMode.Pad", "Pad.leftstick"},
    {"Bind.AimMode", "P", T::GameKey, Key::P, "", "Bind.AimMode.Pad", "Pad.start"},
    {"Bind.Map", "M", T::GameKey, Key::M, "", "Bind.Map.Pad", "Pad.dpdown"},
    {"Bind.Eat", "E", T::GameKey, Key::E, "", "Bind.Eat.Pad", "Pad.y"},
    {"Bind.SkillSlot1", "1", T::GameKey, Key::Alpha1, "", "Bind.SkillSlot1.Pad", "Pad.dpleft"},
    {"Bind.SkillSlot2", "2", T::GameKey, Key::Alpha2, "", "Bind.SkillSlot2.Pad", "Pad.dpup"},
    {"Bind.SkillSlot3", "3", T::GameKey, Key::Alpha3, "", "Bind.SkillSlot3.Pad", "Pad.dpright"},
    {"Bind.Back", "Escape", T::GameKey, Key::Escape, "", "Bind.Back.Pad", "Pad.back"},
};

constexpr std::string_view kMouseNames[] = {"Mouse0", "Mouse1", "Mouse2"};
// Controller buttons by SDL's own names: "Pad.a", "Pad.leftshoulder".
constexpr std::string_view kPadPrefix = "Pad.";

// Names compare without case, so "mouse1" in a settings file is read as "Mouse1".
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: tolower is undefined for a negative value, which a plain char holding a
  // non-ASCII byte may be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Smoothed like a key axis but instant: a button held reads 1 at once.
AxisBinding ButtonAxis(std::string axis, InputSource positive) {
  AxisBinding b = AxisBinding::Keys(std::move(axis), Key::None, Key::None);
  b.positive = positive;
  // At 1000 units per second the axis crosses from 0 to 1 in one millisecond, well within a frame.
  b.sensitivity = b.gravity = 1000;
  b.snap = false;
  return b;
}

}  // namespace

// The span views a constant array with static storage, so callers may keep it for the whole run.
std::span<const DesktopAction> DesktopActions() { return kActions; }

// An empty source also lands in the keyboard and mouse slot, so a caller that cares must test for
// Kind::None itself.
BindingSlot SlotFor(const InputSource& source) {
  return source.kind == InputSource::Kind::Controller ? BindingSlot::Controller : BindingSlot::KeyboardMouse;
}

// Only keyboard keys are fixed. The back action therefore stays on Escape in its keyboard slot,
// while its controller slot, "Pad.back" by default, can be moved.
bool IsFixedInput(const InputSource& source) {
  return source == InputSource::OfKey(Key::Escape) || source == InputSource::OfKey(Key::F11) ||
         source == InputSource::OfKey(Key::Q);
}

InputSource ActionBinding(const DesktopAction& a, BindingSlot slot, const BindingLookup& lookup) {
  const std::string_view key = a.SettingsKey(slot);
  // The steering actions have no controller key; returning here keeps the lookup from being asked
  // for an empty name.
  if (key.empty()) return {};
  const std::string_view defaultName = a.DefaultName(slot);
  const InputSource fallback = InputSourceFromName(defaultName);
  // Calling an empty std::function throws, and the Desktop overload without arguments passes one.
  if (!lookup) return fallback;
  const std::optional<std::string> text = lookup(key);
  if (!text) return fallback;
  // This comes before the "None" test, so a fixed slot cannot be unbound either. Stored text that
  // resolves to the same fixed input passes without a warning.
  if (IsFixedInput(fallback)) {
    if (!(InputSourceFromName(*text) == fallback))
      log::Warning("input: settings key " + std::string(key) + " cannot move (\"" + *text + "\"); it stays on " +
                   std::string(defaultName));
    return fallback;
  }
  // "None" has to be caught before the name is parsed: InputSourceFromName gives the same empty
  // source for an unknown name, and that case falls back to the default instead of unbinding the
  // slot.
  if (SameNoCase(*text, "None")) return {};
  const InputSource chosen = InputSourceFromName(*text);
  // A known but reserved input is refused like an unknown name: "Q" stored for the attack is
  // logged and the attack stays on "Mouse0".
  if (chosen.kind == InputSource::Kind::None || IsFixedInput(chosen)) {
    log::Warning("input: settings key " + std::string(key) + " names no input an action can take (\"" + *text +
                 "\"); it stays on " + std::string(defaultName));
    return fallback;
  }
  return chosen;
}

// Tries mouse names, then the controller prefix, then key names. The index of a mouse name is its
// button code, so the order of kMouseNames matters.
InputSource InputSourceFromName(std::string_view name) {
  for (int i = 0; i < 3; ++i)
    if (SameNoCase(name, kMouseNames[i])) return InputSource::OfMouse(i);
  // The name must be longer than the prefix, so a bare "Pad." is not handed to SDL as an empty
  // button name.
  if (name.size() > kPadPrefix.size() && SameNoCase(name.substr(0, kPadPrefix.size()), kPadPrefix)) {
    // SDL needs a null-terminated string, which a piece of a string_view does not promise; hence
    // the copy.
    const std::string button(name.substr(kPadPrefix.size()));
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(button.c_str());
    return b == SDL_CONTROLLER_BUTTON_INVALID ? InputSource{} : InputSource::OfController(b);
  }
  const Key k = KeyFromName(name);
  return k == Key::None ? InputSource{} : InputSource::OfKey(k);
}

std::string InputSourceName(const InputSource& source) {
  switch (source.kind) {
    case InputSource::Kind::Key: return std::string(KeyName(static_cast<Key>(source.code)));
    case InputSource::Kind::Mouse:
      return source.code >= 0 && source.code < 3 ? std::string(kMouseNames[source.code]) : std::string();
    case InputSource::Kind::Controller:
      // SDL returns null for a code it has no name for, and that falls through to the empty
      // result.
      if (const char* button = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(source.code)))
        return std::string(kPadPrefix) + button;
      break;
    case InputSource::Kind::None: break;
  }
  return {};
}

std::string InputDisplayName(const InputSource& source) {
  switch (source.kind) {
    case InputSource::Kind::Key: {
      // "LeftShift" reads "Left Shift": a space before each capital that follows a small letter.
      const std::string_view name = KeyName(static_cast<Key>(source.code));
      std::string out;
      for (size_t i = 0; i < name.size(); ++i) {
        // In "LeftShift" the S follows a small t, so a space goes before it. The test for i > 0
        // also keeps name[i - 1] inside the text.
        if (i > 0 && std::isupper(static_cast<unsigned char>(name[i])) &&
            std::islower(static_cast<unsigned char>(name[i - 1])))
          out += ' ';
        out += name[i];
      }
      return out;
    }
    case InputSource::Kind::Mouse: {
      constexpr std::string_view kMouse[] = {"the left mouse button", "the right mouse button", "the middle mouse button"};
      return source.code >= 0 && source.code < 3 ? std::string(kMouse[source.code]) : "a mouse button";
    }
    case InputSource::Kind::Controller: {
      switch (source.code) {
        case SDL_CONTROLLER_BUTTON_A: return "the A button";
        case SDL_CONTROLLER_BUTTON_B: return "the B button";
        case SDL_CONTROLLER_BUTTON_X: return "the X button";
        case SDL_CONTROLLER_BUTTON_Y: return "the Y button";
        case SDL_CONTROLLER_BUTTON_BACK: return "Back";
        case SDL_CONTROLLER_BUTTON_GUIDE: return "the guide button";
        case SDL_CONTROLLER_BUTTON_START: return "Start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "the left stick (pressed)";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "the right stick (pressed)";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "the left shoulder button";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "the right shoulder button";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "d-pad up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "d-pad down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "d-pad left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "d-pad right";
        default: return "a controller button";
      }
    }
    case InputSource::Kind::None: break;
  }
  // Only Kind::None gets here; the other kinds return a name or a general phrase above.
  return "no key";
}

// One pass from left to right; inserted names are not searched for braces again. With the
// defaults, "Press {Bind.Attack} now" becomes "Press the left mouse button now".
std::string WithBindingNames(std::string_view text, const BindingLookup& lookup) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('{', at);
    // A missing "{" carries npos over into close, so the single test below ends the loop for no
    // brace and for an unclosed one; the rest is then copied as written.
    const size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    const std::string_view key = text.substr(open + 1, close - open - 1);
    bool named = false;
    for (const DesktopAction& a : kActions) {
      for (BindingSlot slot : {BindingSlot::KeyboardMouse, BindingSlot::Controller}) {
        // Without the empty test, "{}" would match the steering actions, whose controller key is
        // "". The named flag keeps a second match from adding another name.
        if (named || key.empty() || a.SettingsKey(slot) != key) continue;
        out += InputDisplayName(ActionBinding(a, slot, lookup));
        named = true;
      }
    }
    if (!named) out.append(text.substr(open, close - open + 1));
    at = close + 1;
  }
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

InputBindings InputBindings::Desktop() { return Desktop(BindingLookup{}); }

// Resolves both slots of each action first, then works out which game keys fall silent, which
// needs the complete list of keyboard slots, and last adds the fixed buttons and axes.
InputBindings InputBindings::Desktop(const BindingLookup& lookup) {
  InputBindings t;
  auto pad = [](int b) { return InputSource::OfController(b); };

  // The rebindable actions first; an axis gets one key pair from its two sides.
  struct Pair {
    std::string_view axis;
    InputSource negative, positive;
  };
  std::vector<Pair> pairs;
  // Indexed like kActions, so each action must push exactly one entry, even an unbound one; the
  // loop over silenced keys compares by position.
  std::vector<InputSource> keyboardSlots;  // per action, for the silenced keys below
  for (const DesktopAction& a : kActions) {
    const InputSource board = ActionBinding(a, BindingSlot::KeyboardMouse, lookup);
    const InputSource controller = ActionBinding(a, BindingSlot::Controller, lookup);
    keyboardSlots.push_back(board);
    switch (a.target) {
      case T::GameKey:
        // A physical key always reads as itself; only other inputs need a binding.
        for (const InputSource& src : {board, controller})
          if (src.kind != InputSource::Kind::None && !(src == InputSource::OfKey(a.key))) t.keys.push_back({src, a.key});
        break;
      case T::Button:
        for (const InputSource& src : {board, controller})
          if (src.kind != InputSource::Kind::None) t.buttons.push_back({src, std::string(a.name)});
        break;
      case T::AxisNegative:
      case T::AxisPositive: {
        // W and S both name "Vertical", so the first creates the pair and the second fills its
        // other side. The iterator is taken from insert because growing the vector invalidates
        // older ones.
        auto it = std::find_if(pairs.begin(), pairs.end(), [&](const Pair& p) { return p.axis == a.name; });
        if (it == pairs.end()) it = pairs.insert(pairs.end(), Pair{a.name, {}, {}});
        (a.target == T::AxisNegative ? it->negative : it->positive) = board;
        break;
      }
    }
  }
  // An action's game key stays a way to press it only while the action sits on its default and
  // no other action has taken that key.
  for (size_t i = 0; i < std::size(kActions); ++i) {
    const DesktopAction& a = kActions[i];
    if (a.target != T::GameKey) continue;
    const InputSource own = InputSource::OfKey(a.key);
    // An action sitting on its own game key gets no binding above, so silencing that key would
    // leave it without a keyboard input. Aim mode on P is such a case.
    if (keyboardSlots[i] == own) continue;
    bool takenByAnother = false;
    // By default the attack is on Mouse0 and A still presses it. Binding "Bind.TurnLeft" to "A"
    // makes this true and silences A as a game key, so turning does not also bite.
    for (size_t j = 0; j < keyboardSlots.size(); ++j) takenByAnother |= j != i && keyboardSlots[j] == own;
    if (takenByAnother || !(keyboardSlots[i] == InputSourceFromName(a.defaultInput))) t.silencedKeys.push_back(a.key);
  }

  // These have no settings key and stay whatever the player chooses: Mouse0 presses "Fire1" even
  // after the attack has moved elsewhere.
  const ButtonBinding fixedButtons[] = {
      {InputSource::OfKey(Key::LeftCtrl), "Fire1"},
      {InputSource::OfMouse(0), "Fire1"},
      {InputSource::OfKey(Key::LeftAlt), "Fire2"},
      {InputSource::OfKey(Key::LeftShift), "Fire3"},
      {InputSource::OfMouse(2), "Fire3"},
      {InputSource::OfKey(Key::J), "Jump"},
      {pad(SDL_CONTROLLER_BUTTON_A), "Jump"},
      {InputSource::OfKey(Key::Return), "Submit"},
      {InputSource::OfKey(Key::Escape), "Cancel"},
  };
  t.buttons.insert(t.buttons.end(), std::begin(fixedButtons), std::end(fixedButtons));

  for (const Pair& p : pairs) {
    // Keys is called only for its default smoothing; the sources are set afterwards because a side
    // may be a mouse or controller button, which Keys cannot express.
    AxisBinding b = AxisBinding::Keys(std::string(p.axis), Key::None, Key::None);
    b.negative = p.negative;
    b.positive = p.positive;
    t.axes.push_back(std::move(b));
  }
  // A second contribution to "Vertical", so the up and down arrows steer even when W and S are
  // rebound. The one farthest from 0 counts, so W and the up arrow together still give 1, not 2.
  t.axes.push_back(AxisBinding::Keys("Vertical", Key::DownArrow, Key::UpArrow));
  t.axes.push_back(AxisBinding::ControllerStick("Horizontal", SDL_CONTROLLER_AXIS_LEFTX, 1, false));
  // SDL's stick y grows downwards; the axis grows upwards.
  t.axes.push_back(AxisBinding::ControllerStick("Vertical", SDL_CONTROLLER_AXIS_LEFTY, -1, false));
  t.axes.push_back(ButtonAxis("Jump", InputSource::OfKey(Key::J)));
  t.axes.push_back(ButtonAxis("Jump", pad(SDL_CONTROLLER_BUTTON_A)));
  t.axes.push_back(AxisBinding::Motion("Mouse X", AxisSource::MouseX, 0.1f));
  // Full deflection adds 18 per second, or 0.3 in a frame of 1/60 s, the same as 3 pixels of mouse
  // motion at 0.1 each.
  t.axes.push_back(AxisBinding::ControllerStick("Mouse X", SDL_CONTROLLER_AXIS_RIGHTX, 18, true));
  t.axes.push_back(AxisBinding::Motion("Mouse Y", AxisSource::MouseY, 0.1f));
  // The scale is negative for the same reason as the left stick's: pushing up reads negative in
  // SDL, while upward mouse motion is positive.
  t.axes.push_back(AxisBinding::ControllerStick("Mouse Y", SDL_CONTROLLER_AXIS_RIGHTY, -12, true));
  t.axes.push_back(AxisBinding::Motion("Mouse ScrollWheel", AxisSource::Wheel, 0.1f));
  return t;
}

}  // namespace tf
