#pragma once
// The player's options (sound, window, picture, UI, touch controls, language): each one's settings
// key, the values the settings screen steps through, how a stored value is checked, and where a
// change goes (the mixer, the UI, the touch controls, or the app's window through DisplayControl).
// The settings screen (settings_screen.h) shows and changes them; this is their one source.

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "game/shell/settings_keys.h"

namespace tf {
class World;
}

namespace tf::game {

/// One value a row offers: a number for whole-number and float keys, a text for text keys.
struct SettingChoice {
  float number = 0;
  std::string_view text;
  std::string_view label;  // what the screen shows
};

/// One of the player's options.
struct SettingRow {
  std::variant<IntKey, FloatKey, TextKey> key;
  std::span<const SettingChoice> choices;
  /// Numbers a stored value may hold besides 0 when `zeroAllowed` (an automatic choice or "off").
  float lowest = 0, highest = 1;
  bool zeroAllowed = false;
  /// How a stored number that is no step is shown: times `labelFactor`, then `unit`.
  float labelFactor = 1;
  std::string_view unit;

  /// The key's name, which also names the row's object in the screen ("MasterVolume").
  std::string_view id() const;
};

/// Every option, in the screen's order.
std::span<const SettingRow> SettingRows();
/// The row called `id`, or null.
const SettingRow* FindSettingRow(std::string_view id);

/// The stored number of a number row; a value of another type, out of range or not finite is
/// logged and read as the key's default.
float StoredNumber(World& world, const SettingRow& row);
/// The stored text of a text row; one that is no choice of the row, or of another type, is logged
/// and read as the key's default.
std::string StoredText(World& world, const SettingRow& row);
/// What the row shows for its stored value.
std::string ValueLabel(World& world, const SettingRow& row);
/// Moves the row one choice up (+1) or down (-1) from its stored value, stores it and applies it
/// at once; at either end it stays. False when nothing changed.
bool StepSetting(World& world, const SettingRow& row, int direction);

/// The sound switch of the main menu: off silences everything for the run, over the master
/// volume, which it leaves stored as it is; on brings the master volume back.
struct SoundSwitch {
  bool off = false;
};
/// Hands the stored volumes and the sound switch to the world's mixer.
void ApplyVolumes(World& world);
/// Hands the stored touch-controls mode ("auto", "on", "off") to the world's touch controls.
void ApplyTouchControlsSetting(World& world);
/// Hands the stored options the world itself holds to it: the volumes, the UI scale and the touch
/// controls' mode. (The window's options are the app's when it opens the window.)
void ApplyPlayerSettings(World& world);

}  // namespace tf::game
