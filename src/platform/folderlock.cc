#include "platform/folderlock.h"

#include <errno.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/fileapi.h"
#include "platform/process.h"
#include "platform/sys.h"
#include "platform/winworld.h"

namespace {

constexpr char kTempPrefix[] = ".quill-";
constexpr char kTempSuffix[] = ".tmp";
constexpr std::size_t kRandomLetters = 12;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

long long NowMs() { return static_cast<long long>(plsys::MonotonicMs()); }

}  // namespace

int PlFolderLock::Lock(const char* winFolder, int waitMs) {
  Unlock();
  std::string posix;
  const char* folder = winFolder != nullptr && *winFolder != '\0' ? winFolder : ".";
  if (!PlMapPath(folder, &posix)) return errno;
  int fd;
  int err = plsys::OpenFolder(posix.c_str(), &fd);
  if (err != 0) return err;
  const long long deadline = NowMs() + (waitMs > 0 ? waitMs : 0);
  // While it waits, the program's windows stay painted and act on nothing
  // the user does to them; what was clicked or typed meanwhile is dropped
  // once the wait is over, as while the log viewer runs.
  PlMessagePump* const pump = PlGetMessagePump();
  bool waited = false;
  for (;;) {
    err = plsys::TryLock(fd);
    if (err != EWOULDBLOCK || NowMs() >= deadline) break;
    if (pump != nullptr) pump->DispatchPaint();
    waited = true;
    plsys::SleepMs(20);
  }
  if (waited && pump != nullptr) pump->DiscardPending();
  if (err != 0) {
    plsys::CloseFolder(fd);
    return err;
  }
  fd_ = fd;
  return 0;
}

void PlFolderLock::Unlock() {
  if (fd_ < 0) return;
  // Closing the only descriptor of the open folder releases its lock, and
  // nothing was written through it: there is no failure to hear of.
  plsys::CloseFolder(fd_);
  fd_ = -1;
}

int PlFolderLockWaitMs() {
  if (const char* v = plsys::Env("QUILL_LOCK_WAIT_MS"); v != nullptr && *v != '\0') {
    char* end;
    const long ms = strtol(v, &end, 10);
    if (*end == '\0' && ms >= 0 && ms <= 3600L * 1000) return static_cast<int>(ms);
  }
  return 30 * 1000;
}

bool PlNewTemporaryName(const std::string& winFolder, std::string* path) {
  std::string letters;
  if (!PlRandomName(kRandomLetters, &letters)) return false;
  *path = winFolder + kTempPrefix + letters + kTempSuffix;
  return true;
}

bool PlIsTemporaryName(std::string_view name) {
  const std::size_t pre = sizeof kTempPrefix - 1, suf = sizeof kTempSuffix - 1;
  if (name.size() != pre + kRandomLetters + suf) return false;
  for (std::size_t i = 0; i < pre; ++i)
    if (LowerAscii(name[i]) != kTempPrefix[i]) return false;
  for (std::size_t i = 0; i < suf; ++i)
    if (LowerAscii(name[pre + kRandomLetters + i]) != kTempSuffix[i]) return false;
  for (std::size_t i = pre; i < pre + kRandomLetters; ++i) {
    const char c = LowerAscii(name[i]);
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

bool PlIsExactTemporaryName(std::string_view name) {
  if (!PlIsTemporaryName(name)) return false;
  for (char c : name) {
    if (LowerAscii(c) != c) return false;
  }
  return true;
}

const char kPlCommitJournalName[] = ".quill-journal";

int PlRemoveTemporaries(const std::string& winFolder) {
  std::vector<std::string> names;
  std::string listed = winFolder;
  if (listed.empty() || listed.back() == ':') listed += '.';
  if (!PlListFolder(listed.c_str(), &names)) return 0;
  for (const std::string& name : names) {
    if (name == kPlCommitJournalName) return 0;
  }
  int removed = 0;
  for (const std::string& name : names) {
    // A name that only looks alike in another case is somebody's own file.
    if (PlIsExactTemporaryName(name) && PlRemove((winFolder + name).c_str()) == 0) ++removed;
  }
  return removed;
}
