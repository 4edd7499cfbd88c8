#pragma once
// Whole-file writes that either fully replace the old file or leave it untouched.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

/// Outcome of a file operation; `error` names the file and the reason.
struct FileStatus {
  bool ok = false;
  std::string error;
  explicit operator bool() const { return ok; }
};

/// Points inside WriteFileAtomic where a test can cut in (e.g. kill the process).
enum class AtomicWriteStage {
  BeforeWrite,  ///< temporary file created, nothing written yet
  MidWrite,     ///< half of the bytes written to the temporary file
  AfterRename,  ///< temporary file renamed over the target, folder not yet synced
};

/// Called at each stage; tests only.
using AtomicWriteHook = std::function<void(AtomicWriteStage)>;

/// Writes `bytes` to a unique temporary file beside `target`, syncs it, renames it over
/// `target` and syncs the folder. On failure the temporary file is removed and any old
/// `target` is left as it was. A symlink at `target` is replaced, not followed.
FileStatus WriteFileAtomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                           const AtomicWriteHook& hook = {});
/// Text convenience overload.
FileStatus WriteFileAtomic(const std::filesystem::path& target, std::string_view text,
                           const AtomicWriteHook& hook = {});

/// Largest file ReadFileBytes reads unless told otherwise.
inline constexpr std::size_t kDefaultReadLimit = std::size_t{64} << 20;

/// Reads a whole regular file of at most `maxBytes`; nullopt with `*error` set when it cannot be
/// read, is larger, or is not a regular file (a FIFO, device or folder is never opened for a
/// blocking read).
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                       std::string* error = nullptr,
                                                       std::size_t maxBytes = kDefaultReadLimit);

/// Renames `file` to the first free "<file>.damaged-N" (N from 1), never replacing an existing
/// file. Returns the new name, or an empty path with `*error` set when it cannot be moved.
std::filesystem::path MoveAsideAsDamaged(const std::filesystem::path& file, std::string* error = nullptr);

/// Reads at most `maxBytes` from the start of a regular file; pipes, devices and folders are
/// refused (never blocks, never reads without end). `*truncated` says whether the file held more.
/// nullopt with `*error` set when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& path,
                                                         std::size_t maxBytes, bool* truncated,
                                                         std::string* error = nullptr);

/// Removes a file and syncs its folder, so the removal survives a power cut; a file that is
/// already gone counts as removed.
FileStatus RemoveFileDurably(const std::filesystem::path& path);

/// Renames `from` over `to` and syncs the folder, so the new name survives a power cut.
FileStatus RenameFileDurably(const std::filesystem::path& from, const std::filesystem::path& to);

/// Prefix of the temporary files WriteFileAtomic leaves behind if the process dies mid-write.
std::string AtomicTempPrefix(const std::filesystem::path& target);
/// Removes the temporary files that writes of any of `targets` killed half-way left in their
/// folders; returns the names removed.
std::vector<std::string> RemoveAtomicLeftovers(std::initializer_list<std::filesystem::path> targets);

}  // namespace tf
