/*
 * Implements ClTextFile over its PlFile member. Open turns TFOpenMode bits into platform open
 * flags; Close and Flush check the stream's fail and bad state after the call; Attach passes the
 * stream to an accessor. Each path ends in Fail or Succeed, which record the outcome with the
 * message manager and return the code it hands back.
 */
#include "textio/textfile.h"

#include "host/hostapi.h"
#include "textio/textaccessor.h"

namespace {

const char kSourceName[] = "TextFile";

constexpr long kErrFile = -1000;
constexpr long kErrNoAccessor = -1003;

// Records `code` under the source name with the caller's __LINE__, so the message shows which
// check failed.
long Fail(long code, unsigned long line) {
  return ClMsgMgr::Inst()->SetLastError(code, kSourceName, line);
}

long Succeed() { return ClMsgMgr::Inst()->SetLastError(0, nullptr, 0); }

}  // namespace

ClTextFile::ClTextFile() = default;

ClTextFile::~ClTextFile() {
  if (fileStream.IsOpen()) fileStream.Close();
}

long ClTextFile::Open(const char* path, int mode, int permissions) {
  // One file per object: a second Open would lose the first file's
  // buffered bytes.
  if (fileStream.IsOpen() || path == nullptr) return Fail(kErrFile, __LINE__);
  int flags;
  // Write decides the flags even when Read is set too. Mode 2 gives Write|Exclusive, so an
  // existing file fails. Mode 6 gives Write|Append, and mode 14 gives Write|Append|Truncate.
  if (mode & TFOpen_Write) {
    flags = PlOpen_Write;
    if (mode & TFOpen_Append) flags |= PlOpen_Append;
    if (mode & TFOpen_Overwrite) {
      flags |= PlOpen_Truncate;
    } else if (!(mode & TFOpen_Append)) {
      flags |= PlOpen_Exclusive;
    }
  } else if (mode & TFOpen_Read) {
    flags = PlOpen_Read;
  } else {
    // Neither reading nor writing: nothing to open.
    return Fail(kErrFile, __LINE__);
  }
  fileStream.clear();
  if (!fileStream.Open(path, flags, permissions) || fileStream.fail() || fileStream.bad()) {
    return Fail(kErrFile, __LINE__);
  }
  return Succeed();
}

long ClTextFile::Close() {
  if (fileStream.IsOpen()) {
    const bool closed = fileStream.Close();
    if (!closed || fileStream.fail() || fileStream.bad()) return Fail(kErrFile, __LINE__);
  }
  return Succeed();
}

long ClTextFile::Flush() {
  if (!fileStream.IsOpen() || !fileStream.Flush() || fileStream.fail() || fileStream.bad())
    return Fail(kErrFile, __LINE__);
  return Succeed();
}

long ClTextFile::Attach(ClTextAccessor* accessor) {
  if (accessor == nullptr) return Fail(kErrNoAccessor, __LINE__);
  // The accessor's own result is returned without being recorded here; only a null accessor goes
  // through Fail.
  return accessor->Attach(&fileStream);
}
