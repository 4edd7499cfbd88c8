// The command line: which values each option takes and what a refusal says, and the level
// number, checked against the level count once the content has loaded.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/scene_loader.h"
#include "game/shell/level_manger.h"
#include "game/shell/scene_names.h"
#include "tests/support/temp_dir.h"

namespace tf::app::test {
namespace {

// What one ParseOptions call gave: the exit code, empty when the program should go on, the text of
// both streams and the options filled in.
struct Parsed {
  std::optional<int> code;
  std::string out;
  std::string err;
  Options options;
};

// Runs ParseOptions on the arguments as if they had been typed after the program's name. The name
// is inserted before the pointers are collected, because an insert can move the strings and leave
// earlier pointers dangling.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "tidefang");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Parsed p;
  std::ostringstream out, err;
  p.code = ParseOptions(static_cast<int>(argv.size()), argv.data(), p.options, out, err);
  p.out = out.str();
  p.err = err.str();
  return p;
}

// Arguments that must be refused, with the message expected between the "tidefang: " prefix and
// the hint about --help.
struct Refusal {
  std::vector<std::string> args;
  const char* message;
};

TEST(CommandLine, RefusedValuesSayWhatIsAllowed) {
  // Each option has one message for all its bad values, whether they are malformed, out of range
  // or not a number. The exception is a --frames value too large for an int, which is told the
  // maximum instead.
  const char* frames = "--frames must be a whole number of 0 or more";
  const char* fixedDt = "--fixed-dt must be between 0.001 and 0.1 seconds";
  const char* level = "--level must be a whole number of 1 or more";
  const char* autoplaySeconds = "--autoplay-seconds must be a number of seconds above 0";
  const char* seed = "--seed must be a whole number of 0 or more";
  const char* renderScale = "--render-scale must be auto or a fraction from 0.5 to 1";
  const char* screenshotAt = "--screenshot-at must be a number of seconds of 0 or more";
  // Many rows sit just past a limit: 0.0009 and 0.11 for --fixed-dt, 0.4 and 1.01 for
  // --render-scale, and 18446744073709551616, which is 2^64, for --seed. 1e39 fits a double but
  // not a float, whose largest value is about 3.4e38, and 1e999 is too large even for a double.
  // The --screenshot-at rows also pass --screenshot, as without it they would break another rule,
  // that the option needs a screenshot.
  const std::vector<Refusal> cases = {
      {{"--frames", "-1"}, frames},
      {{"--frames", "1.5"}, frames},
      {{"--frames", "ten"}, frames},
      {{"--frames", "nan"}, frames},
      {{"--frames", ""}, frames},
      {{"--frames", "12x"}, frames},
      {{"--frames", "99999999999"}, "--frames must be at most 2147483647"},
      {{"--fixed-dt", "1e-30"}, fixedDt},
      {{"--fixed-dt", "0.0009"}, fixedDt},
      {{"--fixed-dt", "0"}, fixedDt},
      {{"--fixed-dt", "-0.01"}, fixedDt},
      {{"--fixed-dt", "0.11"}, fixedDt},
      {{"--fixed-dt", "1e9"}, fixedDt},
      {{"--fixed-dt", "nan"}, fixedDt},
      {{"--fixed-dt", "inf"}, fixedDt},
      {{"--fixed-dt", "-inf"}, fixedDt},
      {{"--fixed-dt", "1e999"}, fixedDt},
      {{"--fixed-dt", "0.01s"}, fixedDt},
      {{"--level", "0"}, level},
      {{"--level", "-3"}, level},
      {{"--level", "2.5"}, level},
      {{"--level", "nan"}, level},
      {{"--seed", "-1"}, seed},
      {{"--seed", "x"}, seed},
      {{"--seed", "18446744073709551616"}, seed},
      {{"--autoplay=robot"}, "--autoplay: must be given alone or as --autoplay=human"},
      {{"--autoplay=Human"}, "--autoplay: must be given alone or as --autoplay=human"},
      {{"--autoplay-seconds", "0"}, autoplaySeconds},
      {{"--autoplay-seconds", "-5"}, autoplaySeconds},
      {{"--autoplay-seconds", "nan"}, autoplaySeconds},
      {{"--autoplay-seconds", "inf"}, autoplaySeconds},
      {{"--autoplay-seconds", "1e39"}, autoplaySeconds},
      {{"--data-dir", ""}, "--data-dir must not be empty"},
      {{"--content-dir", ""}, "--content-dir must not be empty"},
      {{"--scene", ""}, "--scene must not be empty"},
      {{"--screenshot", ""}, "--screenshot must not be empty"},
      {{"--screenshot", "s.png", "--screenshot-at", "-0.5"}, screenshotAt},
      {{"--screenshot", "s.png", "--screenshot-at", "nan"}, screenshotAt},
      {{"--screenshot", "s.png", "--screenshot-at", "inf"}, screenshotAt},
      {{"--screenshot", "s.png", "--screenshot-at", "1e39"}, screenshotAt},
      {{"--screenshot", "s.png", "--screenshot-at", "ten"}, screenshotAt},
      {{"--screenshot", "s.png", "--screenshot-at", "3s"}, screenshotAt},
      {{"--record", ""}, "--record must not be empty"},
      {{"--replay", ""}, "--replay must not be empty"},
      {{"--dump-ui", ""}, "--dump-ui must not be empty"},
      {{"--render-scale", "0.4"}, renderScale},
      {{"--render-scale", "1.01"}, renderScale},
      {{"--render-scale", "0"}, renderScale},
      {{"--render-scale", "nan"}, renderScale},
      {{"--render-scale", "Auto"}, renderScale},
      {{"--render-scale", "half"}, renderScale},
      {{"--engine-demo", "GamePlay"}, "--engine-demo must be one of Demo, Showcase"},
      {{"--engine-demo", "demo"}, "--engine-demo must be one of Demo, Showcase"},
      {{"--engine-demo", ""}, "--engine-demo must be one of Demo, Showcase"},
  };
  for (const Refusal& c : cases) {
    // The quotes make an empty argument visible in a failure's trace: --frames with an empty value
    // is shown as '--frames' ''.
    std::string shown;
    for (const std::string& a : c.args) shown += " '" + a + "'";
    SCOPED_TRACE(shown);
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.code, kRefusedOptionExitCode);
    // The whole error text is compared, so a second message or a missing hint fails as well.
    EXPECT_EQ(p.err, "tidefang: " + std::string(c.message) + "\nRun with --help for more information.\n");
  }
}

// These mistakes are caught by the command line library's own rules, so the test asks only for a
// code other than 0 and for a telling word in the message. value_or(0) turns an empty code into 0,
// so arguments that were wrongly accepted fail the same check.
TEST(CommandLine, OtherMistakesStopWithCli11sCodes) {
  const Parsed unknown = Parse({"--fly"});
  EXPECT_NE(unknown.code.value_or(0), 0);
  EXPECT_NE(unknown.err.find("--fly"), std::string::npos) << unknown.err;
  // Both forms lack a value: nothing follows --frames, and nothing follows the equals sign of
  // --data-dir=. An empty string given as a separate argument is another case, refused with "must
  // not be empty" above.
  for (const char* missingValue : {"--frames", "--data-dir="}) {
    const Parsed missing = Parse({missingValue});
    EXPECT_NE(missing.code.value_or(0), 0) << missingValue;
    EXPECT_NE(missing.err.find("required"), std::string::npos) << missing.err;
  }
  // The bot plays quests, not free mode.
  const Parsed botInFreeMode = Parse({"--autoplay", "--free-mode"});
  EXPECT_NE(botInFreeMode.code.value_or(0), 0);
  EXPECT_NE(botInFreeMode.err.find("excludes"), std::string::npos) << botInFreeMode.err;
  // An engine demo is not the game, so the game's ways in do not combine with it.
  for (const char* gameOption : {"--level=2", "--scene=GamePlay", "--autoplay", "--free-mode"}) {
    const Parsed both = Parse({"--engine-demo", "Demo", gameOption});
    EXPECT_NE(both.code.value_or(0), 0) << gameOption;
    EXPECT_NE(both.err.find("excludes"), std::string::npos) << both.err;
  }
  // A headless run draws nothing, so it could never save the screenshot it was asked for.
  const Parsed headlessShot = Parse({"--headless", "--screenshot", "s.png"});
  EXPECT_NE(headlessShot.code.value_or(0), 0);
  EXPECT_NE(headlessShot.err.find("excludes"), std::string::npos) << headlessShot.err;
  // The walk through the menus is the bot's.
  const Parsed menuWithoutBot = Parse({"--from-menu"});
  EXPECT_NE(menuWithoutBot.code.value_or(0), 0);
  EXPECT_NE(menuWithoutBot.err.find("requires --autoplay"), std::string::npos) << menuWithoutBot.err;
  // A moment for the screenshot means nothing without the screenshot.
  for (const std::vector<std::string>& moment :
       std::vector<std::vector<std::string>>{{"--screenshot-at", "2"}, {"--screenshot-on-hit"}}) {
    // moment[0] names the option under test in a failure; the value after --screenshot-at is
    // valid, so only the absent --screenshot can be the reason for the refusal.
    const Parsed alone = Parse(moment);
    EXPECT_NE(alone.code.value_or(0), 0) << moment[0];
    EXPECT_NE(alone.err.find("requires --screenshot"), std::string::npos) << alone.err;
  }
  // The tutorial is skipped for a chosen level only.
  const Parsed tutorialAlone = Parse({"--skip-tutorial"});
  EXPECT_NE(tutorialAlone.code.value_or(0), 0);
  EXPECT_NE(tutorialAlone.err.find("requires --level"), std::string::npos) << tutorialAlone.err;
}

TEST(CommandLine, HelpListsTheOptionsAndExitsZero) {
  const Parsed p = Parse({"--help"});
  // A code of 0, not an empty one: the caller must stop after printing the help instead of
  // starting the game.
  EXPECT_EQ(p.code, 0);
  for (const char* option : {"--fixed-dt S", "--frames N", "--level N", "--data-dir DIR", "--autoplay-seconds S", "--from-menu",
                             "--engine-demo NAME", "engine's own demo scenes (Demo, Showcase)", "--free-mode", "--offline",
                             "--render-scale S|auto", "--show-fps", "--screenshot-at S", "--screenshot-on-hit",
                             "--skip-tutorial", "--config-dir DIR", "--cache-dir DIR", "--fullscreen", "--windowed"})
    EXPECT_NE(p.out.find(option), std::string::npos) << option << " in\n" << p.out;
  // The help states the same limits that the refusal message for --fixed-dt gives, so a new range
  // has to be changed in both texts.
  EXPECT_NE(p.out.find("(0.001 to 0.1)"), std::string::npos) << p.out;
}

// The counterpart of the refusals: values on the limits themselves must pass, such as 0.001 and
// 0.1 for --fixed-dt, 0.5 and 1 for --render-scale, 2147483647 for --frames and 2^64 - 1 for
// --seed.
TEST(CommandLine, AcceptedValuesAreStored) {
  struct Accepted {
    std::vector<std::string> args;
    // Looks at the parsed options and returns true when they hold what the arguments asked for.
    // Some checks also make sure that a related option stayed off.
    std::function<bool(const Options&)> check;
  };
  // Fractions are compared with == on purpose: the option and the literal are the float nearest to
  // the same decimal. The f suffix is needed, since a plain 0.1 is a double and differs from 0.1f.
  // --autoplay=plain gives the same result as --autoplay alone, while other words, and "Human"
  // with a capital, are refused above.
  const std::vector<Accepted> cases = {
      {{}, [](const Options& o) {
         // The values that stand for "not given" lie outside what the command line accepts, so the
         // two cannot be confused. --frames and --screenshot-at accept 0 and therefore start out
         // negative; --level and --fixed-dt refuse 0 and can use it.
         return o.frames == -1 && o.fixedDt == 0 && o.level == 0 && o.seed == 1 && !o.offline && o.screenshotAt < 0 &&
                !o.screenshotOnHit;
       }},
      {{"--screenshot", "s.png", "--screenshot-at", "0"}, [](const Options& o) { return o.screenshotAt == 0; }},
      {{"--screenshot", "s.png", "--screenshot-at=12.5"},
       [](const Options& o) { return o.screenshotAt == 12.5f && !o.screenshotOnHit; }},
      {{"--screenshot-on-hit", "--screenshot", "s.png"},
       [](const Options& o) { return o.screenshotOnHit && o.screenshotAt < 0 && o.screenshot == "s.png"; }},
      {{"--screenshot", "s.png", "--screenshot-on-hit", "--screenshot-at", "60"},
       [](const Options& o) { return o.screenshotOnHit && o.screenshotAt == 60; }},
      // Without --render-scale the player's setting decides; auto is 0, a fraction is kept as given.
      {{}, [](const Options& o) { return o.renderScale < 0 && !o.showFps; }},
      {{"--render-scale", "auto"}, [](const Options& o) { return o.renderScale == 0; }},
      {{"--render-scale", "0.5"}, [](const Options& o) { return o.renderScale == 0.5f; }},
      {{"--render-scale=1"}, [](const Options& o) { return o.renderScale == 1.0f; }},
      {{"--render-scale", "0.75", "--show-fps"}, [](const Options& o) { return o.renderScale == 0.75f && o.showFps; }},
      {{"--frames", "0"}, [](const Options& o) { return o.frames == 0; }},
      {{"--frames", "2147483647"}, [](const Options& o) { return o.frames == 2147483647; }},
      {{"--fixed-dt", "0.001"}, [](const Options& o) { return o.fixedDt == 0.001f; }},
      {{"--fixed-dt", "0.1"}, [](const Options& o) { return o.fixedDt == 0.1f; }},
      {{"--fixed-dt", "1e-2"}, [](const Options& o) { return o.fixedDt == 0.01f; }},
      {{"--fixed-dt=0.02"}, [](const Options& o) { return o.fixedDt == 0.02f; }},
      // The upper bound is the level count, known once the content has loaded (see below).
      {{"--level", "23"}, [](const Options& o) { return o.level == 23; }},
      {{"--level", "999"}, [](const Options& o) { return o.level == 999; }},
      {{"--seed", "0"}, [](const Options& o) { return o.seed == 0; }},
      {{"--seed", "18446744073709551615"}, [](const Options& o) { return o.seed == 18446744073709551615ull; }},
      {{"--autoplay-seconds", "0.5"}, [](const Options& o) { return o.autoplaySeconds == 0.5f; }},
      {{"--data-dir", "saves", "--content-dir", "c", "--scene", "MainMenu", "--screenshot", "s.png"},
       [](const Options& o) {
         return o.dataDir == "saves" && o.contentDir == "c" && o.scene == "MainMenu" && o.screenshot == "s.png";
       }},
      {{"--engine-demo", "Showcase"}, [](const Options& o) { return o.engineDemo == "Showcase" && o.scene.empty(); }},
      {{"--record", "r.jsonl", "--replay", "p.jsonl", "--dump-ui", "ui.json"},
       [](const Options& o) { return o.record == "r.jsonl" && o.replay == "p.jsonl" && o.dumpUi == "ui.json"; }},
      {{"--free-mode"}, [](const Options& o) { return o.freeMode && !o.autoplay; }},
      {{"--offline", "--headless"}, [](const Options& o) { return o.offline && o.headless && !o.skipTutorial; }},
      {{"--level", "6", "--skip-tutorial"}, [](const Options& o) { return o.skipTutorial && o.level == 6 && !o.autoplay; }},
      // The bot plays on after a script's input.
      {{"--replay", "p.jsonl", "--autoplay"}, [](const Options& o) { return o.autoplay && o.replay == "p.jsonl"; }},
      {{"--autoplay", "--from-menu"}, [](const Options& o) { return o.autoplay && o.fromMenu; }},
      {{"--autoplay"}, [](const Options& o) { return o.autoplay && !o.autoplayHuman; }},
      {{"--autoplay=human", "--from-menu"}, [](const Options& o) { return o.autoplay && o.autoplayHuman && o.fromMenu; }},
      {{"--autoplay=plain"}, [](const Options& o) { return o.autoplay && !o.autoplayHuman; }},
      {{"--headless", "--autoplay", "--check-content"},
       [](const Options& o) { return o.headless && o.autoplay && o.checkContent; }},
  };
  for (const Accepted& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " '" + a + "'";
    SCOPED_TRACE(shown);
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.code, std::nullopt) << p.err;
    EXPECT_EQ(p.err, "");
    // The check gives a single yes or no, so the trace with the arguments is what tells which row
    // failed.
    EXPECT_TRUE(c.check(p.options));
  }
}

// The number of levels the content's level grid offers.
int ContentLevelCount() {
  const log::Capture quiet;  // no data folder here; the progress manager says so
  World world;
  SceneLoader loader(world, DefaultContentRoot());
  world.SetSceneSource(&loader);
  // -1 stands for content that could not be loaded, and below also for a scene without a progress
  // manager. The caller's ASSERT_GT(count, 1) stops the test in both cases. The scene has to be
  // loaded first because the count is read from the manager found in the world.
  if (!loader.LoadSceneList() || !world.LoadSceneNow(game::scenes::LevelSelection)) return -1;
  const game::LevelManger* progress = game::LevelManger::ins(world);
  return progress ? progress->TotalLevels : -1;
}

// The level count comes from the content (the level grid's progress manager), so a level beyond
// it is refused after loading, with nothing stored.
TEST(CommandLine, LevelBeyondTheLevelCountIsRefusedBeforeAnythingIsStored) {
  // A level to start with, the exit code Run must return and a part of the error text.
  struct LevelCase {
    int level;
    int expectedCode;
    std::string message;  // "" for none
  };
  const int count = ContentLevelCount();
  // More than one level is needed for the first and the last level to be different cases below.
  ASSERT_GT(count, 1);
  // With 30 levels, for example, this reads "--level must be between 1 and 30; there is no level
  // 31".
  const std::string beyond = "tidefang: --level must be between 1 and " + std::to_string(count) +
                             "; there is no level " + std::to_string(count + 1) + "\n";
  // One past the last level, far past it, the last and the first. The row for 1000 compares only
  // the end of the message, as the first row covers the full text; it relies on the content having
  // fewer than 1000 levels.
  for (const LevelCase& c : {LevelCase{count + 1, kRefusedOptionExitCode, beyond},
                             LevelCase{1000, kRefusedOptionExitCode, "; there is no level 1000\n"},
                             LevelCase{count, 0, ""}, LevelCase{1, 0, ""}}) {
    SCOPED_TRACE(c.level);
    tf::test::TempDir data;
    // The options are filled in directly, without ParseOptions, which knows no upper limit and
    // accepts 999. The refusal tested here comes from Run.
    Options options;
    options.headless = true;
    options.frames = 1;
    options.level = c.level;
    options.dataDir = data.Path().string();
    testing::internal::CaptureStderr();
    const int code = app::Run(options);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.expectedCode) << err;
    if (!c.message.empty()) {
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
    } else {
      // An accepted level must not bring up any message that names the option.
      EXPECT_EQ(err.find("--level"), std::string::npos) << err;
    }

    SettingsStore settings;
    // Run has returned by now, so this reads what the run left in its data folder.
    ASSERT_TRUE(settings.Open(data / "settings.db"));
    if (c.expectedCode == 0) {
      // The fallback 0 is not a valid level, so a missing key cannot pass as a stored one.
      EXPECT_EQ(settings.GetInt("CurrentLevel", 0), c.level);
    } else {
      // HasKey tells a key that was never written from one that holds 0, which GetInt with a
      // fallback of 0 could not do.
      EXPECT_FALSE(settings.HasKey("CurrentLevel"));
      EXPECT_FALSE(settings.HasKey("Complete"));
    }
  }
}

}  // namespace
}  // namespace tf::app::test

namespace tf::app::test {
namespace {

// --free-mode borrows the shop's stored choice for one run and leaves it as it was.
TEST(CommandLine, FreeModePutsTheStoredChoiceBack) {
  // Both values are needed. With 0 stored, a run that left its own choice behind would be noticed;
  // with 1 stored, so would one that reset the setting to 0 at the end instead of putting the old
  // value back.
  for (const int stored : {0, 1}) {
    SCOPED_TRACE(stored);
    tf::test::TempDir data;
    {
      // The block closes this store before Run opens the same file.
      SettingsStore settings;
      ASSERT_TRUE(settings.Open(data / "settings.db"));
      settings.SetInt("FreeMode", stored);
    }
    Options options;
    options.headless = true;
    options.frames = 10;  // through the "Loading" relay into the gameplay scene
    options.freeMode = true;
    options.dataDir = data.Path().string();
    const log::Capture quiet;
    EXPECT_EQ(app::Run(options), 0);
    // That the run plays free mode is checked on the executable (app.free_mode), which carries
    // the game's components.
    SettingsStore settings;
    ASSERT_TRUE(settings.Open(data / "settings.db"));
    // The fallback -1 is neither of the stored values, so a key that was deleted instead of
    // restored fails too.
    EXPECT_EQ(settings.GetInt("FreeMode", -1), stored);
  }
}

}  // namespace
}  // namespace tf::app::test

namespace tf::app::test {
namespace {

// The window opens as the player left it; the command line decides for one run only.
TEST(WindowSettings, TheStoredChoicesOpenTheWindowUnlessTheCommandLineSaysOtherwise) {
  // One start of the window: what the settings hold, the command line, and the window options that
  // must come out of the two.
  struct Case {
    const char* name;
    int fullscreen, vsync, frameCap;  // stored; -1: not stored
    std::vector<std::string> args;
    bool wantFullscreen, wantVsync;
    int wantCap;
  };
  // The first row fixes the defaults: windowed, vsync on and a cap of 60. A cap of 0 means no cap
  // and is kept, though it is smaller than the refused 5. A cap out of range becomes the default
  // 60 and is not moved to the nearest limit, as 100000 shows.
  const Case cases[] = {
      {"nothing stored", -1, -1, -1, {}, false, true, 60},
      {"stored fullscreen, no vsync, a 144 cap", 1, 0, 144, {}, true, false, 144},
      {"no cap", 0, 0, 0, {}, false, false, 0},
      {"--windowed beats the setting", 1, 1, 60, {"--windowed"}, false, true, 60},
      {"--fullscreen beats the setting", 0, 1, 60, {"--fullscreen"}, true, true, 60},
      {"a cap below the range falls back", 0, 1, 5, {}, false, true, 60},
      {"a cap above the range falls back", 0, 1, 100000, {}, false, true, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tf::test::TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir / "settings.db"));
    // A negative value leaves the key out of the store altogether, so the first row tests absent
    // settings and not a stored -1.
    if (c.fullscreen >= 0) store.SetInt("Fullscreen", c.fullscreen);
    if (c.vsync >= 0) store.SetInt("VSync", c.vsync);
    if (c.frameCap >= 0) store.SetInt("FrameCap", c.frameCap);
    // The arguments go through the real parser, so the rows with --windowed and --fullscreen also
    // cover how these flags are stored in the options.
    const Parsed parsed = Parse(c.args);
    ASSERT_FALSE(parsed.code.has_value()) << parsed.err;
    // Capturing starts after the store has been filled, just before the call whose warnings are
    // counted.
    log::Capture logs;
    const WindowOptions w = WindowOptionsFrom(store, parsed.options);
    EXPECT_EQ(w.fullscreen, c.wantFullscreen);
    EXPECT_EQ(w.vsync, c.wantVsync);
    EXPECT_EQ(w.frameCap, c.wantCap);
    // A warning is expected just when a stored cap was replaced. Stored 5 gives 60, so the two
    // differ and it must warn; stored 144 is kept, so it must not; -1 also differs from 60, but
    // nothing was stored, so the second condition keeps it quiet.
    EXPECT_EQ(logs.Contains("FrameCap", LogLevel::Warning), c.wantCap != c.frameCap && c.frameCap >= 0);
  }
  // The two flags contradict each other, so the parser refuses them together and WindowOptionsFrom
  // need not choose between them.
  EXPECT_NE(Parse({"--fullscreen", "--windowed"}).code.value_or(0), 0) << "one or the other";
}

}  // namespace
}  // namespace tf::app::test
