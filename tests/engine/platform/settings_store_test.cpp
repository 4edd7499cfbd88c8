/*
 * Exercises a typed key-value store kept in an SQLite file, through what a caller can see:
 * returned values, return codes, log lines and the files on disk. Most tests write through one
 * SettingsStore, let it close, and read the result through a second one on the same path. Others
 * kill a child process, overwrite the file's bytes, insert rows with plain SQLite or hold a lock
 * from a second connection. Throughout, a setter returns true only when the value reached the
 * file; when it returns false for want of a usable file, the value can still be read from memory.
 */
#include "engine/platform/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>
#include <limits>
#include <variant>

#include "engine/core/log.h"
#include "engine/platform/sqlite_file.h"
#include "tests/engine/platform/child_process.h"
#include "tests/support/temp_dir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;


// Each test gets its own fixture object, hence its own folder and log. The order of the fields
// matters: file_ is built from dir_, so dir_ has to come first.
class SettingsStoreTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  fs::path file_ = dir_ / "settings.db";
  log::Capture log_;
};

// A value of one of the three stored types, or nothing.
using Value = std::variant<std::monostate, std::int32_t, float, std::string>;

// A monostate value matches none of the branches, so nothing is written and the check passes. That
// is how the "never written" rows go through the same loop as the others.
void Write(SettingsStore& s, const std::string& key, const Value& v) {
  bool committed = true;
  if (auto* i = std::get_if<std::int32_t>(&v)) committed = s.SetInt(key, *i);
  if (auto* f = std::get_if<float>(&v)) committed = s.SetFloat(key, *f);
  if (auto* t = std::get_if<std::string>(&v)) committed = s.SetString(key, *t);
  EXPECT_TRUE(committed) << key;
}

// Reads with the type of `def`.
Value Read(const SettingsStore& s, const std::string& key, const Value& def) {
  if (auto* i = std::get_if<std::int32_t>(&def)) return s.GetInt(key, *i);
  if (auto* f = std::get_if<float>(&def)) return s.GetFloat(key, *f);
  // Text is the last choice, so a default holding monostate would make std::get throw; each case
  // needs a default of a real type.
  return s.GetString(key, std::get<std::string>(def));
}

struct GetSetCase {
  const char* name;
  std::string key;
  Value written;  // monostate: never written
  Value def;      // also picks the type read back
  Value expected;
};

TEST_F(SettingsStoreTest, GetReturnsTheValueOrTheDefaultAndSurvivesReopen) {
  const float inf = std::numeric_limits<float>::infinity();
  const float tiny = std::numeric_limits<float>::denorm_min();
  // Reading with another type than the one written gives the default and never converts: 3 read as
  // float gives 9.5, and the text "5" read as int gives -1. The text with a zero byte passes its
  // length of 6 (a, zero, b, space and two bytes for the last letter), since a plain literal would
  // stop after the "a".
  const GetSetCase cases[] = {
      {"never written int", "a", {}, 7, 7},
      {"never written float", "b", {}, 0.5f, 0.5f},
      {"never written text", "c", {}, std::string("dflt"), std::string("dflt")},
      {"int", "i1", 42, 0, 42},
      {"int min", "i2", std::numeric_limits<std::int32_t>::min(), 0,
       std::numeric_limits<std::int32_t>::min()},
      {"int max", "i3", std::numeric_limits<std::int32_t>::max(), 0,
       std::numeric_limits<std::int32_t>::max()},
      {"float keeps every bit", "f1", 0.1f, 0.0f, 0.1f},
      {"float infinity", "f2", -inf, 0.0f, -inf},
      {"float denormal", "f3", tiny, 0.0f, tiny},
      {"empty text is a value", "t1", std::string(""), std::string("dflt"), std::string("")},
      {"text with zero byte and UTF-8", "t2", std::string("a\0b \xc3\xa4", 6), std::string(),
       std::string("a\0b \xc3\xa4", 6)},
      {"SQL in key and value stays data", "k'); DROP TABLE settings; --",
       std::string("x' OR '1'='1"), std::string(), std::string("x' OR '1'='1")},
      {"int read as float", "m1", 3, 9.5f, 9.5f},
      {"int read as text", "m2", 3, std::string("dflt"), std::string("dflt")},
      {"float read as int", "m3", 1.0f, -1, -1},
      {"digits text read as int", "m4", std::string("5"), -1, -1},
      {"text read as float", "m5", std::string("2.5"), 0.25f, 0.25f},
  };
  {
    SettingsStore s;
    ASSERT_TRUE(s.Open(file_));
    // All rows are written before any is read, so a write that harmed another key, such as the one
    // with SQL in its name, would show up in the loop below.
    for (const GetSetCase& c : cases) Write(s, c.key, c.written);
    for (const GetSetCase& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Read(s, c.key, c.def), c.expected);
      // A key counts as present even when its value is the empty text.
      EXPECT_EQ(s.HasKey(c.key), !std::holds_alternative<std::monostate>(c.written));
    }
  }
  // The first store was closed at the end of its block, so these values come from the file and not
  // from its memory.
  SettingsStore reopened;
  ASSERT_TRUE(reopened.Open(file_));
  for (const GetSetCase& c : cases) {
    SCOPED_TRACE(std::string("after reopen: ") + c.name);
    EXPECT_EQ(Read(reopened, c.key, c.def), c.expected);
  }
  // Reading a missing key or one of another type is normal use and must not log a warning.
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

TEST_F(SettingsStoreTest, RewritingWithAnotherTypeReplacesTheValue) {
  {
    SettingsStore s;
    ASSERT_TRUE(s.Open(file_));
    s.SetInt("k", 5);
    s.SetString("k", "five");
    // A key holds one value of one type. The text took the integer's place, so the integer read
    // finds nothing of its type and returns -1 instead of the old 5.
    EXPECT_EQ(s.GetInt("k", -1), -1);
    EXPECT_EQ(s.GetString("k", ""), "five");
  }
  SettingsStore s;
  ASSERT_TRUE(s.Open(file_));
  EXPECT_EQ(s.GetInt("k", -1), -1);
  EXPECT_EQ(s.GetString("k", ""), "five");
}

TEST_F(SettingsStoreTest, DeletesArePersistent) {
  {
    SettingsStore s;
    ASSERT_TRUE(s.Open(file_));
    s.SetInt("a", 1);
    s.SetFloat("b", 2.0f);
    s.SetString("c", "3");
    EXPECT_TRUE(s.DeleteKey("a"));
    // The result says whether the store is up to date on disk, not whether the key existed, so
    // deleting an unknown key succeeds.
    EXPECT_TRUE(s.DeleteKey("never-there"));
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("a", -1), -1);
  }
  {
    SettingsStore s;
    ASSERT_TRUE(s.Open(file_));
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetFloat("b", 0.0f), 2.0f);
    s.SetInt("a", 10);  // a deleted key can be written again
    EXPECT_TRUE(s.DeleteAll());
    EXPECT_FALSE(s.HasKey("a") || s.HasKey("b") || s.HasKey("c"));
    // Written after DeleteAll in the same session, to show that clearing leaves the store usable
    // and that the clearing does not swallow later writes.
    s.SetInt("after", 1);
  }
  SettingsStore s;
  ASSERT_TRUE(s.Open(file_));
  EXPECT_FALSE(s.HasKey("a") || s.HasKey("b") || s.HasKey("c"));
  EXPECT_EQ(s.GetInt("after", 0), 1);
}

TEST_F(SettingsStoreTest, RefusesNaN) {
  SettingsStore s;
  ASSERT_TRUE(s.Open(file_));
  s.SetFloat("gamma", 2.2f);
  // The refused write must leave the old value alone, which is why 2.2 is stored first and read
  // back afterwards.
  EXPECT_FALSE(s.SetFloat("gamma", std::nanf("")));
  EXPECT_EQ(s.GetFloat("gamma", 0.0f), 2.2f);
  EXPECT_TRUE(log_.Contains("NaN", LogLevel::Warning));
}

// An acknowledged Set must be in the file even if the process dies right after it returns.
TEST_F(SettingsStoreTest, KilledProcessKeepsAcknowledgedWrites) {
  // The child leaves through _exit or a signal, so neither the store's destructor nor the test
  // program's exit handlers run in it. Exit codes 2 and 3 tell a failed open from a failed write.
  const int status = test::RunInChild([&] {
    SettingsStore s;
    if (!s.Open(file_)) ::_exit(2);
    bool ok = true;
    // The setter stands left of && so that it still runs after an earlier failure. The last value
    // written is 100, the one expected after reopening.
    for (int i = 0; i <= 100; ++i) ok = s.SetInt("counter", i) && ok;
    ok = s.SetFloat("volume", 0.75f) && ok;
    ok = s.SetString("name", "last words") && ok;
    if (!ok) ::_exit(3);
    ::raise(SIGKILL);
  });
  // Only death by the signal counts. An early _exit would mean that the writes were not all
  // acknowledged, and the checks below would prove nothing.
  ASSERT_TRUE(test::KilledBySigkill(status)) << "wait status " << status;
  // The child never closed the database, so its commits sit in the journal still.
  ASSERT_TRUE(fs::exists(dir_ / "settings.db-wal"));

  SettingsStore s;
  ASSERT_TRUE(s.Open(file_));
  EXPECT_EQ(s.GetInt("counter", -1), 100);
  EXPECT_EQ(s.GetFloat("volume", 0.0f), 0.75f);
  EXPECT_EQ(s.GetString("name", ""), "last words");
}

// Damage that keeps a valid header: every b-tree page after the first is overwritten.
void CorruptPages(const fs::path& file) {
  // The first 4096 bytes, SQLite's default page size, stay as they were. The file still looks like
  // a database when opened, and the damage shows only when later pages are read.
  std::string bytes = test::ReadFileBytes(file);
  // An ASSERT in a helper leaves only the helper: the test goes on after a failure here, with the
  // file undamaged.
  ASSERT_GT(bytes.size(), 4096u * 2) << "need more than one page to corrupt";
  for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the caller opens it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void WriteGarbage(const fs::path& file) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(3000, '\x7f') << "junk";
}

TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndReplaced) {
  struct Case {
    const char* name;
    void (*damage)(const fs::path&);
  };
  const Case cases[] = {{"not a database", WriteGarbage}, {"corrupted pages", CorruptPages}};
  // Both rounds use the same path and the same folder, so the second damaged file must get the
  // next free number: damaged-1, then damaged-2.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    {
      SettingsStore s;
      ASSERT_TRUE(s.Open(file_));
      // 400 values of 40 characters are at least 16000 bytes, well above the 8192 that
      // CorruptPages asks for.
      for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(40, 'v'));
    }
    c.damage(file_);
    // Taken before the store sees the file, to prove later that the copy set aside is the damaged
    // file byte for byte.
    const std::string damagedBytes = test::ReadFileBytes(file_);
    // Drops what the earlier steps logged, so that the count of one error below belongs to this
    // opening alone.
    log_.Clear();

    SettingsStore s;
    EXPECT_TRUE(s.Open(file_));
    EXPECT_TRUE(s.IsPersistent());
    EXPECT_TRUE(log_.Contains("damaged", LogLevel::Error));
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
    const fs::path aside = dir_ / ("settings.db.damaged-" + std::to_string(n));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(test::ReadFileBytes(aside), damagedBytes);
    EXPECT_FALSE(s.HasKey("key0"));

    // The replacement has to be a working file and not just an empty view in memory, hence the
    // write, close and reopen.
    EXPECT_TRUE(s.SetInt("fresh", 1));
    s.Close();
    SettingsStore again;
    ASSERT_TRUE(again.Open(file_));
    EXPECT_EQ(again.GetInt("fresh", 0), 1);
    EXPECT_TRUE(again.DeleteAll());
  }
}

// Settings moving to another folder (a newer layout of the player's folders) take along what a
// killed process left in the journal, and a file that cannot be copied stays where it was.
TEST_F(SettingsStoreTest, MovingTheFileKeepsJournalledValuesAndLeavesADamagedOneInPlace) {
  const int status = test::RunInChild([&] {
    SettingsStore s;
    if (!s.Open(file_) || !s.SetInt("volume", 7) || !s.SetString("name", "kept")) ::_exit(2);
    ::raise(SIGKILL);
  });
  ASSERT_TRUE(test::KilledBySigkill(status)) << "wait status " << status;
  ASSERT_TRUE(fs::exists(dir_ / "settings.db-wal"));
  fs::create_directories(dir_ / "config");
  const fs::path moved = dir_ / "config" / "settings.db";
  std::string error;
  // The killed child's values may still be only in the -wal file, so moving settings.db alone
  // could lose them. The reads from the new place below check that they came along.
  ASSERT_TRUE(sqlite::MoveDatabase(file_, moved, &error)) << error;
  for (const char* old : {"settings.db", "settings.db-wal", "settings.db-shm"})
    EXPECT_FALSE(fs::exists(dir_ / old)) << old;
  // No half-made copy under the ".moving" name may remain, neither after success here nor after
  // the failures below.
  EXPECT_FALSE(fs::exists(dir_ / "config" / "settings.db.moving"));
  {
    SettingsStore s;
    ASSERT_TRUE(s.Open(moved));
    EXPECT_EQ(s.GetInt("volume", 0), 7);
    EXPECT_EQ(s.GetString("name", ""), "kept");
  }

  // The move left nothing at the old path, so each round starts by creating a new file there.
  for (auto damage : {WriteGarbage, CorruptPages}) {
    {
      SettingsStore s;
      ASSERT_TRUE(s.Open(file_));
      for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(40, 'v'));
    }
    damage(file_);
    const std::string bytes = test::ReadFileBytes(file_);
    const fs::path target = dir_ / "config" / "other.db";
    EXPECT_FALSE(sqlite::MoveDatabase(file_, target, &error));
    EXPECT_FALSE(error.empty());
    // A failed move must not touch the source: it is compared byte for byte, and no target may
    // appear.
    EXPECT_EQ(test::ReadFileBytes(file_), bytes);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(dir_ / "config" / "other.db.moving"));
    // Clears the damaged file away; otherwise the next round's Open would find it and set it
    // aside.
    fs::remove(file_);
  }
}

// Rows a hand edit or another program could leave: known key, wrong or unknown type.
TEST_F(SettingsStoreTest, StoredRowsWithBadTypesAreIgnoredAndDropped) {
  {
    // Opening and closing once creates the settings table that the plain SQLite inserts below rely
    // on.
    SettingsStore s;
    ASSERT_TRUE(s.Open(file_));
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  // The columns are key, type and value, and type 1 is an integer, as the "good" row shows when
  // read back. 5000000000 does not fit in 32 bits, whose maximum is 2147483647, so that row must
  // be dropped and not cut down to some other number.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO settings VALUES('int-holding-text', 1, 'abc');"
                         "INSERT INTO settings VALUES('int-out-of-range', 1, 5000000000);"
                         "INSERT INTO settings VALUES('unknown-type', 9, 1);"
                         "INSERT INTO settings VALUES('good', 1, 4);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  {
    SettingsStore s;
    ASSERT_TRUE(s.Open(file_));
    // One warning for each of the three bad rows; the good one loads in silence.
    EXPECT_EQ(log_.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log_.Contains("int-out-of-range", LogLevel::Warning));
    for (const char* key : {"int-holding-text", "int-out-of-range", "unknown-type"}) {
      SCOPED_TRACE(key);
      EXPECT_FALSE(s.HasKey(key));
      EXPECT_EQ(s.GetInt(key, -1), -1);
    }
    EXPECT_EQ(s.GetInt("good", 0), 4);
    // This write also removes the bad rows from the file, which the next opening proves by logging
    // no warning.
    EXPECT_TRUE(s.SetInt("good", 5));
  }
  log_.Clear();
  SettingsStore s;
  ASSERT_TRUE(s.Open(file_));
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << "bad rows were dropped with the first write";
  EXPECT_EQ(s.GetInt("good", 0), 5);
}

TEST_F(SettingsStoreTest, UnopenableFileFallsBackToMemory) {
  SettingsStore s;
  // The parent folder is missing. Open reports failure and does not create it, as the last line
  // checks.
  EXPECT_FALSE(s.Open(dir_ / "no-such-folder" / "settings.db"));
  EXPECT_TRUE(log_.Contains("in memory only", LogLevel::Error));
  EXPECT_FALSE(s.IsPersistent());
  // False means "not saved": the value is kept all the same, and the next line reads it.
  EXPECT_FALSE(s.SetInt("k", 3));
  EXPECT_EQ(s.GetInt("k", 0), 3);
  EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
}

TEST_F(SettingsStoreTest, NeverOpenedWorksInMemoryAndSaysSoOnce) {
  SettingsStore s;
  EXPECT_FALSE(s.SetString("lang", "en"));
  EXPECT_FALSE(s.SetInt("lives", 3));
  EXPECT_EQ(s.GetString("lang", ""), "en");
  EXPECT_EQ(s.GetInt("lives", 0), 3);
  // False again means only that the file was not changed; the key is gone from memory.
  EXPECT_FALSE(s.DeleteKey("lang"));
  EXPECT_FALSE(s.HasKey("lang"));
  // Three changes failed to reach a file, but the warning comes once and not on each call.
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log_.Contains("memory only", LogLevel::Warning));
}

// Another process (here: a second connection) holding the write lock.
class LockedSettingsTest : public SettingsStoreTest {
 protected:
  // Needs a settings table in the file, so a store must have opened it before. The inserted row
  // stays uncommitted while the lock is held.
  void Lock() {
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other_), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other_,
                           "BEGIN EXCLUSIVE; INSERT INTO settings VALUES('other', 1, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  void Unlock() {
    sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other_);
    // Reset so that TearDown does not roll back and close the same connection a second time.
    other_ = nullptr;
  }
  void TearDown() override {
    // Releases the lock for tests that end while still holding it. The stores in the test body are
    // already gone by then, so they close under the lock.
    if (other_) Unlock();
  }
  sqlite3* other_ = nullptr;
};

using Clock = std::chrono::steady_clock;
// Far above the 50 ms busy timeout; only catches a store that waits on the lock indefinitely.
constexpr auto kNoHang = std::chrono::seconds(2);

TEST_F(LockedSettingsTest, WritesStayInMemoryAndAreSavedOnceTheLockIsGone) {
  SettingsStore s;
  ASSERT_TRUE(s.Open(file_));
  ASSERT_TRUE(s.SetInt("before", 1));
  Lock();

  const auto start = Clock::now();
  EXPECT_FALSE(s.SetInt("volume", 5));
  EXPECT_FALSE(s.SetString("lang", "fr"));
  EXPECT_FALSE(s.DeleteKey("before"));
  EXPECT_LT(Clock::now() - start, kNoHang);
  EXPECT_EQ(s.GetInt("volume", 0), 5);
  EXPECT_EQ(s.GetString("lang", ""), "fr");
  EXPECT_FALSE(s.HasKey("before"));
  // A deletion counts as an unsaved change, like the two values.
  EXPECT_EQ(s.UnsavedCount(), 3);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 1) << "one warning per run of failures";
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);

  Unlock();
  // The first write that gets through takes the waiting ones with it, so the count drops from 3 to
  // 0 with no separate call to save.
  EXPECT_TRUE(s.SetInt("after", 2));
  EXPECT_EQ(s.UnsavedCount(), 0);
  s.Close();

  SettingsStore reopened;
  ASSERT_TRUE(reopened.Open(file_));
  EXPECT_EQ(reopened.GetInt("volume", 0), 5);
  EXPECT_EQ(reopened.GetString("lang", ""), "fr");
  // The deletion must be carried over too; otherwise "before" would come back from the file.
  EXPECT_FALSE(reopened.HasKey("before"));
  EXPECT_EQ(reopened.GetInt("after", 0), 2);
  EXPECT_FALSE(reopened.HasKey("other"));
}

TEST_F(LockedSettingsTest, OpenWhileLockedReadsTheCommittedValues) {
  {
    SettingsStore s;
    ASSERT_TRUE(s.Open(file_));
    s.SetInt("kept", 9);
  }
  Lock();
  const auto start = Clock::now();
  SettingsStore s;
  // Once a store has set the file up, a writer's lock does not keep others from reading, so
  // opening succeeds and only the write further down fails.
  EXPECT_TRUE(s.Open(file_));
  EXPECT_LT(Clock::now() - start, kNoHang);
  EXPECT_EQ(s.GetInt("kept", 0), 9);
  EXPECT_FALSE(s.HasKey("other")) << "uncommitted rows of another connection are not seen";
  EXPECT_FALSE(s.SetInt("kept", 10));
  EXPECT_EQ(s.GetInt("kept", 0), 10);
}

// A file in the older rollback-journal mode held exclusively cannot even be read.
TEST_F(LockedSettingsTest, OpenOfAnExclusivelyHeldFileFallsBackToMemory) {
  // Lock() can't be used here, as no store has created the table. Keeping the connection in other_
  // still lets Unlock and TearDown release it.
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other_), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other_,
                         "PRAGMA journal_mode=DELETE;"
                         "CREATE TABLE settings(key TEXT PRIMARY KEY, type INTEGER, value);"
                         "BEGIN EXCLUSIVE; INSERT INTO settings VALUES('other', 1, 1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const auto start = Clock::now();
  SettingsStore s;
  EXPECT_FALSE(s.Open(file_));
  EXPECT_LT(Clock::now() - start, kNoHang);
  // A held file is a passing state, so it is a warning here, while a file that cannot be opened at
  // all is an error.
  EXPECT_TRUE(log_.Contains("another process", LogLevel::Warning));
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
  EXPECT_FALSE(s.IsPersistent());
  EXPECT_FALSE(s.SetInt("k", 1));
  EXPECT_EQ(s.GetInt("k", 0), 1);
  Unlock();
  EXPECT_TRUE(fs::exists(file_)) << "a locked file is not mistaken for a damaged one";
  EXPECT_FALSE(fs::exists(dir_ / "settings.db.damaged-1"));
}

TEST_F(LockedSettingsTest, CloseWhileLockedReportsWhatWasLost) {
  SettingsStore s;
  ASSERT_TRUE(s.Open(file_));
  Lock();
  s.SetInt("lost", 1);
  // The failed write has already logged its own warning; clearing makes sure the one found below
  // comes from Close.
  log_.Clear();
  s.Close();
  EXPECT_TRUE(log_.Contains("could not be saved", LogLevel::Warning));
  // Values stay readable after Close, even those that never reached the file.
  EXPECT_EQ(s.GetInt("lost", 0), 1);
}

}  // namespace
}  // namespace tf
