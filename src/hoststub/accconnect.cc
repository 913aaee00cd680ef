// The link to the host: log-in checks against the host database, the host's
// message display, and the call trace tests read.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/hostapi.h"
#include "hoststub/hostdb.h"
#include "platform/msgbox.h"

namespace {

// The stand-in host's display name, "Quill ホスト" in CP932.
constexpr char kHostDisplayName[] = "Quill \x83\x7a\x83\x58\x83\x67";
constexpr char kPackageNameToken[] = "ES_APRPACKAGENAME";

// Copies the text one byte at a time and puts the host's display name wherever the package-name
// token starts. A null text gives "". For example, "Run ES_APRPACKAGENAME now" becomes "Run "
// followed by the display name and " now".
std::string ReplacePackageName(const char* text) {
  std::string out;
  if (!text) return out;
  const std::size_t tokenLen = sizeof(kPackageNameToken) - 1;
  for (const char* p = text; *p;) {
    if (std::strncmp(p, kPackageNameToken, tokenLen) == 0) {
      out += kHostDisplayName;
      p += tokenLen;
    } else {
      out += *p++;
    }
  }
  return out;
}

// 0 when a user is logged in (and known to the host); else the code with an
// explanation.
long CheckLoggedIn() {
  HsStatement stmt;
  long rc = HostDbPrepare(
      "SELECT u.userId FROM session s JOIN users u ON u.userId = s.userId", &stmt);
  if (rc != 0) return rc;
  // Only the first row is read. Because of the join, a session whose user has no row in users
  // counts as nobody logged in. A step result other than a row or the end is reported with
  // SQLite's own code.
  int step = sqlite3_step(stmt);
  if (step == SQLITE_ROW) return 0;
  if (step != SQLITE_DONE) return HostFailSqlite(step, "reading who is logged in");
  return HostFail(kHostErrNotLoggedIn,
                  "nobody is logged in to the host (log a user in with: "
                  "quill-host login USER --select DATANO)");
}

}  // namespace

ClAccConnect* ClAccConnect::Inst() {
  static ClAccConnect inst;
  return &inst;
}

long ClAccConnect::SetAppType(_AppType appType) {
  HostTraceCall("SetAppType");
  appType_ = appType;
  return 0;
}

long ClAccConnect::SetUseDataType(long dataType) {
  HostTraceCall("SetUseDataType");
  useDataType_ = dataType;
  return 0;
}

long ClAccConnect::Initiate() {
  HostTraceCall("Initiate");
  // The login check runs only when the database opened. The outcome of each call is saved in
  // initiateFailed_, so a later success clears an earlier failure and InitiateFailure then returns
  // "".
  long rc = HostDbOpen();
  if (rc == 0) rc = CheckLoggedIn();
  initiateFailed_ = rc != 0;
  if (rc != 0) std::fprintf(stderr, "quill-host: %s\n", HostLastError());
  return rc;
}

const char* ClAccConnect::InitiateFailure() const { return initiateFailed_ ? HostLastError() : ""; }

long ClAccConnect::ExpSysLink() {
  HostTraceCall("ExpSysLink");
  return HostDbOpen();
}

int ClAccConnect::DispMsg(HWND owner, const char* text, const char* caption, UINT style) {
  HostTraceCall("DispMsg");
  std::string t = ReplacePackageName(text);
  std::string c = ReplacePackageName(caption);
  // A null caption stays null and is not passed on as an empty text.
  return PlMessageBox(owner, t.c_str(), caption ? c.c_str() : nullptr, style);
}

long ClAccConnect::LogOut() {
  HostTraceCall("LogOut");
  return 0;
}

long ClAccConnect::Terminate() {
  HostTraceCall("Terminate");
  return 0;
}

long ClAccConnect::Release() {
  HostTraceCall("Release");
  return 0;
}

const char* ClAccConnect::CallTrace() const { return HostTrace(); }
void ClAccConnect::ResetCallTrace() { HostTraceReset(); }

void HostResetSingletons() {
  *ClAccConnect::Inst() = ClAccConnect();
  *ClMsgMgr::Inst() = ClMsgMgr();
}
