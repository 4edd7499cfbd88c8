/*
 * Translates between SDL key symbols, the engine's key codes and their text names. Names live in
 * one table indexed by key code, built on first use and not changed afterwards; name lookup reads
 * it by index in one direction and scans it in the other. SDL symbols bypass the table: letters
 * and digits pass through by value, and the rest are mapped by a switch or by offset within a run
 * of consecutive codes.
 */
#include "engine/input/key_code.h"

#include <SDL.h>

#include <array>
#include <string>

namespace tf {
namespace {

// One row per named key. A key added to the enum without a row here keeps an empty name, so
// KeyName gives "" for it and KeyFromName can't find it.
struct NamedKey {
  Key key;
  const char* name;
};

// Keys whose names are not just their character.
constexpr NamedKey kSpecial[] = {
    {Key::Backspace, "Backspace"}, {Key::Tab, "Tab"}, {Key::Return, "Return"},
    {Key::Escape, "Escape"}, {Key::Space, "Space"}, {Key::Quote, "Quote"},
    {Key::Comma, "Comma"}, {Key::Minus, "Minus"}, {Key::Period, "Period"},
    {Key::Slash, "Slash"}, {Key::Semicolon, "Semicolon"}, {Key::Equals, "Equals"},
    {Key::LeftBracket, "LeftBracket"}, {Key::Backslash, "Backslash"},
    {Key::RightBracket, "RightBracket"}, {Key::Backquote, "Backquote"}, {Key::Delete, "Delete"},
    {Key::UpArrow, "UpArrow"}, {Key::DownArrow, "DownArrow"}, {Key::RightArrow, "RightArrow"},
    {Key::LeftArrow, "LeftArrow"}, {Key::Insert, "Insert"}, {Key::Home, "Home"}, {Key::End, "End"},
    {Key::PageUp, "PageUp"}, {Key::PageDown, "PageDown"},
    {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"},
    {Key::F6, "F6"}, {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"},
    {Key::F11, "F11"}, {Key::F12, "F12"},
    {Key::LeftShift, "LeftShift"}, {Key::RightShift, "RightShift"}, {Key::LeftCtrl, "LeftCtrl"},
    {Key::RightCtrl, "RightCtrl"}, {Key::LeftAlt, "LeftAlt"}, {Key::RightAlt, "RightAlt"},
    {Key::CapsLock, "CapsLock"},
    {Key::Keypad0, "Keypad0"}, {Key::Keypad1, "Keypad1"}, {Key::Keypad2, "Keypad2"},
    {Key::Keypad3, "Keypad3"}, {Key::Keypad4, "Keypad4"}, {Key::Keypad5, "Keypad5"},
    {Key::Keypad6, "Keypad6"}, {Key::Keypad7, "Keypad7"}, {Key::Keypad8, "Keypad8"},
    {Key::Keypad9, "Keypad9"}, {Key::KeypadPeriod, "KeypadPeriod"},
    {Key::KeypadDivide, "KeypadDivide"}, {Key::KeypadMultiply, "KeypadMultiply"},
    {Key::KeypadMinus, "KeypadMinus"}, {Key::KeypadPlus, "KeypadPlus"},
    {Key::KeypadEnter, "KeypadEnter"},
};

// Letters read upper case ("A"), digits as themselves ("1").
const std::array<std::string, kKeyCount>& NameTable() {
  // Built once, on the first call, and kept until the program exits, which is what lets KeyName
  // hand out views into its strings.
  static const std::array<std::string, kKeyCount> table = [] {
    std::array<std::string, kKeyCount> t;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = std::string(1, static_cast<char>(c - 'a' + 'A'));
    for (int c = '0'; c <= '9'; ++c) t[c] = std::string(1, static_cast<char>(c));
    // Codes no loop fills, 0 among them, stay empty strings, which the lookups read as "no key".
    for (const NamedKey& k : kSpecial) t[static_cast<int>(k.key)] = k.name;
    return t;
  }();
  return table;
}

// Folds only ASCII A-Z, whatever the locale; other bytes must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// The range check matters because a Key can hold any 16-bit value, and one at or past kKeyCount
// would index beyond the table.
std::string_view KeyName(Key key) {
  int code = static_cast<int>(key);
  if (code <= 0 || code >= kKeyCount) return {};
  return NameTable()[code];
}

Key KeyFromName(std::string_view name) {
  // "Alpha7" is cut to "7", which then matches the entry at code 55. The size test comes first so
  // that name[5] exists.
  if (name.size() == 6 && EqualsNoCase(name.substr(0, 5), "alpha") && name[5] >= '0' && name[5] <= '9')
    name = name.substr(5);
  const auto& table = NameTable();
  // Skipping unnamed codes keeps an empty name from matching the first empty entry, so it ends as
  // Key::None.
  for (int code = 1; code < kKeyCount; ++code)
    if (!table[code].empty() && EqualsNoCase(table[code], name)) return static_cast<Key>(code);
  return Key::None;
}

Key KeyFromSdl(int32_t sym) {
  // SDL uses the lower-case ASCII value for letter keys, as Key does, so the number carries over
  // unchanged.
  if (sym >= 'a' && sym <= 'z') return static_cast<Key>(sym);
  if (sym >= '0' && sym <= '9') return static_cast<Key>(sym);
  switch (sym) {
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_RETURN: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Escape;  // the device back key
    case SDLK_SPACE: return Key::Space;
    case SDLK_QUOTE: return Key::Quote;
    case SDLK_COMMA: return Key::Comma;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_PERIOD: return Key::Period;
    case SDLK_SLASH: return Key::Slash;
    case SDLK_SEMICOLON: return Key::Semicolon;
    case SDLK_EQUALS: return Key::Equals;
    case SDLK_LEFTBRACKET: return Key::LeftBracket;
    case SDLK_BACKSLASH: return Key::Backslash;
    case SDLK_RIGHTBRACKET: return Key::RightBracket;
    case SDLK_BACKQUOTE: return Key::Backquote;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_CAPSLOCK: return Key::CapsLock;
    case SDLK_KP_PERIOD: return Key::KeypadPeriod;
    case SDLK_KP_DIVIDE: return Key::KeypadDivide;
    case SDLK_KP_MULTIPLY: return Key::KeypadMultiply;
    case SDLK_KP_MINUS: return Key::KeypadMinus;
    case SDLK_KP_PLUS: return Key::KeypadPlus;
    case SDLK_KP_ENTER: return Key::KeypadEnter;
    default: break;
  }
  // Relies on F1 to F12 being consecutive in both enums: F3 is two past SDLK_F1, so it becomes
  // Key::F1 + 2.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
    return static_cast<Key>(static_cast<int>(Key::Keypad1) + (sym - SDLK_KP_1));
  // SDL places keypad 0 after 9, while Key places it before 1, so it can't share the offset above.
  if (sym == SDLK_KP_0) return Key::Keypad0;
  return Key::None;
}

}  // namespace tf
