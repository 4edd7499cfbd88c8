// The coin store when its database refuses writes (locked, read-only, full, unopenable), when the
// process is killed while coins wait, when the database is damaged but readable, and when the
// journal itself is damaged: every acknowledged coin arrives, exactly once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "packages/coinstore/coin_journal.h"
#include "packages/coinstore/coin_store.h"
#include "tests/engine/platform/child_process.h"
#include "tests/packages/coinstore/coin_test_files.h"
#include "tests/support/temp_dir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kStart = 100;

bool IsRoot() { return ::geteuid() == 0; }

// Steps a forked child and the test in turn. Locks are taken only after the fork: SQLite keeps
// its own table of the locks a process holds, and a child would inherit the parent's.
class Handshake {
 public:
  Handshake() {
    ok_ = ::pipe(toChild_) == 0 && ::pipe(toParent_) == 0;
  }
  ~Handshake() {
    for (int fd : {toChild_[0], toChild_[1], toParent_[0], toParent_[1]}) ::close(fd);
  }
  bool ok() const { return ok_; }
  // Child side.
  bool TellParent() { return ::write(toParent_[1], "x", 1) == 1; }
  bool AwaitParent() {
    char c = 0;
    return ::read(toChild_[0], &c, 1) == 1;
  }
  // Parent side; false when the child died instead.
  bool TellChild() { return ::write(toChild_[1], "x", 1) == 1; }
  bool AwaitChild() {
    ::close(toParent_[1]);  // so a dead child reads as end of file
    toParent_[1] = -1;
    char c = 0;
    return ::read(toParent_[0], &c, 1) == 1;
  }

 private:
  int toChild_[2] = {-1, -1};
  int toParent_[2] = {-1, -1};
  bool ok_ = false;
};

// A small tmpfs mounted over a folder for the test's life (root only).
class Tmpfs {
 public:
  bool Mount(const fs::path& at, const char* size) {
    fs::create_directories(at);
    const std::string options = std::string("size=") + size;
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      error_ = std::strerror(errno);
      return false;
    }
    at_ = at;
    return true;
  }
  bool SetReadOnly(bool on) {
    return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | (on ? MS_RDONLY : 0), "") == 0;
  }
  const std::string& error() const { return error_; }
  ~Tmpfs() {
    if (!at_.empty()) ::umount2(at_.c_str(), MNT_DETACH);
  }

 private:
  fs::path at_;
  std::string error_;
};

// Undoes what made the store's files unwritable.
using Undo = std::function<void()>;

// The folder under test: `data` (a tmpfs when the case asks and root may mount).
struct Folder {
  fs::path data;
  fs::path db() const { return data / "coins.db"; }
  Tmpfs* tmpfs = nullptr;
};

// Fills the file system of `folder` until not one more byte fits.
std::optional<Undo> FillDisk(const Folder& f) {
  const fs::path filler = f.data / "filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return std::nullopt;
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, "x", 1) > 0) {
  }
  ::close(fd);
  return Undo([filler] { fs::remove(filler); });
}

struct Unwritable {
  const char* name;
  bool rootOnly;     // needs a tmpfs
  bool onTmpfs;      // the data folder is a tmpfs (when root)
  bool afterOpen;    // made unwritable after the store opened the database
  bool opens;        // Open still gets the database
  bool journaled;    // the journal takes the adds
  std::optional<Undo> (*spoil)(const Folder& f);
};

class CoinStoreUnwritable : public ::testing::TestWithParam<Unwritable> {
 protected:
  test::TempDir dir_;
  Tmpfs tmpfs_;
};

// The reward of a quest and a spend arrive while the database refuses writes; once it takes
// writes again, the next write carries them in, and every later start reads them once.
TEST_P(CoinStoreUnwritable, CoinsArriveOnceItIsWritableAgain) {
  const Unwritable& c = GetParam();
  if (c.rootOnly && !IsRoot()) GTEST_SKIP() << "needs root to mount a small tmpfs";
  Folder folder{dir_.Path() / "data"};
  fs::create_directories(folder.data);
  if (c.onTmpfs && IsRoot()) {
    if (!tmpfs_.Mount(folder.data, "256k")) GTEST_SKIP() << "cannot mount a tmpfs: " << tmpfs_.error();
    folder.tmpfs = &tmpfs_;
  }
  {
    CoinStore first;
    ASSERT_TRUE(first.Open(folder.db()));
    ASSERT_EQ(first.AddFunds("coins", kStart), kStart);
  }
  const fs::path journal = CoinStore::JournalPath(folder.db());

  log::Capture logs;
  std::optional<Undo> undo;
  CoinStore store;
  if (!c.afterOpen) {
    undo = c.spoil(folder);
    ASSERT_TRUE(undo) << "cannot make the folder unwritable";
  }
  EXPECT_EQ(store.Open(folder.db()), c.opens);
  if (c.afterOpen) {
    undo = c.spoil(folder);
    ASSERT_TRUE(undo) << "cannot make the folder unwritable";
  }
  const std::int64_t shownBase = c.opens ? kStart : 0;
  const auto reward = store.AddFunds("coins", 40);
  const auto spend = store.AddFunds("coins", -30);
  if (c.journaled) {
    EXPECT_EQ(reward, shownBase + 40);
    EXPECT_EQ(spend, shownBase + 10);
    EXPECT_EQ(store.GetFunds("coins"), shownBase + 10);
    EXPECT_EQ(store.PendingCount(), 2);
    EXPECT_TRUE(store.PendingJournaled());
    EXPECT_TRUE(fs::exists(journal));
  } else {
    // The reward stays in memory and is shown; the spend cannot be kept anywhere, so it is undone.
    EXPECT_EQ(reward, std::nullopt);
    EXPECT_EQ(spend, std::nullopt);
    EXPECT_EQ(store.GetFunds("coins"), shownBase + 40);
    EXPECT_EQ(store.PendingCount(), 1);
    EXPECT_FALSE(store.PendingJournaled());
    EXPECT_TRUE(logs.Contains("kept in memory", LogLevel::Error));
    EXPECT_TRUE(logs.Contains("the spend is refused", LogLevel::Error));
  }

  (*undo)();
  const std::int64_t expected = kStart + 40 - (c.journaled ? 30 : 0);
  EXPECT_EQ(store.AddFunds("coins", 0), expected);
  EXPECT_EQ(store.PendingCount(), 0);
  EXPECT_FALSE(fs::exists(journal));
  store.Close();
  EXPECT_EQ(test::SqlValue(folder.db(), "SELECT balance FROM funds WHERE currency='coins'"),
            std::to_string(expected));
  for (int start = 0; start < 2; ++start) {
    CoinStore again;
    ASSERT_TRUE(again.Open(folder.db()));
    EXPECT_EQ(again.GetFunds("coins"), expected) << "start " << start;
  }
}

// Held by a connection of this process: SQLite's locks are per connection, like another process's.
std::optional<Undo> HoldLock(const fs::path& db, const char* sql) {
  auto lock = std::make_shared<test::HeldLock>(db, sql);
  return Undo([lock]() mutable { lock.reset(); });
}

std::optional<Undo> MakeFileReadOnly(const Folder& f) {
  const fs::path db = f.db();
  if (!IsRoot()) {
    fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // SQLite gives the -wal and -shm files it creates the database's mode, so they are restored too.
    return Undo([db] {
      for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ec;
        fs::permissions(fs::path(db.string() + suffix), fs::perms::owner_read | fs::perms::owner_write, ec);
      }
    });
  }
  // Permissions do not stop root; a read-only bind mount of the file does.
  if (::mount(db.c_str(), db.c_str(), nullptr, MS_BIND, nullptr) != 0) return std::nullopt;
  if (::mount(nullptr, db.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    ::umount2(db.c_str(), MNT_DETACH);
    return std::nullopt;
  }
  return Undo([db] { ::umount2(db.c_str(), MNT_DETACH); });
}

std::optional<Undo> MakeFolderReadOnly(const Folder& f) {
  if (f.tmpfs) {
    if (!f.tmpfs->SetReadOnly(true)) return std::nullopt;
    Tmpfs* t = f.tmpfs;
    return Undo([t] { t->SetReadOnly(false); });
  }
  const fs::path data = f.data;
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
  return Undo([data] { fs::permissions(data, fs::perms::owner_all); });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoinStoreUnwritable,
    ::testing::Values(
        Unwritable{"WriteLockHeld", false, false, false, true, true,
                   [](const Folder& f) { return HoldLock(f.db(), "BEGIN IMMEDIATE"); }},
        Unwritable{"LockedExclusivelyBeforeOpen", false, false, false, false, true,
                   [](const Folder& f) {
                     return HoldLock(f.db(), "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
                   }},
        // An exclusive lock cannot be taken while the store's connection is open (WAL).
        Unwritable{"WriteLockHeldAfterOpen", false, false, true, true, true,
                   [](const Folder& f) { return HoldLock(f.db(), "BEGIN IMMEDIATE"); }},
        Unwritable{"ReadOnlyFile", false, false, false, true, true, MakeFileReadOnly},
        Unwritable{"ReadOnlyFolder", false, true, false, false, false, MakeFolderReadOnly},
        Unwritable{"DiskFull", true, true, true, true, false, FillDisk}),
    [](const auto& info) { return std::string(info.param.name); });

class CoinStoreRecovery : public ::testing::Test {
 protected:
  fs::path File() const { return dir_ / "coins.db"; }
  fs::path Journal() const { return CoinStore::JournalPath(File()); }
  void Start(std::int64_t coins) {
    CoinStore store;
    ASSERT_TRUE(store.Open(File()));
    ASSERT_EQ(store.AddFunds("coins", coins), coins);
  }
  std::int64_t OpenAndRead() {
    CoinStore store;
    EXPECT_TRUE(store.Open(File()));
    EXPECT_FALSE(fs::exists(Journal()));
    return store.GetFunds("coins");
  }
  test::TempDir dir_;
};

// Closing (as the game does on its way out) applies what waited, without a later start.
TEST_F(CoinStoreRecovery, CloseAppliesWaitingAdds) {
  Start(kStart);
  CoinStore store;
  ASSERT_TRUE(store.Open(File()));
  {
    test::HeldLock lock(File(), "BEGIN IMMEDIATE");
    ASSERT_EQ(store.AddFunds("coins", 25), kStart + 25);
    ASSERT_EQ(store.PendingCount(), 1);
  }
  store.Close();
  EXPECT_FALSE(fs::exists(Journal()));
  EXPECT_EQ(test::SqlValue(File(), "SELECT balance FROM funds"), std::to_string(kStart + 25));
}

// No database file can exist here at all, nor a journal: rewards are still shown and kept for
// the rest of the run; spends are refused.
// Ids are kept only for adds the journal listed: a store that never needed its journal records
// none, and once a journaled add is in and the journal is gone, its id is forgotten at the next start.
TEST_F(CoinStoreRecovery, OnlyJournaledAddsLeaveAnId) {
  auto ids = [&] { return test::SqlValue(File(), "SELECT count(*) FROM journal_applied").value_or("?"); };
  {
    CoinStore store;
    ASSERT_TRUE(store.Open(File()));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(store.AddFunds("coins", 10));
  }
  EXPECT_EQ(ids(), "0");
  test::WriteFileBytes(Journal(), EncodeCoinJournal({{91, "coins", 25}}));
  {
    CoinStore store;
    ASSERT_TRUE(store.Open(File()));
    EXPECT_EQ(store.GetFunds("coins"), 75);
  }
  EXPECT_FALSE(std::filesystem::exists(Journal()));
  {
    CoinStore store;
    ASSERT_TRUE(store.Open(File()));
    ASSERT_TRUE(store.AddFunds("coins", 1));
    EXPECT_EQ(store.GetFunds("coins"), 76);
  }
  EXPECT_EQ(ids(), "0") << "the journal no longer lists it, so its id is forgotten";
}

TEST_F(CoinStoreRecovery, UnopenableFolderKeepsRewardsInMemoryAndRefusesSpends) {
  test::WriteFileBytes(dir_ / "plain-file", "x");
  log::Capture logs;
  CoinStore store;
  EXPECT_FALSE(store.Open(dir_ / "plain-file" / "coins.db"));
  EXPECT_FALSE(store.IsOpen());
  EXPECT_TRUE(logs.Contains("cannot open", LogLevel::Error));
  EXPECT_EQ(store.GetFunds("coins"), 0);
  EXPECT_EQ(store.AddFunds("coins", 10), std::nullopt);
  EXPECT_EQ(store.AddFunds("coins", -5), std::nullopt);
  EXPECT_EQ(store.GetFunds("coins"), 10);
  EXPECT_EQ(store.PendingCount(), 1);
  EXPECT_FALSE(store.Flush());
  store.Close();
  EXPECT_TRUE(logs.Contains("are lost", LogLevel::Error));
}

struct LockedKill {
  const char* name;
  const char* lockSql;
  bool childOpens;
};

class CoinStoreLockedKill : public CoinStoreRecovery, public ::testing::WithParamInterface<LockedKill> {};

// The game is killed while the coins it acknowledged wait in the journal.
TEST_P(CoinStoreLockedKill, JournaledCoinsArriveOnceAfterTheKill) {
  const LockedKill& c = GetParam();
  Start(kStart);
  Handshake steps;
  int report[2];
  ASSERT_TRUE(steps.ok());
  ASSERT_EQ(::pipe(report), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    log::SetEcho(false);
    if (!steps.AwaitParent()) ::_exit(3);  // the database is locked now
    CoinStore store;
    const std::int64_t opened = store.Open(File()) ? 1 : 0;
    const std::int64_t ack = store.AddFunds("coins", 50).value_or(-1);
    const std::int64_t values[2] = {opened, ack};
    if (::write(report[1], values, sizeof values) != sizeof values) ::_exit(5);
    ::kill(::getpid(), SIGKILL);
    ::_exit(6);
  }
  ::close(report[1]);
  auto lock = std::make_unique<test::HeldLock>(File(), c.lockSql);
  ASSERT_TRUE(steps.TellChild());
  std::int64_t values[2] = {-1, -1};
  ASSERT_EQ(::read(report[0], values, sizeof values), static_cast<ssize_t>(sizeof values));
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(test::KilledBySigkill(status)) << "status " << status;
  EXPECT_EQ(values[0], c.childOpens ? 1 : 0);
  EXPECT_EQ(values[1], (c.childOpens ? kStart : 0) + 50);
  EXPECT_TRUE(fs::exists(Journal()));

  lock.reset();
  EXPECT_EQ(OpenAndRead(), kStart + 50);
  EXPECT_EQ(OpenAndRead(), kStart + 50);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoinStoreLockedKill,
                         ::testing::Values(LockedKill{"WriteLockHeld", "BEGIN IMMEDIATE", true},
                                           LockedKill{"LockedExclusively",
                                                      "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE",
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Leaves 50 coins waiting in the journal over a database holding kStart.
void JournalFifty(const fs::path& file) {
  test::HeldLock lock(file, "BEGIN IMMEDIATE");
  CoinStore store;
  ASSERT_TRUE(store.Open(file));
  ASSERT_EQ(store.AddFunds("coins", 50), kStart + 50);
  ASSERT_TRUE(store.PendingJournaled());
  // Closed while still locked (the lock outlives the store): the coins stay in the journal.
}

// Killed after the database took the waiting coins but before the journal was cleared: the
// next start finds them in both and counts them once.
TEST_F(CoinStoreRecovery, KillBetweenCommitAndJournalClearCountsOnce) {
  Start(kStart);
  JournalFifty(File());
  ASSERT_TRUE(fs::exists(Journal()));
  const std::string journalBefore = test::ReadFileBytes(Journal());

  const int status = test::RunInChild([&] {
    log::SetEcho(false);
    CoinStore store;
    store.SetHook([](CoinStoreStage stage) {
      if (stage == CoinStoreStage::DatabaseCommitted) ::kill(::getpid(), SIGKILL);
    });
    store.Open(File());
    ::_exit(7);  // the hook never fired
  });
  ASSERT_TRUE(test::KilledBySigkill(status)) << "status " << status;
  // The window was really hit: the database holds the coins and the journal still lists them.
  EXPECT_EQ(test::SqlValue(File(), "SELECT balance FROM funds"), std::to_string(kStart + 50));
  EXPECT_EQ(test::ReadFileBytes(Journal()), journalBefore);

  EXPECT_EQ(OpenAndRead(), kStart + 50);
  EXPECT_EQ(OpenAndRead(), kStart + 50);
}

// The same window during a run: the lock goes away, the next add carries the journaled coins
// in, and the process dies before it clears the journal.
TEST_F(CoinStoreRecovery, KillAfterTheNextAddCommitsCountsOnce) {
  Start(kStart);
  Handshake steps;
  ASSERT_TRUE(steps.ok());
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    log::SetEcho(false);
    CoinStore store;
    if (!store.Open(File()) || !steps.TellParent() || !steps.AwaitParent()) ::_exit(3);
    // Locked now.
    if (store.AddFunds("coins", 50) != kStart + 50 || !store.PendingJournaled()) ::_exit(4);
    if (!steps.TellParent() || !steps.AwaitParent()) ::_exit(5);
    // Unlocked now.
    store.SetHook([](CoinStoreStage stage) {
      if (stage == CoinStoreStage::DatabaseCommitted) ::kill(::getpid(), SIGKILL);
    });
    store.AddFunds("coins", 5);
    ::_exit(7);  // the hook never fired
  }
  ASSERT_TRUE(steps.AwaitChild());
  auto lock = std::make_unique<test::HeldLock>(File(), "BEGIN IMMEDIATE");
  ASSERT_TRUE(steps.TellChild());
  ASSERT_TRUE(steps.AwaitChild());
  lock.reset();
  ASSERT_TRUE(steps.TellChild());
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(test::KilledBySigkill(status)) << "status " << status;
  EXPECT_TRUE(fs::exists(Journal()));
  EXPECT_EQ(test::SqlValue(File(), "SELECT balance FROM funds"), std::to_string(kStart + 55));

  EXPECT_EQ(OpenAndRead(), kStart + 55);
  EXPECT_EQ(OpenAndRead(), kStart + 55);
}

// Overwrites the cells of one b-tree page, leaving its header, so quick_check fails while the
// other tables still read.
void SmashPage(const fs::path& file, int page) {
  const int pageSize = std::stoi(test::SqlValue(file, "PRAGMA page_size").value_or("4096"));
  std::string bytes = test::ReadFileBytes(file);
  const std::size_t start = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(pageSize);
  ASSERT_LE(start + static_cast<std::size_t>(pageSize), bytes.size());
  for (std::size_t i = start + 8; i < start + static_cast<std::size_t>(pageSize); ++i) bytes[i] = '\x5A';
  test::WriteFileBytes(file, bytes);
}

// A damaged index elsewhere in the file: the balances are kept, and so are the ids of the
// journaled adds the file already held (the journal line below is one of them).
TEST_F(CoinStoreRecovery, DamagedButReadableDatabaseKeepsItsBalances) {
  {
    CoinStore store;
    ASSERT_TRUE(store.Open(File()));
    ASSERT_TRUE(store.AddFunds("coins", 500));
    ASSERT_TRUE(store.AddFunds("gems", 7));
  }
  // As if a journaled add of 25 was committed and the process died before clearing the journal.
  test::Sql(File(),
            "INSERT INTO journal_applied(id) VALUES(77); UPDATE funds SET balance = balance + 25 "
            "WHERE currency = 'coins';"
            "CREATE TABLE notes(x); CREATE INDEX notes_x ON notes(x);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
            "INSERT INTO notes SELECT i FROM n;"
            "PRAGMA wal_checkpoint(TRUNCATE)");
  test::WriteFileBytes(Journal(), EncodeCoinJournal({{77, "coins", 25}}));
  const int indexPage = std::stoi(
      test::SqlValue(File(), "SELECT rootpage FROM sqlite_master WHERE name = 'notes_x'").value_or("0"));
  ASSERT_GT(indexPage, 1);
  SmashPage(File(), indexPage);
  ASSERT_NE(test::SqlValue(File(), "PRAGMA quick_check"), "ok");
  ASSERT_EQ(test::SqlValue(File(), "SELECT sum(balance) FROM funds"), "532");
  const std::string damaged = test::ReadFileBytes(File());

  log::Capture logs;
  {
    CoinStore store;
    ASSERT_TRUE(store.Open(File()));
    EXPECT_TRUE(logs.Contains("kept the balances of 2 currencies", LogLevel::Warning));
    EXPECT_FALSE(logs.Contains("could not be read"));
    EXPECT_EQ(store.GetFunds("coins"), 525);
    EXPECT_EQ(store.GetFunds("gems"), 7);
  }
  fs::path aside = File();
  aside += ".damaged-1";
  EXPECT_EQ(test::ReadFileBytes(aside), damaged) << "the damaged file is kept as it was";
  EXPECT_EQ(test::SqlValue(File(), "PRAGMA quick_check"), "ok");
  EXPECT_EQ(OpenAndRead(), 525);
}

struct JournalDamage {
  const char* name;
  void (*make)(const fs::path& journal);
  std::int64_t expected;  // coins after the start
  const char* logged;     // an error line contains this
};

class CoinStoreJournalDamage : public CoinStoreRecovery,
                               public ::testing::WithParamInterface<JournalDamage> {};

// Whatever lies at the journal's name, the store opens, applies the good lines once, and goes on
// taking coins.
TEST_P(CoinStoreJournalDamage, GoodLinesApplyOnceAndTheStoreGoesOn) {
  const JournalDamage& c = GetParam();
  Start(kStart);
  c.make(Journal());
  log::Capture logs;
  {
    CoinStore store;
    ASSERT_TRUE(store.Open(File()));
    EXPECT_TRUE(logs.Contains(c.logged, LogLevel::Error)) << c.logged;
    EXPECT_EQ(store.GetFunds("coins"), c.expected);
    EXPECT_EQ(store.AddFunds("coins", 1), c.expected + 1);
  }
  CoinStore again;
  ASSERT_TRUE(again.Open(File()));
  EXPECT_EQ(again.GetFunds("coins"), c.expected + 1);
}

std::string TwoAdds() { return EncodeCoinJournal({{1, "coins", 40}, {2, "coins", 2}}); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CoinStoreJournalDamage,
    ::testing::Values(
        JournalDamage{"CutShort",
                      [](const fs::path& j) {
                        const std::string t = TwoAdds();
                        test::WriteFileBytes(j, t.substr(0, t.size() - 4));
                      },
                      kStart + 40, "1 unreadable lines dropped"},
        JournalDamage{"Garbage", [](const fs::path& j) { test::WriteFileBytes(j, std::string(5000, '\xA5')); },
                      kStart, "is damaged"},
        JournalDamage{"HugeFile",
                      [](const fs::path& j) {
                        test::WriteFileBytes(j, TwoAdds() + std::string(kMaxCoinJournalBytes * 2, 'z'));
                      },
                      kStart + 42, "only its start is read"},
        JournalDamage{"Folder", [](const fs::path& j) { fs::create_directory(j); }, kStart,
                      "cannot read the journal"},
        JournalDamage{"Fifo", [](const fs::path& j) { ASSERT_EQ(::mkfifo(j.c_str(), 0600), 0); }, kStart,
                      "cannot read the journal"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tf
