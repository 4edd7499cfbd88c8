// A baby-care level played end to end, headless: the bot follows the hint hands with pointer
// drags (press a tool, move it onto the baby, let go) and wins; its recording, replayed without
// the bot, wins the same way to the same saves.

#include <gtest/gtest.h>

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

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(BabyCareRun, TheBotWinsByDraggingToolsAndTheRecordingReplaysIt) {
  TempDir dir;
  log::Capture logs;
  Options record;
  record.headless = true;
  record.dataDir = (dir / "recorded").string();
  record.autoplay = true;
  record.level = 24;  // the first baby-care level
  record.seed = 5;
  record.record = (dir / "care.jsonl").string();
  testing::internal::CaptureStdout();  // the bot's report
  const int won = app::Run(record);
  const std::string report = testing::internal::GetCapturedStdout();
  ASSERT_EQ(won, 0) << "the bot wins the baby-care level:\n" << report;
  EXPECT_NE(report.find("checkpoint 4 of 4"), std::string::npos) << report;
  for (const char* drag : {"baby care: Nappy onto Nappy Area", "baby care: Dummy onto Face Area",
                           "baby care: Bottle onto Face Area", "baby care: Powder held"})
    EXPECT_NE(report.find(drag), std::string::npos) << drag;
  EXPECT_NE(report.find("outcome: success, level 24"), std::string::npos) << report;

  // The run is pointer input only: presses, moves while held, releases.
  const std::string recording = ReadFileBytes(dir / "care.jsonl");
  const int presses = Count(recording, "\"mouseButton\":0,\"down\":true");
  EXPECT_GE(presses, 4) << "a press per tool at least";
  EXPECT_EQ(Count(recording, "\"mouseButton\":0,\"down\":false"), presses);
  EXPECT_GT(Count(recording, "\"pointer\":"), 30 * 3) << "drags move the pointer frame by frame";
  EXPECT_EQ(Count(recording, "\"key\":"), 0) << "no keys: a baby is cared for by hand";

  logs.Clear();
  Options replay;
  replay.headless = true;
  replay.dataDir = (dir / "replayed").string();
  replay.replay = record.record;
  ASSERT_EQ(app::Run(replay), 0);
  const std::string progress = ReadFileBytes(game::ProgressFilePath(dir / "recorded", "LevelData"));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(ReadFileBytes(game::ProgressFilePath(dir / "replayed", "LevelData")), progress) << "the same stars and unlocks";
  CoinStore recorded, replayed;
  recorded.Open(dir / "recorded" / "coins.db");
  replayed.Open(dir / "replayed" / "coins.db");
  EXPECT_GT(recorded.GetFunds("coins"), 0);
  EXPECT_EQ(replayed.GetFunds("coins"), recorded.GetFunds("coins"));
  EXPECT_EQ(ReadFileBytes(dir / "replayed" / "analytics.jsonl"), ReadFileBytes(dir / "recorded" / "analytics.jsonl"));
}

}  // namespace
}  // namespace tf::app::test
