#pragma once
// The game process: services, world, first scene and the loop.

#include "app/options.h"

#include <string_view>

namespace tf::app {

/// The settings store's file in the data folder.
inline constexpr std::string_view kSettingsFileName = "settings.db";
/// A player's own game-controller layouts (SDL's database format), in the config folder.
inline constexpr std::string_view kControllerMappingsFileName = "gamecontrollerdb.txt";

/// Runs the game with `options`; returns the process exit code.
int Run(const Options& options);

}  // namespace tf::app
