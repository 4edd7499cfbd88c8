#include "engine/input/input_settings.h"

#include <string>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"

namespace tf {

BindingLookup SettingsBindingLookup(const SettingsStore& settings) {
  return [&settings](std::string_view key) -> std::optional<std::string> {
    if (!settings.HasKey(key)) return std::nullopt;
    // A control character cannot be part of a key name, so it tells "not a text" apart.
    constexpr std::string_view kNotText = "\x01";
    std::string text = settings.GetString(key, kNotText);
    if (text == kNotText) {
      log::Warning("input: settings key " + std::string(key) + " holds a number, not a key name; the default stays");
      return std::nullopt;
    }
    return text;
  };
}

InputBindings DesktopBindingsFromSettings(const SettingsStore& settings) {
  return InputBindings::Desktop(SettingsBindingLookup(settings));
}

}  // namespace tf
