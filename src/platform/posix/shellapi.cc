// The kernel's folder functions and the shell's path functions of the
// Windows API, over the drive map: a path that does not map behaves like a
// missing file or folder.
#include <errno.h>

#include <cstring>
#include <string>

#include "platform/mbcs.h"
#include "platform/sys.h"
#include "platform/wintypes.h"
#include "platform/winworld.h"

namespace {

// The result of a runtime-style call: 0, or -1 with errno.
int Result(int err) {
  if (err == 0) return 0;
  errno = err;
  return -1;
}

// Index just past the next backslash at or after i, never taking the second
// byte of a double-byte character; npos when there is none.
std::size_t NextBackslash(const char* s, std::size_t i, std::size_t n) {
  while (i < n) {
    if (s[i] == '\\') return i;
    i += PlCharLen(s, i, n);
  }
  return std::string::npos;
}

}  // namespace

BOOL CreateDirectoryA(const char* path, void* /*securityAttributes*/) {
  std::string p;
  if (!PlMapPath(path, &p)) return FALSE;
  return Result(plsys::Mkdir(p.c_str())) == 0;
}

BOOL RemoveDirectoryA(const char* path) {
  std::string p;
  if (!PlMapPath(path, &p)) return FALSE;
  return Result(plsys::Rmdir(p.c_str())) == 0;
}

BOOL PathFileExistsA(const char* path) {
  std::string p;
  plsys::Status st;
  return PlMapPath(path, &p) && plsys::Stat(p.c_str(), true, &st) == 0;
}

BOOL PathIsDirectoryA(const char* path) {
  std::string p;
  plsys::Status st;
  return PlMapPath(path, &p) && plsys::Stat(p.c_str(), true, &st) == 0 && st.isFolder;
}

const char* PathSkipRootA(const char* path) {
  if (path == nullptr) return nullptr;
  const std::size_t n = std::strlen(path);
  if (n >= 2 && path[0] == '\\' && path[1] == '\\') {
    // "\\server\share\": past the backslash that ends the share name.
    std::size_t i = NextBackslash(path, 2, n);
    if (i == std::string::npos) return nullptr;
    i = NextBackslash(path, i + 1, n);
    if (i == std::string::npos) return nullptr;
    return path + i + 1;
  }
  const unsigned char c = static_cast<unsigned char>(path[0]);
  if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':' && path[2] == '\\')
    return path + 3;
  return nullptr;
}

BOOL PathStripToRootA(char* path) {
  if (path == nullptr) return FALSE;
  const std::size_t n = std::strlen(path);
  if (n >= 2 && path[0] == '\\' && path[1] == '\\') {
    // "\\server\share" without the backslash that follows it.
    std::size_t i = NextBackslash(path, 2, n);
    if (i != std::string::npos) i = NextBackslash(path, i + 1, n);
    if (i != std::string::npos) path[i] = '\0';
    return TRUE;
  }
  const unsigned char c = static_cast<unsigned char>(path[0]);
  if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':') {
    if (path[2] == '\\') {
      path[3] = '\0';
    } else {
      path[2] = '\0';  // "C:x" keeps its drive, "C:"
    }
    return TRUE;
  }
  if (path[0] == '\\') {
    path[1] = '\0';
    return TRUE;
  }
  return FALSE;
}
