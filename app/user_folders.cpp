/*
 * Settles the data, config and cache folders of a run and finds the settings file in them.
 * PrepareUserFolders makes sure of all three folders before it tries to move older settings. A
 * failed move does not fail the run, because SettingsFileIn looks at the disk on each call and
 * falls back to the data folder's file.
 */
#include "app/user_folders.h"

#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/platform/sqlite_file.h"

namespace tf::app {

namespace fs = std::filesystem;

std::filesystem::path PreparedFolders::SettingsFile() const { return SettingsFileIn(data, config); }

UserFolders ChooseUserFolders(const Options& options) {
  return ResolveUserFolders({options.dataDir, options.configDir, options.cacheDir});
}

std::filesystem::path SettingsFileIn(const fs::path& data, const fs::path& config) {
  const fs::path current = config / kSettingsFileName;
  const fs::path older = data / kSettingsFileName;
  std::error_code ec;
  if (!fs::exists(current, ec) && fs::is_regular_file(older, ec)) return older;
  return current;
}

namespace {

// Settings lived in the data folder before they had a folder of their own.
void MoveOlderSettings(const fs::path& data, const fs::path& config) {
  const fs::path older = data / kSettingsFileName;
  const fs::path current = config / kSettingsFileName;
  std::error_code ec;
  // If data and config are one folder, both paths name the same file and there is nothing to move.
  // A file already in the config folder wins and is not overwritten.
  if (fs::equivalent(data, config, ec) || fs::exists(current, ec) || !fs::is_regular_file(older, ec)) return;
  std::string error;
  if (sqlite::MoveDatabase(older, current, &error))
    log::Info("settings moved from " + older.string() + " to " + current.string());
  else
    log::Warning("settings stay at " + older.string() + ": cannot move them to " + current.string() + " (" + error + ")");
}

}  // namespace

PreparedFolders PrepareUserFolders(const Options& options) {
  PreparedFolders out;
  const UserFolders chosen = ChooseUserFolders(options);
  for (const DataFolderChoice* choice : {&chosen.data, &chosen.config, &chosen.cache}) {
    const DataFolderResult r = EnsureDataFolder(*choice);
    // The first failure ends the work, with `ok` still false and the three paths empty.
    if (!r.ok) {
      out.error = r.error;
      return out;
    }
  }
  out.data = chosen.data.path;
  out.config = chosen.config.path;
  out.cache = chosen.cache.path;
  MoveOlderSettings(out.data, out.config);
  out.ok = true;
  return out;
}

}  // namespace tf::app
