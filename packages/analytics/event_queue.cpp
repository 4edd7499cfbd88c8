/*
 * Holds events awaiting upload as rows of a SQLite table, in a file or in memory, up to a fixed
 * capacity. Push encodes and inserts an event, then Trim deletes the oldest rows over the cap.
 * Oldest reads a batch without removing it, and RemoveThrough deletes rows up to an id once they
 * are done with. size_ mirrors the row count, so each write that succeeds must adjust it.
 */
#include "packages/analytics/event_queue.h"

#include <sqlite3.h>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/platform/sqlite_file.h"
#include "packages/analytics/upload_format.h"

namespace tf::analytics {
namespace {

// Another process holding the file (a second copy of the game) is waited for only briefly; the
// frame must not stall on it.
constexpr int kBusyTimeoutMs = 50;

// AUTOINCREMENT: ids are never reused, even after the queue was emptied, so a late
// acknowledgement can never remove events queued after it was sent.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, time INTEGER NOT NULL, "
    "object TEXT NOT NULL)";

std::string Plural(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Runs a prepared statement that returns no rows; SQLITE_DONE or the error code.
int Execute(sqlite3_stmt* st) {
  const int rc = sqlite3_step(st);
  // A statement must be reset before it can be bound and run again; clearing the bindings also
  // drops the pointer to the text Push bound, which dies with that call.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return rc;
}

}  // namespace

EventQueue::EventQueue(std::size_t capacity) : capacity_(capacity) {
  TF_ASSERT(capacity > 0, "an upload queue holds at least one event");
  // The queue works from construction on, before or without a call to Open.
  OpenInMemory();
}

EventQueue::~EventQueue() { CloseDatabase(); }

void EventQueue::CloseDatabase() {
  // Statements go first, since sqlite3_close refuses a connection that still has some. Finalizing
  // null does nothing, so this also cleans up after a Prepare that stopped halfway.
  for (sqlite3_stmt** st : {&insert_, &oldest_, &removeThrough_, &dropOldest_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  persistent_ = false;
  size_ = 0;
}

bool EventQueue::Prepare(sqlite3* db, std::string* error) {
  // Ownership passes here, before anything can fail, so after a false return CloseDatabase
  // releases the connection.
  db_ = db;
  // The table has to exist before the count and the statements below can compile against it.
  if (sqlite::Run(db, kSchema, nullptr, error) != SQLITE_DONE) return false;
  std::string count;
  if (sqlite::Run(db, "SELECT COUNT(*) FROM events", &count, error) != SQLITE_DONE) return false;
  struct Statement {
    const char* sql;
    sqlite3_stmt** target;
  };
  const Statement statements[] = {
      {"INSERT INTO events (time, object) VALUES (?1, ?2)", &insert_},
      {"SELECT id, time, object FROM events ORDER BY id LIMIT ?1", &oldest_},
      {"DELETE FROM events WHERE id <= ?1", &removeThrough_},
      {"DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?1)", &dropOldest_},
  };
  for (const Statement& s : statements)
    if (sqlite3_prepare_v2(db, s.sql, -1, s.target, nullptr) != SQLITE_OK) {
      *error = sqlite3_errmsg(db);
      return false;
    }
  // Rows left in the file by an earlier run count towards the capacity.
  size_ = static_cast<std::size_t>(sqlite3_int64{std::stoll(count.empty() ? "0" : count)});
  return true;
}

void EventQueue::OpenInMemory() {
  CloseDatabase();
  sqlite3* db = nullptr;
  std::string error;
  const int rc = sqlite3_open(":memory:", &db);
  if (rc != SQLITE_OK) error = sqlite3_errstr(rc);
  const bool ready = rc == SQLITE_OK && Prepare(db, &error);
  // A memory database fails only when memory does; nothing sensible goes on without it.
  TF_ASSERT(ready, "analytics upload queue: no memory database: " + error);
  // db_ is still null only if sqlite3_open itself failed; even then it may have handed back a
  // connection that must be closed.
  if (!ready && db_ == nullptr) sqlite3_close(db);
}

// Replaces the current database, so events pushed to memory before this call are not carried over
// into the file.
bool EventQueue::Open(const std::filesystem::path& file) {
  file_ = file;
  std::string reason;
  // The second attempt happens only after a damaged file was moved aside, and then starts with a
  // new one; any other failure ends the loop at once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    CloseDatabase();
    sqlite3* db = nullptr;
    reason.clear();
    sqlite::OpenOutcome outcome = sqlite::OpenWal(file, kBusyTimeoutMs, "NORMAL", &db, &reason);
    if (outcome == sqlite::OpenOutcome::Ok) {
      if (Prepare(db, &reason)) {
        persistent_ = true;
        Trim();  // a file left by a build with a larger cap
        log::Info("analytics: upload queue '" + file.string() + "' holds " + Plural(size_, "event"));
        return true;
      }
      // The error code is read from the connection, so this has to precede CloseDatabase.
      outcome = sqlite::Classify(sqlite3_errcode(db));
      CloseDatabase();  // Prepare took the connection
    } else if (db) {
      sqlite3_close(db);
    }
    if (outcome != sqlite::OpenOutcome::Damaged || attempt > 0) break;
    std::string error;
    const std::filesystem::path aside = sqlite::MoveDamagedAside(file, &error);
    if (aside.empty()) {
      reason += "; cannot move it aside: " + error;
      break;
    }
    log::Warning("analytics: upload queue '" + file.string() + "' is damaged (" + reason + "); moved to '" +
                 aside.string() + "', starting an empty queue");
  }
  log::Error("analytics: cannot open the upload queue '" + file.string() + "' (" + reason +
             "); events wait in memory only this run");
  // Leaves a working, empty queue, so callers can go on pushing after a false return.
  OpenInMemory();
  return false;
}

void EventQueue::Push(const Event& event, std::int64_t timeMs) {
  const std::string object = EncodeUploadEvent(event, timeMs);
  sqlite3_bind_int64(insert_, 1, timeMs);
  // SQLITE_STATIC makes SQLite use the string's bytes without copying; object stays alive until
  // Execute has finished.
  sqlite3_bind_text(insert_, 2, object.data(), static_cast<int>(object.size()), SQLITE_STATIC);
  if (Execute(insert_) != SQLITE_DONE) {
    // The row was not added, so size_ stays as it was.
    ReportWriteFailure("queue the event '" + event.name + "'");
    return;
  }
  NoteWriteWorked();
  ++size_;
  Trim();
}

void EventQueue::Trim() {
  if (size_ <= capacity_) {
    dropping_ = false;
    return;
  }
  // With a capacity of 100 and 103 rows, excess is 3 and the three lowest ids go. After a normal
  // Push it is 1; it is larger for an overfull file or after an earlier drop failed.
  const std::size_t excess = size_ - capacity_;
  sqlite3_bind_int64(dropOldest_, 1, static_cast<sqlite3_int64>(excess));
  if (Execute(dropOldest_) != SQLITE_DONE) {
    ReportWriteFailure("drop the oldest queued events");
    return;
  }
  NoteWriteWorked();
  size_ -= excess;
  dropped_ += excess;
  // Warns once per full spell: while the queue stays full each Push drops a row silently, until
  // dropping_ is cleared.
  if (!dropping_)
    log::Warning("analytics: the upload queue is full (" + Plural(capacity_, "event") +
                 "); the oldest are dropped until uploads catch up");
  dropping_ = true;
}

// Returns up to count events in id order, fewer if the queue holds fewer. The rows stay queued, so
// calling again without RemoveThrough yields the same ones.
std::vector<QueuedEvent> EventQueue::Oldest(std::size_t count) const {
  std::vector<QueuedEvent> events;
  if (count == 0 || size_ == 0) return events;
  events.reserve(std::min(count, size_));
  sqlite3_bind_int64(oldest_, 1, static_cast<sqlite3_int64>(count));
  int rc;
  while ((rc = sqlite3_step(oldest_)) == SQLITE_ROW) {
    QueuedEvent e;
    e.id = sqlite3_column_int64(oldest_, 0);
    e.timeMs = sqlite3_column_int64(oldest_, 1);
    const unsigned char* text = sqlite3_column_text(oldest_, 2);
    // The text pointer is valid only until the next step, so the bytes are copied here.
    e.object.assign(text ? reinterpret_cast<const char*>(text) : "",
                    static_cast<std::size_t>(sqlite3_column_bytes(oldest_, 2)));
    events.push_back(std::move(e));
  }
  // Rows read before the error are still returned.
  if (rc != SQLITE_DONE) log::Error("analytics: cannot read the upload queue (" + std::string(sqlite3_errmsg(db_)) + ")");
  // Ends the read; an unfinished SELECT would keep its read transaction open on the database.
  sqlite3_reset(oldest_);
  sqlite3_clear_bindings(oldest_);
  return events;
}

// Deletes by id rather than by number of rows: if 4 to 6 were read and 7 was pushed since,
// RemoveThrough(6) keeps 7. If Trim had already dropped 4, only two rows go, and sqlite3_changes
// reports 2.
void EventQueue::RemoveThrough(std::int64_t lastId) {
  sqlite3_bind_int64(removeThrough_, 1, lastId);
  if (Execute(removeThrough_) != SQLITE_DONE) {
    ReportWriteFailure("remove an uploaded batch");
    return;
  }
  NoteWriteWorked();
  // Capped at size_, because an unsigned subtraction below zero would wrap to a huge count.
  size_ -= std::min(size_, static_cast<std::size_t>(sqlite3_changes(db_)));
  if (size_ <= capacity_) dropping_ = false;
}

bool EventQueue::Clear() {
  if (sqlite::Run(db_, "DELETE FROM events", nullptr, nullptr) != SQLITE_DONE) {
    ReportWriteFailure("empty the queue");
    return false;
  }
  NoteWriteWorked();
  size_ = 0;
  dropping_ = false;
  return true;
}

void EventQueue::ReportWriteFailure(const std::string& what) {
  // Logs the first failure only; further ones stay silent while writeFailing_ is set, so a full
  // disk does not add a line per event.
  if (writeFailing_) return;
  writeFailing_ = true;
  log::Error("analytics: cannot " + what + " in '" + (persistent_ ? file_.string() : std::string("memory")) +
             "' (" + sqlite3_errmsg(db_) + ")");
}

}  // namespace tf::analytics
