#include "game/shell/progress_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/log.h"

namespace tf::game {
namespace {

// The record in a file: nullopt when missing (`*missing` set) or damaged (`*why` set).
std::optional<LevelData> ReadRecord(const std::filesystem::path& file, bool* missing, std::string* why,
                                    std::vector<uint8_t>* bytesOut = nullptr) {
  *missing = false;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
    *missing = true;
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(file, why, kMaxProgressFileBytes);
  if (!bytes) return std::nullopt;
  std::optional<LevelData> record = DecodeLevelData(*bytes, why);
  if (record && bytesOut) *bytesOut = std::move(*bytes);
  return record;
}

void Notify(const ProgressSaveHook& hook, ProgressSaveStep step) {
  if (hook) hook(step);
}

// Makes the backup the file that `file` names now: a hard link under a temporary name renamed
// over the backup, so the backup is always whole. Where links are refused, a copy is written.
void KeepAsBackup(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, const ProgressSaveHook& hook) {
  const std::filesystem::path bak = ProgressBackupPath(file);
  const std::filesystem::path temp = bak.parent_path() / (AtomicTempPrefix(bak) + std::to_string(::getpid()));
  ::unlink(temp.c_str());
  if (::link(file.c_str(), temp.c_str()) == 0) {
    Notify(hook, ProgressSaveStep::BackupLinked);
    if (::rename(temp.c_str(), bak.c_str()) == 0) {
      Notify(hook, ProgressSaveStep::BackupReplaced);
      return;
    }
    log::Warning("progress backup not updated: cannot rename '" + temp.string() + "': " + std::strerror(errno));
    ::unlink(temp.c_str());
    return;
  }
  const FileStatus copy = WriteFileAtomic(bak, bytes);
  if (!copy) log::Warning("progress backup not updated: " + copy.error);
  Notify(hook, ProgressSaveStep::BackupReplaced);
}

// Moves a damaged progress file out of the way of the next write; false (logged) when it stays.
// `problem` is what was wrong with it, for the log.
bool MoveDamagedAside(const std::filesystem::path& file, const std::string& problem) {
  std::string why;
  const std::filesystem::path aside = MoveAsideAsDamaged(file, &why);
  if (aside.empty()) {
    log::Error("damaged progress file '" + file.string() + "' (" + problem + ") cannot be moved aside: " + why);
    return false;
  }
  log::Warning("damaged progress file '" + file.string() + "' kept as '" + aside.string() + "' (" + problem + ")");
  return true;
}

AtomicWriteHook MainHook(const ProgressSaveHook& hook) {
  if (!hook) return {};
  return [&hook](AtomicWriteStage stage) {
    switch (stage) {
      case AtomicWriteStage::BeforeWrite: return hook(ProgressSaveStep::MainBeforeWrite);
      case AtomicWriteStage::MidWrite: return hook(ProgressSaveStep::MainMidWrite);
      case AtomicWriteStage::AfterRename: return hook(ProgressSaveStep::MainAfterRename);
    }
  };
}

}  // namespace

std::filesystem::path ProgressFilePath(const std::filesystem::path& folder, std::string_view fileName) {
  std::string name(fileName);
  name += ".dat";
  return folder / name;
}

std::filesystem::path ProgressBackupPath(const std::filesystem::path& file) {
  std::filesystem::path bak = file;
  bak += ".bak";
  return bak;
}

ProgressLoad LoadProgressFile(const std::filesystem::path& file) {
  ProgressLoad out;
  bool mainMissing = false;
  out.record = ReadRecord(file, &mainMissing, &out.problem);
  if (out.record) {
    out.source = ProgressSource::Main;
    return out;
  }

  const std::filesystem::path bak = ProgressBackupPath(file);
  bool bakMissing = false;
  std::string bakProblem;
  std::vector<uint8_t> bakBytes;
  std::optional<LevelData> backup = ReadRecord(bak, &bakMissing, &bakProblem, &bakBytes);
  if (mainMissing && bakMissing) return out;  // a first start

  // The damage itself is named by the line that keeps the file aside.
  log::Warning("progress file '" + file.string() + "' is " + (mainMissing ? "missing" : "damaged") + "; trying the backup");
  // Out of the way before anything is written in its place; if it cannot move, it is not restored over.
  const bool mainFree = mainMissing || MoveDamagedAside(file, out.problem);
  if (backup) {
    out.record = std::move(backup);
    out.source = ProgressSource::Backup;
    FileStatus restored{false, "the damaged file is in the way"};
    if (mainFree) restored = WriteFileAtomic(file, bakBytes);
    if (restored)
      log::Warning("progress restored from the backup '" + bak.string() + "'");
    else
      log::Error("progress read from the backup '" + bak.string() + "' but not written back: " + restored.error);
    return out;
  }
  if (!bakMissing) MoveDamagedAside(bak, bakProblem);
  log::Warning("no usable progress backup '" + bak.string() + "' (" + (bakMissing ? "missing" : bakProblem) +
               "); the progress starts afresh");
  return out;
}

FileStatus SaveProgressFile(const std::filesystem::path& file, const LevelData& data,
                            const ProgressSaveHook& hook, BackupPolicy backup) {
  std::string why;
  const std::vector<uint8_t> bytes = EncodeLevelData(data, &why);
  FileStatus st;
  if (bytes.empty()) {
    st.error = "cannot encode the progress record for '" + file.string() + "': " + why;
    log::Error("progress not saved: " + st.error);
    return st;
  }

  // Only a good current file may become the backup: a damaged one must not push out the last
  // good backup, and is kept aside rather than written over.
  bool missing = false;
  std::vector<uint8_t> current;
  if (ReadRecord(file, &missing, &why, &current)) {
    if (backup == BackupPolicy::KeepPrevious) KeepAsBackup(file, current, hook);
  } else if (!missing && !MoveDamagedAside(file, why)) {
    st.error = "the damaged file '" + file.string() + "' is in the way";
    log::Error("progress not saved: " + st.error);
    return st;
  }

  st = WriteFileAtomic(file, bytes, MainHook(hook));
  if (!st) log::Error("progress not saved; the previous file is kept: " + st.error);
  return st;
}

void RemoveStaleProgressTemporaries(const std::filesystem::path& file) {
  for (const std::string& name : RemoveAtomicLeftovers({file, ProgressBackupPath(file)}))
    log::Info("removed an unfinished progress save '" + name + "'");
}

}  // namespace tf::game
