#include "engine/platform/sqlite_file.h"

#include <sqlite3.h>

namespace tf::sqlite {

bool IsLockError(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsDamageError(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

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
  std::error_code ec;
  fs::path aside;
  for (int n = 1; n <= 1000; ++n) {
    aside = file;
    aside += ".damaged-" + std::to_string(n);
    if (!fs::exists(aside, ec)) break;
  }
  fs::rename(file, aside, ec);
  if (ec) {
    if (error) *error = ec.message();
    return {};
  }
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

}  // namespace tf::sqlite
