// The host's error recorder: remembers the last code with where it was set.
#include "host/hostapi.h"

ClMsgMgr* ClMsgMgr::Inst() {
  static ClMsgMgr inst;
  return &inst;
}

long ClMsgMgr::SetLastError(long code, const char* sourceFile, unsigned long line) {
  code_ = code;
  source_ = sourceFile;
  line_ = line;
  return code;
}
