#pragma once
// The player's folders for one run: saves in the data folder, settings in the config folder,
// re-creatable files in the cache folder (engine/platform/data_folder.h has the rules).

#include <filesystem>
#include <string>

#include "app/options.h"
#include "engine/platform/data_folder.h"

namespace tf::app {

/// The folders of a run, each created and checked writable; `error` names the one that is not.
struct PreparedFolders {
  bool ok = false;
  std::string error;
  std::filesystem::path data;
  std::filesystem::path config;
  std::filesystem::path cache;

  std::filesystem::path SettingsFile() const;
};

/// The folders the command line and environment choose, not created (for read-only commands).
UserFolders ChooseUserFolders(const Options& options);

/// Chooses and creates the folders. Settings kept by an older version in the data folder move to
/// the config folder the first time (nothing is lost: a file that cannot be moved stays where it
/// was and is used from there).
PreparedFolders PrepareUserFolders(const Options& options);

/// Where the settings of `folders` are: the config folder's file, or, until it has moved, the
/// older one in the data folder.
std::filesystem::path SettingsFileIn(const std::filesystem::path& data, const std::filesystem::path& config);

}  // namespace tf::app
