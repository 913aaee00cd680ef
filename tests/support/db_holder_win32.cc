// On Windows a database's locks belong to the file handle, not the process:
// a second connection inside the test process holds the database as another
// program would.
#include "support/db_holder.h"

#include <sqlite3.h>

namespace {

sqlite3* Held(void* p) { return static_cast<sqlite3*>(p); }

}  // namespace

DbHolder::DbHolder(const std::string& db, const char* sql) {
  sqlite3* h = nullptr;
  if (sqlite3_open(db.c_str(), &h) != SQLITE_OK) {
    sqlite3_close(h);
    return;
  }
  connection_ = h;
  holding_ = sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

DbHolder::~DbHolder() { sqlite3_close(Held(connection_)); }
