// The progress file on disk: a save killed at any cut point leaves the old or the new record, a
// failed save keeps the previous file, and a damaged file falls back to the backup.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <fstream>

#include "engine/core/log.h"
#include "game/shell/progress_file.h"
#include "tests/game/shell/level_data_print.h"
#include "tests/engine/platform/child_process.h"
#include "tests/support/temp_dir.h"

namespace tf::game {
namespace {

const LevelData kOld({2, 0, 0}, 0, {true, true, false}, false);
const LevelData kNew({2, 3, 0}, 0, {true, true, true}, false);

void WriteRaw(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::optional<LevelData> ReadStrict(const std::filesystem::path& p) {
  const auto bytes = ReadFileBytes(p);
  return bytes ? DecodeLevelData(*bytes) : std::nullopt;
}

class ProgressFile : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::filesystem::path file = ProgressFilePath(dir.Path(), "LevelData");
  std::filesystem::path bak = ProgressBackupPath(file);
  log::Capture logs;
};

TEST_F(ProgressFile, PathsFollowTheFileName) {
  EXPECT_EQ(file, dir.Path() / "LevelData.dat");
  EXPECT_EQ(bak, dir.Path() / "LevelData.dat.bak");
}

TEST_F(ProgressFile, SaveKeepsThePreviousGoodFileAsBackup) {
  ASSERT_TRUE(SaveProgressFile(file, kOld));
  EXPECT_FALSE(std::filesystem::exists(bak)) << "nothing to keep on the first save";
  ASSERT_TRUE(SaveProgressFile(file, kNew));
  EXPECT_EQ(ReadStrict(file), kNew);
  EXPECT_EQ(ReadStrict(bak), kOld);
  const ProgressLoad load = LoadProgressFile(file);
  EXPECT_EQ(load.record, kNew);
  EXPECT_EQ(load.source, ProgressSource::Main);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(ProgressFile, MissingFileGivesNoRecordQuietly) {
  const ProgressLoad load = LoadProgressFile(file);
  EXPECT_FALSE(load.record);
  EXPECT_EQ(load.source, ProgressSource::None);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(ProgressFile, DamagedFileFallsBackToTheBackup) {
  ASSERT_TRUE(SaveProgressFile(file, kOld));
  ASSERT_TRUE(SaveProgressFile(file, kNew));
  const std::string damages[] = {"", "garbage", std::string("\0\1\0\0\0", 5)};
  for (const std::string& damage : damages) {
    logs.Clear();
    WriteRaw(file, damage);
    const ProgressLoad load = LoadProgressFile(file);
    EXPECT_EQ(load.record, kOld);
    EXPECT_EQ(load.source, ProgressSource::Backup);
    EXPECT_FALSE(load.problem.empty());
    EXPECT_TRUE(logs.Contains("damaged", LogLevel::Warning));
    EXPECT_TRUE(logs.Contains("restored from the backup", LogLevel::Warning));
  }
}

TEST_F(ProgressFile, DamagedFileWithoutBackupGivesNoRecord) {
  WriteRaw(file, "not a record");
  const ProgressLoad load = LoadProgressFile(file);
  EXPECT_FALSE(load.record);
  EXPECT_EQ(load.source, ProgressSource::None);
  EXPECT_TRUE(logs.Contains("no usable progress backup", LogLevel::Warning));
}

TEST_F(ProgressFile, DamagedFileDoesNotPushOutTheGoodBackup) {
  ASSERT_TRUE(SaveProgressFile(file, kOld));
  ASSERT_TRUE(SaveProgressFile(file, kOld));  // backup = kOld
  WriteRaw(file, "broken");
  ASSERT_TRUE(SaveProgressFile(file, kNew));
  EXPECT_EQ(ReadStrict(file), kNew);
  EXPECT_EQ(ReadStrict(bak), kOld);
}

// A child saves kNew over kOld (with a backup of kOld's predecessor) and is killed at one cut
// point; what is on disk afterwards must be a whole record, old or new as the point implies.
TEST_F(ProgressFile, SaveKilledAtAnyCutPointLeavesTheOldOrTheNewRecord) {
  const LevelData kOlder({0, 0, 0}, 0, {true, false, false}, false);
  struct Cut {
    ProgressSaveStep step;
    const LevelData* expectMain;
    const LevelData* expectBackup;
  };
  const Cut cuts[] = {
      {ProgressSaveStep::BackupLinked, &kOld, &kOlder},
      {ProgressSaveStep::BackupReplaced, &kOld, &kOld},
      {ProgressSaveStep::MainBeforeWrite, &kOld, &kOld},
      {ProgressSaveStep::MainMidWrite, &kOld, &kOld},
      {ProgressSaveStep::MainAfterRename, &kNew, &kOld},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(testing::Message() << "cut at step " << static_cast<int>(cut.step));
    std::filesystem::remove(bak);
    ASSERT_TRUE(SaveProgressFile(file, kOlder));
    ASSERT_TRUE(SaveProgressFile(file, kOld));
    const int status = test::RunInChild([&] {
      SaveProgressFile(file, kNew, [&](ProgressSaveStep step) {
        if (step == cut.step) ::raise(SIGKILL);
      });
    });
    ASSERT_TRUE(test::KilledBySigkill(status));

    EXPECT_EQ(ReadStrict(file), *cut.expectMain) << "the main file is whole";
    EXPECT_EQ(ReadStrict(bak), *cut.expectBackup) << "the backup is whole";
    EXPECT_EQ(LoadProgressFile(file).record, *cut.expectMain);

    // The next run clears what the killed save left and saves normally.
    RemoveStaleProgressTemporaries(file);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      EXPECT_TRUE(entry.path() == file || entry.path() == bak) << "left behind: " << entry.path();
    ASSERT_TRUE(SaveProgressFile(file, kNew));
    EXPECT_EQ(ReadStrict(file), kNew);
  }
}

// A full disk, made with a file-size limit in a child: the save fails, says why, and the
// previous file is untouched.
TEST_F(ProgressFile, FailedSaveKeepsThePreviousFileAndLogs) {
  ASSERT_TRUE(SaveProgressFile(file, kOld));
  const auto before = ReadFileBytes(file);
  const int status = test::RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{8, 8};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    logs.Clear();
    const FileStatus st = SaveProgressFile(file, kNew);
    const bool logged = logs.Contains("progress not saved; the previous file is kept", LogLevel::Error);
    ::_exit(!st && !st.error.empty() && logged ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must fail and log";
  EXPECT_EQ(ReadFileBytes(file), before);
  EXPECT_EQ(LoadProgressFile(file).record, kOld);
}

TEST_F(ProgressFile, SaveIntoARemovedFolderFailsAndLogs) {
  const std::filesystem::path gone = dir.Path() / "gone";
  std::filesystem::create_directory(gone);
  const std::filesystem::path inside = ProgressFilePath(gone, "LevelData");
  ASSERT_TRUE(SaveProgressFile(inside, kOld));
  std::filesystem::remove_all(gone);
  const FileStatus st = SaveProgressFile(inside, kNew);
  EXPECT_FALSE(st);
  EXPECT_NE(st.error.find("LevelData.dat"), std::string::npos) << st.error;
  EXPECT_TRUE(logs.Contains("progress not saved", LogLevel::Error));
}

}  // namespace
}  // namespace tf::game
