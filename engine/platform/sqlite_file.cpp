/*
 * Wraps the SQLite steps that stores share: opening a checked database, running a statement,
 * sorting result codes into outcomes, and moving database files with their journals. Run and
 * HasTable hand back SQLITE_DONE or an error code, and OpenWal passes the codes it gets from Run
 * to Classify. A connection made by OpenWal belongs to the caller, also after a failure, while
 * MoveDatabase closes the ones it opens.
 */
#include "engine/platform/sqlite_file.h"

#include "engine/platform/atomic_file.h"

#include <sqlite3.h>

namespace tf::sqlite {

bool IsLockError(int rc) {
  // Extended codes carry the primary one in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xff is 5, SQLITE_BUSY.
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsDamageError(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

OpenOutcome Classify(int rc) {
  if (IsLockError(rc)) return OpenOutcome::Locked;
  if (IsDamageError(rc)) return OpenOutcome::Damaged;
  return OpenOutcome::Failed;
}

OpenOutcome OpenWal(const std::filesystem::path& file, int busyTimeoutMs, const char* synchronous,
                    sqlite3** db, std::string* reason, std::string* journalMode) {
  const int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  int rc = sqlite3_open_v2(file.c_str(), db, flags, nullptr);
  if (rc != SQLITE_OK) {
    *reason = *db ? sqlite3_errmsg(*db) : sqlite3_errstr(rc);
    return OpenOutcome::Failed;
  }
  sqlite3_busy_timeout(*db, busyTimeoutMs);

  std::string result;
  // SQLite reads the file lazily, so one that is not a database usually passes the open above and
  // is found here, with SQLITE_NOTADB.
  if ((rc = Run(*db, "PRAGMA quick_check", &result, reason)) != SQLITE_DONE) return Classify(rc);
  if (result != "ok") {
    // The report lists every fault found; the first lines say enough.
    constexpr std::size_t kLongestReport = 200;
    if (result.size() > kLongestReport) result = result.substr(0, kLongestReport) + "...";
    *reason = "integrity check failed (" + result + ")";
    return OpenOutcome::Damaged;
  }
  if ((rc = Run(*db, "PRAGMA journal_mode=WAL", &result, reason)) != SQLITE_DONE) return Classify(rc);
  // SQLite answers with the mode in force and can end in SQLITE_DONE without having switched to
  // WAL, so the caller has to compare the name.
  if (journalMode) *journalMode = result;
  const std::string pragma = std::string("PRAGMA synchronous=") + synchronous;
  if ((rc = Run(*db, pragma.c_str(), nullptr, reason)) != SQLITE_DONE) return Classify(rc);
  return OpenOutcome::Ok;
}

int HasTable(sqlite3* db, const char* name, bool* exists, std::string* error) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1", -1,
                              &st, nullptr);
  *exists = false;
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) *exists = true;
  }
  if (rc != SQLITE_DONE && error) *error = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return rc;
}

// Compiles only the first statement in sql and steps through all its rows, because an error can
// still come after a row. *first keeps its old content when no row arrives.
int Run(sqlite3* db, const char* sql, std::string* first, std::string* error) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    bool gotFirst = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      if (first && !gotFirst) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        *first = t ? reinterpret_cast<const char*>(t) : "";
        gotFirst = true;
      }
    }
  }
  if (rc != SQLITE_DONE && error) *error = sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return rc;
}

std::filesystem::path MoveDamagedAside(const std::filesystem::path& file, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path aside = MoveAsideAsDamaged(file, error);
  if (aside.empty()) return {};
  std::error_code ec;
  // The journals take the new name plus the same suffix, so a database moved to x.damaged-1 has
  // x.damaged-1-wal beside it. One that cannot be renamed is removed instead, and a failure here
  // does not change the result.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    fs::path side = file;
    side += suffix;
    if (!fs::exists(side, ec)) continue;
    fs::path sideAside = aside;
    sideAside += suffix;
    fs::rename(side, sideAside, ec);
    if (ec) fs::remove(side, ec);
  }
  return aside;
}

bool MoveDatabase(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  namespace fs = std::filesystem;
  fs::path partial = to;
  partial += ".moving";
  std::error_code ec;
  fs::remove(partial, ec);
  sqlite3* source = nullptr;
  sqlite3* target = nullptr;
  std::string failure;
  // Opened without the create flag, so a missing source fails instead of becoming an empty
  // database.
  if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    failure = "cannot open " + from.string() + ": " + sqlite3_errmsg(source);
  } else if (sqlite3_open_v2(partial.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
             SQLITE_OK) {
    failure = "cannot create " + partial.string() + ": " + sqlite3_errmsg(target);
  } else {
    std::string check;
    const int rc = Run(source, "PRAGMA quick_check", &check, &failure);
    if (rc != SQLITE_DONE) {
      failure = "cannot read " + from.string() + ": " + failure;
    } else if (check != "ok") {
      failure = from.string() + " is damaged (" + check + ")";
    } else if (sqlite3_backup* copy = sqlite3_backup_init(target, "main", source, "main"); !copy) {
      failure = std::string("cannot copy: ") + sqlite3_errmsg(target);
    } else {
      const int step = sqlite3_backup_step(copy, -1);
      sqlite3_backup_finish(copy);
      if (step != SQLITE_DONE) failure = std::string("copy failed: ") + sqlite3_errstr(step);
    }
  }
  sqlite3_close(source);
  // Closing the copy commits it to disk (the default synchronous level syncs).
  if (sqlite3_close(target) != SQLITE_OK && failure.empty()) failure = "cannot finish " + partial.string();
  if (failure.empty()) {
    fs::rename(partial, to, ec);
    if (ec) failure = "cannot move the copy to " + to.string() + ": " + ec.message();
  }
  if (!failure.empty()) {
    fs::remove(partial, ec);
    if (error) *error = failure;
    return false;
  }
  // Reached only after the rename, so the source is deleted once the copy stands under its final
  // name. Removal errors are ignored, and a leftover source still returns true.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    fs::path old = from;
    old += suffix;
    fs::remove(old, ec);
  }
  return true;
}

}  // namespace tf::sqlite
