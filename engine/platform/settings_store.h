#pragma once
// Player settings (numbers and texts by key) kept in a small SQLite file, cached in memory.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/platform/sqlite_file.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tf {

/// Key/value settings. Reads come from an in-memory copy loaded at Open; every Set is committed
/// to the file before it returns (WAL journal, synchronous=NORMAL: a killed process keeps it).
///
/// Failure handling:
/// - a damaged file is moved aside to <file>.damaged-<n> and a fresh one is started;
/// - a file that cannot be opened at all, or that another process holds exclusively while it is
///   being opened, leaves the store in memory only (values work, not kept);
/// - a write refused because another process holds the database (50 ms busy timeout) keeps the
///   value in memory; every unsaved value is retried after the next successful write and on
///   Flush/Close. Only the first failure of a run of failures is logged.
/// Not thread-safe.
class SettingsStore {
 public:
  SettingsStore() = default;
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// Opens (or creates) the settings file and loads every value; false means memory only.
  /// Values held before are dropped in favour of the file's.
  bool Open(const std::filesystem::path& file);
  /// Saves what it can and closes the file; values stay readable, later Sets are memory only.
  void Close();
  /// Whether a settings file is open.
  bool IsPersistent() const { return db_ != nullptr; }

  /// The stored integer, or `def` when the key is missing or holds another type.
  std::int32_t GetInt(std::string_view key, std::int32_t def) const;
  /// The stored float, or `def` when the key is missing or holds another type.
  float GetFloat(std::string_view key, float def) const;
  /// The stored text, or `def` when the key is missing or holds another type.
  std::string GetString(std::string_view key, std::string_view def) const;
  /// Whether the key holds a value of any type.
  bool HasKey(std::string_view key) const;

  /// Stores an integer; true once it is committed to the file (as for every Set/Delete).
  bool SetInt(std::string_view key, std::int32_t value);
  /// Stores a float; NaN cannot be stored and is refused with a warning.
  bool SetFloat(std::string_view key, float value);
  /// Stores a text (any bytes).
  bool SetString(std::string_view key, std::string_view value);
  /// Removes one key; a key that was never there counts as done.
  bool DeleteKey(std::string_view key);
  /// Removes every key.
  bool DeleteAll();

  /// Retries every value not yet in the file; true when none is left.
  bool Flush();
  /// Values changed in memory but not yet in the file.
  int UnsavedCount() const { return unsaved_; }

 private:
  enum class Kind : std::uint8_t { Int, Float, Text, Deleted };
  struct Entry {
    Kind kind = Kind::Deleted;
    bool saved = true;
    std::int32_t i = 0;
    float f = 0.0f;
    std::string text;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };
  using Cache = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
  using OpenOutcome = sqlite::OpenOutcome;

  OpenOutcome TryOpen(std::string* reason);
  bool MoveDamagedAside(const std::string& reason);
  void CloseDatabase();
  const Entry* Find(std::string_view key) const;
  // Finds or adds the entry for a change and marks it unsaved.
  Cache::iterator Change(std::string_view key);
  bool Commit(Cache::iterator it);
  bool Persist(Cache::iterator it);
  void ReportWriteFailure(std::string_view key, int rc, const std::string& error);
  void NoteMemoryOnly();

  Cache cache_;
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  int unsaved_ = 0;
  bool writeFailing_ = false;
  bool memoryOnlyNoted_ = false;
};

}  // namespace tf
