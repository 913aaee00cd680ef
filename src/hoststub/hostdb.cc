/*
 * Keeps one SQLite connection, the last failure's explanation and a call trace in file-scope state
 * that every host call shares. HostDbOpen and HostDbPrepare open the connection on demand through
 * HostDbOpenFile, which stats the path, opens it without creating it and reads the format marker
 * before handing back a handle. Failures store their text through HostFail and return a non-zero
 * code. HostReset closes the connection and clears all of this state. The file also builds the
 * schema from the field tables, maps host fault points onto the platform's fault table and packs
 * 16-byte row keys.
 */
#include "hoststub/hostdb.h"

#include <errno.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "hoststub/fields.h"
#include "platform/console.h"
#include "platform/sys.h"
#include "platform/fault.h"
#include "platform/winworld.h"

namespace {

// Null until HostDbOpen succeeds, and null again after HostReset; HostDbOpen checks only this
// pointer before reusing it.
sqlite3* g_db = nullptr;
// Overwritten by each HostFail; a later success does not clear it, so it is only meaningful right
// after a non-zero return.
std::string g_lastError;
// Comma-separated call names in the order they were traced, for example "A,B".
std::string g_trace;

const char* SqlType(_HostFieldType type) {
  // Every type other than text maps to INTEGER, so a text field's bytes are kept as a BLOB with no
  // encoding applied.
  return type == HostField_Text ? "BLOB NOT NULL" : "INTEGER NOT NULL";
}

// Each column is written with a leading ", ", so the caller must already have written the first
// column (the id or key columns).
void AppendColumns(std::string* sql, const StHOSTFIELD* fields, int count) {
  for (int i = 0; i < count; ++i) {
    *sql += ", ";
    *sql += fields[i].name;
    *sql += ' ';
    *sql += SqlType(fields[i].type);
  }
}

// Why SQLite could not open or read a file: the system's reason when a
// system call failed (permission denied, an I/O error), SQLite's otherwise.
std::string SystemReason(sqlite3* db, int rc) {
  // A zero system errno means no system call failed. A null db means sqlite3_open_v2 got no
  // handle, so only the result code can be described.
  const int err = db != nullptr ? sqlite3_system_errno(db) : 0;
  std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // With EACCES this gives "Permission denied (...)", followed by SQLite's own message in the
  // parentheses.
  if (err != 0) reason = std::string(std::strerror(err)) + " (" + reason + ")";
  return reason;
}

}  // namespace

// The column lists of assets, items and kinds come from the field tables, so changing a table
// changes the schema.
std::string HostSchemaSql() {
  std::string sql =
      "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);\n"
      "CREATE TABLE datasets (id INTEGER PRIMARY KEY,"
      " dataNo INTEGER NOT NULL UNIQUE, dataId BLOB NOT NULL UNIQUE,"
      " companyName BLOB NOT NULL, periodStart INTEGER NOT NULL,"
      " periodEnd INTEGER NOT NULL, dataKind INTEGER NOT NULL,"
      " businessForm INTEGER NOT NULL, assetCount INTEGER NOT NULL);\n"
      // id = data set id << 32 | ledger position.
      "CREATE TABLE assets (id INTEGER PRIMARY KEY";
  AppendColumns(&sql, kAssetFields, kAssetFieldCount);
  sql += ", itemCount INTEGER NOT NULL);\n";
  sql += "CREATE TABLE items (assetId INTEGER NOT NULL, seq INTEGER NOT NULL";
  AppendColumns(&sql, kItemFields, kItemFieldCount);
  sql += ", PRIMARY KEY (assetId, seq)) WITHOUT ROWID;\n";
  sql += "CREATE TABLE kinds (setId INTEGER NOT NULL, seq INTEGER NOT NULL";
  AppendColumns(&sql, kKindFields, kKindFieldCount);
  sql += ", PRIMARY KEY (setId, seq)) WITHOUT ROWID;\n";
  sql +=
      "CREATE TABLE users (userId BLOB PRIMARY KEY, selectedNo1 INTEGER NOT NULL,"
      " selectedDataNo INTEGER NOT NULL) WITHOUT ROWID;\n"
      "CREATE TABLE session (id INTEGER PRIMARY KEY CHECK (id = 1),"
      " userId BLOB NOT NULL);\n"
      "CREATE TABLE folders (type INTEGER PRIMARY KEY, path BLOB NOT NULL);\n"
      "CREATE TABLE textio (dataId BLOB NOT NULL, formatName BLOB NOT NULL,"
      " orderCount INTEGER NOT NULL, orders BLOB NOT NULL,"
      " PRIMARY KEY (dataId, formatName)) WITHOUT ROWID;\n";
  // HostDbOpenFile looks for this row and rejects any file whose value differs.
  sql += "INSERT INTO meta VALUES ('format', '";
  sql += kHostFormat;
  sql += "');\n";
  return sql;
}

long HostFail(long code, std::string explanation) {
  g_lastError = std::move(explanation);
  return code;
}

long HostFailSqlite(int rc, const char* what) {
  std::string why = what;
  why += ": ";
  why += g_db ? sqlite3_errmsg(g_db) : sqlite3_errstr(rc);
  // SQLITE_OK is turned into kHostErrNoDatabase so the return value is never 0, which callers
  // would take as success.
  return HostFail(rc == SQLITE_OK ? kHostErrNoDatabase : rc, why);
}

const char* HostLastError() { return g_lastError.c_str(); }

long HostStepRow(sqlite3_stmt* stmt, long missingCode, const char* missing, const char* what) {
  const int step = sqlite3_step(stmt);
  // On success the statement is left on the row so the caller can read its columns.
  if (step == SQLITE_ROW) return 0;
  if (step == SQLITE_DONE) return HostFail(missingCode, missing);
  return HostFailSqlite(step, what);
}

StHostStatus HostSqliteError(sqlite3* db, std::string_view what) {
  std::string message(what);
  if (!message.empty()) message += ": ";
  message += sqlite3_errmsg(db);
  return StHostStatus::Error(std::move(message), sqlite3_errcode(db));
}

StHostStatus HostDbOpenFile(const std::string& path, sqlite3** db) {
  *db = nullptr;
  plsys::Status st;
  // Stat runs before the open so that a missing file can be told apart from one that exists but
  // cannot be read, which the open alone would not separate.
  if (const int err = plsys::Stat(path.c_str(), true, &st); err != 0) {
    // Only a name that is not there is missing; a folder on the way that
    // may not be searched, or a failing disk, leaves a database that may
    // well exist but cannot be read.
    if (err == ENOENT || err == ENOTDIR)
      return StHostStatus::Error(
          "the host database " + path +
              " does not exist (create one with: quill-host init, or quill-host demo)",
          kHostErrNoDatabase);
    return StHostStatus::Error(
        "the host database " + path + " cannot be read: " + std::strerror(err),
        kHostErrNoDatabase);
  }
  if (!st.isFile)
    return StHostStatus::Error("the host database " + path + " is not a file", kHostErrNoDatabase);
  // A connection is only ever used by one thread at a time (the host is
  // called from the program's one thread), so it goes without SQLite's
  // per-connection mutex, which every column read would otherwise take.
  // SQLite takes file names in UTF-8.
  std::string name;
  // If the name cannot be converted, the path is passed through unchanged.
  if (!PlSystemTextToUtf8(path, &name)) name = path;
  int rc = sqlite3_open_v2(name.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    std::string why = "the host database " + path + " cannot be read: " + SystemReason(*db, rc);
    // sqlite3_open_v2 can return a handle even when it fails, so the handle must be closed before
    // *db is cleared.
    sqlite3_close_v2(*db);
    *db = nullptr;
    return StHostStatus::Error(std::move(why), rc);
  }
  // Waits up to 1000 ms for another program's lock to clear before a step reports SQLITE_BUSY.
  sqlite3_busy_timeout(*db, 1000);
  // Reading the format marker proves the file is a host database and that
  // nobody holds it locked for writing.
  HsStatement stmt;
  rc = stmt.Prepare(*db, "SELECT value FROM meta WHERE key = 'format'") ? SQLITE_OK
                                                                        : sqlite3_errcode(*db);
  bool marked = false;
  std::string format;
  std::string why;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const unsigned char* v = sqlite3_column_text(stmt, 0);
      if (v != nullptr) format = reinterpret_cast<const char*>(v);
      marked = format == kHostFormat;
      // A row counts as a read, not a failure. Whether the file is usable is decided by `marked`.
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      // A meta table with no format row leaves format empty, which leads to the "not a host
      // database" message below.
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) {
    std::string detail = sqlite3_errmsg(*db);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
      why = "the host database " + path + " is locked by another program: " + detail;
    else if (rc == SQLITE_ERROR && detail.find("no such table") != std::string::npos)
      why = "the file " + path + " is not a host database";
    else if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT)
      why = "the host database " + path + " is damaged or not a database: " + detail;
    else
      why = "the host database " + path + " cannot be read: " + SystemReason(*db, rc);
  } else if (!marked) {
    rc = kHostErrNoDatabase;
    why = format.empty() ? "the file " + path + " is not a host database"
                         : "the host database " + path + " has the format \"" + format +
                               "\", which this program cannot read (it reads \"" +
                               kHostFormat + "\")";
  }
  // The statement is finalized before any close, so sqlite3_close_v2 can release the handle at
  // once rather than waiting on it.
  stmt.Finalize();
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(*db);
    *db = nullptr;
    return StHostStatus::Error(std::move(why), rc);
  }
  return StHostStatus::Ok();
}

long HostDbOpen() {
  if (g_db) return 0;
  StHostStatus s = HostDbOpenFile(PlQuillHome() + "/host.db", &g_db);
  if (!s.ok()) return HostFail(s.code(), s.message());
  return 0;
}

sqlite3* HostDb() { return g_db; }

long HostDbPrepare(const char* sql, HsStatement* stmt) {
  // The statement is finalized first, so it holds nothing even when opening or preparing fails.
  stmt->Finalize();
  long rc = HostDbOpen();
  if (rc != 0) return rc;
  // The persistent flag tells SQLite that the statement will be kept and reused.
  if (!stmt->Prepare(g_db, sql, SQLITE_PREPARE_PERSISTENT))
    return HostFailSqlite(sqlite3_errcode(g_db), "preparing a host query");
  return 0;
}

namespace {

// The host's points are entries of the platform's fault table.
static_assert(static_cast<int>(PlFault_FirstHost) + static_cast<int>(HostFault_Count) <=
                  static_cast<int>(PlFault_TableSize),
              "the fault table has a place for every host point");
PlFaultPoint TablePoint(HostFaultPoint point) {
  // Host point p sits at PlFault_FirstHost + p. The static_assert above keeps the last host point
  // inside the table.
  return static_cast<PlFaultPoint>(static_cast<int>(PlFault_FirstHost) + static_cast<int>(point));
}

}  // namespace

void HostFaultArm(HostFaultPoint point, int n) {
  // Points out of range are ignored without any report.
  if (point < 0 || point >= HostFault_Count) return;
  PlFaultArm(TablePoint(point), n);
}

void HostFaultReset() {
  for (int p = 0; p < HostFault_Count; ++p) PlFaultArm(TablePoint(static_cast<HostFaultPoint>(p)), 0);
}

bool HostFaultFired(HostFaultPoint point) {
  return point >= 0 && point < HostFault_Count && PlFaultFired(TablePoint(point));
}

bool HostFaultHit(HostFaultPoint point) { return PlFaultHit(TablePoint(point)); }

void HostTraceCall(const char* name) {
  if (!g_trace.empty()) g_trace += ',';
  g_trace += name;
}

const char* HostTrace() { return g_trace.c_str(); }
void HostTraceReset() { g_trace.clear(); }

void HostReset() {
  // Statements still held by live rule objects keep the old connection
  // alive until they are finalized; close_v2 defers the close until then.
  if (g_db) sqlite3_close_v2(g_db);
  // All state is cleared even when no connection was open, so a reset always leaves the host as it
  // was before its first call.
  g_db = nullptr;
  g_lastError.clear();
  g_trace.clear();
  HostFaultReset();
  HostResetSingletons();
}

void HostMakeKey(std::int64_t rowId, std::uint32_t tag, unsigned char key[16]) {
  std::uint64_t v = static_cast<std::uint64_t>(rowId);
  // Bytes 0–7 hold the row id, low byte first. Bytes 8–11 hold the tag and bytes 12–15 the check,
  // both low byte first.
  for (int i = 0; i < 8; ++i) key[i] = static_cast<unsigned char>(v >> (8 * i));
  // The tag and a check over the row id make a stray key recognisable.
  std::uint32_t check = static_cast<std::uint32_t>(v ^ (v >> 32)) * 2654435761u;
  for (int i = 0; i < 4; ++i) key[8 + i] = static_cast<unsigned char>(tag >> (8 * i));
  for (int i = 0; i < 4; ++i) key[12 + i] = static_cast<unsigned char>(check >> (8 * i));
}

bool HostReadKey(const unsigned char key[16], std::uint32_t tag, std::int64_t* rowId) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(key[i]) << (8 * i);
  unsigned char expect[16];
  HostMakeKey(static_cast<std::int64_t>(v), tag, expect);
  // The key is rebuilt from its own row id and compared on all 16 bytes. A key with another tag
  // (an asset key read as a kind) or with altered bytes is rejected, and *rowId is left untouched.
  if (std::memcmp(key, expect, 16) != 0) return false;
  *rowId = static_cast<std::int64_t>(v);
  return true;
}

StHostStatus HostFindDataSet(sqlite3* db, const char* columns, std::int32_t dataNo,
                             std::string_view what, HsStatement* stmt) {
  // `columns` is placed into the SQL text as given; only dataNo is bound as a parameter.
  const std::string sql = std::string("SELECT ") + columns + " FROM datasets WHERE dataNo = ?1";
  if (!stmt->Prepare(db, sql.c_str())) return HostSqliteError(db, what);
  sqlite3_bind_int(*stmt, 1, dataNo);
  const int rc = sqlite3_step(*stmt);
  if (rc == SQLITE_ROW) return StHostStatus::Ok();
  if (rc == SQLITE_DONE)
    return StHostStatus::Error("there is no data set numbered " + std::to_string(dataNo) +
                               " (quill-host list shows them)",
                               kHostErrNotFound);
  return HostSqliteError(db, what);
}

long HostSetDataId(char* dst, std::size_t cap, const char* dataId) {
  // The whole buffer is zeroed first, so the bytes after a short copy are NUL, and copying at most
  // cap - 1 bytes keeps the last byte NUL. `cap` must be at least 1.
  std::memset(dst, 0, cap);
  if (!dataId) return kHostErrBadArgument;
  std::strncpy(dst, dataId, cap - 1);
  return 0;
}

void HostCopyText(char* dst, std::size_t cap, sqlite3_stmt* stmt, int col) {
  // The bytes first: asking for the length after them never converts.
  const void* p = sqlite3_column_blob(stmt, col);
  HostCopyTextBytes(dst, cap, p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
}
