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
  std::optional<std::vector<uint8_t>> bytes = ReadFileBytes(file, why);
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
  bool missing = false;
  out.record = ReadRecord(file, &missing, &out.problem);
  if (out.record) {
    out.source = ProgressSource::Main;
    return out;
  }
  if (missing) return out;

  const std::filesystem::path bak = ProgressBackupPath(file);
  log::Warning("progress file '" + file.string() + "' is damaged (" + out.problem + "); trying the backup");
  std::string bakProblem;
  out.record = ReadRecord(bak, &missing, &bakProblem);
  if (out.record) {
    out.source = ProgressSource::Backup;
    log::Warning("progress restored from the backup '" + bak.string() + "'");
  } else {
    log::Warning("no usable progress backup '" + bak.string() + "' (" + (missing ? "missing" : bakProblem) +
                 "); the progress starts afresh");
  }
  return out;
}

FileStatus SaveProgressFile(const std::filesystem::path& file, const LevelData& data,
                            const ProgressSaveHook& hook) {
  std::string why;
  const std::vector<uint8_t> bytes = EncodeLevelData(data, &why);
  if (bytes.empty()) {
    FileStatus st;
    st.error = "cannot encode the progress record for '" + file.string() + "': " + why;
    log::Error("progress not saved: " + st.error);
    return st;
  }

  // Keep the current file as the backup only when it is good: a damaged file must not push out
  // the last good backup.
  bool missing = false;
  std::vector<uint8_t> current;
  if (ReadRecord(file, &missing, &why, &current)) KeepAsBackup(file, current, hook);

  FileStatus st = WriteFileAtomic(file, bytes, MainHook(hook));
  if (!st) log::Error("progress not saved; the previous file is kept: " + st.error);
  return st;
}

void RemoveStaleProgressTemporaries(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const std::string prefixes[] = {AtomicTempPrefix(file), AtomicTempPrefix(ProgressBackupPath(file))};
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (const std::string& prefix : prefixes) {
      if (name.rfind(prefix, 0) != 0) continue;
      std::error_code rm;
      if (std::filesystem::remove(it->path(), rm)) log::Info("removed an unfinished progress save '" + name + "'");
      break;
    }
  }
}

}  // namespace tf::game
