#pragma once
// The player's virtual-currency funds ("coins"), kept in an embedded SQLite database.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace tf {

/// Funds per currency. Every change is committed with full synchronous writes before AddFunds
/// returns, so an acknowledged change survives a killed process or a power cut. Reads come
/// from an in-memory copy loaded at Open (cheap enough for every frame).
///
/// AddFunds applies any signed amount, including one that leaves a negative balance: callers
/// that spend (shop, paid revive) compare the funds with the price first. Only an overflow of
/// the 64-bit balance is refused.
///
/// Failure handling:
/// - a damaged database is moved aside to <file>.damaged-<n>, the loss is logged as an error
///   and a fresh database (all funds 0) is started;
/// - a database that cannot be opened at all leaves the store closed: funds read 0 and every
///   AddFunds fails;
/// - a change that cannot be committed is rolled back, logged, and reported as a failure; the
///   funds stay as they were.
/// Meant for one process at a time; not thread-safe.
class CoinStore {
 public:
  CoinStore() = default;
  ~CoinStore();
  CoinStore(const CoinStore&) = delete;
  CoinStore& operator=(const CoinStore&) = delete;

  /// Opens (or creates) the database file and loads the funds; false when no file can be used.
  bool Open(const std::filesystem::path& file);
  /// Closes the file; funds are forgotten until the next Open.
  void Close();
  /// Whether a database is open.
  bool IsOpen() const { return db_ != nullptr; }

  /// Funds of a currency; 0 for a currency never credited.
  std::int64_t GetFunds(std::string_view currency) const;
  /// Adds `amount` (may be negative) to a currency and commits it; the new balance, or nullopt
  /// when nothing was changed (store closed, write failed, balance would overflow).
  std::optional<std::int64_t> AddFunds(std::string_view currency, std::int64_t amount);

 private:
  enum class OpenOutcome { Ok, Damaged, Failed };
  OpenOutcome TryOpen(std::string* reason);
  bool MoveDamagedAside(const std::string& reason);
  void CloseDatabase();

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  std::map<std::string, std::int64_t, std::less<>> funds_;
};

}  // namespace tf
