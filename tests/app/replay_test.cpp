// Recording and replaying whole runs of the game: a bot's won quest replays without the bot to the
// same saves, a script presses a level button in the level grid, and a script that cannot go on
// fails the run.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/log.h"
#include "game/shell/progress_file.h"
#include "packages/coinstore/coin_store.h"
#include "tests/support/temp_dir.h"

namespace tf::app::test {
namespace {

using tf::test::ReadFileBytes;
using tf::test::TempDir;
using tf::test::WriteFileBytes;

// Runs in one test each get a data folder named after them under a single temporary directory, so
// their saves can be compared file by file without mixing. GoogleTest builds a new fixture object
// for each test, which gives each test its own directory object and log capture.
class ReplayRun : public ::testing::Test {
 protected:
  Options Headless(const std::string& dataName) {
    Options o;
    o.headless = true;
    o.dataDir = (dir / dataName).string();
    return o;
  }
  // Opens the run's coins.db with a store of its own, so the balance compared is the one the
  // finished run left on disk.
  int64_t CoinsIn(const std::string& dataName) {
    CoinStore store;
    store.Open(dir / dataName / "coins.db");
    return store.GetFunds("coins");
  }
  // Every line of the UI dump's texts, to look for one.
  static void CollectTexts(const nlohmann::json& node, std::string& out) {
    if (node.contains("text")) out += node["text"].get<std::string>() + "\n";
    // Paths are marked with '@' and closed by a newline, so a search for "@HUD/TutorialPanel\n"
    // matches that whole path and not the start of a longer one such as a child of the panel.
    if (node.contains("path")) out += "@" + node["path"].get<std::string>() + "\n";
    for (const auto& c : node.value("children", nlohmann::json::array())) CollectTexts(c, out);
  }
  std::string DumpedTexts(const std::string& file) {
    // at() below throws if the dump has no canvases, and that fails the test. An empty string
    // would instead satisfy the searches that expect a text to be absent.
    const nlohmann::json dump = nlohmann::json::parse(ReadFileBytes(dir / file));
    std::string out;
    for (const auto& c : dump.at("canvases")) CollectTexts(c, out);
    return out;
  }

  log::Capture logs;
  TempDir dir;
};

TEST_F(ReplayRun, AnAutoplayWinReplaysWithoutTheBotToTheSameSaves) {
  Options record = Headless("recorded");
  record.autoplay = true;
  record.seed = 17;
  record.record = (dir / "win.jsonl").string();
  // An assertion rather than an expectation, because the replay below has nothing to read if this
  // run failed.
  ASSERT_EQ(app::Run(record), 0) << "the bot wins level 1";

  Options replay = Headless("replayed");
  // Only the recording is named here, with no bot and no seed, so the 17 looked for in the log has
  // to come from the file.
  replay.replay = record.record;
  ASSERT_EQ(app::Run(replay), 0);
  EXPECT_TRUE(logs.Contains("replay: seed 17")) << "the header's seed is used";

  const std::string events = ReadFileBytes(dir / "recorded" / "analytics.jsonl");
  // Two empty files would also compare equal, so the recorded run must first be shown to have
  // written something: an event that mentions a level here, then a progress file with content and
  // a coin balance above zero.
  EXPECT_NE(events.find("level"), std::string::npos) << events;
  EXPECT_EQ(ReadFileBytes(dir / "replayed" / "analytics.jsonl"), events);
  const std::string progress = ReadFileBytes(game::ProgressFilePath(dir / "recorded", "LevelData"));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(ReadFileBytes(game::ProgressFilePath(dir / "replayed", "LevelData")), progress);
  EXPECT_GT(CoinsIn("recorded"), 0);
  EXPECT_EQ(CoinsIn("replayed"), CoinsIn("recorded"));
}

TEST_F(ReplayRun, AScriptPressesTheFirstLevelButtonAndTheQuestLoads) {
  // Fresh saves: level 1 starts with the first-run tutorial, which the script skips by its label.
  WriteFileBytes(dir / "play.jsonl",
                 "{\"frame\": 10, \"press\": \"Canvas/Grid/Row1/1\"}\n"
                 "{\"frame\": 100, \"press\": {\"label\": \"Skip\"}}\n"
                 "{\"frame\": 130, \"end\": true}\n");
  Options o = Headless("data");
  o.scene = "LevelSelection";
  o.replay = (dir / "play.jsonl").string();
  o.dumpUi = (dir / "ui.json").string();
  ASSERT_EQ(app::Run(o), 0);
  const std::string texts = DumpedTexts("ui.json");
  EXPECT_EQ(texts.find("Choose a level"), std::string::npos) << "the level grid is gone:\n" << texts;
  EXPECT_EQ(texts.find("@HUD/TutorialPanel\n"), std::string::npos) << "the tutorial is skipped:\n" << texts;
  // The two searches above pass on absence alone. This one needs a path that is present, so a dump
  // without any content fails the test.
  EXPECT_NE(texts.find("@HUD/InstructionPanel/StartButton\n"), std::string::npos) << "the quest briefs:\n" << texts;
  EXPECT_TRUE(logs.Contains("replay " + o.replay + ": fed through frame 130"));

  // Without the press the grid stays, and the dump shows its buttons with their rects.
  WriteFileBytes(dir / "idle.jsonl", "{\"frame\": 10, \"end\": true}\n");
  // A data folder of its own keeps the saves of the run above out of this one.
  Options idle = Headless("idle");
  idle.scene = "LevelSelection";
  idle.replay = (dir / "idle.jsonl").string();
  idle.dumpUi = (dir / "idle.json").string();
  ASSERT_EQ(app::Run(idle), 0);
  EXPECT_NE(DumpedTexts("idle.json").find("Choose a level"), std::string::npos);
  // Shows that the path pressed by the first script names a real object in the grid.
  EXPECT_NE(DumpedTexts("idle.json").find("@Canvas/Grid/Row1/1\n"), std::string::npos);
}

// The name serves as data folder, script file name and failure label at once, so it has to be
// unique among the cases and usable in a path. The last field is a part of the error line that the
// run must log.
struct FailingScript {
  const char* name;
  const char* text;
  const char* says;
};

TEST_F(ReplayRun, AScriptThatCannotGoOnFailsTheRun) {
  const FailingScript cases[] = {
      {"missing", "{\"frame\": 10, \"press\": \"Canvas/Grid/Row1/Nope\"}\n{\"frame\": 20, \"end\": true}\n",
       "line 1, frame 10: there is no object at 'Canvas/Grid/Row1/Nope'"},
      {"label", "{\"frame\": 10, \"press\": {\"label\": \"Play\"}}\n", "line 1, frame 10: no shown button says 'Play'"},
      {"malformed", "{\"frame\": 5, \"key\": \"A\", \"down\": true}\n{\"frame\": 6, \"key\": \"A\", \"down\": maybe}\n",
       "line 2: not JSON"},
  };
  for (const FailingScript& c : cases) {
    const std::string file = (dir / (std::string(c.name) + ".jsonl")).string();
    WriteFileBytes(file, c.text);
    Options o = Headless(c.name);
    o.scene = "LevelSelection";
    o.replay = file;
    // Without this, an error logged by an earlier case would still be in the capture and could
    // satisfy the check for this one.
    logs.Clear();
    EXPECT_NE(app::Run(o), 0) << c.name;
    EXPECT_TRUE(logs.Contains(c.says, LogLevel::Error)) << c.name;
  }
  Options cut = Headless("cut");
  WriteFileBytes(dir / "long.jsonl", "{\"frame\": 50, \"end\": true}\n");
  cut.replay = (dir / "long.jsonl").string();
  // The script runs to frame 50 but the run may last only 20 frames. That has to count as a
  // failure even though no line of the script went wrong.
  cut.frames = 20;
  EXPECT_NE(app::Run(cut), 0) << "--frames ended it before the file's end";
  EXPECT_TRUE(logs.Contains("stopped at frame 20 before its end at frame 50", LogLevel::Error));

  Options unreadable = Headless("unreadable");
  // Nothing writes this file, so the run has no script to read and must report failure through its
  // exit code.
  unreadable.replay = (dir / "absent.jsonl").string();
  EXPECT_NE(app::Run(unreadable), 0);
}

}  // namespace
}  // namespace tf::app::test
