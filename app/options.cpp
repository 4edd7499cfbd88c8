#include "app/options.h"

#include <CLI/CLI.hpp>

namespace tf::app {

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
  CLI::App cli{"Tidefang: a creature action game."};
  cli.add_flag("--headless", out.headless, "Run without a window, sound or input devices");
  cli.add_option("--level", out.level, "Choose this level (1 to 23) and start at its quest")->check(CLI::PositiveNumber);
  cli.add_option("--scene", out.scene, "Start at this scene instead of the first one");
  cli.add_option("--frames", out.frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--fixed-dt", out.fixedDt, "Seconds per frame of a headless run and per physics step")
      ->check(CLI::PositiveNumber);
  cli.add_option("--seed", out.seed, "Seed of the random source");
  cli.add_option("--data-dir", out.dataDir, "Folder for settings and saves (default: XDG data home)");
  cli.add_option("--content-dir", out.contentDir, "Folder of scenes, templates and asset recipes");
  cli.add_option("--screenshot", out.screenshot, "Save the last frame of a windowed run as this PNG file");
  cli.add_flag("--autoplay", out.autoplay, "A bot plays the chosen level's quest; exits 0 when it wins");
  cli.add_option("--autoplay-seconds", out.autoplaySeconds, "Game seconds an autoplay run may take")
      ->check(CLI::PositiveNumber);
  cli.add_flag("--check-content", out.checkContent, "Check every scene and template file, then exit");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  return std::nullopt;
}

}  // namespace tf::app
