// The coin store: balances, persistence across reopen and kill -9, damaged files and refused
// writes.

#include "packages/coinstore/coin_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "tests/packages/coinstore/coin_test_files.h"
#include "tests/support/temp_dir.h"

namespace tf {
namespace {

// The fixture is built anew for each test, and File() gives the same path however often it is
// called. That is what lets a closed store, a second store object or a forked child work on the
// same database.
class CoinStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_ / "coinstore.db"; }
  test::TempDir dir_;
};

TEST_F(CoinStoreTest, AddsAndReadsPerCurrency) {
  CoinStore store;
  ASSERT_TRUE(store.Open(File()));
  EXPECT_EQ(store.GetFunds("coins"), 0);
  // AddFunds returns the balance after the change, not the amount added: 0 + 240 = 240, then 240 +
  // 60 = 300. Adding 0 returns the balance as it stands.
  EXPECT_EQ(store.AddFunds("coins", 240), 240);
  EXPECT_EQ(store.AddFunds("coins", 60), 300);
  EXPECT_EQ(store.AddFunds("coins", 0), 300);
  EXPECT_EQ(store.GetFunds("coins"), 300);

  // Currencies are independent; one never credited reads 0.
  EXPECT_EQ(store.GetFunds("gems"), 0);
  EXPECT_EQ(store.AddFunds("gems", 5), 5);
  EXPECT_EQ(store.GetFunds("coins"), 300);
  // Names are case-sensitive: "Coins" is another currency than "coins" and still reads 0.
  EXPECT_EQ(store.GetFunds("Coins"), 0);
  // Names are bound, not pasted into SQL.
  EXPECT_EQ(store.AddFunds("x'); DROP TABLE funds; --", 7), 7);
  // Had the odd name run as SQL, the funds table would be gone and this could not read 300.
  EXPECT_EQ(store.GetFunds("coins"), 300);
}

struct Spend {
  const char* name;
  std::int64_t start;
  std::int64_t amount;
  std::int64_t expected;
};

class CoinStoreSpend : public CoinStoreTest, public ::testing::WithParamInterface<Spend> {};

// Negative amounts are applied as given: callers that spend check the funds first.
TEST_P(CoinStoreSpend, NegativeAmounts) {
  const Spend& s = GetParam();
  CoinStore store;
  ASSERT_TRUE(store.Open(File()));
  // A start of 0 makes no opening credit at all, so those cases spend from a currency the store
  // has never seen: 0 - 30 = -30.
  if (s.start != 0) {
    ASSERT_EQ(store.AddFunds("coins", s.start), s.start);
  }
  EXPECT_EQ(store.AddFunds("coins", s.amount), s.expected);
  EXPECT_EQ(store.GetFunds("coins"), s.expected);
  // The same object is closed and opened again, so the balance has to come from the file, negative
  // ones included.
  store.Close();
  ASSERT_TRUE(store.Open(File()));
  EXPECT_EQ(store.GetFunds("coins"), s.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CoinStoreSpend,
                         ::testing::Values(Spend{"ReviveLeavesZero", 1000, -1000, 0},
                                           Spend{"PurchaseLeavesRest", 1500, -250, 1250},
                                           Spend{"UncheckedSpendGoesNegative", 0, -30, -30},
                                           Spend{"UnknownCurrencyStartsFromZero", 0, -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinStoreTest, OverflowIsRefusedAndChangesNothing) {
  CoinStore store;
  ASSERT_TRUE(store.Open(File()));
  // 0 + max still fits and is accepted; only the next unit would pass the top of the 64-bit range.
  ASSERT_EQ(store.AddFunds("coins", std::numeric_limits<std::int64_t>::max()),
            std::numeric_limits<std::int64_t>::max());
  log::Capture logs;
  // Refusal is an empty optional, which a caller can tell from a valid balance of 0.
  EXPECT_EQ(store.AddFunds("coins", 1), std::nullopt);
  EXPECT_TRUE(logs.Contains("overflow", LogLevel::Error));
  EXPECT_EQ(store.GetFunds("coins"), std::numeric_limits<std::int64_t>::max());
}

TEST_F(CoinStoreTest, SurvivesReopen) {
  {
    // There is no Close here: leaving the block destroys the store, and that has to be enough for
    // 1234 - 34 = 1200 to be found again.
    CoinStore store;
    ASSERT_TRUE(store.Open(File()));
    ASSERT_TRUE(store.AddFunds("coins", 1234));
    ASSERT_TRUE(store.AddFunds("coins", -34));
    ASSERT_TRUE(store.AddFunds("gems", 9));
  }
  CoinStore again;
  ASSERT_TRUE(again.Open(File()));
  EXPECT_EQ(again.GetFunds("coins"), 1200);
  EXPECT_EQ(again.GetFunds("gems"), 9);
}

// Child side of the kill tests: only the store, a pipe and _exit; never the test framework.
// A negative count adds until killed.
[[noreturn]] void ChildAdds(const std::filesystem::path& file, int reportFd, int count,
                            bool killSelf) {
  log::SetEcho(false);
  CoinStore store;
  // Each failure has its own exit code (3 open, 4 add, 5 report), which the parent prints as part
  // of the status. _exit skips exit handlers and stdio flushing inherited from the test process.
  if (!store.Open(file)) ::_exit(3);
  // With a negative count `done` stays 0, so the endless run cannot overflow it.
  for (int done = 0; count < 0 || done < count; done += count < 0 ? 0 : 1) {
    const auto balance = store.AddFunds("coins", 10);
    if (!balance) ::_exit(4);
    const std::int64_t acknowledged = *balance;
    // The report follows the return of AddFunds, so a value in the pipe is always one the store
    // has acknowledged. A write this small to a pipe is atomic; a kill leaves no half value.
    if (::write(reportFd, &acknowledged, sizeof acknowledged) != sizeof acknowledged) ::_exit(5);
  }
  // SIGKILL cannot be caught, so neither the store's destructor nor any closing code runs.
  if (killSelf) ::kill(::getpid(), SIGKILL);
  ::_exit(0);
}

TEST_F(CoinStoreTest, AcknowledgedAddSurvivesKillRightAfterItReturns) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Fork comes before this process opens a store: an SQLite connection must not be carried across
  // a fork.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    ChildAdds(File(), fds[1], 1, true);
  }
  ::close(fds[1]);
  std::int64_t acknowledged = -1;
  // The parent has closed its own write end, so a child that dies early gives end of file and a
  // failed check here instead of a hang.
  ASSERT_EQ(::read(fds[0], &acknowledged, sizeof acknowledged), static_cast<ssize_t>(sizeof acknowledged));
  ::close(fds[0]);
  int status = 0;
  // Once the child is reaped its file locks are gone too, and the store can be opened below.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  EXPECT_EQ(acknowledged, 10);

  CoinStore store;
  ASSERT_TRUE(store.Open(File()));
  EXPECT_EQ(store.GetFunds("coins"), 10);
}

// The child keeps adding; it is killed from outside at an arbitrary moment. Every balance it
// reported is on disk; at most the one change it had not yet reported may be there too.
TEST_F(CoinStoreTest, KillDuringAStreamOfAddsKeepsEveryAcknowledgedOne) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    ChildAdds(File(), fds[1], -1, false);
  }
  ::close(fds[1]);
  std::int64_t last = 0;
  // Forty reports of 10 each mean `last` is at least 400 when the kill is sent.
  for (int received = 0; received < 40; ++received) {
    std::int64_t v = 0;
    ASSERT_EQ(::read(fds[0], &v, sizeof v), static_cast<ssize_t>(sizeof v));
    last = v;
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  // After this nobody holds the write end, so the draining loop below ends at end of file.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  // Reports written before the kill but not yet read.
  std::int64_t v = 0;
  while (::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) last = v;
  ::close(fds[0]);

  CoinStore store;
  ASSERT_TRUE(store.Open(File()));
  const std::int64_t funds = store.GetFunds("coins");
  EXPECT_GE(funds, last);
  // With 400 as the last report the file may hold 400 or 410: the child can die after an add is
  // stored but before its report is written, for instance while blocked on a full pipe.
  EXPECT_LE(funds, last + 10);
  EXPECT_EQ(funds % 10, 0);
}


using test::Sql;

struct Damage {
  const char* name;
  // A plain function pointer, so the lambdas below cannot capture and get the path as an argument.
  void (*spoil)(const std::filesystem::path& file);
};

class CoinStoreDamaged : public CoinStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(CoinStoreDamaged, MovedAsideLoggedAndStartedFresh) {
  {
    // The block closes this connection before the file is spoiled.
    CoinStore store;
    ASSERT_TRUE(store.Open(File()));
    ASSERT_TRUE(store.AddFunds("coins", 500));
  }
  GetParam().spoil(File());
  // Read after the spoiling, as this is the content that has to turn up in the moved file.
  const std::string damaged = test::ReadFileBytes(File());

  log::Capture logs;
  CoinStore store;
  ASSERT_TRUE(store.Open(File()));
  EXPECT_TRUE(logs.Contains("could not be read", LogLevel::Error));
  EXPECT_EQ(store.GetFunds("coins"), 0);
  auto aside = File();
  // += appends to the name without a separator, giving coinstore.db.damaged-1 beside the original.
  aside += ".damaged-1";
  EXPECT_EQ(test::ReadFileBytes(aside), damaged) << "the damaged file is kept as it was";

  EXPECT_EQ(store.AddFunds("coins", 70), 70);
  store.Close();
  ASSERT_TRUE(store.Open(File()));
  EXPECT_EQ(store.GetFunds("coins"), 70);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoinStoreDamaged,
    ::testing::Values(
        Damage{"Garbage", [](const std::filesystem::path& f) {
                 // A leftover write-ahead log could supply good pages over the garbage. Removing a
                 // file that does not exist is no error.
                 std::filesystem::remove(std::filesystem::path(f.string() + "-wal"));
                 std::filesystem::remove(std::filesystem::path(f.string() + "-shm"));
                 test::WriteFileBytes(f, std::string(8192, '\x5A'));
               }},
        Damage{"HeaderSmashed", [](const std::filesystem::path& f) {
                 // Moves everything from the write-ahead log into the main file and empties the
                 // log, so the header overwritten next is the only copy.
                 Sql(f, "PRAGMA wal_checkpoint(TRUNCATE)");
                 std::string bytes = test::ReadFileBytes(f);
                 // The first 100 bytes of an SQLite file are its header; the pages after it stay
                 // intact.
                 for (std::size_t i = 0; i < 100 && i < bytes.size(); ++i) bytes[i] = '\x01';
                 test::WriteFileBytes(f, bytes);
               }},
        Damage{"ForeignTableLayout", [](const std::filesystem::path& f) {
                 // Still a valid database, so the damage shows only in the columns of the table.
                 Sql(f, "DROP TABLE funds; CREATE TABLE funds(x)");
               }},
        Damage{"BalanceNotANumber", [](const std::filesystem::path& f) {
                 // Written around the CHECK by a foreign tool.
                 Sql(f, "PRAGMA ignore_check_constraints=ON; UPDATE funds SET balance = 'lots'");
               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tf
