/*
 * Answers reads from a map in memory and writes each change through to a SQLite table. Opening
 * loads the whole table into the map; a later set or delete changes the map entry first and then
 * runs a prepared statement, so a refused write leaves the entry marked unsaved for a retry.
 * unsaved_ counts those marks and must stay in step with them, since retries stop once it reaches
 * zero. A key deleted on its own stays in the map as a Deleted entry, because its row may still be
 * in the file.
 */
#include "engine/platform/settings_store.h"

#include "engine/platform/sqlite_file.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <system_error>

#include "engine/core/log.h"

namespace tf {
namespace {

// Short, so a second copy of the game holding the file never stalls a frame for long.
constexpr int kBusyTimeoutMs = 50;
// Type codes as stored in the file; never renumber.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeText = 3;

// `value` has no declared type, so SQLite keeps each value exactly as bound (no affinity).
constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

}  // namespace

SettingsStore::~SettingsStore() { Close(); }

bool SettingsStore::Open(const std::filesystem::path& file) {
  // Saves pending changes to the previous file while file_ still names it; the cache may be
  // cleared only afterwards.
  Close();
  cache_.clear();
  unsaved_ = 0;
  writeFailing_ = false;
  memoryOnlyNoted_ = false;
  file_ = file;

  std::string reason;
  OpenOutcome outcome = TryOpen(&reason);
  if (outcome == OpenOutcome::Damaged) {
    // The connection is closed before the file is renamed, and whatever was loaded before the
    // damage showed is dropped. The second attempt is the last: if it also fails, the store runs
    // in memory only.
    CloseDatabase();
    cache_.clear();
    unsaved_ = 0;
    if (MoveDamagedAside(reason)) outcome = TryOpen(&reason);
  }
  if (outcome == OpenOutcome::Ok) {
    log::Info("settings: opened '" + file_.string() + "' (" + std::to_string(cache_.size()) +
              " values)");
    return true;
  }
  CloseDatabase();
  cache_.clear();
  unsaved_ = 0;
  memoryOnlyNoted_ = true;
  // Appended piece by piece: "'" + std::string trips a false -Wrestrict in GCC 12 at -O3.
  std::string line = "'";
  line += file_.string();
  line += "': " + reason + "; settings are kept in memory only for this run";
  if (outcome == OpenOutcome::Locked)
    log::Warning("settings: another process holds " + line);
  else
    log::Error("settings: cannot open " + line);
  return false;
}

SettingsStore::OpenOutcome SettingsStore::TryOpen(std::string* reason) {
  // In WAL mode NORMAL still survives a killed process; only power loss can drop the last commits.
  std::string result;
  const OpenOutcome opened = sqlite::OpenWal(file_, kBusyTimeoutMs, "NORMAL", &db_, reason, &result);
  if (opened != OpenOutcome::Ok) return opened;
  if (result != "wal")
    log::Warning("settings: '" + file_.string() + "' cannot use a WAL journal (got '" + result +
                 "'); saving is slower");
  // Checked first so opening an existing file needs no write lock.
  bool exists = false;
  int rc = sqlite::HasTable(db_, "settings", &exists, reason);
  if (rc != SQLITE_DONE) return sqlite::Classify(rc);
  if (!exists && (rc = sqlite::Run(db_, kCreateTable, nullptr, reason)) != SQLITE_DONE)
    return sqlite::Classify(rc);

  sqlite3_stmt* select = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &select, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
      const int type = sqlite3_column_int(select, 1);
      const int stored = sqlite3_column_type(select, 2);
      // Starts as Deleted; only a row whose type code and stored type agree gets another kind, so
      // a mismatch falls through to the check after the branches.
      Entry e;
      if (type == kTypeInt && stored == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(select, 2);
        // Compared at 64 bits before narrowing: a stored 3000000000 exceeds 2147483647, so the
        // entry stays Deleted instead of turning into a wrong number.
        if (v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max()) {
          e.kind = Kind::Int;
          e.i = static_cast<std::int32_t>(v);
        }
      } else if (type == kTypeFloat && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)) {
        e.kind = Kind::Float;
        e.f = static_cast<float>(sqlite3_column_double(select, 2));
      } else if (type == kTypeText && stored == SQLITE_TEXT) {
        e.kind = Kind::Text;
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
        e.text.assign(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 2)));
      }
      if (e.kind == Kind::Deleted) {
        // Dropped from the file with the next successful write.
        log::Warning("settings: ignoring the stored value of '" + key + "' (bad type or range)");
        e.saved = false;
        ++unsaved_;
      }
      cache_.insert_or_assign(std::move(key), std::move(e));
    }
  }
  if (rc != SQLITE_DONE) *reason = sqlite3_errmsg(db_);
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) {
    // A missing column makes the prepare fail with SQLITE_ERROR, which Classify would report as
    // Failed. Treating it as damage lets Open move the file aside and start fresh; the mask drops
    // the extended part of the code.
    if ((rc & 0xff) != SQLITE_ERROR) return sqlite::Classify(rc);
    *reason = "unexpected table layout (" + *reason + ")";
    return OpenOutcome::Damaged;
  }

  for (auto [stmt, sql] : {std::pair{&upsert_, kUpsert},
                           std::pair{&delete_, "DELETE FROM settings WHERE key = ?1"},
                           std::pair{&deleteAll_, "DELETE FROM settings"}}) {
    rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) {
      *reason = "unexpected table layout (" + std::string(sqlite3_errmsg(db_)) + ")";
      return (rc & 0xff) == SQLITE_ERROR ? OpenOutcome::Damaged : sqlite::Classify(rc);
    }
  }
  return OpenOutcome::Ok;
}

bool SettingsStore::MoveDamagedAside(const std::string& reason) {
  std::string why;
  const std::filesystem::path aside = sqlite::MoveDamagedAside(file_, &why);
  if (aside.empty()) {
    log::Error("settings: '" + file_.string() + "' is damaged (" + reason + ") and cannot be moved aside: " + why);
    return false;
  }
  log::Error("settings: '" + file_.string() + "' is damaged (" + reason + "); moved it to '" + aside.string() +
             "' and started with default settings");
  return true;
}

void SettingsStore::Close() {
  if (!db_) return;
  if (unsaved_ > 0 && !Flush())
    log::Warning("settings: " + std::to_string(unsaved_) + " changes could not be saved to '" +
                 file_.string() + "'");
  CloseDatabase();
}

// Also cleans up after a half-finished open, since finalizing or closing a null handle does
// nothing. Clearing db_ is what switches later changes to memory only.
void SettingsStore::CloseDatabase() {
  for (sqlite3_stmt** st : {&upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Deleted entries are reported as missing, so the getters and HasKey treat a pending deletion as
// done. The pointer leads into the cache and is valid only while its entry is.
const SettingsStore::Entry* SettingsStore::Find(std::string_view key) const {
  auto it = cache_.find(key);
  return it == cache_.end() || it->second.kind == Kind::Deleted ? nullptr : &it->second;
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t def) const {
  const Entry* e = Find(key);
  return e && e->kind == Kind::Int ? e->i : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
  const Entry* e = Find(key);
  return e && e->kind == Kind::Float ? e->f : def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
  const Entry* e = Find(key);
  return e && e->kind == Kind::Text ? e->text : std::string(def);
}

bool SettingsStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

// Only the step from saved to unsaved is counted, so two sets of one key during a lock raise
// unsaved_ by 1, not 2. A new Entry starts out saved and is therefore counted too. The caller must
// then set the kind, since a new entry is still Deleted.
SettingsStore::Cache::iterator SettingsStore::Change(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(std::string(key), Entry{}).first;
  if (db_ && it->second.saved) {
    it->second.saved = false;
    ++unsaved_;
  }
  return it;
}

bool SettingsStore::SetInt(std::string_view key, std::int32_t value) {
  auto it = Change(key);
  it->second.kind = Kind::Int;
  it->second.i = value;
  return Commit(it);
}

bool SettingsStore::SetFloat(std::string_view key, float value) {
  // SQLite turns a bound NaN into NULL, which the load would reject as a bad type. Refusing it
  // before Change leaves the earlier value as it was.
  if (std::isnan(value)) {
    log::Warning("settings: refusing to store NaN for '" + std::string(key) + "'");
    return false;
  }
  auto it = Change(key);
  it->second.kind = Kind::Float;
  it->second.f = value;
  return Commit(it);
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
  auto it = Change(key);
  it->second.kind = Kind::Text;
  it->second.text.assign(value);
  return Commit(it);
}

bool SettingsStore::DeleteKey(std::string_view key) {
  // With a file open, a repeated delete returns true only once the first one has reached the file;
  // while that is still pending it returns false.
  auto found = cache_.find(key);
  // The cache mirrors the file, so a key it does not hold is not in the file either.
  if (found == cache_.end() || found->second.kind == Kind::Deleted)
    return db_ != nullptr && (found == cache_.end() || found->second.saved);
  auto it = Change(key);
  it->second.kind = Kind::Deleted;
  it->second.text.clear();
  return Commit(it);
}

bool SettingsStore::DeleteAll() {
  if (!db_) {
    NoteMemoryOnly();
    cache_.clear();
    unsaved_ = 0;
    return false;
  }
  const int rc = sqlite3_step(deleteAll_);
  std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
  sqlite3_reset(deleteAll_);
  if (rc == SQLITE_DONE) {
    cache_.clear();
    unsaved_ = 0;
    return true;
  }
  ReportWriteFailure("every key", rc, error);
  // Fall back to deleting key by key on later retries.
  for (auto& [key, e] : cache_) {
    if (e.kind == Kind::Deleted) continue;
    // Kept rather than erased, since Persist needs the key to bind the delete.
    e.kind = Kind::Deleted;
    e.text.clear();
    if (e.saved) {
      e.saved = false;
      ++unsaved_;
    }
  }
  return false;
}

// Stops at the first refusal, so with a lock held and 3 entries waiting it spends about one busy
// timeout (50 ms), not three. Persist neither adds nor erases entries, so the iterator stays
// valid.
bool SettingsStore::Flush() {
  if (!db_) return unsaved_ == 0;
  for (auto it = cache_.begin(); it != cache_.end() && unsaved_ > 0; ++it)
    if (!it->second.saved && !Persist(it)) return false;
  return unsaved_ == 0;
}

// The result speaks for this one entry; the outcome of the follow-up Flush is ignored, so true can
// be returned while other keys are still pending.
bool SettingsStore::Commit(Cache::iterator it) {
  if (!db_) {
    NoteMemoryOnly();
    return false;
  }
  if (!Persist(it)) return false;
  // The file takes writes again, so changes it refused earlier get another chance.
  if (unsaved_ > 0) Flush();
  return true;
}

// Writes the entry as it stands now, so a key changed several times while the file refused writes
// is stored once, with its last value.
bool SettingsStore::Persist(Cache::iterator it) {
  Entry& e = it->second;
  const std::string& key = it->first;
  sqlite3_stmt* st = e.kind == Kind::Deleted ? delete_ : upsert_;
  // Bound without copies; the cache owns both strings until the statement is reset.
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  switch (e.kind) {
    case Kind::Int:
      sqlite3_bind_int(st, 2, kTypeInt);
      sqlite3_bind_int(st, 3, e.i);
      break;
    case Kind::Float:
      sqlite3_bind_int(st, 2, kTypeFloat);
      sqlite3_bind_double(st, 3, static_cast<double>(e.f));
      break;
    case Kind::Text:
      sqlite3_bind_int(st, 2, kTypeText);
      sqlite3_bind_text(st, 3, e.text.data(), static_cast<int>(e.text.size()), SQLITE_STATIC);
      break;
    case Kind::Deleted:
      break;
  }
  // No transaction is opened around this, so the statement commits by itself and SQLITE_DONE means
  // the change is in the file.
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_DONE) {
    const std::string error = sqlite3_errmsg(db_);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    ReportWriteFailure(key, rc, error);
    return false;
  }
  // The reset makes the statement usable for the next key, and clearing the bindings drops its
  // pointers into the cache, whose strings may change.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (!e.saved) {
    e.saved = true;
    --unsaved_;
  }
  // Waits for the last pending entry: with 3 unsaved, the first two successes bring the count to 1
  // and log nothing, and the third reports the recovery.
  if (writeFailing_ && unsaved_ == 0) {
    writeFailing_ = false;
    log::Info("settings: saving to '" + file_.string() + "' works again; nothing is pending");
  }
  return true;
}

void SettingsStore::ReportWriteFailure(std::string_view key, int rc, const std::string& error) {
  if (writeFailing_) return;
  writeFailing_ = true;
  const std::string line = "settings: cannot save '" + std::string(key) + "' to '" +
                           file_.string() + "': " + error +
                           "; unsaved changes stay in memory and are retried on the next change";
  if (sqlite::IsLockError(rc))
    log::Warning(line);
  else
    log::Error(line);
}

void SettingsStore::NoteMemoryOnly() {
  if (memoryOnlyNoted_) return;
  memoryOnlyNoted_ = true;
  log::Warning("settings: no settings file is open; changes are kept in memory only");
}

}  // namespace tf
