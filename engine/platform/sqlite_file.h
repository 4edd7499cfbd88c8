#pragma once
// Small helpers shared by the stores kept in SQLite files (settings, coins): error classes, opening
// and checking a database, running one statement, and moving a damaged database aside with its
// journals.

#include <filesystem>
#include <string>

struct sqlite3;

namespace tf::sqlite {

/// The database is busy or locked by another connection.
bool IsLockError(int rc);
/// The file is not a database or is corrupt.
bool IsDamageError(int rc);

/// How opening a store's database went.
enum class OpenOutcome { Ok, Damaged, Locked, Failed };
/// The outcome an error code stands for (a lock, damage, or anything else).
OpenOutcome Classify(int rc);

/// Opens (or creates) `file` for reading and writing with the given busy timeout, checks its
/// integrity (quick_check) and switches it to a WAL journal at the given synchronous level
/// ("FULL", "NORMAL"). `*db` is set whenever a connection was made, also on failure, so the
/// caller can still read a damaged file before closing it. `*reason` tells what failed;
/// `*journalMode` (if given) receives the journal mode SQLite settled on.
OpenOutcome OpenWal(const std::filesystem::path& file, int busyTimeoutMs, const char* synchronous,
                    sqlite3** db, std::string* reason, std::string* journalMode = nullptr);
/// Whether the database holds a table of that name; SQLITE_DONE or the error code.
int HasTable(sqlite3* db, const char* name, bool* exists, std::string* error);
/// Runs `sql` to the end; `first` (if given) receives column 0 of the first row. Returns
/// SQLITE_DONE or the error code, with the message in `*error` (if given).
int Run(sqlite3* db, const char* sql, std::string* first, std::string* error);
/// Renames `file` to the first free "<file>.damaged-N", taking its -wal, -shm and -journal files
/// along (a journal left behind would be replayed into the fresh file). Returns the new name, or
/// an empty path with `*error` set when the file cannot be moved.
std::filesystem::path MoveDamagedAside(const std::filesystem::path& file, std::string* error);

/// Moves the database `from` to `to` (a new file) through SQLite's own copy, so changes still in
/// its write-ahead journal come along, then removes `from` and its journals. A crash part-way
/// leaves `from` whole (the copy is written beside `to` and renamed into place first). False, with
/// `*error` set and `from` untouched, when the copy fails (a damaged or unreadable file).
bool MoveDatabase(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);

}  // namespace tf::sqlite
