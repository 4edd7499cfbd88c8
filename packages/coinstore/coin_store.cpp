#include "packages/coinstore/coin_store.h"

#include <sqlite3.h>

#include <random>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/sqlite_file.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using sqlite::OpenOutcome;

// Long enough to ride out a checkpoint by a second copy of the game, short enough for a frame.
constexpr int kBusyTimeoutMs = 100;

// The CHECK also catches SQLite's silent switch to floating point on integer overflow.
constexpr const char* kCreateFunds =
    "CREATE TABLE IF NOT EXISTS funds("
    "currency TEXT PRIMARY KEY NOT NULL, "
    "balance INTEGER NOT NULL CHECK(typeof(balance) = 'integer')) WITHOUT ROWID";
// Ids of journaled adds this database holds; only those the journal may still list are kept.
constexpr const char* kCreateApplied =
    "CREATE TABLE IF NOT EXISTS journal_applied(id INTEGER PRIMARY KEY NOT NULL)";
constexpr const char* kAdd =
    "INSERT INTO funds(currency, balance) VALUES(?1, ?2) "
    "ON CONFLICT(currency) DO UPDATE SET balance = balance + excluded.balance "
    "RETURNING balance";
constexpr const char* kRecordId = "INSERT OR IGNORE INTO journal_applied(id) VALUES(?1)";

std::string Quoted(const fs::path& p) {
  std::string s = "'";
  s += p.string();
  s += "'";
  return s;
}

std::string Describe(const PendingAdd& add) {
  return std::to_string(add.amount) + " to '" + add.currency + "'";
}

// Where a rebuilt database waits until the damaged one is out of the way.
fs::path RebuiltPath(const fs::path& file) {
  fs::path p = file;
  p += ".rebuilt";
  return p;
}

void RemoveDatabaseFiles(const fs::path& file) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    fs::path p = file;
    p += suffix;
    fs::remove(p, ec);
  }
}

// Random rather than counted: a count would restart whenever the database that saw the earlier
// ids cannot be read, and a repeated id would make the database skip a new add.
std::uint64_t RandomId() {
  std::random_device rd;
  return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

// A prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK; }
  int rc() const { return rc_; }
  sqlite3_stmt* get() const { return st_; }

 private:
  sqlite3_stmt* st_ = nullptr;
  int rc_ = SQLITE_OK;
};

using Funds = std::map<std::string, std::int64_t, std::less<>>;

// What could still be read from a damaged database.
struct Salvage {
  Funds funds;
  std::vector<std::int64_t> appliedIds;
};

// Best effort: every row read before the first error is kept.
void ReadSalvage(sqlite3* db, Salvage* salvage) {
  Funds* funds = &salvage->funds;
  std::vector<std::int64_t>* ids = &salvage->appliedIds;
  Statement select(db, "SELECT currency, balance FROM funds");
  while (select.ok() && sqlite3_step(select.get()) == SQLITE_ROW) {
    if (sqlite3_column_type(select.get(), 0) != SQLITE_TEXT ||
        sqlite3_column_type(select.get(), 1) != SQLITE_INTEGER)
      continue;
    const auto* c = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    funds->insert_or_assign(
        std::string(c, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0))),
        sqlite3_column_int64(select.get(), 1));
  }
  Statement applied(db, "SELECT id FROM journal_applied");
  while (applied.ok() && sqlite3_step(applied.get()) == SQLITE_ROW)
    if (sqlite3_column_type(applied.get(), 0) == SQLITE_INTEGER)
      ids->push_back(sqlite3_column_int64(applied.get(), 0));
}

// Writes a complete database holding `funds` and `ids` to `file` (a new name); true when it is
// closed and synced.
bool BuildDatabase(const fs::path& file, const Salvage& salvage, std::string* error) {
  const Funds& funds = salvage.funds;
  const std::vector<std::int64_t>& ids = salvage.appliedIds;
  RemoveDatabaseFiles(file);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // A rollback journal, so the finished file stands alone; Open switches it to WAL.
  for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", "BEGIN", kCreateFunds,
                          kCreateApplied}) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) break;
    rc = sqlite::Run(db, sql, nullptr, error);
  }
  for (const auto& [currency, balance] : funds) {
    if (rc != SQLITE_DONE) break;
    Statement insert(db, "INSERT INTO funds(currency, balance) VALUES(?1, ?2)");
    rc = insert.rc();
    if (!insert.ok()) break;
    sqlite3_bind_text(insert.get(), 1, currency.data(), static_cast<int>(currency.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert.get(), 2, balance);
    rc = sqlite3_step(insert.get());
  }
  for (std::int64_t id : ids) {
    if (rc != SQLITE_DONE) break;
    Statement insert(db, kRecordId);
    rc = insert.rc();
    if (!insert.ok()) break;
    sqlite3_bind_int64(insert.get(), 1, id);
    rc = sqlite3_step(insert.get());
  }
  if (rc == SQLITE_DONE) rc = sqlite::Run(db, "COMMIT", nullptr, error);
  else if (db) *error = sqlite3_errmsg(db);
  if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_DONE) {
    rc = SQLITE_ERROR;
    *error = "cannot close it";
  }
  if (rc == SQLITE_DONE) return true;
  if (error->empty()) *error = sqlite3_errstr(rc);
  RemoveDatabaseFiles(file);
  return false;
}

}  // namespace

CoinStore::~CoinStore() { Close(); }

fs::path CoinStore::JournalPath(const fs::path& file) {
  fs::path p = file;
  p += ".pending";
  return p;
}

bool CoinStore::Open(const fs::path& file) {
  Close();
  file_ = file;
  journal_ = JournalPath(file);
  ReadJournal();
  const bool opened = OpenDatabase();
  if (opened)
    log::Info("coin store: opened " + Quoted(file_) + " (" + std::to_string(committed_.size()) +
              " currencies)");
  const std::size_t waiting = pending_.size();
  if (opened && ApplyPending()) {
    SyncJournal();
    if (waiting > 0)
      log::Info("coin store: applied the " + std::to_string(waiting) + " adds waiting in " + Quoted(journal_));
  } else if (waiting > 0) {
    log::Warning("coin store: " + std::to_string(waiting) + " adds wait in " + Quoted(journal_) +
                 " until " + Quoted(file_) + " takes writes");
  }
  RecomputeFunds();
  return opened;
}

void CoinStore::ReadJournal() {
  pending_.clear();
  journalIds_.clear();
  journalReadable_ = true;
  journalCurrent_ = true;
  // The database may still hold ids of adds an earlier run cleared from the journal.
  forgetIdsDue_ = true;

  // Temporary files of a journal write cut short by a killed process.
  RemoveAtomicLeftovers({journal_});
  std::error_code ec;

  if (!fs::exists(fs::symlink_status(journal_, ec))) return;
  bool truncated = false;
  std::string error;
  const auto bytes = ReadRegularFile(journal_, kMaxCoinJournalBytes, &truncated, &error);
  if (!bytes) {
    // Left untouched: it may hold adds, so the store never writes over it this run.
    journalReadable_ = false;
    journalCurrent_ = false;
    forgetIdsDue_ = false;
    log::Error("coin store: cannot read the journal " + Quoted(journal_) + " (" + error +
               "); it is left as it is, and coins the database cannot take are kept in memory only");
    return;
  }
  CoinJournalContents contents = DecodeCoinJournal(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (truncated) {
    journalCurrent_ = false;
    log::Error("coin store: the journal " + Quoted(journal_) + " is larger than " +
               std::to_string(kMaxCoinJournalBytes) + " bytes; only its start is read");
  }
  if (contents.damagedLines > 0) {
    journalCurrent_ = false;
    log::Error("coin store: the journal " + Quoted(journal_) + " is damaged; " +
               std::to_string(contents.damagedLines) + " unreadable lines dropped, " +
               std::to_string(contents.adds.size()) + " adds kept");
  }
  if (contents.repeatedIds > 0) {
    journalCurrent_ = false;
    log::Warning("coin store: the journal " + Quoted(journal_) + " lists " +
                 std::to_string(contents.repeatedIds) + " adds twice; each is applied once");
  }
  pending_ = std::move(contents.adds);
  for (const PendingAdd& add : pending_) journalIds_.insert(add.id);
}

bool CoinStore::OpenDatabase() {
  if (db_) return true;
  std::error_code ec;
  const fs::path rebuilt = RebuiltPath(file_);
  if (fs::exists(rebuilt, ec)) {
    if (!fs::exists(file_, ec)) {
      // A rebuild was cut short after the damaged file was moved aside: the rebuilt file is whole.
      const FileStatus moved = RenameFileDurably(rebuilt, file_);
      if (fs::exists(file_, ec))
        log::Warning("coin store: put the rebuilt database " + Quoted(rebuilt) + " in place" +
                     (moved ? "" : " (" + moved.error + ")"));
    } else {
      RemoveDatabaseFiles(rebuilt);  // cut short while it was being written; rebuilt when needed
    }
  }

  std::string reason;
  // Shown while the file cannot be read again (empty when it never could this run).
  Funds lastKnown = std::move(committed_);
  OpenOutcome outcome = LoadDatabase(&reason);
  if (outcome == OpenOutcome::Damaged && RebuildFromDamaged(reason)) outcome = OpenOutcome::Ok;
  if (outcome != OpenOutcome::Ok) {
    CloseDatabase();
    committed_ = std::move(lastKnown);
    if (!openFailureLogged_ && outcome != OpenOutcome::Damaged) {
      const std::string line = Quoted(file_) + ": " + reason + "; coins earned are kept in " +
                               Quoted(journal_) + " and added once it can be opened; until then " +
                               "the funds shown leave out the coins saved in it";
      if (outcome == OpenOutcome::Locked)
        log::Warning("coin store: another process holds " + line);
      else
        log::Error("coin store: cannot open " + line);
    }
    openFailureLogged_ = true;
    return false;
  }
  if (openFailureLogged_) log::Info("coin store: " + Quoted(file_) + " can be opened again");
  openFailureLogged_ = false;
  return true;
}

OpenOutcome CoinStore::LoadDatabase(std::string* reason) {
  committed_.clear();
  schemaReady_ = false;
  const OpenOutcome opened = sqlite::OpenWal(file_, kBusyTimeoutMs, "FULL", &db_, reason);
  if (opened != OpenOutcome::Ok) return opened;

  bool hasFunds = false;
  bool hasApplied = false;
  int rc = sqlite::HasTable(db_, "funds", &hasFunds, reason);
  if (rc == SQLITE_DONE) rc = sqlite::HasTable(db_, "journal_applied", &hasApplied, reason);
  if (rc != SQLITE_DONE) return sqlite::Classify(rc);
  // Created only when missing, so opening a file another process is writing needs no write lock.
  if (!hasFunds) {
    if ((rc = sqlite::Run(db_, kCreateFunds, nullptr, reason)) != SQLITE_DONE) return sqlite::Classify(rc);
  }
  // A file from before the journal, or one that is read-only now, gets the table with its next write.
  schemaReady_ = hasApplied || sqlite::Run(db_, kCreateApplied, nullptr, nullptr) == SQLITE_DONE;

  Statement select(db_, "SELECT currency, balance, typeof(balance) FROM funds");
  if (!select.ok()) {
    *reason = "unexpected table layout (" + std::string(sqlite3_errmsg(db_)) + ")";
    return (select.rc() & 0xff) == SQLITE_ERROR ? OpenOutcome::Damaged : sqlite::Classify(select.rc());
  }
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* c = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 2));
    if (!c || !type || std::string_view(type) != "integer") {
      *reason = "a balance that is not a whole number";
      return OpenOutcome::Damaged;
    }
    committed_.insert_or_assign(
        std::string(c, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0))),
        sqlite3_column_int64(select.get(), 1));
  }
  if (rc != SQLITE_DONE) {
    *reason = sqlite3_errmsg(db_);
    return sqlite::Classify(rc);
  }

  // The write statement must compile against the table found, or the layout is not ours.
  Statement probe(db_, kAdd);
  if (!probe.ok()) {
    *reason = "unexpected table layout (" + std::string(sqlite3_errmsg(db_)) + ")";
    return OpenOutcome::Damaged;
  }
  return OpenOutcome::Ok;
}

bool CoinStore::RebuildFromDamaged(const std::string& reason) {
  Salvage salvage;
  ReadSalvage(db_, &salvage);
  CloseDatabase();
  const std::string damaged = "coin store: " + Quoted(file_) + " is damaged (" + reason + ")";
  // Retried with every write while it fails; said once.
  auto failed = [this](const std::string& line) {
    if (!openFailureLogged_) log::Error(line);
    return false;
  };
  std::string why;
  std::string ignored;

  if (salvage.funds.empty()) {
    const fs::path aside = sqlite::MoveDamagedAside(file_, &why);
    if (aside.empty()) return failed(damaged + " and cannot be moved aside: " + why);
    log::Error(damaged + "; the coins it held could not be read. Moved it to " + Quoted(aside) +
               " and started with no funds");
    return LoadDatabase(&ignored) == OpenOutcome::Ok;
  }

  // The rebuilt file is finished before the damaged one moves, so a crash at any step leaves
  // either the damaged file in place (salvaged again) or a whole rebuilt file to put in place.
  const fs::path rebuilt = RebuiltPath(file_);
  if (!BuildDatabase(rebuilt, salvage, &why))
    return failed(damaged + "; its balances could be read but no fresh database can be written (" + why +
                  "); it is left in place and read again later");
  const fs::path aside = sqlite::MoveDamagedAside(file_, &why);
  if (aside.empty()) {
    RemoveDatabaseFiles(rebuilt);
    return failed(damaged + " and cannot be moved aside: " + why + "; it is read again later");
  }
  const FileStatus placed = RenameFileDurably(rebuilt, file_);
  std::error_code ec;
  if (!placed && fs::exists(rebuilt, ec))
    return failed(damaged + "; moved it to " + Quoted(aside) + " but cannot put the rebuilt copy in place (" +
                  placed.error + "); tried again later");
  log::Warning(damaged + "; kept the balances of " + std::to_string(salvage.funds.size()) +
               " currencies in a fresh database and moved the damaged file to " + Quoted(aside));
  return LoadDatabase(&ignored) == OpenOutcome::Ok;
}

void CoinStore::Close() {
  if (!file_.empty() && !Flush() && !pending_.empty()) {
    const std::string count = std::to_string(pending_.size()) + " adds";
    if (journalCurrent_)
      log::Warning("coin store: " + count + " wait in " + Quoted(journal_) + " for the next start");
    else
      log::Error("coin store: " + count + " could not be saved to " + Quoted(file_) + " nor to " +
                 Quoted(journal_) + " and are lost");
  }
  CloseDatabase();
  file_.clear();
  journal_.clear();
  committed_.clear();
  funds_.clear();
  pending_.clear();
  journalIds_.clear();
  openFailureLogged_ = false;
  writeFailureLogged_ = false;
  journalFailureLogged_ = false;
}

void CoinStore::CloseDatabase() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  schemaReady_ = false;
  reopenDue_ = false;
}

std::int64_t CoinStore::GetFunds(std::string_view currency) const {
  auto it = funds_.find(currency);
  return it == funds_.end() ? 0 : it->second;
}

std::optional<std::int64_t> CoinStore::AddFunds(std::string_view currency, std::int64_t amount) {
  PendingAdd add{0, std::string(currency), amount};
  if (file_.empty()) {
    log::Error("coin store: not open; cannot add " + Describe(add));
    return std::nullopt;
  }
  PrepareRetry();
  std::int64_t expected = 0;
  if (__builtin_add_overflow(GetFunds(currency), amount, &expected)) {
    log::Error("coin store: adding " + Describe(add) + " would overflow the balance; refused");
    return std::nullopt;
  }

  add.id = RandomId();
  const bool journalWasCurrent = journalCurrent_;
  pending_.push_back(add);
  journalCurrent_ = false;
  funds_.insert_or_assign(add.currency, expected);
  if (ApplyPending()) {
    RecomputeFunds();
    SyncJournal();  // the adds are safe; a journal left behind is skipped by id
    return GetFunds(currency);
  }
  if (SyncJournal()) return expected;

  // Neither file takes it.
  const std::string where = "coin store: cannot save " + Describe(add) + " in " + Quoted(file_) +
                            " nor in " + Quoted(journal_) + " (" + lastJournalError_ + ")";
  if (amount < 0) {
    pending_.pop_back();
    journalCurrent_ = journalWasCurrent;
    RecomputeFunds();
    log::Error(where + "; the spend is refused");
  } else {
    log::Error(where + "; kept in memory and tried again with every write");
  }
  return std::nullopt;
}

bool CoinStore::Flush() {
  if (file_.empty()) return pending_.empty();
  PrepareRetry();
  if (ApplyPending()) RecomputeFunds();
  SyncJournal();
  return pending_.empty() && journalCurrent_;
}

void CoinStore::PrepareRetry() {
  if (db_ && reopenDue_) CloseDatabase();
  reopenDue_ = false;
  if (!db_ && OpenDatabase()) RecomputeFunds();
}

int CoinStore::IdsToForget(std::vector<std::int64_t>* ids) const {
  ids->clear();
  if (!schemaReady_) return SQLITE_DONE;  // no table, nothing recorded
  Statement select(db_, "SELECT id FROM journal_applied");
  if (!select.ok()) return select.rc();
  int rc = SQLITE_DONE;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const std::int64_t id = sqlite3_column_int64(select.get(), 0);
    if (journalIds_.count(static_cast<std::uint64_t>(id)) == 0) ids->push_back(id);
  }
  return rc;
}

bool CoinStore::ApplyPending() {
  const bool forget = forgetIdsDue_ && journalReadable_;
  if (pending_.empty() && !forget) return true;
  if (!db_) return false;
  std::vector<std::int64_t> stale;
  if (pending_.empty()) {
    // Usually there is nothing to forget, and then no write lock is needed.
    if (IdsToForget(&stale) == SQLITE_DONE && stale.empty()) {
      forgetIdsDue_ = false;
      return true;
    }
  }

  std::string error;
  Funds balances = committed_;
  int skipped = 0;
  int rc = sqlite::Run(db_, "BEGIN IMMEDIATE", nullptr, &error);
  for (const char* sql : {kCreateFunds, kCreateApplied}) {
    if (rc == SQLITE_DONE && !schemaReady_) rc = sqlite::Run(db_, sql, nullptr, &error);
  }
  if (rc == SQLITE_DONE && forget) {
    if ((rc = IdsToForget(&stale)) == SQLITE_DONE) {
      for (std::int64_t id : stale) {
        Statement del(db_, "DELETE FROM journal_applied WHERE id = ?1");
        if ((rc = del.rc()) != SQLITE_OK) break;
        sqlite3_bind_int64(del.get(), 1, id);
        if ((rc = sqlite3_step(del.get())) != SQLITE_DONE) break;
      }
    }
  }
  for (const PendingAdd& add : pending_) {
    if (rc != SQLITE_DONE) break;
    // Only an add the journal lists can come back from it, so only those leave their id.
    if (journalIds_.count(add.id)) {
      Statement record(db_, kRecordId);
      if ((rc = record.rc()) != SQLITE_OK) break;
      sqlite3_bind_int64(record.get(), 1, static_cast<std::int64_t>(add.id));
      if ((rc = sqlite3_step(record.get())) != SQLITE_DONE) break;
      if (sqlite3_changes(db_) == 0) {
        ++skipped;  // committed before, its journal line not yet cleared
        continue;
      }
    }
    std::int64_t& balance = balances[add.currency];
    std::int64_t sum = 0;
    if (__builtin_add_overflow(balance, add.amount, &sum)) {
      // Only when funds shown without an unreadable database met the real balance.
      log::Error("coin store: applying the waiting " + Describe(add) + " would overflow the balance; dropped");
      continue;
    }
    Statement update(db_, kAdd);
    if ((rc = update.rc()) != SQLITE_OK) break;
    sqlite3_bind_text(update.get(), 1, add.currency.data(), static_cast<int>(add.currency.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int64(update.get(), 2, add.amount);
    bool returned = false;
    while ((rc = sqlite3_step(update.get())) == SQLITE_ROW) {
      balance = sqlite3_column_int64(update.get(), 0);
      returned = true;
    }
    if (rc == SQLITE_DONE && !returned) {
      rc = SQLITE_ERROR;
      error = "no balance came back";
    }
  }
  if (rc == SQLITE_DONE) rc = sqlite::Run(db_, "COMMIT", nullptr, &error);
  else if (error.empty()) error = sqlite3_errmsg(db_);

  if (rc != SQLITE_DONE) {
    // Still inside the transaction when a statement or the commit failed.
    if (!sqlite3_get_autocommit(db_)) sqlite::Run(db_, "ROLLBACK", nullptr, nullptr);
    reopenDue_ = !sqlite::IsLockError(rc);
    // Forgetting ids can wait; only a failure that leaves coins waiting is worth a line.
    if (!writeFailureLogged_ && !pending_.empty()) {
      writeFailureLogged_ = true;
      const std::string line = "coin store: cannot write to " + Quoted(file_) + ": " + error +
                               "; coins wait in " + Quoted(journal_) + " until it takes writes again";
      if (sqlite::IsLockError(rc))
        log::Warning(line);
      else
        log::Error(line);
    }
    return false;
  }
  if (writeFailureLogged_) {
    writeFailureLogged_ = false;
    log::Info("coin store: " + Quoted(file_) + " takes writes again");
  }
  if (skipped > 0)
    log::Info("coin store: " + std::to_string(skipped) + " journaled adds were already in " + Quoted(file_));
  schemaReady_ = true;
  forgetIdsDue_ = false;
  committed_ = std::move(balances);
  pending_.clear();
  journalCurrent_ = journalIds_.empty() && journalReadable_;
  Notify(CoinStoreStage::DatabaseCommitted);
  return true;
}

bool CoinStore::SyncJournal() {
  if (journalCurrent_) return true;
  if (!journalReadable_) {
    lastJournalError_ = "it could not be read, so it is not written over";
    return false;
  }
  FileStatus st;
  if (pending_.empty()) {
    st = RemoveFileDurably(journal_);
  } else {
    const std::string text = EncodeCoinJournal(pending_);
    if (text.size() > kMaxCoinJournalBytes)
      st.error = "the journal would be larger than " + std::to_string(kMaxCoinJournalBytes) + " bytes";
    else
      st = WriteFileAtomic(journal_, text);
  }
  if (!st) {
    lastJournalError_ = st.error;
    if (!journalFailureLogged_) {
      journalFailureLogged_ = true;
      log::Warning("coin store: cannot " + std::string(pending_.empty() ? "clear" : "write") +
                   " the journal: " + st.error);
    }
    return false;
  }
  journalFailureLogged_ = false;
  journalIds_.clear();
  for (const PendingAdd& add : pending_) journalIds_.insert(add.id);
  journalCurrent_ = true;
  forgetIdsDue_ = true;
  if (!pending_.empty()) Notify(CoinStoreStage::JournalWritten);
  return true;
}

void CoinStore::RecomputeFunds() {
  funds_ = committed_;
  for (const PendingAdd& add : pending_) {
    std::int64_t& shown = funds_[add.currency];
    if (__builtin_add_overflow(shown, add.amount, &shown))
      shown = add.amount > 0 ? INT64_MAX : INT64_MIN;  // display only; applying checks again
  }
}

void CoinStore::Notify(CoinStoreStage stage) const {
  if (hook_) hook_(stage);
}

}  // namespace tf
