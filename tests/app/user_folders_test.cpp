// The run's folders: settings an older version kept with the saves move to the config folder once.

#include "app/user_folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "tests/support/temp_dir.h"

namespace tf::app::test {
namespace {

namespace fs = std::filesystem;

// The three folders are siblings under one temporary directory. The constructor only sets their
// paths; a test that needs one to exist beforehand creates it, and the rest is left to
// PrepareUserFolders.
struct UserFoldersTest : ::testing::Test {
  tf::test::TempDir dir;
  Options options;
  log::Capture log;

  UserFoldersTest() {
    options.dataDir = (dir / "data").string();
    options.configDir = (dir / "config").string();
    options.cacheDir = (dir / "cache").string();
  }
};

TEST_F(UserFoldersTest, OlderSettingsMoveToTheConfigFolderOnceWithEveryValue) {
  fs::create_directories(dir / "data");
  {
    // The block ends the store's life before the folders are prepared, so the file is moved only
    // after its writer is gone.
    SettingsStore older;
    ASSERT_TRUE(older.Open(dir / "data" / std::string(kSettingsFileName)));
    ASSERT_TRUE(older.SetInt("MusicOn", 0));
    ASSERT_TRUE(older.SetString("PlayerName", "Rin"));
  }
  const PreparedFolders first = PrepareUserFolders(options);
  ASSERT_TRUE(first.ok) << first.error;
  for (const fs::path& folder : {first.data, first.config, first.cache}) EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(first.SettingsFile(), dir / "config" / std::string(kSettingsFileName));
  EXPECT_FALSE(fs::exists(dir / "data" / std::string(kSettingsFileName)));
  EXPECT_TRUE(log.Contains("settings moved from"));
  {
    SettingsStore moved;
    ASSERT_TRUE(moved.Open(first.SettingsFile()));
    // The fallback 1 is the opposite of the stored 0, so a value lost in the move would show.
    EXPECT_EQ(moved.GetInt("MusicOn", 1), 0);
    EXPECT_EQ(moved.GetString("PlayerName", ""), "Rin");
    ASSERT_TRUE(moved.SetInt("MusicOn", 1));
  }
  // A later start finds them in place: an older file appearing again is not copied over them.
  {
    SettingsStore stray;
    ASSERT_TRUE(stray.Open(dir / "data" / std::string(kSettingsFileName)));
    ASSERT_TRUE(stray.SetInt("MusicOn", 0));
  }
  const PreparedFolders second = PrepareUserFolders(options);
  ASSERT_TRUE(second.ok) << second.error;
  SettingsStore current;
  ASSERT_TRUE(current.Open(second.SettingsFile()));
  // The stray file says 0 and so does the fallback here, so a 1 can only come from the config file
  // as it was changed after the move.
  EXPECT_EQ(current.GetInt("MusicOn", 0), 1);
}

TEST_F(UserFoldersTest, AnOlderFileThatCannotBeCopiedStaysInUse) {
  fs::create_directories(dir / "data");
  const fs::path older = dir / "data" / std::string(kSettingsFileName);
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // the folders are prepared.
  std::ofstream(older, std::ios::binary) << std::string(3000, '\x7f');
  const PreparedFolders folders = PrepareUserFolders(options);
  ASSERT_TRUE(folders.ok) << folders.error;
  EXPECT_TRUE(fs::exists(older));
  // The result is still ok when the settings cannot be moved, and SettingsFile() then names the
  // old place. Code that needs the settings must ask it instead of building a path from the config
  // folder.
  EXPECT_EQ(folders.SettingsFile(), older);
  EXPECT_TRUE(log.Contains("settings stay at", LogLevel::Warning));
}

TEST_F(UserFoldersTest, AFolderThatCannotBeMadeStopsTheRunNamingIt) {
  std::ofstream(dir / "plain") << "x";
  // A regular file stands where the parent folder would have to be, so creating the cache folder
  // below it must fail.
  options.cacheDir = (dir / "plain" / "cache").string();
  const PreparedFolders folders = PrepareUserFolders(options);
  EXPECT_FALSE(folders.ok);
  EXPECT_NE(folders.error.find("cache folder"), std::string::npos) << folders.error;
}

}  // namespace
}  // namespace tf::app::test
