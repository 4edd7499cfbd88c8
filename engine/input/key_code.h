#pragma once
// Key codes the game reads. Printable keys use their ASCII value (letters lower case, so `A` is 97
// and "1" is 49); the rest sit above 255. Names are the ones scene data and bindings use.

#include <cstdint>
#include <string_view>

namespace tf {

enum class Key : uint16_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Quote = 39,
  Comma = 44,
  Minus = 45,
  Period = 46,
  Slash = 47,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Semicolon = 59,
  Equals = 61,
  LeftBracket = 91,
  Backslash = 92,
  RightBracket = 93,
  Backquote = 96,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 256, DownArrow, RightArrow, LeftArrow,
  Insert, Home, End, PageUp, PageDown,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, CapsLock,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
  Count  // one past the last code; arrays are indexed by code
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

/// The key's name ("A", "1", "Escape", "LeftArrow"); "" for codes without a key.
std::string_view KeyName(Key key);
/// The key named `name` (case-insensitive; "1" and "Alpha1" both work); Key::None when unknown.
Key KeyFromName(std::string_view name);
/// The key for an SDL key symbol (SDL_Keycode); Key::None for keys the game has no code for.
Key KeyFromSdl(int32_t sdlKeycode);

}  // namespace tf
