/*
 * Turns the command line into an Options value with CLI11 and decides whether the program goes on.
 * ParseOptions declares flags bound to variables, and text options whose callbacks check the typed
 * words, convert them and then store the result. A bad value reaches Refuse, which throws; the
 * catch at the end of ParseOptions turns that, a call for help and CLI11's own errors into printed
 * text and an exit code. The callbacks hold references to the caller's Options and run inside
 * cli.parse. Some options name others they exclude or need, so the order of declaration matters.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "app/demo_behaviours.h"
#include "engine/render/render_scale.h"

namespace tf::app {

// The header repeats the number so that its users need not include CLI11; this stops the build if
// the two ever differ.
static_assert(kRefusedOptionExitCode == static_cast<int>(CLI::ExitCodes::ValidationError));

namespace {

// Values are checked as text, so every refusal (a word, a fraction, NaN, a number out of range)
// says in words what the option takes rather than how conversion failed.
[[noreturn]] void Refuse(const std::string& sentence) { throw CLI::ValidationError(sentence); }

// The whole text must be used up: "12" passes, while "12x" and "1.5" stop early and fail. Number's
// type sets the range, and an unsigned type takes no minus sign. After a false result `value` may
// still have been written (12 for "12x"), so a caller must not go on with it.
template <class Number>
bool ParseWhole(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && stop == end;
}

// A finite decimal number (NaN and the infinities are never a valid value).
bool ParseFinite(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  // from_chars itself reads "nan" and "inf" as numbers, so they are caught by isfinite; a number
  // too large for a double, such as 1e400, already fails through `ec`.
  return !text.empty() && ec == std::errc() && stop == end && std::isfinite(value);
}

std::string Number(double value) {
  char text[32];
  // %g drops trailing zeros, so a limit of 0.001 reads "0.001" in help and errors, where
  // std::to_string would give "0.001000".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

CLI::Option* AddWholeNumber(CLI::App& cli, const std::string& name, int& target, int least, const std::string& help) {
  // The callback runs later, in cli.parse, so it keeps its own copy of `name`; `target` is held by
  // reference and must outlive the parse.
  return cli.add_option_function<std::string>(
         name,
         [name, &target, least](const std::string& text) {
           // Parsed wider than int so that a number just too large gets its own sentence:
           // 2147483648 fits a long long, passes the first check and is refused by the second.
           // `target` is written once both have passed.
           long long n = 0;
           if (!ParseWhole(text, n) || n < least)
             Refuse(name + " must be a whole number of " + std::to_string(least) + " or more");
           if (n > std::numeric_limits<int>::max())
             Refuse(name + " must be at most " + std::to_string(std::numeric_limits<int>::max()));
           target = static_cast<int>(n);
         },
         help)
      ->type_name("N");
}

CLI::Option* AddText(CLI::App& cli, const std::string& name, std::string& target, const std::string& typeName,
                     const std::string& help) {
  return cli.add_option_function<std::string>(
         name,
         [name, &target](const std::string& text) {
           // These fields use an empty string for "not given", so an explicit empty value is
           // refused instead of being silently ignored.
           if (text.empty()) Refuse(name + " must not be empty");
           target = text;
         },
         help)
      ->type_name(typeName);
}

}  // namespace

// An empty result means go on with `options`. Otherwise the caller should exit with the code
// returned, and `options` may be partly filled.
std::optional<int> ParseOptions(int argc, char** argv, Options& options, std::ostream& out, std::ostream& err) {
  CLI::App cli{"Tidefang: a creature action game."};
  cli.failure_message([](const CLI::App*, const CLI::Error& e) {
    return "tidefang: " + std::string(e.what()) + "\nRun with --help for more information.\n";
  });
  CLI::Option* headless = cli.add_flag("--headless", options.headless, "Run without a window, sound or input devices");
  // The least value is 1 because a level of 0 in Options means that none was chosen. The pointer
  // is kept for the options below that exclude or need this one.
  CLI::Option* level = AddWholeNumber(cli, "--level", options.level, 1,
                                      "Choose this level (1 to the number of levels) and start at its quest");
  CLI::Option* scene = AddText(cli, "--scene", options.scene, "NAME", "Start at this scene instead of the first one");

  std::string demoNames;
  for (std::string_view name : kEngineDemoScenes) demoNames += (demoNames.empty() ? "" : ", ") + std::string(name);
  cli.add_option_function<std::string>(
         "--engine-demo",
         [&options, demoNames](const std::string& text) {
           // A match stores the name and returns; falling out of the loop means that no demo scene
           // has this name.
           for (std::string_view name : kEngineDemoScenes)
             if (text == name) {
               options.engineDemo = text;
               return;
             }
           Refuse("--engine-demo must be one of " + demoNames);
         },
         "Start at one of the engine's own demo scenes (" + demoNames + ") instead of the game")
      ->type_name("NAME")
      ->excludes(level)
      ->excludes(scene);
  // With 0 as the least value, the field's -1 (run until quit) cannot be typed; it is had by
  // leaving the option out.
  AddWholeNumber(cli, "--frames", options.frames, 0, "Stop after this many frames");

  // Built from the same constants as the check, so the sentence cannot drift from the range: it
  // reads "between 0.001 and 0.1 seconds".
  const std::string fixedDtRule =
      "--fixed-dt must be between " + Number(kShortestFixedDt) + " and " + Number(kLongestFixedDt) + " seconds";
  cli.add_option_function<std::string>(
         "--fixed-dt",
         [&options, fixedDtRule](const std::string& text) {
           double s = 0;
           // Compared as doubles, before narrowing. As a float, 0.1 becomes slightly more than
           // 0.1, so a check after the cast would refuse the longest step the message allows.
           if (!ParseFinite(text, s) || s < kShortestFixedDt || s > kLongestFixedDt) Refuse(fixedDtRule);
           options.fixedDt = static_cast<float>(s);
         },
         "Seconds per frame of a headless run and per physics step (" + Number(kShortestFixedDt) + " to " +
             Number(kLongestFixedDt) + ")")
      ->type_name("S");

  cli.add_option_function<std::string>(
         "--seed",
         [&options](const std::string& text) {
           // The field is unsigned 64-bit, so the parse alone refuses "-1" and anything above
           // 18446744073709551615; no range check is needed.
           if (!ParseWhole(text, options.seed)) Refuse("--seed must be a whole number of 0 or more");
         },
         "Seed of the random source")
      ->type_name("N");
  CLI::Option* fullscreen = cli.add_flag("--fullscreen", options.fullscreen,
                                         "Fill the screen this run (the \"Fullscreen\" setting is left as it is)");
  cli.add_flag("--windowed", options.windowed, "Open a window this run (the \"Fullscreen\" setting is left as it is)")
      ->excludes(fullscreen);
  AddText(cli, "--data-dir", options.dataDir, "DIR",
          "Folder for saves (default: the XDG data home); settings and caches go there too unless "
          "--config-dir or --cache-dir says otherwise");
  AddText(cli, "--config-dir", options.configDir, "DIR", "Folder for settings (default: the XDG config home)");
  AddText(cli, "--cache-dir", options.cacheDir, "DIR",
          "Folder for files that can be fetched again, such as promotion images (default: the XDG cache home)");
  AddText(cli, "--content-dir", options.contentDir, "DIR", "Folder of scenes, templates and asset recipes");
  CLI::Option* screenshot =
      AddText(cli, "--screenshot", options.screenshot, "FILE",
              "Save the last frame of a windowed run (with --frames) as this PNG file; the run fails when it cannot")
          ->excludes(headless);
  cli.add_option_function<std::string>(
         "--screenshot-at",
         [&options](const std::string& text) {
           double s = 0;
           // A negative time means "not asked for" in the field, so it cannot be given here. The
           // upper limit keeps the cast defined: 1e39 is a finite double but does not fit a float.
           if (!ParseFinite(text, s) || s < 0 || s > std::numeric_limits<float>::max())
             Refuse("--screenshot-at must be a number of seconds of 0 or more");
           options.screenshotAt = static_cast<float>(s);
         },
         "With --screenshot: save the first frame drawn after this many seconds of game time instead, then end the run")
      ->type_name("S")
      ->needs(screenshot);
  cli.add_flag("--screenshot-on-hit", options.screenshotOnHit,
               "With --screenshot: save the frame after the player's first landed hit (an enemy, a building, a "
               "vehicle or a prop) instead, then end the run; with --screenshot-at, whichever comes first")
      ->needs(screenshot);
  // CLI11 writes to this string during the parse, so it must live as long as `cli`. The fields of
  // Options are set by the each() callback instead.
  std::string autoplayMode;
  // The braces give the value of a bare --autoplay: "plain". Excluding by name works because
  // --engine-demo has been added above; CLI11 throws while the options are being set up if the
  // name is unknown.
  CLI::Option* autoplay =
      cli.add_flag("--autoplay{plain}", autoplayMode,
                   "A bot plays the chosen level's quest (after a --replay file's input, from where it ends); "
                   "exits 0 when it wins. --autoplay=human: within a person's limits (what the camera shows, "
                   "a reaction time late; mouse look; at most eight presses a second)")
          ->excludes("--engine-demo");
  autoplay->each([&options](const std::string& mode) {
    if (mode != "plain" && mode != "human") Refuse("must be given alone or as --autoplay=human");  // CLI11 puts the option's name first
    options.autoplay = true;
    options.autoplayHuman = mode == "human";
  });
  cli.add_flag("--from-menu", options.fromMenu,
               "With --autoplay: start at the first scene (the main menu) and let the bot walk a new player's "
               "screens (consent, language, name, character, world, shop, level button, tutorial) to the quest")
      ->needs(autoplay);
  cli.add_option_function<std::string>(
         "--autoplay-seconds",
         [&options](const std::string& text) {
           double s = 0;
           // Zero is refused here, unlike for --screenshot-at.
           if (!ParseFinite(text, s) || s <= 0 || s > std::numeric_limits<float>::max())
             Refuse("--autoplay-seconds must be a number of seconds above 0");
           options.autoplaySeconds = static_cast<float>(s);
         },
         "Game seconds an autoplay run may take")
      ->type_name("S");
  AddText(cli, "--record", options.record, "FILE", "Write every input of the run to this file, for a replay");
  AddText(cli, "--replay", options.replay, "FILE",
          "Feed this recording or script instead of the devices; its first line chooses seed, frame time and level");
  AddText(cli, "--dump-ui", options.dumpUi, "FILE", "Write the shown UI tree as JSON when the run ends");
  // Both names must already be known to `cli`, so this stays below --autoplay and --engine-demo.
  cli.add_flag("--free-mode", options.freeMode,
               "Play free mode (roam, hunt and level up) from the gameplay scene, as when the shop chooses it; "
               "the stored choice is put back at exit")
      ->excludes("--autoplay")
      ->excludes("--engine-demo");
  cli.add_option_function<std::string>(
         "--render-scale",
         [&options](const std::string& text) {
           double s = 0;
           // Tested before the number parse, which would refuse the word. It is stored as 0, while
           // leaving the option out keeps the field's -1, the player's own setting.
           if (text == "auto") {
             options.renderScale = 0;
             return;
           }
           if (!ParseFinite(text, s) || s < kMinRenderScale || s > kMaxRenderScale)
             Refuse("--render-scale must be auto or a fraction from " + Number(kMinRenderScale) + " to " +
                    Number(kMaxRenderScale));
           options.renderScale = static_cast<float>(s);
         },
         "Windowed: draw the scene at this fraction of the window (" + Number(kMinRenderScale) + " to " +
             Number(kMaxRenderScale) + ", in steps of " + Number(kRenderScaleStep) +
             "; the HUD stays sharp), or auto to choose it from the frame time; overrides the RenderScale setting (a "
             "--screenshot run draws at 1 unless told otherwise)")
      ->type_name("S|auto");
  cli.add_flag("--show-fps", options.showFps,
               "Windowed: print the frame rate (and the render scale) once a second and show it in the window's title");
  cli.add_flag("--skip-tutorial", options.skipTutorial,
               "With --level: count the first-run tutorial as done, so the quest opens as for a returning player")
      ->needs(level);
  cli.add_flag("--offline", options.offline,
               "Report the network as unreachable, as on a device without one");
  cli.add_flag("--check-content", options.checkContent, "Check every scene and template file, then exit");
  cli.add_flag("--analytics-dump", options.analyticsDump,
               "List the analytics events waiting for upload and whether uploading is on and to where, then exit");
  try {
    // The callbacks above run in here, so this try also covers what Refuse throws: ValidationError
    // is a ParseError.
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help arrives here as an exception too: it is printed to `out` and gives 0. A refused value
    // is printed to `err` through the failure message above and gives kRefusedOptionExitCode.
    return cli.exit(e, out, err);
  }
  return std::nullopt;
}

}  // namespace tf::app
