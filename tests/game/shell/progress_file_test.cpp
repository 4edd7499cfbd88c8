// The progress file on disk: a save killed at any cut point leaves the old or the new record, a
// failed save keeps the previous file, a damaged or missing file is restored from the backup, and
// a damaged file is moved aside, never written over.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/nrbf.h"
#include "game/shell/progress_file.h"
#include "tests/game/shell/level_data_print.h"
#include "tests/engine/platform/child_process.h"
#include "tests/support/temp_dir.h"

namespace tf::game {
namespace {

// Each test starts in an empty temporary folder, brings the main file and the backup into a known
// state with SaveProgressFile or raw bytes, then saves or loads and checks the files, the load
// result and the captured log. Two saves in a row are the usual setup, because the first has
// nothing to back up and the second turns the first's record into the backup. kOld and kNew differ
// in one star count and one level flag, so a comparison tells which save a file came from. The
// larger tests repeat this over tables of damage, record bytes and kill points.
const LevelData kOld({2, 0, 0}, 0, {true, true, false}, false);
const LevelData kNew({2, 3, 0}, 0, {true, true, true}, false);

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are on disk before the caller's next line. Binary mode keeps them exactly as given.
void WriteRaw(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Reads exactly one file, with no fallback and no repair, so a test can tell the main file from
// the backup without LoadProgressFile changing either. A missing or undecodable file gives
// nullopt, which never equals a record, so EXPECT_EQ against kOld or kNew then fails.
std::optional<LevelData> ReadStrict(const std::filesystem::path& p) {
  const auto bytes = ReadFileBytes(p);
  return bytes ? DecodeLevelData(*bytes) : std::nullopt;
}

// Members initialise in declaration order: dir must come before file, and file before bak, as each
// path is built from the one above it. GoogleTest makes a new fixture for each test, so neither
// files nor log lines carry over.
class ProgressFile : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::filesystem::path file = ProgressFilePath(dir.Path(), "LevelData");
  std::filesystem::path bak = ProgressBackupPath(file);
  log::Capture logs;
};

TEST_F(ProgressFile, PathsFollowTheFileName) {
  EXPECT_EQ(file, dir.Path() / "LevelData.dat");
  EXPECT_EQ(bak, dir.Path() / "LevelData.dat.bak");
}

TEST_F(ProgressFile, SaveKeepsThePreviousGoodFileAsBackup) {
  ASSERT_TRUE(SaveProgressFile(file, kOld));
  // The first save finds no main file, so there is no previous record to keep. The second save
  // then moves kOld into the backup.
  EXPECT_FALSE(std::filesystem::exists(bak)) << "nothing to keep on the first save";
  ASSERT_TRUE(SaveProgressFile(file, kNew));
  EXPECT_EQ(ReadStrict(file), kNew);
  EXPECT_EQ(ReadStrict(bak), kOld);
  const ProgressLoad load = LoadProgressFile(file);
  EXPECT_EQ(load.record, kNew);
  EXPECT_EQ(load.source, ProgressSource::Main);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

// With neither file present there is nothing to restore and nothing was lost, so this must not
// warn. Compare MissingFileIsRestoredFromTheBackup, where a backup without its main file does.
TEST_F(ProgressFile, MissingFileGivesNoRecordQuietly) {
  const ProgressLoad load = LoadProgressFile(file);
  EXPECT_FALSE(load.record);
  EXPECT_EQ(load.source, ProgressSource::None);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(ProgressFile, DamagedFileFallsBackToTheBackup) {
  ASSERT_TRUE(SaveProgressFile(file, kOld));
  ASSERT_TRUE(SaveProgressFile(file, kNew));
  // The explicit length of 5 matters: built from the pointer alone, the string would end at the
  // leading zero byte and repeat the empty case.
  const std::string damages[] = {"", "garbage", std::string("\0\1\0\0\0", 5)};
  // All three rounds read the same backup, so this also checks that restoring from it does not use
  // it up. Each load writes the main file back, and the next round damages it again.
  for (const std::string& damage : damages) {
    logs.Clear();
    WriteRaw(file, damage);
    const ProgressLoad load = LoadProgressFile(file);
    EXPECT_EQ(load.record, kOld);
    EXPECT_EQ(load.source, ProgressSource::Backup);
    EXPECT_FALSE(load.problem.empty());
    EXPECT_TRUE(logs.Contains("damaged", LogLevel::Warning));
    EXPECT_TRUE(logs.Contains("restored from the backup", LogLevel::Warning));
  }
}

TEST_F(ProgressFile, DamagedFileWithoutBackupGivesNoRecordAndIsKeptAside) {
  WriteRaw(file, "not a record");
  const ProgressLoad load = LoadProgressFile(file);
  EXPECT_FALSE(load.record);
  EXPECT_EQ(load.source, ProgressSource::None);
  EXPECT_TRUE(logs.Contains("no usable progress backup", LogLevel::Warning));
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is left to be written over";
  // The bytes moved aside must be the original ones, so whatever could still be recovered from
  // them is not lost.
  EXPECT_EQ(test::ReadFileBytes(dir.Path() / "LevelData.dat.damaged-1"), "not a record");
}

TEST_F(ProgressFile, MissingFileIsRestoredFromTheBackup) {
  ASSERT_TRUE(SaveProgressFile(file, kOld));
  ASSERT_TRUE(SaveProgressFile(file, kNew));
  std::filesystem::remove(file);
  const ProgressLoad load = LoadProgressFile(file);
  EXPECT_EQ(load.record, kOld);
  EXPECT_EQ(load.source, ProgressSource::Backup);
  EXPECT_TRUE(logs.Contains("is missing; trying the backup", LogLevel::Warning));
  EXPECT_TRUE(logs.Contains("progress restored from the backup", LogLevel::Warning));
  EXPECT_EQ(ReadStrict(file), kOld) << "written back as the main file";
  EXPECT_EQ(ReadStrict(bak), kOld) << "the backup stays";
}

// The two saves of kOld make kOld the backup as well as the main record. Both later saves find a
// damaged main file, which must not be rotated into the backup, so kOld stays there throughout.
// The number at the end of the name rises from 1 to 2 because the first kept file must not be
// replaced by the second.
TEST_F(ProgressFile, SaveMovesADamagedFileAsideInsteadOfWritingOverIt) {
  ASSERT_TRUE(SaveProgressFile(file, kOld));
  ASSERT_TRUE(SaveProgressFile(file, kOld));
  WriteRaw(file, "broken once");
  ASSERT_TRUE(SaveProgressFile(file, kNew));
  WriteRaw(file, "broken twice");
  ASSERT_TRUE(SaveProgressFile(file, kNew));
  EXPECT_EQ(ReadStrict(file), kNew);
  EXPECT_EQ(ReadStrict(bak), kOld) << "a damaged file never becomes the backup";
  EXPECT_EQ(test::ReadFileBytes(dir.Path() / "LevelData.dat.damaged-1"), "broken once");
  EXPECT_EQ(test::ReadFileBytes(dir.Path() / "LevelData.dat.damaged-2"), "broken twice");
}

TEST_F(ProgressFile, UntouchedBackupPolicyLeavesTheBackupAlone) {
  ASSERT_TRUE(SaveProgressFile(file, kOld));
  ASSERT_TRUE(SaveProgressFile(file, kOld));
  // The second Untouched save is the one that proves the policy. After the first, main is kNew and
  // the backup would be kOld under either policy; an ordinary save now would put kNew into the
  // backup. The empty braces leave out the step callback that the kill test uses.
  ASSERT_TRUE(SaveProgressFile(file, kNew, {}, BackupPolicy::Untouched));
  ASSERT_TRUE(SaveProgressFile(file, kNew, {}, BackupPolicy::Untouched));
  EXPECT_EQ(ReadStrict(file), kNew);
  EXPECT_EQ(ReadStrict(bak), kOld);
}

// Damage of every kind a player's disk can produce, done to the main file, to the backup, or to
// both; the outcome for each says what the loader must do.
enum class Damage { Empty, Garbage, HugeMemberCount, HugeArrayLength, Oversized, Fifo, Folder, Missing };

// Names for SCOPED_TRACE, so a failure inside the nested loops says which combination it came
// from.
std::string Describe(Damage d) {
  switch (d) {
    case Damage::Empty: return "empty";
    case Damage::Garbage: return "garbage";
    case Damage::HugeMemberCount: return "huge member count";
    case Damage::HugeArrayLength: return "huge array length";
    case Damage::Oversized: return "oversized";
    case Damage::Fifo: return "fifo";
    case Damage::Folder: return "folder";
    case Damage::Missing: return "missing";
  }
  return "?";
}

// A record start (header, library, class "LevelData") claiming `members` members, padded with
// enough bytes to pass the per-member size check but far from enough memory for what it claims.
std::string ClaimingMembers(std::int32_t members, std::size_t padding) {
  std::string b;
  // Appends the value low byte first. The cast to unsigned comes before the shift so that -1 gives
  // four 0xFF bytes, and 1 gives 01 00 00 00.
  auto i32 = [&](std::int32_t v) {
    for (int k = 0; k < 4; ++k) b += static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * k));
  };
  // Writes the length as a single byte, which holds for the short names used here: "LevelData"
  // becomes 9 followed by its nine characters.
  auto str = [&](const std::string& t) {
    b += static_cast<char>(t.size());
    b += t;
  };
  b += '\0';
  i32(1), i32(-1), i32(1), i32(0);
  b += '\x0C', i32(2), str("Tidefang");
  // The member count is the last real field. The member names that should follow are only the zero
  // padding, so a reader that reserves memory by the count does so before it meets anything wrong.
  // With 200000 members and 400000 bytes of padding there are two bytes for each claimed member.
  b += '\x05', i32(1), str("LevelData"), i32(members);
  b.append(padding, '\0');
  return b;
}

// The encoded record with its Stars array claiming far more elements than the file holds.
std::string ClaimingStars(const std::vector<uint8_t>& good) {
  std::string b(good.begin(), good.end());
  // The first single-primitive-array record (kind 15) is Stars: id, then the length.
  const size_t at = b.find('\x0F');
  EXPECT_NE(at, std::string::npos);
  // Skips the kind byte and the four id bytes, then overwrites the four length bytes low byte
  // first, giving F0 FF FF 7F. The length stays positive as a signed 32-bit number, so a check for
  // negative lengths alone would not stop it. The rest of the record is unchanged.
  for (int k = 0; k < 4; ++k) b[at + 5 + k] = static_cast<char>(0x7FFFFFF0u >> (8 * k));
  return b;
}

void Apply(Damage d, const std::filesystem::path& p, const std::vector<uint8_t>& good) {
  // The name must be free first: mkfifo fails if anything exists there. remove_all also handles a
  // folder and accepts a path that does not exist, which makes the Missing case complete at this
  // point.
  std::filesystem::remove_all(p);
  switch (d) {
    case Damage::Empty: WriteRaw(p, ""); break;
    case Damage::Garbage: WriteRaw(p, "\x00\x01\x00\x00\x00damaged"); break;
    case Damage::HugeMemberCount: WriteRaw(p, ClaimingMembers(200000, 400000)); break;
    case Damage::HugeArrayLength: WriteRaw(p, ClaimingStars(good)); break;
    case Damage::Oversized: {
      std::string big(good.begin(), good.end());
      // One byte over the limit, with a real record at the front, so the size alone has to be
      // enough to refuse the file.
      big.resize(kMaxProgressFileBytes + 1, '\0');
      WriteRaw(p, big);
      break;
    }
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // A loader that opened the path without looking at its type would hang this test instead of
    // failing it.
    case Damage::Fifo: ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); break;
    case Damage::Folder: std::filesystem::create_directory(p); break;
    case Damage::Missing: break;
  }
}

TEST_F(ProgressFile, EveryKindOfDamageIsRestoredFromTheBackupOrMovedAside) {
  const std::vector<uint8_t> good = EncodeLevelData(kNew);
  const std::vector<uint8_t> older = EncodeLevelData(kOld);
  const Damage kinds[] = {Damage::Empty,     Damage::Garbage, Damage::HugeMemberCount, Damage::HugeArrayLength,
                          Damage::Oversized, Damage::Fifo,    Damage::Folder};
  for (const Damage mainDamage : kinds) {
    // Each main damage gets five rounds: one with a good backup and four with a missing, empty,
    // pipe or oversized one. Seven kinds of main damage make 35 rounds.
    for (const Damage bakDamage : {Damage::Missing, Damage::Empty, Damage::Fifo, Damage::Oversized}) {
      for (const bool backupGood : {true, false}) {
        if (backupGood && bakDamage != Damage::Missing) continue;  // one good-backup case per main damage
        SCOPED_TRACE("main " + Describe(mainDamage) + ", backup " + (backupGood ? "good" : Describe(bakDamage)));
        // Starting from an empty folder also restarts the numbering of the kept files, so the
        // first one is damaged-1 in each round.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        Apply(mainDamage, file, good);
        if (backupGood) {
          WriteRaw(bak, std::string(older.begin(), older.end()));
        } else {
          Apply(bakDamage, bak, older);
        }
        logs.Clear();

        const ProgressLoad load = LoadProgressFile(file);
        EXPECT_FALSE(load.problem.empty());
        EXPECT_TRUE(logs.Contains("damaged", LogLevel::Warning));
        const std::filesystem::path mainAside = dir.Path() / "LevelData.dat.damaged-1";
        // symlink_status looks at the directory entry itself, so a pipe or a folder that was moved
        // aside counts as kept just as a regular file does, and nothing has to be opened.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(mainAside))) << "the damaged file is kept";
        if (backupGood) {
          EXPECT_EQ(load.source, ProgressSource::Backup);
          EXPECT_EQ(load.record, kOld);
          EXPECT_EQ(ReadStrict(file), kOld) << "restored";
        } else {
          EXPECT_EQ(load.source, ProgressSource::None);
          EXPECT_FALSE(load.record);
          EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
          const bool bakAside = std::filesystem::exists(std::filesystem::symlink_status(dir.Path() / "LevelData.dat.bak.damaged-1"));
          EXPECT_EQ(bakAside, bakDamage != Damage::Missing) << "a damaged backup is kept aside too";
          // A fresh record now lands without touching what was kept.
          ASSERT_TRUE(SaveProgressFile(file, kNew));
          EXPECT_EQ(ReadStrict(file), kNew);
          EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(mainAside)));
        }
      }
    }
  }
}

// The main file cut short at every byte, and each byte flipped in turn: a cut file is always
// restored from the backup; a flipped one either still reads as a record of the same shape (a
// value changed: the progress manager clamps it) or is restored from the backup.
TEST_F(ProgressFile, TruncatedOrFlippedFilesFallBackOrKeepTheirShape) {
  const std::vector<uint8_t> good = EncodeLevelData(kNew);
  const std::string older = [] {
    const auto b = EncodeLevelData(kOld);
    return std::string(b.begin(), b.end());
  }();
  // Without the wipe, files moved aside in earlier rounds would pile up, as there is a round for
  // every byte of the record, twice over.
  auto reset = [&](const std::string& mainBytes) {
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
    WriteRaw(file, mainBytes);
    WriteRaw(bak, older);
  };
  // Runs from 0, an empty file, to one byte short of the whole record. The last cut matters most:
  // a record that lacks only its final byte must still be refused.
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE("cut at " + std::to_string(n));
    reset(std::string(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
    const ProgressLoad load = LoadProgressFile(file);
    EXPECT_EQ(load.source, ProgressSource::Backup);
    EXPECT_EQ(load.record, kOld);
    EXPECT_EQ(ReadStrict(file), kOld);
  }
  int keptShape = 0, restored = 0;
  for (size_t at = 0; at < good.size(); ++at) {
    {
      SCOPED_TRACE("flip at " + std::to_string(at));
      std::string damaged(good.begin(), good.end());
      // Changes the lowest bit only. In the low byte of a star count this turns 2 into 3, which
      // still decodes; in a length or a record kind it changes the structure.
      damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
      reset(damaged);
      const ProgressLoad load = LoadProgressFile(file);
      // Whatever byte is hit, some record must come back, since the backup is good. The assertion
      // also guards the dereferences below.
      ASSERT_TRUE(load.record);
      if (load.source == ProgressSource::Main) {
        ++keptShape;
        EXPECT_EQ(load.record->getStars().size(), kNew.getStars().size());
        EXPECT_EQ(load.record->getLevels().size(), kNew.getLevels().size());
      } else {
        ++restored;
        EXPECT_EQ(load.source, ProgressSource::Backup);
        EXPECT_EQ(load.record, kOld);
        EXPECT_EQ(ReadStrict(file), kOld);
      }
    }
  }
  // Both outcomes must occur. The loop alone would also pass with a loader that sent every flipped
  // file to the backup, or with one that accepted them all.
  EXPECT_GT(keptShape, 0) << "flips of star values still decode";
  EXPECT_GT(restored, 0) << "flips of the structure are refused";
}

TEST_F(ProgressFile, DamagedFileDoesNotPushOutTheGoodBackup) {
  ASSERT_TRUE(SaveProgressFile(file, kOld));
  ASSERT_TRUE(SaveProgressFile(file, kOld));  // backup = kOld
  WriteRaw(file, "broken");
  ASSERT_TRUE(SaveProgressFile(file, kNew));
  EXPECT_EQ(ReadStrict(file), kNew);
  EXPECT_EQ(ReadStrict(bak), kOld);
}

// A child saves kNew over kOld (with a backup of kOld's predecessor) and is killed at one cut
// point; what is on disk afterwards must be a whole record, old or new as the point implies.
TEST_F(ProgressFile, SaveKilledAtAnyCutPointLeavesTheOldOrTheNewRecord) {
  const LevelData kOlder({0, 0, 0}, 0, {true, false, false}, false);
  struct Cut {
    ProgressSaveStep step;
    const LevelData* expectMain;
    const LevelData* expectBackup;
  };
  // The expectations follow the order of a save: the backup changes first, between BackupLinked
  // and BackupReplaced, and the main file only at the rename. Until then main stays kOld, even
  // when the kill comes halfway through writing the new bytes.
  const Cut cuts[] = {
      {ProgressSaveStep::BackupLinked, &kOld, &kOlder},
      {ProgressSaveStep::BackupReplaced, &kOld, &kOld},
      {ProgressSaveStep::MainBeforeWrite, &kOld, &kOld},
      {ProgressSaveStep::MainMidWrite, &kOld, &kOld},
      {ProgressSaveStep::MainAfterRename, &kNew, &kOld},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(testing::Message() << "cut at step " << static_cast<int>(cut.step));
    // Whatever main record the previous round left, the two saves rebuild the same start: main
    // kOld, backup kOlder. Three distinct records are needed to see whether the backup had already
    // been replaced at the kill.
    std::filesystem::remove(bak);
    ASSERT_TRUE(SaveProgressFile(file, kOlder));
    ASSERT_TRUE(SaveProgressFile(file, kOld));
    const int status = test::RunInChild([&] {
      SaveProgressFile(file, kNew, [&](ProgressSaveStep step) {
        // SIGKILL cannot be caught, so no destructor or cleanup code runs in the child, and any
        // temporary file stays in the folder as a real kill would leave it.
        if (step == cut.step) ::raise(SIGKILL);
      });
    });
    ASSERT_TRUE(test::KilledBySigkill(status));

    EXPECT_EQ(ReadStrict(file), *cut.expectMain) << "the main file is whole";
    EXPECT_EQ(ReadStrict(bak), *cut.expectBackup) << "the backup is whole";
    EXPECT_EQ(LoadProgressFile(file).record, *cut.expectMain);

    // The next run clears what the killed save left and saves normally.
    RemoveStaleProgressTemporaries(file);
    // Only the two real files may remain, which also shows that the clean-up does not remove
    // either of them.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      EXPECT_TRUE(entry.path() == file || entry.path() == bak) << "left behind: " << entry.path();
    ASSERT_TRUE(SaveProgressFile(file, kNew));
    EXPECT_EQ(ReadStrict(file), kNew);
  }
}

// A full disk, made with a file-size limit in a child: the save fails, says why, and the
// previous file is untouched.
TEST_F(ProgressFile, FailedSaveKeepsThePreviousFileAndLogs) {
  ASSERT_TRUE(SaveProgressFile(file, kOld));
  const auto before = ReadFileBytes(file);
  const int status = test::RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // Eight bytes is less than the header that opens a record, so the new file cannot be
    // completed. Going over the limit raises SIGXFSZ, which ends the process by default; with the
    // signal ignored the write returns an error that the save can report. Both the signal setting
    // and the limit affect the child only.
    rlimit limit{8, 8};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    logs.Clear();
    const FileStatus st = SaveProgressFile(file, kNew);
    // The child's log lines are in the child's own memory, so the checks run there and the result
    // reaches the parent as the exit code: 0 when the save failed, gave a reason and logged it.
    const bool logged = logs.Contains("progress not saved; the previous file is kept", LogLevel::Error);
    ::_exit(!st && !st.error.empty() && logged ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must fail and log";
  EXPECT_EQ(ReadFileBytes(file), before);
  EXPECT_EQ(LoadProgressFile(file).record, kOld);
}

// The first save proves that the path works, so the later failure comes from the missing folder.
// The status must name the file, or the message would not say which save was lost.
TEST_F(ProgressFile, SaveIntoARemovedFolderFailsAndLogs) {
  const std::filesystem::path gone = dir.Path() / "gone";
  std::filesystem::create_directory(gone);
  const std::filesystem::path inside = ProgressFilePath(gone, "LevelData");
  ASSERT_TRUE(SaveProgressFile(inside, kOld));
  std::filesystem::remove_all(gone);
  const FileStatus st = SaveProgressFile(inside, kNew);
  EXPECT_FALSE(st);
  EXPECT_NE(st.error.find("LevelData.dat"), std::string::npos) << st.error;
  EXPECT_TRUE(logs.Contains("progress not saved", LogLevel::Error));
}

}  // namespace
}  // namespace tf::game
