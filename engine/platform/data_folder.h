#pragma once
// Where the game keeps its saves (data), settings (config) and re-creatable files (cache), by the
// XDG base-directory rules, and making sure those folders exist.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tf {

/// Looks up one environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// The three folders of a player's files.
enum class UserFolderKind { Data, Config, Cache };

/// Which rule chose a folder. DataOverride: a config or cache folder placed with the data folder
/// because that one was given explicitly (a run told where to keep its files keeps all of them
/// there, as tests and portable installs expect).
enum class DataFolderSource { CommandLine, TidefangEnv, DataOverride, XdgDataHome, Home, None };

/// A chosen folder; `path` is empty when source is None.
struct DataFolderChoice {
  std::filesystem::path path;
  DataFolderSource source = DataFolderSource::None;
  UserFolderKind kind = UserFolderKind::Data;
};

/// Command-line overrides of the three folders (empty: not given).
struct UserFolderOverrides {
  std::string data;
  std::string config;
  std::string cache;
};

/// The three chosen folders.
struct UserFolders {
  DataFolderChoice data;
  DataFolderChoice config;
  DataFolderChoice cache;
};

/// Picks every folder. Data: --data-dir, TIDEFANG_DATA_DIR, $XDG_DATA_HOME/tidefang,
/// $HOME/.local/share/tidefang. Config: --config-dir, TIDEFANG_CONFIG_DIR, the data folder when
/// that came from --data-dir or TIDEFANG_DATA_DIR, $XDG_CONFIG_HOME/tidefang, $HOME/.config/tidefang.
/// Cache: --cache-dir, TIDEFANG_CACHE_DIR, <data folder>/cache when that was given explicitly,
/// $XDG_CACHE_HOME/tidefang, $HOME/.cache/tidefang. Empty values count as unset; a relative XDG
/// variable is ignored. Pure: the environment comes only through `env`.
UserFolders ResolveUserFolders(const UserFolderOverrides& cli, const EnvLookup& env);
/// Same, reading the process environment.
UserFolders ResolveUserFolders(const UserFolderOverrides& cli);

/// Picks the data folder: --data-dir value, TIDEFANG_DATA_DIR, $XDG_DATA_HOME/tidefang,
/// $HOME/.local/share/tidefang. Empty values count as unset; a relative XDG_DATA_HOME is ignored.
/// Pure: the environment comes only through `env`.
DataFolderChoice ResolveDataFolder(const std::string& cliOverride, const EnvLookup& env);
/// Same, reading the process environment.
DataFolderChoice ResolveDataFolder(const std::string& cliOverride);

/// Readable name of the rule that chose a folder ("--config-dir", "XDG_CACHE_HOME"), for log lines.
std::string DataFolderSourceName(const DataFolderChoice& choice);
/// "data", "config" or "cache".
const char* UserFolderKindName(UserFolderKind kind);

/// Outcome of preparing the data folder; `error` names the folder and the reason.
struct DataFolderResult {
  bool ok = false;
  std::filesystem::path path;
  std::string error;
};

/// Creates the folder (and parents) if missing and checks it is a writable folder.
DataFolderResult EnsureDataFolder(const DataFolderChoice& choice);

/// The prepared folders as a world service (`world.SetService<DataFolder>(&folder)`): `path` is
/// where saves such as the progress file live; `cache` where files that can be fetched or made
/// again go (empty: `path` serves for both).
struct DataFolder {
  std::filesystem::path path;
  std::filesystem::path cache;

  const std::filesystem::path& CachePath() const { return cache.empty() ? path : cache; }
};

}  // namespace tf
