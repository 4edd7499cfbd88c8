#pragma once
// The events waiting to be uploaded, kept in a small SQLite file in the data folder so they
// survive a restart. Each row is one event's upload object (upload_format.h) under a row id that
// only grows, so the oldest come first and an acknowledgement names "everything up to id N".
//
// SQLite rather than a cursor into analytics.jsonl: removing an acknowledged batch, dropping the
// oldest past the cap and deleting everything on withdrawal are each one transaction, with no
// second file (the cursor) that could disagree with the log after a crash.
//
// Bounded: past `capacity` events the oldest are dropped, with one log line per run of drops, so
// a dead endpoint cannot grow the file without limit.
//
// Failure handling: a damaged file is moved aside (<file>.damaged-N) and a fresh one started; a
// file that cannot be opened or is locked leaves the queue in memory for this run (logged). A
// write that fails is logged once per run of failures; the event is then not queued (it is still
// in analytics.jsonl). Main loop only; not thread-safe.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "packages/analytics/analytics_event.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tf::analytics {

/// One queued event.
struct QueuedEvent {
  std::int64_t id = 0;
  std::int64_t timeMs = 0;
  std::string object;  // the event's upload object (JSON)
};

class EventQueue {
 public:
  /// The queue's file inside the data folder.
  static constexpr std::string_view kFileName = "analytics_queue.db";
  /// Enough for weeks of play offline (a quest logs a handful of events), small enough to upload
  /// in a minute once the endpoint answers.
  static constexpr std::size_t kDefaultCapacity = 5000;

  /// Memory only until Open.
  explicit EventQueue(std::size_t capacity = kDefaultCapacity);
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  /// Opens (or creates) the queue file; false (logged) when the queue stays in memory. The queue
  /// then holds what the file holds; events queued in memory before are not carried over.
  bool Open(const std::filesystem::path& file);
  /// Whether the queue is kept in a file.
  bool IsPersistent() const { return persistent_; }

  /// Queues an event logged at `timeMs`, dropping the oldest past the capacity.
  void Push(const Event& event, std::int64_t timeMs);
  /// Up to `count` events, oldest first.
  std::vector<QueuedEvent> Oldest(std::size_t count) const;
  /// Removes every event with an id up to `lastId` (an acknowledged batch).
  void RemoveThrough(std::int64_t lastId);
  /// Removes every event, on disk too; false (logged) when the file refused the delete.
  bool Clear();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return capacity_; }
  /// Events dropped for the capacity since the queue was made.
  std::size_t dropped() const { return dropped_; }

 private:
  // Takes `db`, creates the table, prepares the statements and counts the rows.
  bool Prepare(sqlite3* db, std::string* error);
  void OpenInMemory();
  // Drops the oldest events past the capacity.
  void Trim();
  void CloseDatabase();
  void ReportWriteFailure(const std::string& what);
  void NoteWriteWorked() { writeFailing_ = false; }

  std::size_t capacity_;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* oldest_ = nullptr;
  sqlite3_stmt* removeThrough_ = nullptr;
  sqlite3_stmt* dropOldest_ = nullptr;
  bool persistent_ = false;
  std::size_t size_ = 0;
  std::size_t dropped_ = 0;
  bool dropping_ = false;
  bool writeFailing_ = false;
};

}  // namespace tf::analytics
