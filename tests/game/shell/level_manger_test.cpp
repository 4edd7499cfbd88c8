// The progress manager: the progress file over the life of the game (first start, damaged file,
// reset, stars replaced, last level), the singleton across scene loads, and its save mended
// against a kill in the middle.

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>

#include "game/shell/levels.h"
#include "game/shell/settings_keys.h"
#include "tests/engine/platform/child_process.h"
#include "tests/game/shell/shell_fixture.h"

namespace tf::game {
namespace {

using test::ShellFixture;

std::vector<bool> Unlocked(int n, int total) {
  std::vector<bool> v(static_cast<size_t>(total), false);
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = true;
  return v;
}

class Progress : public ShellFixture {};

TEST_F(Progress, FirstStartCreatesTheFileThenUnlocksEveryLevel) {
  ASSERT_TRUE(world().LoadSceneNow("LevelSelection"));
  LevelManger* m = LevelManger::ins(world());
  ASSERT_NE(m, nullptr);
  // After the creation step: a fresh record with level 1 unlocked.
  EXPECT_EQ(FileRecord(), LevelData(std::vector<int32_t>(kLevels, 0), 0, Unlocked(1, kLevels), false));
  EXPECT_EQ(m->currentLevel, 1);
  ASSERT_TRUE(m->data);
  EXPECT_FALSE(m->IsGameStartedFirstTime);

  Step();  // first-active step
  EXPECT_EQ(m->currentLevel, kLevels);
  EXPECT_EQ(m->Levels, Unlocked(kLevels, kLevels));
  EXPECT_EQ(FileRecord(), LevelData(std::vector<int32_t>(kLevels, 0), 0, Unlocked(kLevels, kLevels), false));
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(Progress, StarsOfALevelAreReplacedByItsLatestFinish) {
  LevelManger* m = OpenLevelSelection();
  Settings settings = Settings::Of(world());
  for (int32_t stars : {2, 3, 2}) {
    settings.Set(keys::Complete, 3);
    m->LevelCompleted(stars, 3);
    ASSERT_TRUE(FileRecord());
    EXPECT_EQ(FileRecord()->getStars(), (std::vector<int32_t>{0, 0, stars, 0, 0}));
    EXPECT_TRUE(FileRecord()->getLevels()[3]);
    EXPECT_EQ(FileRecord()->getHighScore(), 0);
    EXPECT_TRUE(world().HasPendingSceneLoad()) << "the active scene is reloaded";
    Step();
    EXPECT_EQ(m->currentLevel, kLevels) << "finishing a level leaves the newest-level marker";
  }
}

TEST_F(Progress, TheLevelRecordedIsTheOneStoredUnderComplete) {
  LevelManger* m = OpenLevelSelection();
  Settings::Of(world()).Set(keys::Complete, 4);
  m->LevelCompleted(2, 1);  // the argument only tells whether the last level was played
  EXPECT_EQ(FileRecord()->getStars(), (std::vector<int32_t>{0, 0, 0, 2, 0}));
}

TEST_F(Progress, FinishingTheLastLevelLeavesTheFileUnchanged) {
  LevelManger* m = OpenLevelSelection();
  const auto before = ReadFileBytes(File());
  // The argument decides that it is the last level, whatever "Complete" holds.
  Settings::Of(world()).Set(keys::Complete, 2);
  m->LevelCompleted(3, kLevels);
  EXPECT_EQ(ReadFileBytes(File()), before);
  m->Completed(3);  // currentLevel is the last level too
  EXPECT_EQ(ReadFileBytes(File()), before);
  EXPECT_TRUE(world().HasPendingSceneLoad());
}

TEST_F(Progress, CompletedRecordsTheNewestLevel) {
  // A file where levels 1 and 2 are open, so the newest level is 2 after the creation step.
  ASSERT_TRUE(SaveProgressFile(File(), LevelData({1, 0, 0, 0, 0}, 0, Unlocked(2, kLevels), false)));
  ASSERT_TRUE(world().LoadSceneNow("LevelSelection"));
  LevelManger* m = LevelManger::ins(world());
  ASSERT_EQ(m->currentLevel, 2);
  m->Completed(3);
  EXPECT_EQ(FileRecord(), LevelData({1, 3, 0, 0, 0}, 0, Unlocked(3, kLevels), false));
  EXPECT_EQ(m->currentLevel, 2);
}

TEST_F(Progress, ResetLocksAllButTheFirstLevelUntilTheNextStart) {
  LevelManger* m = OpenLevelSelection();
  Settings::Of(world()).Set(keys::Complete, 2);
  m->LevelCompleted(3, 2);
  m->Reset();
  EXPECT_EQ(m->currentLevel, 1);
  EXPECT_EQ(FileRecord(), LevelData(std::vector<int32_t>(kLevels, 0), 0, Unlocked(1, kLevels), true));
  Step(3);  // the reload: the surviving manager does not run its first-active step again
  EXPECT_EQ(LevelManger::ins(world()), m);
  EXPECT_EQ(m->Levels, Unlocked(1, kLevels));
  EXPECT_FALSE(Button(2)->GetComponent<Levels>()->Unlock);

  Restart();  // the next start rebuilds the fresh record and opens every level again
  m = OpenLevelSelection();
  EXPECT_EQ(m->currentLevel, kLevels);
  EXPECT_EQ(FileRecord(), LevelData(std::vector<int32_t>(kLevels, 0), 0, Unlocked(kLevels, kLevels), false));
}

TEST_F(Progress, ProgressSurvivesARestart) {
  LevelManger* m = OpenLevelSelection();
  Settings::Of(world()).Set(keys::Complete, 3);
  m->LevelCompleted(2, 3);
  Restart();
  m = OpenLevelSelection();
  EXPECT_EQ(m->Stars, (std::vector<int32_t>{0, 0, 2, 0, 0}));
  EXPECT_EQ(m->currentLevel, kLevels);
}

TEST_F(Progress, DamagedFileUsesTheBackupOrStartsAfresh) {
  struct Case {
    const char* name;
    bool withBackup;
    std::vector<int32_t> expectStars;
  };
  const Case cases[] = {{"with backup", true, {0, 3, 0, 0, 0}}, {"without backup", false, {0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(File());
    std::filesystem::remove(ProgressBackupPath(File()));
    const LevelData good({0, 3, 0, 0, 0}, 0, Unlocked(3, kLevels), false);
    ASSERT_TRUE(SaveProgressFile(File(), good));
    if (c.withBackup) {
      ASSERT_TRUE(SaveProgressFile(File(), good));
    }
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << "\x00\x01\x00\x00\x00damaged";
    logs.Clear();
    Restart();
    LevelManger* m = OpenLevelSelection();
    EXPECT_EQ(m->Stars, c.expectStars);
    EXPECT_EQ(m->currentLevel, kLevels);
    EXPECT_TRUE(logs.Contains("damaged", LogLevel::Warning));
    ASSERT_TRUE(FileRecord()) << "the main file is whole again";
    EXPECT_EQ(FileRecord()->getStars(), c.expectStars);
  }
}

// A missing main file with a good backup beside it: the backup's progress is the game's, and the
// start-up saves never leave the player with less than it.
TEST_F(Progress, AMissingFileIsRestoredFromItsBackup) {
  const LevelData earned({3, 2, 0, 0, 0}, 0, Unlocked(kLevels, kLevels), false);
  ASSERT_TRUE(SaveProgressFile(File(), earned));
  ASSERT_TRUE(SaveProgressFile(File(), earned));
  std::filesystem::remove(File());
  logs.Clear();
  Restart();
  LevelManger* m = OpenLevelSelection();
  EXPECT_EQ(m->Stars, earned.getStars());
  EXPECT_TRUE(logs.Contains("progress restored from the backup", LogLevel::Warning));
  EXPECT_EQ(FileRecord(), earned);
  const auto bytes = ReadFileBytes(ProgressBackupPath(File()));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(DecodeLevelData(*bytes), earned);
}

// A fresh record (after a reset, or when nothing is usable) is followed by one save per level
// unlocked at start-up; the backup stays the file from before the fresh record, not one of them.
TEST_F(Progress, StartUpSavesAfterAFreshRecordLeaveTheBackupAlone) {
  LevelManger* m = OpenLevelSelection();
  Settings::Of(world()).Set(keys::Complete, 2);
  m->LevelCompleted(3, 2);
  m->Reset();
  const std::optional<LevelData> resetRecord = FileRecord();
  ASSERT_TRUE(resetRecord);
  ASSERT_TRUE(resetRecord->getIsGameStartedFirstTime());

  Restart();
  m = OpenLevelSelection();
  EXPECT_EQ(m->currentLevel, kLevels);
  const auto bak = ReadFileBytes(ProgressBackupPath(File()));
  ASSERT_TRUE(bak);
  EXPECT_EQ(DecodeLevelData(*bak), resetRecord) << "the backup is the file the fresh record replaced";

  // Once started, saves keep the previous file as the backup again.
  const LevelData beforeFinish = *FileRecord();
  Settings::Of(world()).Set(keys::Complete, 1);
  m->LevelCompleted(2, 1);
  const auto after = ReadFileBytes(ProgressBackupPath(File()));
  ASSERT_TRUE(after);
  EXPECT_EQ(DecodeLevelData(*after), beforeFinish);
}

TEST_F(Progress, BothFilesDamagedAreKeptAsideAndTheProgressStartsAfresh) {
  std::ofstream(File(), std::ios::binary) << "broken main";
  std::ofstream(ProgressBackupPath(File()), std::ios::binary) << "broken backup";
  logs.Clear();
  Restart();
  LevelManger* m = OpenLevelSelection();
  EXPECT_EQ(m->Stars, std::vector<int32_t>(kLevels, 0));
  EXPECT_EQ(m->currentLevel, kLevels);
  EXPECT_EQ(tf::test::ReadFileBytes(dir / "LevelData.dat.damaged-1"), "broken main");
  EXPECT_EQ(tf::test::ReadFileBytes(dir / "LevelData.dat.bak.damaged-1"), "broken backup");
  EXPECT_TRUE(FileRecord());
}

// Records that decode but do not fit the level table are read the safe way, with a warning each.
TEST_F(Progress, OutOfRangeRecordsAreFittedToTheLevelTable) {
  struct Case {
    const char* name;
    LevelData stored;
    std::vector<int32_t> expectStars;
    std::vector<bool> expectLevels;
    const char* warning;
  };
  const std::vector<bool> all = Unlocked(kLevels, kLevels);
  const Case cases[] = {
      {"too many stars", LevelData({16777218, 3, 0, 0, 0}, 0, all, false), {3, 3, 0, 0, 0}, all, "clamped"},
      {"negative stars", LevelData({-1, 0, 0, 0, -7}, 0, all, false), {0, 0, 0, 0, 0}, all, "clamped"},
      // The start-up unlock then clears the stars of level 2, as it does for the newest level.
      {"short arrays", LevelData({2, 1}, 0, {true, true}, false), {2, 0, 0, 0, 0}, all, "the missing levels"},
      {"long arrays", LevelData({1, 1, 1, 1, 1, 3, 3}, 0, Unlocked(7, 7), false), {1, 1, 1, 1, 1}, all, "dropped"},
      {"empty arrays", LevelData({}, 0, {}, false), {0, 0, 0, 0, 0}, all, "the missing levels"},
      {"level one locked", LevelData({0, 0, 0, 0, 0}, 0, Unlocked(0, kLevels), false), {0, 0, 0, 0, 0}, all,
       "level 1 was locked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(File());
    std::filesystem::remove(ProgressBackupPath(File()));
    ASSERT_TRUE(SaveProgressFile(File(), c.stored));
    logs.Clear();
    Restart();
    LevelManger* m = OpenLevelSelection();
    EXPECT_EQ(m->Stars, c.expectStars);
    EXPECT_EQ(m->Levels, c.expectLevels);
    EXPECT_EQ(m->currentLevel, kLevels);
    EXPECT_TRUE(logs.Contains(c.warning, LogLevel::Warning));
    for (int n = 1; n <= kLevels; ++n) EXPECT_TRUE(Button(n)->GetComponent<Levels>()->Unlock) << n;
  }
}

TEST_F(Progress, ALevelCountOutOfRangeIsRefusedWithoutHanging) {
  for (const int32_t total : {2000000000, -5}) {
    SCOPED_TRACE(total);
    // In memory only: the largest grid's start-up saves would only slow the test down.
    world().SetService<DataFolder>(nullptr);
    scenes().AddSceneFromString("Huge", test::LevelSelectionScene(total));
    logs.Clear();
    ASSERT_TRUE(world().LoadSceneNow("Huge"));
    Step();
    LevelManger* m = LevelManger::ins(world());
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(logs.Contains("TotalLevels " + std::to_string(total) + " is outside 0..1000", LogLevel::Error));
    EXPECT_EQ(m->TotalLevels, total > 0 ? LevelManger::kMaxTotalLevels : 0);
    EXPECT_EQ(m->Levels.size(), static_cast<size_t>(m->TotalLevels));
    Restart();
  }
}

TEST_F(Progress, WithoutADataFolderTheRunGoesOnAndLogs) {
  world().SetService<DataFolder>(nullptr);
  LevelManger* m = OpenLevelSelection();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->currentLevel, kLevels) << "the working copies still work";
  EXPECT_EQ(logs.Count(LogLevel::Error), 1) << "one line, not one per save";
  EXPECT_TRUE(logs.Contains("no data folder", LogLevel::Error));
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(Progress, FailedSaveKeepsTheWorkingCopiesAndThePreviousFile) {
  LevelManger* m = OpenLevelSelection();
  const auto before = ReadFileBytes(File());
  // The data folder becomes a path whose parent is a plain file: every write fails.
  std::ofstream(dir / "plain") << "x";
  DataFolder broken{dir / "plain"};
  world().SetService(&broken);
  logs.Clear();
  Settings::Of(world()).Set(keys::Complete, 1);
  m->LevelCompleted(3, 1);
  EXPECT_EQ(m->Stars[0], 3);
  EXPECT_TRUE(logs.Contains("progress not saved", LogLevel::Error));
  EXPECT_EQ(ReadFileBytes(File()), before);
}

// The manager's own save, killed in a child at each cut point of the main file's write.
TEST_F(Progress, SaveKilledMidwayLeavesTheOldOrTheNewRecord) {
  LevelManger* m = OpenLevelSelection();
  const LevelData oldRecord = *FileRecord();
  std::vector<int32_t> newStars = m->Stars;
  newStars[1] = 3;
  const LevelData newRecord(newStars, 0, m->Levels, false);
  for (ProgressSaveStep cut : {ProgressSaveStep::BackupLinked, ProgressSaveStep::MainBeforeWrite,
                               ProgressSaveStep::MainMidWrite, ProgressSaveStep::MainAfterRename}) {
    SCOPED_TRACE(static_cast<int>(cut));
    ASSERT_TRUE(SaveProgressFile(File(), oldRecord));
    const int status = tf::test::RunInChild([&] {
      m->saveHook = [cut](ProgressSaveStep step) {
        if (step == cut) ::raise(SIGKILL);
      };
      m->Stars = newStars;
      m->Save();
    });
    ASSERT_TRUE(tf::test::KilledBySigkill(status));
    EXPECT_EQ(FileRecord(), cut == ProgressSaveStep::MainAfterRename ? newRecord : oldRecord);
    Restart();
    m = OpenLevelSelection();
    EXPECT_EQ(m->Stars, (cut == ProgressSaveStep::MainAfterRename ? newRecord : oldRecord).getStars());
  }
}

TEST_F(Progress, ButtonsCallTheOperationsByName) {
  LevelManger* m = OpenLevelSelection();
  m->gameObject().SendMessage("MainMenu");
  Step();
  EXPECT_EQ(world().activeSceneName(), "MainMenu");
  EXPECT_EQ(LevelManger::ins(world()), m) << "the manager survives the load";
  m->gameObject().SendMessage("Reset");
  EXPECT_EQ(m->currentLevel, 1);
  Step();
  EXPECT_EQ(world().activeSceneName(), "MainMenu") << "Reset reloads the active scene";
}

TEST_F(Progress, ADuplicateInALaterSceneDestroysItselfAfterLayingOutItsGrid) {
  LevelManger* first = OpenLevelSelection();
  const GameObject* firstObject = &first->gameObject();
  Settings::Of(world()).Set(keys::Complete, 2);
  first->LevelCompleted(3, 2);
  Step(2);  // the reload (its manager is a duplicate), then the frame that removes it

  EXPECT_EQ(LevelManger::ins(world()), first);
  EXPECT_EQ(world().FindObjectsOfType<LevelManger>().size(), 1u);
  EXPECT_EQ(world().Find("Progress"), firstObject);
  ASSERT_NE(Button(2), nullptr) << "the duplicate laid out its scene's buttons";
  EXPECT_TRUE(Button(2)->transform().Find("Star3")->activeSelf()) << "they show the surviving manager's progress";
  EXPECT_EQ(first->Stars[1], 3);
  EXPECT_EQ(FileRecord()->getStars()[1], 3) << "the duplicate's loaded copy changed nothing";
}

// A world's grid lists some of the levels: its buttons keep their own numbers and alternate rows
// by their place in the list; a number outside the table gets no button and an error line.
TEST_F(Progress, AListedGridLaysOutOnlyItsLevelsByTheirOwnNumbers) {
  scenes().AddSceneFromString("World", test::LevelSelectionScene(kLevels, R"("zigzag": true, "Listed": [2, 3, 9, 5, 0])"));
  ASSERT_TRUE(world().LoadSceneNow("World"));
  Step();
  auto names = [&](const char* row) {
    std::vector<std::string> out;
    for (GameObject* b : world().Find("Grid")->transform().Find(row)->transform().children()) out.push_back(b->name());
    return out;
  };
  EXPECT_EQ(names("Odd"), (std::vector<std::string>{"2", "5"}));
  EXPECT_EQ(names("Even"), (std::vector<std::string>{"3"}));
  EXPECT_EQ(logs.Count(LogLevel::Error), 2) << "levels 9 and 0 are outside 1..5";
  EXPECT_TRUE(logs.Contains("listed level 9 is outside 1..5"));
  LevelManger* progress = LevelManger::ins(world());
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->Levels.size(), static_cast<size_t>(kLevels)) << "the record still holds every level";
}

}  // namespace
}  // namespace tf::game
