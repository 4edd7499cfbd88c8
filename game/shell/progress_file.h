#pragma once
// Reading and writing the progress file. A save never truncates the file in place: the new
// record goes to a temporary beside it, is synced and renamed over the old one, so a crash or a
// full disk leaves the old or the new record, never a broken one. The last good file is kept as
// <file>.bak, which a load restores when the main file is missing or damaged. A damaged file is
// never written over: it is first moved aside to <file>.damaged-<n>.

#include <cstddef>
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

/// Largest progress file read: a record of the largest level table takes a few kilobytes.
inline constexpr std::size_t kMaxProgressFileBytes = std::size_t{1} << 20;

/// Where a loaded record came from.
enum class ProgressSource { None, Main, Backup };

/// Outcome of LoadProgressFile: the record (absent when neither file gave one) and its source.
struct ProgressLoad {
  std::optional<LevelData> record;
  ProgressSource source = ProgressSource::None;
  /// Why the main file was not used ("" when it was, or when it is simply missing).
  std::string problem;
};

/// Reads the progress file. Both files missing gives no record, silently (a first start). When
/// the main file is missing or damaged (unreadable, not a regular file, too large, not the format,
/// or not a LevelData) and the backup is good, the backup's record is returned and written back as
/// the main file. Damaged files are moved aside, never left to be written over. Every step is
/// logged.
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

/// What a save does with the backup.
enum class BackupPolicy {
  KeepPrevious,  ///< a good current file becomes the backup
  Untouched,     ///< the backup stays as it is
};

/// Writes `data` as the progress file. With KeepPrevious a current file holding a valid record
/// first becomes the backup (a second name for the same file, so nothing is copied or synced
/// twice). A damaged current file is moved aside first; when it cannot be, nothing is written.
/// On failure the previous file stays as it was and the reason is logged.
FileStatus SaveProgressFile(const std::filesystem::path& file, const LevelData& data,
                            const ProgressSaveHook& hook = {},
                            BackupPolicy backup = BackupPolicy::KeepPrevious);

/// Removes temporaries that a save killed half-way left beside the file.
void RemoveStaleProgressTemporaries(const std::filesystem::path& file);

}  // namespace tf::game
