// The data manager, link manager, current user and the data sets.
#include <sqlite3.h>

#include <cstring>
#include <map>

#include "host/hostapi.h"
#include "hoststub/hostdb.h"
#include "hoststub/statement.h"

// The host's data-set manager and option link carry nothing the stand-in
// needs; they exist so the system can hand them on.
class ClSetMgr {
 public:
  int unused = 0;
};
class ClOptLink {
 public:
  int unused = 0;
};

namespace {

// ReadDataInfo reads these by index 0 to 6, so every SELECT built from this text must keep this
// order.
constexpr char kDataSetColumns[] =
    "dataId, dataNo, companyName, periodStart, periodEnd, dataKind, businessForm";

// The record is zeroed first, so any member not set from a column reads as zero.
void ReadDataInfo(sqlite3_stmt* stmt, StDATAINFO* out) {
  std::memset(out, 0, sizeof *out);
  HostCopyText(out->dataId, sizeof out->dataId, stmt, 0);
  out->dataNo = sqlite3_column_int(stmt, 1);
  HostCopyText(out->companyName, sizeof out->companyName, stmt, 2);
  out->periodStart = sqlite3_column_int(stmt, 3);
  out->periodEnd = sqlite3_column_int(stmt, 4);
  out->dataKind = static_cast<std::int16_t>(sqlite3_column_int(stmt, 5));
  out->businessForm = static_cast<std::uint8_t>(sqlite3_column_int(stmt, 6));
}

// Open data-set cursors by number, each with its walk's statement (empty
// until ReadyDat). Releasing a cursor, or the end of the program, finalizes
// its statement.
std::map<long, HsStatement>& Cursors() {
  static std::map<long, HsStatement> cursors;
  return cursors;
}
// Numbers start at 1 and only increase, so a released cursor number is never handed out again.
// Zero is what GetDatCursor leaves on failure.
long g_nextCursor = 1;

}  // namespace

ClDataMgr* ClDataMgr::Inst() {
  static ClDataMgr inst;
  return &inst;
}

ClSysUser* ClDataMgr::GetSysUserObject() {
  static ClSysUser user;
  return &user;
}

ClSetMgr* ClDataMgr::GetSetMgr() {
  static ClSetMgr setMgr;
  return &setMgr;
}

// Only the pair kind 5 with flag 1 yields the shared object; any other pair yields null.
ClSetData* ClDataMgr::GetSetObject(long kind, int flag) {
  static ClSetData setData;
  return kind == 5 && flag == 1 ? &setData : nullptr;
}

ClLinkMgr* ClLinkMgr::Inst() {
  static ClLinkMgr inst;
  return &inst;
}

ClOptLink* ClLinkMgr::GetOptLink() {
  static ClOptLink link;
  return &link;
}

// The session table's row names the current user; with no row the result is kHostErrNotLoggedIn.
// userId must hold kHostUserIdSize bytes and is emptied first, so it reads as empty on every
// failure.
long ClSysUser::GetCurUserID(char* userId) {
  if (!userId) return kHostErrBadArgument;
  userId[0] = 0;
  HsStatement stmt;
  long rc = HostDbPrepare("SELECT userId FROM session", &stmt);
  if (rc != 0) return rc;
  rc = HostStepRow(stmt, kHostErrNotLoggedIn, "nobody is logged in", "reading the current user");
  if (rc != 0) return rc;
  HostCopyText(userId, kHostUserIdSize, stmt, 0);
  return 0;
}

// Both outputs are zeroed before any check, so callers see 0 on every failure path. Either output
// pointer may be null.
long ClSysUser::GetSelectedNo(const char* userId, std::int32_t* selectedNo1,
                              std::int32_t* selectedDataNo) {
  if (selectedNo1) *selectedNo1 = 0;
  if (selectedDataNo) *selectedDataNo = 0;
  if (!userId) return kHostErrBadArgument;
  HsStatement stmt;
  long rc = HostDbPrepare(
      "SELECT selectedNo1, selectedDataNo FROM users WHERE userId = ?1", &stmt);
  if (rc != 0) return rc;
  // The bound length stops at kHostUserIdSize - 1 bytes even when no NUL occurs within them.
  // SQLITE_STATIC is enough because userId outlives this local statement.
  sqlite3_bind_blob(stmt, 1, userId, static_cast<int>(strnlen(userId, kHostUserIdSize - 1)),
                    SQLITE_STATIC);
  rc = HostStepRow(stmt, kHostErrNotFound, "no such user", "reading the user's selection");
  if (rc != 0) return rc;
  if (selectedNo1) *selectedNo1 = sqlite3_column_int(stmt, 0);
  if (selectedDataNo) *selectedDataNo = sqlite3_column_int(stmt, 1);
  return 0;
}

// The database is opened first so that a cursor is only handed out when it can be used. The
// statement stays empty until ReadyDat.
long ClSetData::GetDatCursor(long* cursor) {
  if (!cursor) return kHostErrBadArgument;
  *cursor = 0;
  long rc = HostDbOpen();
  if (rc != 0) return rc;
  *cursor = g_nextCursor++;
  Cursors().try_emplace(*cursor);
  return 0;
}

// The walk yields data sets in ascending dataNo. The flag is ignored.
long ClSetData::ReadyDat(long cursor, long /*flag*/) {
  auto it = Cursors().find(cursor);
  if (it == Cursors().end()) return HostFail(kHostErrBadArgument, "no such data-set cursor");
  std::string sql = std::string("SELECT ") + kDataSetColumns + " FROM datasets ORDER BY dataNo";
  return HostDbPrepare(sql.c_str(), &it->second);
}

// Returns 0 with a record, 1 once the rows are exhausted, and a failure code otherwise. A cursor
// not yet passed through ReadyDat fails because its statement is empty.
long ClSetData::WalkDat(StDATAINFO* out, long cursor) {
  if (out) std::memset(out, 0, sizeof *out);
  auto it = Cursors().find(cursor);
  if (it == Cursors().end() || !it->second.ok() || !out)
    return HostFail(kHostErrBadArgument, "data-set cursor not ready");
  int step = sqlite3_step(it->second);
  if (step == SQLITE_ROW) {
    ReadDataInfo(it->second, out);
    return 0;
  }
  if (step == SQLITE_DONE) return 1;
  return HostFailSqlite(step, "walking the data sets");
}

long ClSetData::ReleaseDatCursor(long cursor) {
  auto it = Cursors().find(cursor);
  if (it == Cursors().end()) return HostFail(kHostErrBadArgument, "no such data-set cursor");
  // Erasing the entry destroys its HsStatement, which per the map's comment finalizes the walk.
  Cursors().erase(it);
  return 0;
}

// Joins the logged-in user to the data set that user selected. With nobody logged in, a selection
// naming a removed data set, or a prepare failure, the result is all zeros. The record is one
// static buffer that each call overwrites.
StDATAINFO* ClSetData::GetSelectedInfo() {
  static StDATAINFO info;
  std::memset(&info, 0, sizeof info);
  HsStatement stmt;
  std::string sql = std::string("SELECT ") + kDataSetColumns +
                    " FROM session s JOIN users u ON u.userId = s.userId"
                    " JOIN datasets d ON d.dataNo = u.selectedDataNo";
  if (HostDbPrepare(sql.c_str(), &stmt) != 0) return &info;
  if (sqlite3_step(stmt) == SQLITE_ROW) ReadDataInfo(stmt, &info);
  return &info;
}
