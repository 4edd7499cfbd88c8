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
  return target.parent_path() / (AtomicTempPrefix(target) + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter.fetch_add(1)));
}

void Notify(const AtomicWriteHook& hook, AtomicWriteStage stage) {
  if (hook) hook(stage);
}

}  // namespace

std::string AtomicTempPrefix(const std::filesystem::path& target) {
  // Appended piece by piece: "." + std::string trips a false -Wrestrict in GCC 12 at -O3.
  std::string prefix = ".";
  prefix += target.filename().string();
  prefix += ".tmp-";
  return prefix;
}

FileStatus WriteFileAtomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                           const AtomicWriteHook& hook) {
  FileStatus st;
  if (target.filename().empty()) {
    st.error = "cannot write '" + target.string() + "': not a file name";
    return st;
  }
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  std::filesystem::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = TempPathFor(target);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    st.error = Describe("cannot create a temporary file for", target, errno);
    return st;
  }

  auto fail = [&](const char* what, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    st.error = Describe(what, target, err);
    return st;
  };

  Notify(hook, AtomicWriteStage::BeforeWrite);
  const std::size_t half = bytes.size() / 2;
  int err = 0;
  if (!WriteAll(fd, bytes.data(), half, &err)) return fail("cannot write", err);
  Notify(hook, AtomicWriteStage::MidWrite);
  if (!WriteAll(fd, bytes.data() + half, bytes.size() - half, &err)) return fail("cannot write", err);
  if (::fsync(fd) != 0) return fail("cannot sync", errno);
  const int closeResult = ::close(fd);
  fd = -1;
  if (closeResult != 0) return fail("cannot close", errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace", errno);
  Notify(hook, AtomicWriteStage::AfterRename);

  // The new content is in place; a failed folder sync only weakens durability on power loss,
  // so it is reported but the write counts as done (the old file cannot be brought back).
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || ::fsync(dirFd) != 0)
    log::Warning(Describe("cannot sync the folder of", target, errno));
  if (dirFd >= 0) ::close(dirFd);
  st.ok = true;
  return st;
}

FileStatus WriteFileAtomic(const std::filesystem::path& target, std::string_view text,
                           const AtomicWriteHook& hook) {
  return WriteFileAtomic(
      target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), hook);
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                       std::string* error, std::size_t maxBytes) {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<std::uint8_t>> {
    if (error) *error = "cannot read '" + path.string() + "': " + why;
    return std::nullopt;
  };
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(std::strerror(errno));
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return fail(std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail("not a regular file");
  const auto size = static_cast<std::uint64_t>(info.st_size > 0 ? info.st_size : 0);
  if (size > maxBytes)
    return fail(std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed");
  // O_NONBLOCK stays: it has no effect on regular files.

  // Read to the limit and one byte past it, so a file that grew meanwhile is still refused.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > maxBytes) return fail("more than the " + std::to_string(maxBytes) + " bytes allowed");
      bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > maxBytes) return fail("more than the " + std::to_string(maxBytes) + " bytes allowed");
  bytes.resize(got);
  if (error) error->clear();
  return bytes;
}

std::filesystem::path MoveAsideAsDamaged(const std::filesystem::path& file, std::string* error) {
  for (int n = 1; n <= 1000; ++n) {
    std::filesystem::path aside = file;
    aside += ".damaged-" + std::to_string(n);
    // A hard link fails on an existing name, so nothing is ever replaced; a folder that refuses
    // links gets a rename after a look for the name.
    if (::link(file.c_str(), aside.c_str()) == 0) {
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
    if (::lstat(aside.c_str(), &existing) == 0) continue;
    if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
    if (error) *error = Describe("cannot move aside", file, errno);
    return {};
  }
  if (error) *error = "cannot move aside '" + file.string() + "': every numbered name up to 1000 is taken";
  return {};
}

}  // namespace tf
