/*
 * Replaces, moves, removes and reads whole files with POSIX calls. A write goes to a fresh
 * temporary beside the target, is synced and closed, and is then renamed over it; the folder is
 * synced last, because a rename is recorded in the folder and not in the file. The temporary's
 * name starts with a prefix that the clean-up after a crash searches for, so both must build it
 * the same way.
 */
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace tf {
namespace {

std::string Describe(const char* what, const std::filesystem::path& path, int err) {
  return std::string(what) + " '" + path.string() + "': " + std::strerror(err);
}

// write may accept fewer bytes than asked, so the loop moves on by what was taken: of 100 bytes, a
// first write of 60 leaves 40 starting at data + 60. A size of 0 succeeds without a write.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, int* err) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Unique per process and call, so two writers of the same file never share a temporary.
std::filesystem::path TempPathFor(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  // The first call in process 42, for saves/a.dat, gives saves/.a.dat.tmp-42-0. Sharing the
  // target's folder keeps both names on one file system, which rename needs.
  return target.parent_path() / (AtomicTempPrefix(target) + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1)));
}

void Notify(const AtomicWriteHook& hook, AtomicWriteStage stage) {
  if (hook) hook(stage);
}

// Makes renames and removals in the folder of `target` durable; false with errno set on failure.
bool SyncFolderOf(const std::filesystem::path& target) {
  std::filesystem::path folder = target.parent_path();
  // A bare file name has an empty parent path, which open would reject.
  if (folder.empty()) folder = ".";
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  const bool ok = ::fsync(dirFd) == 0;
  // close may change errno, from which the callers read why fsync failed.
  const int err = errno;
  ::close(dirFd);
  errno = err;
  return ok;
}

}  // namespace

std::string AtomicTempPrefix(const std::filesystem::path& target) {
  // Appended piece by piece: "." + std::string trips a false -Wrestrict in GCC 12 at -O3.
  std::string prefix = ".";
  prefix += target.filename().string();
  prefix += ".tmp-";
  return prefix;
}

std::vector<std::string> RemoveAtomicLeftovers(std::initializer_list<std::filesystem::path> targets) {
  std::vector<std::string> removed;
  for (const std::filesystem::path& target : targets) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const std::string prefix = AtomicTempPrefix(target);
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
      std::string name = it->path().filename().string();
      std::error_code rm;
      // rfind at position 0 is a starts-with test. The process id after the prefix is not looked
      // at, so a temporary still being written matches too: call this only while no write of these
      // targets is running. A file that cannot be removed is left out of the result.
      if (name.rfind(prefix, 0) == 0 && std::filesystem::remove(it->path(), rm)) removed.push_back(std::move(name));
    }
  }
  return removed;
}

FileStatus WriteFileAtomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                           const AtomicWriteHook& hook) {
  FileStatus st;
  if (target.filename().empty()) {
    st.error = "cannot write '" + target.string() + "': not a file name";
    return st;
  }
  std::filesystem::path temp;
  int fd = -1;
  // A leftover from a dead process with the same id can hold the name. O_EXCL then fails with
  // EEXIST and the next try gets a higher counter; another error ends the loop at once.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = TempPathFor(target);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    st.error = Describe("cannot create a temporary file for", target, errno);
    return st;
  }

  // Shared exit for failures once the temporary exists. fd is -1 after the file has been closed,
  // so it is not closed twice.
  auto fail = [&](const char* what, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    st.error = Describe(what, target, err);
    return st;
  };

  Notify(hook, AtomicWriteStage::BeforeWrite);
  // The split gives the hook its middle stage: 5 bytes go out as 2 and 3. Empty input passes both
  // steps and yields an empty file.
  const std::size_t half = bytes.size() / 2;
  int err = 0;
  if (!WriteAll(fd, bytes.data(), half, &err)) return fail("cannot write", err);
  Notify(hook, AtomicWriteStage::MidWrite);
  if (!WriteAll(fd, bytes.data() + half, bytes.size() - half, &err)) return fail("cannot write", err);
  // Must come before the rename: otherwise a power cut could leave the target's name on content
  // that had not reached the disk.
  if (::fsync(fd) != 0) return fail("cannot sync", errno);
  const int closeResult = ::close(fd);
  fd = -1;
  if (closeResult != 0) return fail("cannot close", errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace", errno);
  Notify(hook, AtomicWriteStage::AfterRename);

  // The new content is in place; a failed folder sync only weakens durability on power loss,
  // so it is reported but the write counts as done (the old file cannot be brought back).
  if (!SyncFolderOf(target)) log::Warning(Describe("cannot sync the folder of", target, errno));
  st.ok = true;
  return st;
}

FileStatus WriteFileAtomic(const std::filesystem::path& target, std::string_view text,
                           const AtomicWriteHook& hook) {
  return WriteFileAtomic(
      target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), hook);
}

std::filesystem::path MoveAsideAsDamaged(const std::filesystem::path& file, std::string* error) {
  for (int n = 1; n <= 1000; ++n) {
    std::filesystem::path aside = file;
    aside += ".damaged-" + std::to_string(n);
    // A hard link fails on an existing name, so nothing is ever replaced; a folder that refuses
    // links gets a rename after a look for the name.
    if (::link(file.c_str(), aside.c_str()) == 0) {
      // For a moment both names lead to the same file. If the old one cannot be dropped, the new
      // one is taken back.
      if (::unlink(file.c_str()) != 0) {
        const int e = errno;
        ::unlink(aside.c_str());
        if (error) *error = Describe("cannot move aside", file, e);
        return {};
      }
      return aside;
    }
    if (errno == EEXIST) continue;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV && errno != EMLINK) {
      if (error) *error = Describe("cannot move aside", file, errno);
      return {};
    }
    struct stat existing {};
    // rename would replace an existing name. lstat does not follow links, so even a symlink that
    // leads nowhere counts as taken.
    if (::lstat(aside.c_str(), &existing) == 0) continue;
    if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
    if (error) *error = Describe("cannot move aside", file, errno);
    return {};
  }
  if (error) *error = "cannot move aside '" + file.string() + "': every numbered name up to 1000 is taken";
  return {};
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& path,
                                                         std::size_t maxBytes, bool* truncated,
                                                         std::string* error) {
  *truncated = false;
  auto fail = [&](const char* what, int err) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = Describe(what, path, err);
    return std::nullopt;
  };
  // O_NONBLOCK: opening a pipe with no writer would otherwise wait forever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail("cannot open", errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int e = errno;
    ::close(fd);
    return fail("cannot stat", e);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    if (error)
      *error = "cannot read '" + path.string() + "': " + (S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file");
    return std::nullopt;
  }
  // One byte past the limit tells a file of exactly `maxBytes` from a longer one.
  const std::size_t wanted = maxBytes + 1;
  const auto sizeHint = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
  // The size is a first guess, as the file may grow. The extra byte spares a resize: for 100 bytes
  // under a high limit the buffer holds 101, and the read that finds the end still has room.
  std::vector<std::uint8_t> bytes(std::min(wanted, sizeHint + 1));
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      // With a limit of 10, a file of 25 bytes fills a buffer of 11 and stops here; got is 11, so
      // it is marked as truncated and cut to 10.
      if (bytes.size() == wanted) break;
      bytes.resize(std::min(wanted, bytes.size() * 2));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      return fail("cannot read", e);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  *truncated = got > maxBytes;
  bytes.resize(std::min(got, maxBytes));
  if (error) error->clear();
  return bytes;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                       std::string* error, std::size_t maxBytes) {
  bool truncated = false;
  std::optional<std::vector<std::uint8_t>> bytes = ReadRegularFile(path, maxBytes, &truncated, error);
  if (bytes && truncated) {
    if (error) *error = "cannot read '" + path.string() + "': more than the " + std::to_string(maxBytes) + " bytes allowed";
    return std::nullopt;
  }
  return bytes;
}

FileStatus RenameFileDurably(const std::filesystem::path& from, const std::filesystem::path& to) {
  FileStatus st;
  if (::rename(from.c_str(), to.c_str()) != 0) {
    st.error = "cannot rename '" + from.string() + "' to '" + to.string() + "': " + std::strerror(errno);
    return st;
  }
  // By now the file has its new name, so an error from here does not mean that the rename was
  // undone.
  if (!SyncFolderOf(to)) {
    st.error = Describe("cannot sync the folder of", to, errno);
    return st;
  }
  st.ok = true;
  return st;
}

FileStatus RemoveFileDurably(const std::filesystem::path& path) {
  FileStatus st;
  // A file already gone still gets the folder sync, so calling again after a failed sync can
  // complete an earlier removal.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    st.error = Describe("cannot remove", path, errno);
    return st;
  }
  if (!SyncFolderOf(path)) {
    st.error = Describe("cannot sync the folder of", path, errno);
    return st;
  }
  st.ok = true;
  return st;
}

}  // namespace tf
