#include "engine/platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "tests/engine/platform/child_process.h"
#include "tests/support/temp_dir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// Temporary files WriteFileAtomic left in the target's folder.
std::vector<fs::path> Leftovers(const fs::path& target) {
  std::vector<fs::path> found;
  const std::string prefix = AtomicTempPrefix(target);
  for (const auto& e : fs::directory_iterator(target.parent_path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
  return found;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  fs::path target_ = dir_ / "save.bin";
};

TEST_F(AtomicFileTest, CreatesAndReplacesWithExactBytes) {
  // Zero bytes and high bytes survive; the second write is shorter, so nothing old may remain.
  const std::string first("long old content\0\xff\x01 tail", 25);
  const std::string second("new\0x", 5);
  ASSERT_TRUE(WriteFileAtomic(target_, first).ok);
  EXPECT_EQ(test::ReadFileBytes(target_), first);
  const FileStatus st = WriteFileAtomic(target_, second);
  ASSERT_TRUE(st.ok) << st.error;
  EXPECT_EQ(test::ReadFileBytes(target_), second);
  EXPECT_TRUE(Leftovers(target_).empty());

  ASSERT_TRUE(WriteFileAtomic(target_, std::string_view{}).ok);
  EXPECT_EQ(fs::file_size(target_), 0u);
}

TEST_F(AtomicFileTest, FailuresReturnAnErrorAndLeaveNoTrace) {
  fs::create_directory(dir_ / "a-folder");
  test::WriteFileBytes(dir_ / "a-folder" / "inside", "kept");
  struct Case {
    const char* name;
    fs::path target;
  };
  const Case cases[] = {
      {"target folder missing", dir_ / "missing" / "save.bin"},
      {"target is a folder", dir_ / "a-folder"},
      {"no file name", dir_.Path() / ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileStatus st = WriteFileAtomic(c.target, std::string_view("data"));
    EXPECT_FALSE(st.ok);
    EXPECT_NE(st.error.find(c.target.string()), std::string::npos) << st.error;
  }
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_EQ(test::ReadFileBytes(dir_ / "a-folder" / "inside"), "kept");
  EXPECT_TRUE(Leftovers(dir_ / "a-folder").empty());
}

// Fails the write itself (file size limit) while an old file exists.
TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFile) {
  test::WriteFileBytes(target_, "old save");
  const std::string big(64 * 1024, 'n');

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 1024;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const FileStatus st = WriteFileAtomic(target_, big);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(st.ok);
  EXPECT_NE(st.error.find(target_.string()), std::string::npos) << st.error;
  EXPECT_EQ(test::ReadFileBytes(target_), "old save");
  EXPECT_TRUE(Leftovers(target_).empty());
}

TEST_F(AtomicFileTest, KilledWriterLeavesEitherTheOldOrTheNewFile) {
  const std::string next(10000, 'N');
  struct Case {
    AtomicWriteStage stage;
    const char* name;
    bool expectNew;
    std::uintmax_t tempSize;  // bytes in the abandoned temporary file
  };
  const Case cases[] = {
      {AtomicWriteStage::BeforeWrite, "before write", false, 0},
      {AtomicWriteStage::MidWrite, "mid write", false, next.size() / 2},
      {AtomicWriteStage::AfterRename, "after rename", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& p : Leftovers(target_)) fs::remove(p);
    test::WriteFileBytes(target_, "old");
    const int status = test::RunInChild([&] {
      WriteFileAtomic(target_, next, [&](AtomicWriteStage s) {
        if (s == c.stage) ::raise(SIGKILL);
      });
      ::_exit(1);  // the hook never fired
    });
    ASSERT_TRUE(test::KilledBySigkill(status)) << "wait status " << status;
    EXPECT_EQ(test::ReadFileBytes(target_), c.expectNew ? next : "old");
    const std::vector<fs::path> left = Leftovers(target_);
    if (c.expectNew) {
      EXPECT_TRUE(left.empty());
    } else {
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(fs::file_size(left[0]), c.tempSize);
    }
  }
}

TEST_F(AtomicFileTest, ReadsBackWhatWasWritten) {
  std::vector<std::uint8_t> bytes(200000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(WriteFileAtomic(target_, bytes).ok);
  std::string error = "stale";
  const auto got = ReadFileBytes(target_, &error);
  ASSERT_TRUE(got.has_value()) << error;
  EXPECT_EQ(*got, bytes);
  EXPECT_TRUE(error.empty());
}

TEST_F(AtomicFileTest, ReadDistinguishesEmptyFromUnreadable) {
  test::WriteFileBytes(target_, "");
  const auto empty = ReadFileBytes(target_);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());

  for (const fs::path& bad : {dir_ / "absent", dir_.Path()}) {
    SCOPED_TRACE(bad.string());
    std::string error;
    EXPECT_FALSE(ReadFileBytes(bad, &error).has_value());
    EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
  }
}

// What is not a regular file, or is larger than the caller allows, is refused at once: a FIFO
// with no writer must not block the read.
TEST_F(AtomicFileTest, ReadRefusesWhatIsNotARegularFileOrTooLarge) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  test::WriteFileBytes(target_, std::string(100, 'x'));
  struct Case {
    fs::path path;
    std::size_t limit;
    const char* reason;
  };
  const Case cases[] = {
      {fifo, kDefaultReadLimit, "not a regular file"},
      {"/dev/null", kDefaultReadLimit, "not a regular file"},
      {dir_.Path(), kDefaultReadLimit, "Is a directory"},
      {target_, 99, "100 bytes, more than the 99 allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    std::string error;
    EXPECT_FALSE(ReadFileBytes(c.path, &error, c.limit).has_value());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
  }
  const auto exact = ReadFileBytes(target_, nullptr, 100);
  ASSERT_TRUE(exact.has_value()) << "a file of exactly the limit is read";
  EXPECT_EQ(exact->size(), 100u);
}

TEST_F(AtomicFileTest, MoveAsideTakesTheFirstFreeNumberAndNeverReplaces) {
  test::WriteFileBytes(target_, "first");
  test::WriteFileBytes(dir_ / "save.bin.damaged-1", "already there");
  fs::path aside = MoveAsideAsDamaged(target_);
  EXPECT_EQ(aside, dir_ / "save.bin.damaged-2");
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_EQ(test::ReadFileBytes(dir_ / "save.bin.damaged-1"), "already there");
  EXPECT_EQ(test::ReadFileBytes(aside), "first");

  // Folders and FIFOs, which cannot take a second name, are renamed.
  fs::create_directory(target_);
  EXPECT_EQ(MoveAsideAsDamaged(target_), dir_ / "save.bin.damaged-3");
  ASSERT_EQ(::mkfifo(target_.c_str(), 0600), 0);
  EXPECT_EQ(MoveAsideAsDamaged(target_), dir_ / "save.bin.damaged-4");

  std::string error;
  EXPECT_TRUE(MoveAsideAsDamaged(dir_ / "absent", &error).empty());
  EXPECT_NE(error.find("absent"), std::string::npos) << error;
}

}  // namespace
}  // namespace tf
