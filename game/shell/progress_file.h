#pragma once
// Reading and writing the progress file. A save never truncates the file in place: the new
// record goes to a temporary beside it, is synced and renamed over the old one, so a crash or a
// full disk leaves the old or the new record, never a broken one. The last good file is kept as
// <file>.bak, which a load falls back to when the main file is damaged.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/atomic_file.h"
#include "game/shell/level_data.h"

namespace tf::game {

/// <folder>/<fileName>.dat
std::filesystem::path ProgressFilePath(const std::filesystem::path& folder, std::string_view fileName);
/// The backup beside a progress file: <file>.bak
std::filesystem::path ProgressBackupPath(const std::filesystem::path& file);

/// Where a loaded record came from.
enum class ProgressSource { None, Main, Backup };

/// Outcome of LoadProgressFile: the record (absent when neither file gave one) and its source.
struct ProgressLoad {
  std::optional<LevelData> record;
  ProgressSource source = ProgressSource::None;
  /// Why the main file was not used ("" when it was, or when it is simply missing).
  std::string problem;
};

/// Reads the progress file. A missing file gives no record, silently; a damaged one (unreadable,
/// not the format, or not a LevelData) is logged and the backup is tried in its place.
ProgressLoad LoadProgressFile(const std::filesystem::path& file);

/// Cut points of a save, in order; tests only.
enum class ProgressSaveStep {
  BackupLinked,    ///< the current file has a second name beside it, not yet the backup
  BackupReplaced,  ///< the backup is the current file
  MainBeforeWrite, ///< the new file is created, nothing written yet
  MainMidWrite,    ///< half of the new file written
  MainAfterRename, ///< the new file replaced the old one, folder not yet synced
};
/// Called at each cut point of a save; tests only.
using ProgressSaveHook = std::function<void(ProgressSaveStep)>;

/// Writes `data` as the progress file. When the current file holds a valid record it first
/// becomes the backup (a second name for the same file, so nothing is copied or synced twice).
/// On failure the previous file stays as it was and the reason is logged.
FileStatus SaveProgressFile(const std::filesystem::path& file, const LevelData& data,
                            const ProgressSaveHook& hook = {});

/// Removes temporaries that a save killed half-way left beside the file.
void RemoveStaleProgressTemporaries(const std::filesystem::path& file);

}  // namespace tf::game
