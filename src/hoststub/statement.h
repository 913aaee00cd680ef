// HsStatement: a prepared SQLite statement that finalizes itself.
//
// The stand-in host prepares many short-lived statements; owning each in one
// of these means no path out of a function can leave one behind. It converts
// to sqlite3_stmt*, so SQLite's bind, step and column calls take it as it is.
#ifndef QUILL_HOSTSTUB_STATEMENT_H_
#define QUILL_HOSTSTUB_STATEMENT_H_

#include <sqlite3.h>

class HsStatement {
 public:
  HsStatement() = default;
  // Prepares sql on db; ok() tells whether it worked (SQLite's explanation
  // is then on db). flags: sqlite3_prepare_v3 flags, e.g. for a statement
  // kept for a long run of rows.
  HsStatement(sqlite3* db, const char* sql, unsigned flags = 0) { Prepare(db, sql, flags); }
  ~HsStatement() { sqlite3_finalize(stmt_); }
  HsStatement(const HsStatement&) = delete;
  HsStatement& operator=(const HsStatement&) = delete;

  // Finalizes what the statement held and prepares sql in its place.
  bool Prepare(sqlite3* db, const char* sql, unsigned flags = 0) {
    Finalize();
    return sqlite3_prepare_v3(db, sql, -1, flags, &stmt_, nullptr) == SQLITE_OK;
  }
  // Finalizes what the statement held; it is empty afterwards.
  void Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  bool ok() const { return stmt_ != nullptr; }
  operator sqlite3_stmt*() const { return stmt_; }  // NOLINT: SQLite's calls take it

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

#endif  // QUILL_HOSTSTUB_STATEMENT_H_
