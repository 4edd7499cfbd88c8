#pragma once
// Where the game keeps settings and saves, and making sure that folder exists.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tf {

/// Looks up one environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// Which rule chose the data folder.
enum class DataFolderSource { CommandLine, TidefangEnv, XdgDataHome, Home, None };

/// The chosen data folder; `path` is empty when source is None.
struct DataFolderChoice {
  std::filesystem::path path;
  DataFolderSource source = DataFolderSource::None;
};

/// Picks the data folder: --data-dir value, TIDEFANG_DATA_DIR, $XDG_DATA_HOME/tidefang,
/// $HOME/.local/share/tidefang. Empty values count as unset; a relative XDG_DATA_HOME is ignored.
/// Pure: the environment comes only through `env`.
DataFolderChoice ResolveDataFolder(const std::string& cliOverride, const EnvLookup& env);
/// Same, reading the process environment.
DataFolderChoice ResolveDataFolder(const std::string& cliOverride);

/// Readable name of a source, for the startup log line.
const char* DataFolderSourceName(DataFolderSource source);

/// Outcome of preparing the data folder; `error` names the folder and the reason.
struct DataFolderResult {
  bool ok = false;
  std::filesystem::path path;
  std::string error;
};

/// Creates the folder (and parents) if missing and checks it is a writable folder.
DataFolderResult EnsureDataFolder(const DataFolderChoice& choice);

/// The prepared data folder as a world service (`world.SetService<DataFolder>(&folder)`): where
/// game files such as the progress file live.
struct DataFolder {
  std::filesystem::path path;
};

}  // namespace tf
