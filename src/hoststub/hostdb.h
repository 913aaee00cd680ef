// The host's database: the one connection the host classes share, the
// schema, and the bookkeeping behind the test hooks of admin.h.
//
// The connection opens lazily on the first host call that needs it, from
// $QUILL_HOME/host.db, read-write but never creating: a missing database is a
// failure with an explanation, not a new empty file. Every host operation
// that fails records its explanation (HostLastError) and returns non-zero.
// The administration opens host databases of its own (HostDbOpenFile); the
// helpers for finding rows and reporting SQLite's failures serve both.
#ifndef QUILL_HOSTSTUB_HOSTDB_H_
#define QUILL_HOSTSTUB_HOSTDB_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "host/hostapi.h"
#include "hoststub/admin.h"
#include "hoststub/statement.h"
#include "hoststub/status.h"

struct sqlite3;
struct sqlite3_stmt;

// Result codes of the host classes besides SQLite's own (which are all
// small positive numbers): a failed operation returns one or the other.
constexpr long kHostErrNoDatabase = 1001;   // host.db missing or unusable
constexpr long kHostErrNotLoggedIn = 1002;  // nobody is logged in
constexpr long kHostErrNotFound = 1003;     // no such data set, user, key
constexpr long kHostErrBadArgument = 1004;  // index out of range, bad key
constexpr long kHostErrFault = 1005;        // a test made the call fail
constexpr long kHostErrDamaged = 1006;      // a count disagrees with the rows held

// Format marker kept in the meta table of every host database.
constexpr const char* kHostFormat = "quill-host 1";

// The schema of a host database (several statements).
std::string HostSchemaSql();

// Opens (once) the host database of $QUILL_HOME. 0 when open; otherwise a
// non-zero code, with the explanation in HostLastError.
long HostDbOpen();
// The open connection (null before HostDbOpen succeeded).
sqlite3* HostDb();
// Prepares a statement on the host connection into `stmt` (finalizing what
// it held); 0 or an error code (explanation recorded).
long HostDbPrepare(const char* sql, HsStatement* stmt);

// Records an explanation of a failure and returns `code`.
long HostFail(long code, std::string explanation);
// Records SQLite's explanation of the last failure on the connection.
long HostFailSqlite(int rc, const char* what);

// Steps `stmt`, which should give a row. 0 when it stands on one; when it
// gives none, HostFail(missingCode, missing); when the step fails,
// HostFailSqlite with `what`.
long HostStepRow(sqlite3_stmt* stmt, long missingCode, const char* missing, const char* what);

// SQLite's last failure on `db` as an error status: "what: explanation"
// (the explanation alone when `what` is empty), with SQLite's result code.
StHostStatus HostSqliteError(sqlite3* db, std::string_view what = {});

// Checks the file at `path` is a host database SQLite can read: opens it on
// `*db` (read-write, no create). Ok when usable; otherwise an error with an
// explanation and a non-zero code (SQLite's, e.g. SQLITE_BUSY when another
// program holds it locked, or kHostErrNoDatabase); *db is then closed and
// null.
StHostStatus HostDbOpenFile(const std::string& path, sqlite3** db);

// Puts `stmt` on the row of data set `dataNo`: prepares "SELECT `columns`
// FROM datasets WHERE dataNo = ?1" on `db` and steps it once. An error that
// names the number when there is no such data set, or
// HostSqliteError(db, what) when the database fails.
StHostStatus HostFindDataSet(sqlite3* db, const char* columns, std::int32_t dataNo,
                             std::string_view what, HsStatement* stmt);

// Keeps the data id a host object works on: a copy of `dataId` cut to `cap`
// - 1 bytes, or all zeros (and kHostErrBadArgument) when it is null.
long HostSetDataId(char* dst, std::size_t cap, const char* dataId);

// Copies column `col` (a text kept as bytes) into a fixed field of `cap`
// bytes with its NUL; a longer value is cut.
void HostCopyText(char* dst, std::size_t cap, sqlite3_stmt* stmt, int col);
// The same for the n bytes at p (a value however it was read). Inline: the
// walk copies every text field of every row through it.
inline void HostCopyTextBytes(char* dst, std::size_t cap, const void* p, std::size_t n) {
  if (n > cap - 1) n = cap - 1;
  if (n) std::memcpy(dst, p, n);
  dst[n] = 0;
}

// True when the armed call of `point` is this one (consumes the arming).
bool HostFaultHit(HostFaultPoint point);

// Appends a call's name to the link's call trace.
void HostTraceCall(const char* name);
const char* HostTrace();
void HostTraceReset();

// Puts the link, folder manager and message manager singletons back.
void HostResetSingletons();

// Packs and unpacks the 16-byte keys the host makes for assets and kinds.
void HostMakeKey(std::int64_t rowId, std::uint32_t tag, unsigned char key[16]);
bool HostReadKey(const unsigned char key[16], std::uint32_t tag, std::int64_t* rowId);
constexpr std::uint32_t kHostKeyAsset = 0x51415354;  // "QAST"
constexpr std::uint32_t kHostKeyKind = 0x514b4e44;   // "QKND"

// Rows of a data set's ledger are numbered setId << 32 | position, so the
// ledger order is the table's own order.
inline std::int64_t HostAssetRowId(std::int64_t setId, std::int64_t position) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(setId) << 32) + position;
}

// The host's application folder of `type` (data or settings) when its table
// names none, for the host whose home is `home`: under PlHostFolderRoot, as
// "...\Data\" and "...\Settings\" (CP932).
std::string HostDefaultFolder(const std::string& home, _FolderType type);

#endif  // QUILL_HOSTSTUB_HOSTDB_H_
