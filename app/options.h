#pragma once
// The command line of `tidefang`.

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

namespace tf::app {

struct Options {
  bool headless = false;
  bool checkContent = false;
  bool analyticsDump = false;  // list the analytics upload queue and exit
  std::string scene;       // first scene; empty: the first in the scene list
  std::string engineDemo;  // one of the engine's demo scenes (kEngineDemoScenes) instead of the game
  int frames = -1;         // stop after this many frames; -1: run until quit
  float fixedDt = 0;       // frame time of a headless run (and the physics step); 0: 1/60 s
  uint64_t seed = 1;
  std::string dataDir;      // saves (and, when given, settings and caches too)
  std::string configDir;    // settings
  std::string cacheDir;     // files that can be fetched or made again
  std::string contentDir;
  std::string screenshot;
  // The moment --screenshot is taken instead of the last frame (the run ends with it): the first
  // frame past this much game time, or the frame after the player's first landed hit, whichever
  // comes first of those asked for.
  float screenshotAt = -1;        // game seconds; negative: not asked for
  bool screenshotOnHit = false;
  int level = 0;           // >0: store it as the chosen level and start at "Loading"
  bool autoplay = false;   // a bot plays the quest and the run ends with its outcome
  bool autoplayHuman = false;  // --autoplay=human: the bot plays within a person's limits (docs/bot.md)
  bool fromMenu = false;   // the bot starts at the first scene and walks the menus to the quest
  bool freeMode = false;   // free mode for this run (the stored choice is put back at exit)
  float autoplaySeconds = 600;  // game seconds an autoplay run may take before it counts as lost
  bool skipTutorial = false;    // the first-run tutorial is skipped (--skip-tutorial, autoplay runs and their replays)
  std::string record;      // write every input to this file (docs/replays.md)
  std::string replay;      // feed this file's input instead of the devices
  std::string dumpUi;      // write the shown UI tree here when the run ends
  bool offline = false;    // the web client reports no network, as on a device without one
  bool fullscreen = false; // this run fills the screen, whatever the setting says
  bool windowed = false;   // this run opens a window, whatever the setting says
  float renderScale = -1;  // windowed: <0 the player's setting, 0 chosen from the frame time, else fixed
  bool showFps = false;    // windowed: print the frame rate once a second and show it in the title
};

/// The range `--fixed-dt` accepts, in seconds: shorter steps cost hundreds of physics steps a
/// second for nothing, longer ones let fast bodies pass through each other.
inline constexpr double kShortestFixedDt = 0.001;
inline constexpr double kLongestFixedDt = 0.1;

/// Exit code of a command line with a refused value (CLI11's code for a failed check), also for
/// the level number, which is checked once the content has loaded.
inline constexpr int kRefusedOptionExitCode = 105;

/// Parses argv; prints help (to `out`) or an error (to `err`) and returns the exit code to use
/// when the program should stop now.
std::optional<int> ParseOptions(int argc, char** argv, Options& options, std::ostream& out = std::cout,
                                std::ostream& err = std::cerr);

}  // namespace tf::app
