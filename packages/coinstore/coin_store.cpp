#include "packages/coinstore/coin_store.h"

#include "engine/platform/sqlite_file.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/log.h"

namespace tf {
namespace {

// Long enough to ride out a checkpoint by a second copy of the game, short enough for a frame.
constexpr int kBusyTimeoutMs = 100;

// The CHECK also catches SQLite's silent switch to floating point on integer overflow.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS funds("
    "currency TEXT PRIMARY KEY NOT NULL, "
    "balance INTEGER NOT NULL CHECK(typeof(balance) = 'integer')) WITHOUT ROWID";
constexpr const char* kAdd =
    "INSERT INTO funds(currency, balance) VALUES(?1, ?2) "
    "ON CONFLICT(currency) DO UPDATE SET balance = balance + excluded.balance "
    "RETURNING balance";

std::string Quoted(const std::filesystem::path& p) {
  std::string s = "'";
  s += p.string();
  s += "'";
  return s;
}

}  // namespace

CoinStore::~CoinStore() { Close(); }

bool CoinStore::Open(const std::filesystem::path& file) {
  Close();
  file_ = file;
  std::string reason;
  OpenOutcome outcome = TryOpen(&reason);
  if (outcome == OpenOutcome::Damaged) {
    CloseDatabase();
    if (MoveDamagedAside(reason)) outcome = TryOpen(&reason);
  }
  if (outcome != OpenOutcome::Ok) {
    CloseDatabase();
    log::Error("coin store: cannot open " + Quoted(file_) + ": " + reason +
               "; coins can neither be read nor saved this run");
    return false;
  }
  log::Info("coin store: opened " + Quoted(file_) + " (" + std::to_string(funds_.size()) +
            " currencies)");
  return true;
}

CoinStore::OpenOutcome CoinStore::TryOpen(std::string* reason) {
  funds_.clear();
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    *reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return OpenOutcome::Failed;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  auto classify = [](int code) { return sqlite::IsDamageError(code) ? OpenOutcome::Damaged : OpenOutcome::Failed; };

  std::string result;
  if ((rc = sqlite::Run(db_, "PRAGMA quick_check", &result, reason)) != SQLITE_DONE) return classify(rc);
  if (result != "ok") {
    *reason = "integrity check failed (" + result + ")";
    return OpenOutcome::Damaged;
  }
  if ((rc = sqlite::Run(db_, "PRAGMA journal_mode=WAL", &result, reason)) != SQLITE_DONE)
    return classify(rc);
  // FULL: the write-ahead log reaches the disk at every commit, not only at checkpoints.
  if ((rc = sqlite::Run(db_, "PRAGMA synchronous=FULL", nullptr, reason)) != SQLITE_DONE)
    return classify(rc);
  if ((rc = sqlite::Run(db_, kCreateTable, nullptr, reason)) != SQLITE_DONE) return classify(rc);

  sqlite3_stmt* select = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT currency, balance, typeof(balance) FROM funds", -1, &select,
                          nullptr);
  if (rc != SQLITE_OK) {
    *reason = "unexpected table layout (" + std::string(sqlite3_errmsg(db_)) + ")";
    return (rc & 0xff) == SQLITE_ERROR ? OpenOutcome::Damaged : classify(rc);
  }
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* c = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
    if (!c || !type || std::string_view(type) != "integer") {
      *reason = "a balance that is not a whole number";
      sqlite3_finalize(select);
      return OpenOutcome::Damaged;
    }
    funds_.insert_or_assign(std::string(c, static_cast<std::size_t>(sqlite3_column_bytes(select, 0))),
                            sqlite3_column_int64(select, 1));
  }
  if (rc != SQLITE_DONE) *reason = sqlite3_errmsg(db_);
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return classify(rc);

  // The write statement must compile against the table found, or the layout is not ours.
  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(db_, kAdd, -1, &probe, nullptr);
  sqlite3_finalize(probe);
  if (rc != SQLITE_OK) {
    *reason = "unexpected table layout (" + std::string(sqlite3_errmsg(db_)) + ")";
    return OpenOutcome::Damaged;
  }
  return OpenOutcome::Ok;
}

bool CoinStore::MoveDamagedAside(const std::string& reason) {
  std::string why;
  const std::filesystem::path aside = sqlite::MoveDamagedAside(file_, &why);
  if (aside.empty()) {
    log::Error("coin store: " + Quoted(file_) + " is damaged (" + reason + ") and cannot be moved aside: " + why);
    return false;
  }
  log::Error("coin store: " + Quoted(file_) + " is damaged (" + reason +
             "); the coins it held could not be read. Moved it to " + Quoted(aside) + " and started with no funds");
  return true;
}

void CoinStore::Close() {
  CloseDatabase();
  funds_.clear();
}

void CoinStore::CloseDatabase() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::int64_t CoinStore::GetFunds(std::string_view currency) const {
  auto it = funds_.find(currency);
  return it == funds_.end() ? 0 : it->second;
}

std::optional<std::int64_t> CoinStore::AddFunds(std::string_view currency, std::int64_t amount) {
  const std::string what = std::to_string(amount) + " to '" + std::string(currency) + "'";
  if (!db_) {
    log::Error("coin store: not open; cannot add " + what);
    return std::nullopt;
  }
  std::int64_t expected = 0;
  if (__builtin_add_overflow(GetFunds(currency), amount, &expected)) {
    log::Error("coin store: adding " + what + " would overflow the balance; refused");
    return std::nullopt;
  }

  std::string error;
  std::optional<std::int64_t> balance;
  int rc = sqlite::Run(db_, "BEGIN IMMEDIATE", nullptr, &error);
  if (rc == SQLITE_DONE) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, kAdd, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(st, 1, currency.data(), static_cast<int>(currency.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 2, amount);
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) balance = sqlite3_column_int64(st, 0);
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE && !balance) {
      rc = SQLITE_ERROR;
      error = "no balance came back";
    }
    if (rc == SQLITE_DONE) rc = sqlite::Run(db_, "COMMIT", nullptr, &error);
  }
  if (rc != SQLITE_DONE) {
    // Still inside the transaction when the update or the commit failed.
    if (!sqlite3_get_autocommit(db_)) sqlite::Run(db_, "ROLLBACK", nullptr, nullptr);
    log::Error("coin store: could not save " + what + " in " + Quoted(file_) + ": " + error +
               "; funds unchanged");
    return std::nullopt;
  }
  funds_.insert_or_assign(std::string(currency), *balance);
  return balance;
}

}  // namespace tf
