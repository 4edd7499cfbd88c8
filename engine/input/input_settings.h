#pragma once
// The desktop bindings with the player's choices from the settings store: each action of
// DesktopActions() reads a key name from its settings key ("Bind.Attack" = "F").

#include "engine/input/input_bindings.h"

namespace tf {

class SettingsStore;

/// Reads each action's settings key from `settings` (a number there is logged and ignored). The
/// store must outlive the lookup.
BindingLookup SettingsBindingLookup(const SettingsStore& settings);

/// InputBindings::Desktop() with every action the store names another input for moved to it.
InputBindings DesktopBindingsFromSettings(const SettingsStore& settings);

}  // namespace tf
