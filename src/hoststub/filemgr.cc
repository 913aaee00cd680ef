// The host's application folders, from the folders table with defaults.
#include <sqlite3.h>

#include <cstring>

#include "host/hostapi.h"
#include "hoststub/hostdb.h"
#include "platform/winworld.h"

std::string HostDefaultFolder(const std::string& home, _FolderType type) {
  return PlHostFolderRoot(home) + (type == FolderType_Data ? "\\Data\\" : "\\Settings\\");
}

ClFileMgr* ClFileMgr::Inst() {
  static ClFileMgr inst;
  return &inst;
}

const char* ClFileMgr::GetAppFolderPath(_FolderType type) {
  // One buffer per folder type, so the two texts can be held at once.
  static char folders[2][kHostTextSize];
  if (type != FolderType_Data && type != FolderType_Settings) return "";
  char* out = folders[type];
  // A home too long for the buffer has no default folder: never a cut one.
  const std::string folder = HostDefaultFolder(PlQuillHome(), type);
  out[0] = 0;
  if (folder.size() < kHostTextSize) std::memcpy(out, folder.c_str(), folder.size() + 1);
  HsStatement stmt;
  if (HostDbPrepare("SELECT path FROM folders WHERE type = ?1", &stmt) != 0) {
    out[0] = 0;
    return out;
  }
  sqlite3_bind_int(stmt, 1, type);
  int step = sqlite3_step(stmt);
  if (step == SQLITE_ROW)
    HostCopyText(out, kHostTextSize, stmt, 0);
  else if (step != SQLITE_DONE)
    out[0] = 0;
  return out;
}

long ClFileMgr::Release() { return 0; }
