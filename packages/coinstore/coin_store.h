#pragma once
// The player's virtual-currency funds ("coins"), kept in an embedded SQLite database, with a small
// journal file beside it for the adds the database cannot take at the moment.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/platform/sqlite_file.h"
#include "packages/coinstore/coin_journal.h"

struct sqlite3;

namespace tf {

/// Points inside the coin store where a test can cut in (e.g. kill the process).
enum class CoinStoreStage {
  DatabaseCommitted,  ///< waiting adds are committed to the database; the journal still lists them
  JournalWritten,     ///< the journal file was replaced with the adds still waiting
};
/// Called at each stage; tests only.
using CoinStoreHook = std::function<void(CoinStoreStage)>;

/// Funds per currency. Reads come from memory (cheap enough for every frame) and include the
/// adds still waiting for the database, so the player sees every coin earned.
///
/// An add is acknowledged (AddFunds returns the new balance) once it is durable: committed to the
/// database (WAL, synchronous=FULL), or, when the database refuses the write (locked by another
/// process, read-only, disk full, not openable), written to the journal "<file>.pending" beside
/// it. Journaled adds are applied by the next write, by Flush, Close and the destructor, and by
/// the next Open; an acknowledged add survives a killed process or a power cut.
///
/// Exactly once: every add carries a random 64-bit id (unique even when the database that saw the
/// earlier ids cannot be read). The database records the ids it applied in the same transaction
/// as the balance change, so an add whose commit made it but whose journal line was not yet
/// cleared is recognised and skipped. Ids are forgotten once the journal no longer lists them.
///
/// AddFunds applies any signed amount, including one that leaves a negative balance: callers
/// that spend (shop, paid revive) compare the funds with the price first. An overflow of the
/// 64-bit balance is refused.
///
/// When neither the database nor the journal takes an add, AddFunds returns nullopt: a reward
/// (amount >= 0) is then kept in memory, shown in the funds and retried with every later write;
/// a spend is undone (its caller must not hand out what it was paying for).
///
/// Failure handling:
/// - a database that fails its integrity check is moved aside to <file>.damaged-<n>; the
///   balances it still yields are copied into a fresh database (logged as a warning); when
///   nothing can be read the store starts at 0 (logged as an error);
/// - a database that cannot be opened (locked exclusively by another process, unreadable) is
///   never replaced: the store runs on the journal and memory, funds read 0 plus the waiting
///   adds (logged), and opening is retried with every later write and at Close;
/// - a damaged journal keeps its good lines (each is checked); the rest is logged and dropped.
/// Meant for one process at a time; not thread-safe.
class CoinStore {
 public:
  CoinStore() = default;
  ~CoinStore();
  CoinStore(const CoinStore&) = delete;
  CoinStore& operator=(const CoinStore&) = delete;

  /// Reads the journal, opens (or creates) the database, loads the funds and applies the
  /// journaled adds. False when the database cannot be used yet (the store still takes adds).
  bool Open(const std::filesystem::path& file);
  /// Flushes, then closes; funds are forgotten until the next Open.
  void Close();
  /// Whether the database is open.
  bool IsOpen() const { return db_ != nullptr; }

  /// Funds of a currency, waiting adds included; 0 for a currency never credited.
  std::int64_t GetFunds(std::string_view currency) const;
  /// Adds `amount` (may be negative) to a currency; the new balance once the add is durable (see
  /// above), nullopt when the balance would overflow or the add could not be made durable.
  std::optional<std::int64_t> AddFunds(std::string_view currency, std::int64_t amount);

  /// Retries opening the database, applying the waiting adds and writing the journal; true when
  /// nothing waits any more.
  bool Flush();
  /// Adds not yet in the database (journaled or only in memory).
  int PendingCount() const { return static_cast<int>(pending_.size()); }
  /// Whether every waiting add is in the journal (false: some would be lost with the process).
  bool PendingJournaled() const { return journalCurrent_; }

  /// The journal beside a database file.
  static std::filesystem::path JournalPath(const std::filesystem::path& file);
  /// Tests only: called at the stages above.
  void SetHook(CoinStoreHook hook) { hook_ = std::move(hook); }

 private:
  using Funds = std::map<std::string, std::int64_t, std::less<>>;

  void ReadJournal();
  // Opens the database if it is not open (rebuilding a damaged one); logs the first failure only.
  bool OpenDatabase();
  // Before a retry: opens the database, or opens it anew after a failed write.
  void PrepareRetry();
  sqlite::OpenOutcome LoadDatabase(std::string* reason);
  bool RebuildFromDamaged(const std::string& reason);
  // Ids the database recorded that the journal no longer lists.
  int IdsToForget(std::vector<std::int64_t>* ids) const;
  void CloseDatabase();
  // Commits every waiting add in one transaction (the database must be open); true when none is
  // left waiting.
  bool ApplyPending();
  // Makes the journal file list exactly the waiting adds (removed when none); true on success.
  bool SyncJournal();
  void RecomputeFunds();
  void Notify(CoinStoreStage stage) const;

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  std::filesystem::path journal_;
  Funds committed_;  // as in the database
  Funds funds_;      // committed_ plus the waiting adds: what the player sees
  std::vector<PendingAdd> pending_;
  // Ids the journal file lists as last read, written or removed; the database may forget any
  // other id it recorded.
  std::unordered_set<std::uint64_t> journalIds_;
  bool journalReadable_ = true;   // false: never overwritten, it may hold adds not read
  bool journalCurrent_ = true;    // the file lists exactly pending_
  bool forgetIdsDue_ = false;     // the journal changed since the database last forgot ids
  bool schemaReady_ = false;      // both tables exist (an old or read-only file may lack one)
  bool reopenDue_ = false;        // a write failed other than by a lock: the file may be writable
                                  // only through a new connection (opened read-only before)
  bool openFailureLogged_ = false;
  bool writeFailureLogged_ = false;
  bool journalFailureLogged_ = false;
  std::string lastJournalError_;
  CoinStoreHook hook_;
};

}  // namespace tf
