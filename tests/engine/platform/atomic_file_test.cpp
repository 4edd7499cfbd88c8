/*
 * Writes, reads, renames and removes real files in a temporary folder, checking both the bytes on
 * disk and the reported status. Apart from one round trip, written files are compared through the
 * tests' own byte helpers, so a mistake in the engine's reader cannot hide one in its writer.
 * Leftovers then looks beside the target for abandoned temporary files. Failures come from real
 * causes: a file size limit, a killed child process, and folders or pipes standing where a file is
 * expected.
 */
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
  // Asking the engine for the prefix keeps this search in step with how it names its temporary
  // files. The target's parent folder must exist, because directory_iterator throws otherwise.
  const std::string prefix = AtomicTempPrefix(target);
  for (const auto& e : fs::directory_iterator(target.parent_path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
  return found;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  // Declared before target_, whose initialiser uses it.
  test::TempDir dir_;
  fs::path target_ = dir_ / "save.bin";
};

TEST_F(AtomicFileTest, CreatesAndReplacesWithExactBytes) {
  // Zero bytes and high bytes survive; the second write is shorter, so nothing old may remain.
  const std::string first("long old content\0\xff\x01 tail", 25);
  // The explicit length keeps the x behind the zero byte; built from the literal alone, the string
  // would stop at "new".
  const std::string second("new\0x", 5);
  ASSERT_TRUE(WriteFileAtomic(target_, first).ok);
  EXPECT_EQ(test::ReadFileBytes(target_), first);
  const FileStatus st = WriteFileAtomic(target_, second);
  ASSERT_TRUE(st.ok) << st.error;
  EXPECT_EQ(test::ReadFileBytes(target_), second);
  EXPECT_TRUE(Leftovers(target_).empty());

  // A default string_view has a null data pointer and size 0. It must still replace the five bytes
  // already there with an empty file.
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
    // The message has to name the path the caller passed.
    EXPECT_NE(st.error.find(c.target.string()), std::string::npos) << st.error;
  }
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_EQ(test::ReadFileBytes(dir_ / "a-folder" / "inside"), "kept");
  // Leftovers searches the parent of its argument, so this looks next to a-folder, not inside it.
  EXPECT_TRUE(Leftovers(dir_ / "a-folder").empty());
}

// Fails the write itself (file size limit) while an old file exists.
TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFile) {
  test::WriteFileBytes(target_, "old save");
  const std::string big(64 * 1024, 'n');

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Lowering just the soft limit lets an unprivileged process raise it again afterwards. The 64
  // KiB payload is well past 1024 bytes, so the write cannot complete.
  small.rlim_cur = 1024;
  // Crossing the limit raises SIGXFSZ, which ends the process by default. With the signal ignored,
  // the write call returns an error that WriteFileAtomic can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const FileStatus st = WriteFileAtomic(target_, big);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // Limit and handler apply to the whole process, so both are put back before the expectations,
  // which may themselves write output.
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
  // The old content must survive until the rename, and the new content must be complete after it.
  // Killed midway, the writer has put 5000 of the 10000 bytes into its temporary file and none
  // into the target.
  const Case cases[] = {
      {AtomicWriteStage::BeforeWrite, "before write", false, 0},
      {AtomicWriteStage::MidWrite, "mid write", false, next.size() / 2},
      {AtomicWriteStage::AfterRename, "after rename", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A killed writer cannot clean up. Without this, the file abandoned by "before write" would
    // still be there in "mid write", and the count of one below would fail.
    for (const fs::path& p : Leftovers(target_)) fs::remove(p);
    test::WriteFileBytes(target_, "old");
    const int status = test::RunInChild([&] {
      WriteFileAtomic(target_, next, [&](AtomicWriteStage s) {
        // SIGKILL cannot be caught, so no destructor or handler gets to tidy up. It strikes the
        // child, and the test process lives on to inspect the folder.
        if (s == c.stage) ::raise(SIGKILL);
      });
      ::_exit(1);  // the hook never fired
    });
    // Tells a kill at the chosen stage from the child's exit with 1, which would mean the stage
    // was never reached.
    ASSERT_TRUE(test::KilledBySigkill(status)) << "wait status " << status;
    EXPECT_EQ(test::ReadFileBytes(target_), c.expectNew ? next : "old");
    const std::vector<fs::path> left = Leftovers(target_);
    if (c.expectNew) {
      // The rename turned the temporary file into the target, so nothing remains under the
      // temporary name.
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
  // Starts non-empty to show that a successful read clears the caller's message.
  std::string error = "stale";
  // Unqualified, this is the engine's reader; test::ReadFileBytes is the helper used elsewhere.
  const auto got = ReadFileBytes(target_, &error);
  ASSERT_TRUE(got.has_value()) << error;
  EXPECT_EQ(*got, bytes);
  EXPECT_TRUE(error.empty());
}

TEST_F(AtomicFileTest, ReadDistinguishesEmptyFromUnreadable) {
  test::WriteFileBytes(target_, "");
  // An empty file gives an optional holding zero bytes, while a failed read gives no value, so
  // callers must test has_value() rather than emptiness.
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

// A whole-file read refuses a file past its limit rather than handing back part of it.
TEST_F(AtomicFileTest, WholeReadRefusesAFileLargerThanItsLimit) {
  test::WriteFileBytes(target_, std::string(100, 'x'));
  std::string error;
  EXPECT_FALSE(ReadFileBytes(target_, &error, 99).has_value());
  EXPECT_NE(error.find("more than the 99 bytes allowed"), std::string::npos) << error;
  EXPECT_NE(error.find(target_.string()), std::string::npos) << error;
  // The limit is inclusive: 100 bytes pass at 100 and fail at 99. A null error pointer is
  // accepted.
  const auto exact = ReadFileBytes(target_, nullptr, 100);
  ASSERT_TRUE(exact.has_value()) << "a file of exactly the limit is read";
  EXPECT_EQ(exact->size(), 100u);
  EXPECT_FALSE(ReadFileBytes(dir_.Path()).has_value()) << "nor a folder";
}

TEST_F(AtomicFileTest, MoveAsideTakesTheFirstFreeNumberAndNeverReplaces) {
  test::WriteFileBytes(target_, "first");
  test::WriteFileBytes(dir_ / "save.bin.damaged-1", "already there");
  fs::path aside = MoveAsideAsDamaged(target_);
  // Number 1 is taken, so 2 is the first free one.
  EXPECT_EQ(aside, dir_ / "save.bin.damaged-2");
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_EQ(test::ReadFileBytes(dir_ / "save.bin.damaged-1"), "already there");
  EXPECT_EQ(test::ReadFileBytes(aside), "first");

  // Folders and FIFOs, which cannot take a second name, are renamed.
  fs::create_directory(target_);
  // Names 1 and 2 are now in use. Each move also frees the target's name, which lets the pipe be
  // created there next.
  EXPECT_EQ(MoveAsideAsDamaged(target_), dir_ / "save.bin.damaged-3");
  ASSERT_EQ(::mkfifo(target_.c_str(), 0600), 0);
  EXPECT_EQ(MoveAsideAsDamaged(target_), dir_ / "save.bin.damaged-4");

  std::string error;
  // With nothing to move, the result is an empty path and the reason goes into `error`.
  EXPECT_TRUE(MoveAsideAsDamaged(dir_ / "absent", &error).empty());
  EXPECT_NE(error.find("absent"), std::string::npos) << error;
}

// expectRead is the smaller of fileSize and cap; expectTruncated holds when fileSize is greater
// than cap, so equality is not truncation.
struct CappedRead {
  const char* name;
  std::size_t fileSize;
  std::size_t cap;
  std::size_t expectRead;
  bool expectTruncated;
};

class AtomicFileCappedRead : public AtomicFileTest, public ::testing::WithParamInterface<CappedRead> {};

// The cap holds however the file's size compares with it (the first chunk follows the size).
TEST_P(AtomicFileCappedRead, ReadsAtMostTheCap) {
  const CappedRead& c = GetParam();
  std::string bytes(c.fileSize, '\0');
  // Neighbouring bytes differ, so a dropped or doubled byte shows up in the comparison.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
  test::WriteFileBytes(target_, bytes);
  // Starts as the opposite of the expected value, so a read that never sets the flag fails.
  bool truncated = !c.expectTruncated;
  const auto got = ReadRegularFile(target_, c.cap, &truncated);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(std::string(got->begin(), got->end()), bytes.substr(0, c.expectRead));
  EXPECT_EQ(truncated, c.expectTruncated);
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileCappedRead,
                         ::testing::Values(CappedRead{"Empty", 0, 10, 0, false},
                                           CappedRead{"Smaller", 5000, 70000, 5000, false},
                                           CappedRead{"ExactlyTheCap", 4096, 4096, 4096, false},
                                           CappedRead{"OneOver", 4097, 4096, 4096, true},
                                           CappedRead{"FarLarger", 300000, 1000, 1000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pipes and folders are refused at once: a journal at such a name never hangs or floods a read.
TEST_F(AtomicFileTest, CappedReadRefusesAnythingButARegularFile) {
  // Nothing ever opens this pipe for writing, so an ordinary blocking open for reading would wait
  // forever.
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // /dev/zero could easily supply 100 bytes, so its refusal has to come from the file's type and
  // not from a failed read.
  for (const fs::path& bad : {fifo, dir_.Path(), dir_ / "absent", fs::path("/dev/zero")}) {
    SCOPED_TRACE(bad.string());
    std::string error;
    bool truncated = false;
    EXPECT_FALSE(ReadRegularFile(bad, 100, &truncated, &error).has_value());
    EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
  }
}

TEST_F(AtomicFileTest, DurableRemoveAndRename) {
  test::WriteFileBytes(target_, "old");
  const fs::path other = dir_ / "other.bin";
  test::WriteFileBytes(other, "new");
  ASSERT_TRUE(RenameFileDurably(other, target_).ok);
  EXPECT_EQ(test::ReadFileBytes(target_), "new");
  EXPECT_FALSE(fs::exists(other));
  // The first rename used up the source, so repeating it must fail and name the missing file.
  const FileStatus missing = RenameFileDurably(other, target_);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find(other.string()), std::string::npos) << missing.error;

  ASSERT_TRUE(RemoveFileDurably(target_).ok);
  EXPECT_FALSE(fs::exists(target_));
  // Removing twice succeeds, so a caller can repeat a removal without checking first.
  EXPECT_TRUE(RemoveFileDurably(target_).ok) << "a file already gone counts as removed";
  EXPECT_FALSE(RemoveFileDurably(dir_.Path()).ok) << "a folder is not a file";
}

}  // namespace
}  // namespace tf
