#pragma once
// The game process: services, world, first scene and the loop.

#include <string_view>

#include "app/options.h"
#include "engine/gl/window.h"
#include "game/shell/settings_keys.h"

namespace tf {
class SettingsStore;
}

namespace tf::app {

/// The frame caps a player may choose (0 also: no cap).
inline constexpr int kLowestFrameCap = game::keys::kLowestFrameCap;
inline constexpr int kHighestFrameCap = game::keys::kHighestFrameCap;

/// The settings store's file in the config folder.
inline constexpr std::string_view kSettingsFileName = "settings.db";
/// A player's own game-controller layouts (SDL's database format), in the config folder.
inline constexpr std::string_view kControllerMappingsFileName = "gamecontrollerdb.txt";

/// How the window opens: fullscreen, vsync and the frame cap as the player left them, unless the
/// command line says fullscreen or windowed for this run. A frame cap out of range is logged and
/// the default used.
WindowOptions WindowOptionsFrom(SettingsStore& settings, const Options& options);

/// Runs the game with `options`; returns the process exit code.
int Run(const Options& options);

}  // namespace tf::app
