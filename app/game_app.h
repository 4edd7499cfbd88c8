#pragma once
// The game process: services, world, first scene and the loop.

#include "app/options.h"

namespace tf::app {

/// Runs the game with `options`; returns the process exit code.
int Run(const Options& options);

}  // namespace tf::app
