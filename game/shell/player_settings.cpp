/*
 * Runs the player's options from one table of rows, each tying a settings key to its choices,
 * range and label format. `StoredNumber` and `StoredText` read the settings store and replace a
 * value that breaks the row's rules by the key's default; labels, steps and the apply functions
 * all build on these two. A step writes the store first, then `ApplyRow` reads the value back
 * through the same checks and passes it to the mixer, the UI, the touch controls or the window.
 * The store therefore holds the state, apart from the world's `SoundSwitch`, which overrides the
 * master volume without changing it.
 */
#include "game/shell/player_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/display_control.h"
#include "engine/platform/settings_store.h"
#include "engine/render/render_scale.h"
#include "engine/ui/ui_system.h"
#include "packages/touchcontrols/touch_controls_visibility.h"

namespace tf::game {
namespace {

// Numeric choices must stand in ascending order: `StepSetting` takes the first larger entry going
// up and the last smaller one going down.
constexpr std::array kVolumes{
    SettingChoice{0.0f, {}, "0 %"},  SettingChoice{0.1f, {}, "10 %"}, SettingChoice{0.2f, {}, "20 %"},
    SettingChoice{0.3f, {}, "30 %"}, SettingChoice{0.4f, {}, "40 %"}, SettingChoice{0.5f, {}, "50 %"},
    SettingChoice{0.6f, {}, "60 %"}, SettingChoice{0.7f, {}, "70 %"}, SettingChoice{0.8f, {}, "80 %"},
    SettingChoice{0.9f, {}, "90 %"}, SettingChoice{1.0f, {}, "100 %"}};
constexpr std::array kWindowModes{SettingChoice{0, {}, "Windowed"}, SettingChoice{1, {}, "Fullscreen"}};
constexpr std::array kOffOn{SettingChoice{0, {}, "Off"}, SettingChoice{1, {}, "On"}};
// 0 stands for no cap and sorts below 30, so stepping down from "30 fps" reaches "Off" and
// stepping up from "Off" gives 30.
constexpr std::array kFrameCaps{SettingChoice{0, {}, "Off"},        SettingChoice{30, {}, "30 fps"},
                                SettingChoice{60, {}, "60 fps"},    SettingChoice{120, {}, "120 fps"},
                                SettingChoice{144, {}, "144 fps"},  SettingChoice{240, {}, "240 fps"}};
// Whole percents, because the key is a whole number; `ApplyUiScale` turns them into a factor.
constexpr std::array kUiScales{SettingChoice{0, {}, "Automatic"}, SettingChoice{50, {}, "50 %"},
                               SettingChoice{75, {}, "75 %"},     SettingChoice{100, {}, "100 %"},
                               SettingChoice{125, {}, "125 %"},   SettingChoice{150, {}, "150 %"},
                               SettingChoice{200, {}, "200 %"},   SettingChoice{250, {}, "250 %"},
                               SettingChoice{300, {}, "300 %"}};
constexpr std::array kRenderScales{SettingChoice{0, {}, "Automatic"}, SettingChoice{0.5f, {}, "50 %"},
                                   SettingChoice{0.6f, {}, "60 %"},    SettingChoice{0.7f, {}, "70 %"},
                                   SettingChoice{0.8f, {}, "80 %"},    SettingChoice{0.9f, {}, "90 %"},
                                   SettingChoice{1.0f, {}, "100 %"}};
// Text rows are matched by `text` and stepped by position, so their numbers stay 0 and the order
// here is the order on screen: auto, on, off.
constexpr std::array kTouchModes{SettingChoice{0, "auto", "Automatic"}, SettingChoice{0, "on", "On"},
                                 SettingChoice{0, "off", "Off"}};
// The languages the game speaks; a translation adds its line here.
constexpr std::array kLanguages{SettingChoice{0, "en", "English"}};

// Volumes are stored as 0 to 1 and shown times 100, so a stored 0.35, which is no step, reads "35
// %".
SettingRow Volume(FloatKey key) {
  return {key, kVolumes, 0, 1, false, 100, " %"};
}

// Built on the first call and kept for the rest of the run, so the row pointers and spans handed
// out stay valid.
const std::array<SettingRow, 11>& Rows() {
  static const std::array<SettingRow, 11> rows{
      Volume(keys::MasterVolume),
      Volume(keys::MusicVolume),
      Volume(keys::EffectsVolume),
      SettingRow{keys::Fullscreen, kWindowModes, 0, 1, false, 1, ""},
      SettingRow{keys::VSync, kOffOn, 0, 1, false, 1, ""},
      SettingRow{keys::FrameCap, kFrameCaps, static_cast<float>(keys::kLowestFrameCap),
                 static_cast<float>(keys::kHighestFrameCap), true, 1, " fps"},
      SettingRow{keys::UiScale, kUiScales, static_cast<float>(keys::kSmallestUiScale),
                 static_cast<float>(keys::kLargestUiScale), true, 1, " %"},
      SettingRow{keys::RenderScale, kRenderScales, kMinRenderScale, kMaxRenderScale, true, 100, " %"},
      SettingRow{keys::PauseOnFocusLoss, kOffOn, 0, 1, false, 1, ""},
      SettingRow{keys::TouchControls, kTouchModes, 0, 0, false, 1, ""},
      SettingRow{keys::Language, kLanguages, 0, 0, false, 1, ""},
  };
  return rows;
}

// The sizes are compared first so that `std::equal` cannot run past `b`; the unsigned parameters
// keep `std::tolower` defined for bytes above 127.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// A text key has no numeric default and gives 0.
float Fallback(const SettingRow& row) {
  if (const auto* k = std::get_if<IntKey>(&row.key)) return static_cast<float>(k->fallback);
  if (const auto* k = std::get_if<FloatKey>(&row.key)) return k->fallback;
  return 0;
}

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// Numbers equal to a step within what the float keys' arithmetic leaves (0.1 steps).
constexpr float kStepTolerance = 1e-3f;

// The stored percent becomes a factor: 150 gives 1.5, and "Automatic" passes 0.
void ApplyUiScale(World& world, float percent) { UiSystem::Of(world).SetScaleOverride(percent / 100.0f); }

// A name the touch controls do not know selects `Auto`.
void ApplyTouchControls(World& world, std::string_view mode) {
  world.State<touch::TouchControlsPreference>().mode =
      touch::TouchControlsModeFromName(mode).value_or(touch::TouchControlsMode::Auto);
}

// Where a changed option goes at once.
void ApplyRow(World& world, const SettingRow& row) {
  const std::string_view id = row.id();
  // Null when the run has no window; the option then stays in the store and only a log line is
  // written.
  DisplayControl* display = world.Service<DisplayControl>();
  auto toWindow = [&](auto apply) {
    if (display) apply(*display);
    else log::Info("settings: " + std::string(id) + " is kept for the next window; this run has none");
  };
  // A change to one volume sends all three again, since the master volume also has to respect the
  // sound switch.
  if (id == keys::MasterVolume.name || id == keys::MusicVolume.name || id == keys::EffectsVolume.name) {
    ApplyVolumes(world);
  } else if (id == keys::UiScale.name) {
    ApplyUiScale(world, StoredNumber(world, row));
  } else if (id == keys::TouchControls.name) {
    ApplyTouchControls(world, StoredText(world, row));
  } else if (id == keys::Fullscreen.name) {
    const bool on = StoredNumber(world, row) != 0;
    toWindow([on](DisplayControl& d) { d.SetFullscreen(on); });
  } else if (id == keys::VSync.name) {
    const bool on = StoredNumber(world, row) != 0;
    toWindow([on](DisplayControl& d) { d.SetVSync(on); });
  } else if (id == keys::FrameCap.name) {
    const int cap = static_cast<int>(StoredNumber(world, row));
    toWindow([cap](DisplayControl& d) { d.SetFrameCap(cap); });
  } else if (id == keys::RenderScale.name) {
    const float scale = StoredNumber(world, row);
    toWindow([scale](DisplayControl& d) { d.SetRenderScale(scale); });
  } else if (id == keys::PauseOnFocusLoss.name) {
    const bool on = StoredNumber(world, row) != 0;
    toWindow([on](DisplayControl& d) { d.SetPauseOnFocusLoss(on); });
  }
  // The language is read where texts are chosen; English is the only one so far.
}

}  // namespace

// Works for each key type because all three carry a `name`.
std::string_view SettingRow::id() const {
  return std::visit([](const auto& k) { return k.name; }, key);
}

std::span<const SettingRow> SettingRows() { return Rows(); }

// The apply functions below dereference the result unchecked, so the keys they name must keep
// their rows in the table.
const SettingRow* FindSettingRow(std::string_view id) {
  for (const SettingRow& row : Rows())
    if (row.id() == id) return &row;
  return nullptr;
}

float StoredNumber(World& world, const SettingRow& row) {
  SettingsStore* store = world.Service<SettingsStore>();
  const std::string_view id = row.id();
  const float fallback = Fallback(row);
  // A key that was never stored is normal and gives the default silently; the warnings below are
  // for values that are present but unusable.
  if (!store || !store->HasKey(id)) return fallback;
  float value = 0;
  if (const auto* k = std::get_if<IntKey>(&row.key)) {
    // The key is known to exist, so getting this marker back is taken to mean that its value is no
    // whole number.
    constexpr int32_t kMissing = std::numeric_limits<int32_t>::min();
    const int32_t stored = store->GetInt(k->name, kMissing);
    if (stored == kMissing) {
      log::Warning("settings: " + std::string(id) + " holds no whole number; it reads as " + Number(fallback));
      return fallback;
    }
    value = static_cast<float>(stored);
  } else if (const auto* f = std::get_if<FloatKey>(&row.key)) {
    // NaN serves as the marker for a value that is no number; it never compares equal to itself,
    // hence the `isnan` test.
    value = store->GetFloat(f->name, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(value)) {
      log::Warning("settings: " + std::string(id) + " holds no number; it reads as " + Number(fallback));
      return fallback;
    }
  } else {
    return fallback;
  }
  // The tolerance covers float rounding at the ends: a volume of 1.0005 passes and is returned
  // unclamped, while 1.01 falls back to the default. The separate zero must match exactly; it lets
  // "Off" or "Automatic" through although it lies outside the row's range.
  const bool inRange = std::isfinite(value) && ((row.zeroAllowed && value == 0) ||
                                                (value >= row.lowest - kStepTolerance && value <= row.highest + kStepTolerance));
  if (!inRange) {
    log::Warning("settings: " + std::string(id) + " " + Number(value) + " is outside " +
                 (row.zeroAllowed ? "0 or " : "") + Number(row.lowest) + " to " + Number(row.highest) +
                 "; it reads as " + Number(fallback));
    return fallback;
  }
  return value;
}

std::string StoredText(World& world, const SettingRow& row) {
  const auto* key = std::get_if<TextKey>(&row.key);
  if (!key) return {};
  SettingsStore* store = world.Service<SettingsStore>();
  const std::string fallback(key->fallback);
  if (!store || !store->HasKey(key->name)) return fallback;
  // A marker that no row offers as a choice, used to tell an unreadable value from a real text.
  constexpr std::string_view kMissing = "\x01";
  const std::string stored = store->GetString(key->name, kMissing);
  if (stored == kMissing) {
    log::Warning("settings: " + std::string(key->name) + " holds no text; it reads as \"" + fallback + "\"");
    return fallback;
  }
  // Case is ignored, but the row's own spelling is returned: "ON" reads as "on", so callers can
  // compare with the choices exactly.
  for (const SettingChoice& c : row.choices)
    if (SameText(c.text, stored)) return std::string(c.text);
  std::string offered;  // "auto, on or off"
  // The separator goes before each entry: nothing for the first, " or " for the last, ", " for
  // those between. A row with one choice lists just that text.
  for (size_t i = 0; i < row.choices.size(); ++i)
    offered += (i == 0 ? "" : i + 1 == row.choices.size() ? " or " : ", ") + std::string(row.choices[i].text);
  log::Warning("settings: " + std::string(key->name) + " is \"" + stored + "\", not " + offered +
               "; it reads as \"" + fallback + "\"");
  return fallback;
}

std::string ValueLabel(World& world, const SettingRow& row) {
  if (std::holds_alternative<TextKey>(row.key)) {
    const std::string text = StoredText(world, row);
    for (const SettingChoice& c : row.choices)
      if (c.text == text) return std::string(c.label);
    // Reached when the key's default is itself no choice of the row; the text then serves as its
    // own label.
    return text;
  }
  const float value = StoredNumber(world, row);
  // Compared within the tolerance, so a stored 0.7 that picked up a rounding error still shows "70
  // %".
  for (const SettingChoice& c : row.choices)
    if (std::abs(c.number - value) < kStepTolerance) return std::string(c.label);
  // A value set outside the screen (an older step, a hand edit) shows as it is.
  return Number(std::round(value * row.labelFactor)) + std::string(row.unit);
}

bool StepSetting(World& world, const SettingRow& row, int direction) {
  // Only the sign of `direction` counts; a larger number still moves one choice.
  if (direction == 0 || row.choices.empty()) return false;
  Settings settings = Settings::Of(world);
  if (const auto* key = std::get_if<TextKey>(&row.key)) {
    const std::string text = StoredText(world, row);
    // A text that matches no choice counts as standing on the first one.
    int at = 0;
    for (size_t i = 0; i < row.choices.size(); ++i)
      if (row.choices[i].text == text) at = static_cast<int>(i);
    // Clamping keeps the ends in place: going up from "off" at index 2 asks for 3 and gets 2.
    const int next = std::clamp(at + (direction > 0 ? 1 : -1), 0, static_cast<int>(row.choices.size()) - 1);
    // Standing at an end is not enough to stop: if the store holds "OFF", which reads as "off",
    // the step goes on and writes the row's spelling.
    if (next == at && settings.Get(*key) == text) return false;
    settings.Set(*key, row.choices[static_cast<size_t>(next)].text);
  } else {
    // The next step above or below the stored value, so a value between steps moves to its neighbour.
    const float value = StoredNumber(world, row);
    const SettingChoice* next = nullptr;
    // With a frame cap of 75, going up stops at the first larger choice, 120. The tolerance keeps
    // a value a hair below its own step from moving to that same step.
    if (direction > 0) {
      for (const SettingChoice& c : row.choices)
        if (c.number > value + kStepTolerance) {
          next = &c;
          break;
        }
    } else {
      // No early exit here: each smaller choice replaces the one before, so the last one kept is
      // the nearest below; 75 gives 60.
      for (const SettingChoice& c : row.choices)
        if (c.number < value - kStepTolerance) next = &c;
    }
    // No choice lies further in this direction, so nothing is written or applied.
    if (!next) return false;
    // Choices hold floats, so a whole-number key gets the rounded value rather than a truncated
    // one.
    if (const auto* k = std::get_if<IntKey>(&row.key)) settings.Set(*k, static_cast<int32_t>(std::lround(next->number)));
    else settings.Set(std::get<FloatKey>(row.key), next->number);
  }
  // Must follow the write, because `ApplyRow` is given no value and reads it from the store.
  ApplyRow(world, row);
  return true;
}

void ApplyVolumes(World& world) {
  AudioSystem& audio = AudioSystem::Of(world);
  // The switch mutes at the listener only; the two buses below get their stored volumes either
  // way.
  audio.SetListenerVolume(world.State<SoundSwitch>().off ? 0.0f : StoredNumber(world, *FindSettingRow(keys::MasterVolume.name)));
  audio.SetBusVolume(AudioBus::Music, StoredNumber(world, *FindSettingRow(keys::MusicVolume.name)));
  audio.SetBusVolume(AudioBus::Effects, StoredNumber(world, *FindSettingRow(keys::EffectsVolume.name)));
}

// Reads through the same checks as a step does, so an unusable stored value arrives as the key's
// default.
void ApplyPlayerSettings(World& world) {
  ApplyVolumes(world);
  ApplyUiScale(world, StoredNumber(world, *FindSettingRow(keys::UiScale.name)));
  ApplyTouchControlsSetting(world);
}

void ApplyTouchControlsSetting(World& world) {
  ApplyTouchControls(world, StoredText(world, *FindSettingRow(keys::TouchControls.name)));
}

}  // namespace tf::game
