#pragma once
// The command line of `tidefang`.

#include <cstdint>
#include <optional>
#include <string>

namespace tf::app {

struct Options {
  bool headless = false;
  bool checkContent = false;
  std::string scene;       // first scene; empty: the first in the scene list
  int frames = -1;         // stop after this many frames; -1: run until quit
  float fixedDt = 0;       // frame time of a headless run (and the physics step); 0: 1/60 s
  uint64_t seed = 1;
  std::string dataDir;
  std::string contentDir;
  std::string screenshot;
  int level = 0;           // >0: store it as the chosen level and start at "Loading"
  bool autoplay = false;   // a bot plays the quest and the run ends with its outcome
  float autoplaySeconds = 600;  // game seconds an autoplay run may take before it counts as lost
};

/// Parses argv; prints help or an error and returns the exit code to use when the program
/// should stop now.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace tf::app
