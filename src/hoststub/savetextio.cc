// The host's text-IO settings store: column orders by data set and format.
#include <sqlite3.h>

#include <cstring>

#include "host/hostapi.h"
#include "hoststub/hostdb.h"

namespace {

// The most entries a stored column order may hold, checked on both store and read; it caps the
// orders blob at 1024 bytes.
constexpr int kMaxOrder = 256;

// The name's length up to its first NUL, never more than the array size less one; GetData and
// SetData both bind the name by it, so one name keys one row.
int FormatNameLength(const StTEXTIOSAVEINFO* info) {
  return static_cast<int>(strnlen(info->formatName, sizeof info->formatName - 1));
}

}  // namespace

ClSaveTextIO::ClSaveTextIO() = default;
ClSaveTextIO::~ClSaveTextIO() = default;

long ClSaveTextIO::AttachSetMgr(ClSetMgr* /*setMgr*/) { return 0; }

long ClSaveTextIO::SetCurDataID(const char* dataId) {
  return HostSetDataId(dataId_, sizeof dataId_, dataId);
}

long ClSaveTextIO::GetData(StTEXTIOSAVEINFO* info) {
  if (!info) return kHostErrBadArgument;
  HsStatement stmt;
  long rc = HostDbPrepare(
      "SELECT orderCount, orders FROM textio WHERE dataId = ?1 AND formatName = ?2", &stmt);
  if (rc != 0) return rc;
  // Both keys are bound as blobs of their bytes, the same way SetData binds them, so a read finds
  // what a store wrote.
  sqlite3_bind_blob(stmt, 1, dataId_, static_cast<int>(std::strlen(dataId_)), SQLITE_STATIC);
  sqlite3_bind_blob(stmt, 2, info->formatName, FormatNameLength(info), SQLITE_STATIC);
  rc = HostStepRow(stmt, kHostErrNotFound, "no column order is stored under that name",
                   "reading a column order");
  if (rc != 0) return rc;
  int count = sqlite3_column_int(stmt, 0);
  int bytes = sqlite3_column_bytes(stmt, 1);
  // The blob must hold exactly count 32-bit entries, so a count of 3 needs 12 bytes; any mismatch
  // leaves info untouched.
  if (count < 0 || count > kMaxOrder || bytes != count * static_cast<int>(sizeof(std::int32_t)))
    return HostFail(kHostErrNotFound, "a stored column order is damaged");
  info->orderCount = static_cast<std::int16_t>(count);
  if (bytes) std::memcpy(info->order, sqlite3_column_blob(stmt, 1), bytes);
  return 0;
}

long ClSaveTextIO::SetData(const StTEXTIOSAVEINFO* info) {
  if (!info) return kHostErrBadArgument;
  // Checked before the database is touched, so a rejected order leaves the stored one as it was.
  if (info->orderCount < 0 || info->orderCount > kMaxOrder)
    return HostFail(kHostErrBadArgument, "a column order holds 0 to 256 entries");
  HsStatement stmt;
  long rc = HostDbPrepare(
      "INSERT OR REPLACE INTO textio (dataId, formatName, orderCount, orders)"
      " VALUES (?1, ?2, ?3, ?4)",
      &stmt);
  if (rc != 0) return rc;
  sqlite3_bind_blob(stmt, 1, dataId_, static_cast<int>(std::strlen(dataId_)), SQLITE_STATIC);
  sqlite3_bind_blob(stmt, 2, info->formatName, FormatNameLength(info), SQLITE_STATIC);
  sqlite3_bind_int(stmt, 3, info->orderCount);
  // A zero-length blob must not be bound as NULL.
  sqlite3_bind_zeroblob(stmt, 4, 0);
  // With entries present, the empty binding is replaced by orderCount times 4 bytes of the order.
  if (info->orderCount > 0)
    sqlite3_bind_blob(stmt, 4, info->order,
                      info->orderCount * static_cast<int>(sizeof(std::int32_t)), SQLITE_STATIC);
  if (int step = sqlite3_step(stmt); step != SQLITE_DONE)
    return HostFailSqlite(step, "storing a column order");
  return 0;
}
