#pragma once
// Small helpers shared by the stores kept in SQLite files (settings, coins): error classes, running
// one statement, and moving a damaged database aside with its journals.

#include <filesystem>
#include <string>

struct sqlite3;

namespace tf::sqlite {

/// The database is busy or locked by another connection.
bool IsLockError(int rc);
/// The file is not a database or is corrupt.
bool IsDamageError(int rc);
/// Runs `sql` to the end; `first` (if given) receives column 0 of the first row. Returns
/// SQLITE_DONE or the error code, with the message in `*error` (if given).
int Run(sqlite3* db, const char* sql, std::string* first, std::string* error);
/// Renames `file` to the first free "<file>.damaged-N", taking its -wal, -shm and -journal files
/// along (a journal left behind would be replayed into the fresh file). Returns the new name, or
/// an empty path with `*error` set when the file cannot be moved.
std::filesystem::path MoveDamagedAside(const std::filesystem::path& file, std::string* error);

}  // namespace tf::sqlite
