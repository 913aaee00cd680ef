#include "dialog/pathfuncs.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/fileapi.h"
#include "platform/mbcs.h"
#include "platform/winworld.h"
#include "platform/wintypes.h"

namespace {

// Offset of the first single-byte character `c` at or after `from`, or npos.
std::size_t FindChar(const char* s, std::size_t n, char c, std::size_t from) {
  for (std::size_t i = 0; i < n; i += PlCharLen(s, i, n)) {
    if (i >= from && s[i] == c) return i;
  }
  return std::string_view::npos;
}

// True when two backslashes follow each other, the first at or after `from`.
bool HasBackslashPair(const char* s, std::size_t n, std::size_t from) {
  for (std::size_t i = 0; i < n; i += PlCharLen(s, i, n)) {
    if (i >= from && s[i] == '\\' && i + 1 < n && s[i + 1] == '\\') return true;
  }
  return false;
}

// Copies `text` into a path buffer; false when it does not fit.
bool CopyPath(const char* text, char (&buf)[kPathBufSize]) {
  const std::size_t n = std::strlen(text);
  if (n >= kPathBufSize) return false;
  std::memcpy(buf, text, n + 1);
  return true;
}

// The root of a normalised folder path with a trailing backslash ("C:\",
// "\\server\share\"); false when the path has none.
bool RootOf(const char* path, char (&root)[kPathBufSize]) {
  if (!CopyPath(path, root)) return false;
  if (!PathStripToRootA(root)) return false;
  return EnsureTrailingBackslash(root, kPathBufSize) == 1;
}

// Copies `path`, keeps its folder part and ends it with a backslash.
bool NormaliseFolder(const char* path, char (&buf)[kPathBufSize]) {
  if (!CopyPath(path, buf)) return false;
  if (!GetFolderPart(buf)) return false;
  return EnsureTrailingBackslash(buf, kPathBufSize) == 1;
}

// root, then `n` bytes of `rest`, then a backslash when missing.
bool BuildLevel(const char* root, const char* rest, std::size_t n, char (&level)[kPathBufSize]) {
  const std::size_t rootLen = std::strlen(root);
  if (rootLen + n >= kPathBufSize) return false;
  std::memcpy(level, root, rootLen);
  std::memcpy(level + rootLen, rest, n);
  level[rootLen + n] = '\0';
  return EnsureTrailingBackslash(level, kPathBufSize) == 1;
}

}  // namespace

std::size_t PathExcess(std::string_view path) {
  return path.size() > kPathBufSize - 1 ? path.size() - (kPathBufSize - 1) : 0;
}

std::string ReservedDeviceName(std::string_view path) { return PlReservedDeviceName(path); }

int IsDbcsByteAt(const char* text, std::size_t index) {
  if (text == nullptr) return 0;
  const std::size_t n = std::strlen(text);
  for (std::size_t i = 0; i < n;) {
    const std::size_t len = PlCharLen(text, i, n);
    if (index < i + len) return len == 2 ? 1 : 0;
    i += len;
  }
  return 0;
}

int EnsureTrailingBackslash(char* text, std::size_t capacity) {
  if (text == nullptr || text[0] == '\0') return 0;
  const std::size_t n = std::strlen(text);
  const bool endsWithDbcs = IsDbcsByteAt(text, n - 1) == 1;
  if (!endsWithDbcs && text[n - 1] == '\\') return 1;
  // The backslash and the NUL must both fit.
  if (n + 2 > capacity) return 0;
  text[n] = '\\';
  text[n + 1] = '\0';
  return 1;
}

int GetFolderPart(char* text) {
  if (text == nullptr || text[0] == '\0') return 0;
  const std::size_t n = std::strlen(text);
  std::string drive;
  std::string dir;
  PlSplitPath(text, &drive, &dir, nullptr, nullptr);
  const std::string folder = drive + dir;
  // The folder part is never longer than the text it came from.
  const std::size_t len = folder.size() < n ? folder.size() : n;
  std::memcpy(text, folder.data(), len);
  text[len] = '\0';
  if (len == 0) return 0;
  if (len < n) EnsureTrailingBackslash(text, n + 1);
  return 1;
}

int IsExistingFolder(const char* text) {
  if (text == nullptr) return 0;
  std::vector<char> copy(text, text + std::strlen(text) + 1);
  GetFolderPart(copy.data());
  return PathIsDirectoryA(copy.data()) ? 1 : 0;
}

int CreateFolderChain(const char* folder) {
  if (folder == nullptr || folder[0] == '\0') return 0;
  char path[kPathBufSize];
  if (!NormaliseFolder(folder, path)) return 0;
  const char* rest = PathSkipRootA(path);
  if (rest == nullptr) return 0;
  const std::size_t pathLen = std::strlen(path);
  if (pathLen < 1 || pathLen > MAX_PATH) return 0;

  char root[kPathBufSize];
  if (!RootOf(path, root)) return 0;

  // The levels this call made, in order. A level found existing is not
  // necessarily one that existed before: with "." or ".." or a doubled
  // backslash in the path it can be one made a moment ago (C:\new\..\ is
  // C:\), so the rollback removes exactly the levels made here, deepest
  // first, rather than everything below the last level found.
  std::vector<std::string> made;
  const std::size_t restLen = std::strlen(rest);
  char level[kPathBufSize];
  for (std::size_t i = 0; i < restLen; i += PlCharLen(rest, i, restLen)) {
    if (rest[i] != '\\') continue;
    if (!BuildLevel(root, rest, i, level)) return 0;
    if (IsExistingFolder(level)) continue;
    if (!CreateDirectoryA(level, nullptr)) {
      for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveDirectoryA(it->c_str());
      return 0;
    }
    made.emplace_back(level);
  }
  return 1;
}

int RemoveCreatedFolders(const char* failedPath, const char* deepestExisting) {
  if (failedPath == nullptr || deepestExisting == nullptr) return 0;
  char failed[kPathBufSize];
  char deepest[kPathBufSize];
  if (!NormaliseFolder(failedPath, failed) || !NormaliseFolder(deepestExisting, deepest)) return 0;
  const char* failedRest = PathSkipRootA(failed);
  const char* deepestRest = PathSkipRootA(deepest);
  if (failedRest == nullptr || deepestRest == nullptr) return 0;

  char root[kPathBufSize];
  char deepestRoot[kPathBufSize];
  if (!RootOf(failed, root) || !RootOf(deepest, deepestRoot)) return 0;
  const std::size_t rootLen = std::strlen(root);
  if (std::strlen(deepestRoot) != rootLen || !PlEqualNoCase({root, rootLen}, {deepestRoot, rootLen})) return 0;

  const std::size_t failedLen = std::strlen(failedRest);
  const std::size_t keepLen = std::strlen(deepestRest);
  if (keepLen > failedLen || !PlEqualNoCase({failedRest, keepLen}, {deepestRest, keepLen})) return 0;

  // Backslashes of the failed path's levels, found front to back so that a
  // 0x5C second byte is never taken for one, then visited deepest first.
  std::vector<std::size_t> slashes;
  for (std::size_t i = 0; i < failedLen; i += PlCharLen(failedRest, i, failedLen)) {
    if (failedRest[i] == '\\') slashes.push_back(i);
  }
  char level[kPathBufSize];
  for (auto it = slashes.rbegin(); it != slashes.rend(); ++it) {
    const std::size_t p = *it;
    if (p == 0) break;
    // The deepest folder that existed before, with its backslash: it and
    // everything above it stay.
    if (p + 1 == keepLen && PlEqualNoCase({failedRest, keepLen}, {deepestRest, keepLen})) break;
    if (!BuildLevel(root, failedRest, p + 1, level)) return 0;
    if (PathIsDirectoryA(level) && !RemoveDirectoryA(level)) return 0;
  }
  return 1;
}

int CheckInvalidChars(const char* path) {
  if (path == nullptr) return 0;
  const std::size_t n = std::strlen(path);
  const char* rest;
  std::size_t restLen;
  if (n >= 2 && path[0] == '\\' && path[1] == '\\') {
    if (HasBackslashPair(path, n, 3)) return 0;
    rest = path + 2;
    restLen = n - 2;
  } else {
    if (HasBackslashPair(path, n, 1)) return 0;
    const std::size_t colon = FindChar(path, n, ':', 0);
    rest = colon == std::string_view::npos ? path : path + colon + 1;
    restLen = colon == std::string_view::npos ? n : n - colon - 1;
  }
  if (restLen == 0) return 1;
  static const char kInvalid[] = "/:,;*?\"><|";
  for (std::size_t i = PlCharLen(rest, 0, restLen); i < restLen; i += PlCharLen(rest, i, restLen)) {
    if (PlCharLen(rest, i, restLen) == 1 && std::strchr(kInvalid, rest[i]) != nullptr) return 0;
  }
  return 1;
}

int CheckDrive(const char* path) {
  if (path == nullptr) return 0;
  const std::size_t n = std::strlen(path);
  if (n >= 2 && path[0] == '\\' && path[1] == '\\') {
    const std::size_t serverEnd = FindChar(path, n, '\\', 3);
    if (serverEnd == std::string_view::npos) return 0;
    const std::size_t shareEnd = FindChar(path, n, '\\', serverEnd + 1);
    if (shareEnd == std::string_view::npos) return 0;
    const std::string share(path, shareEnd);
    return PlAccess(share.c_str(), 6) == 0 ? 1 : 0;
  }
  if (HasBackslashPair(path, n, 1)) return 0;
  return CheckDriveLetter(static_cast<unsigned char>(path[0]), 6);
}

int CheckDriveLetter(int letter, int accessMode) {
  char upper;
  if (letter >= 'A' && letter <= 'Z') {
    upper = static_cast<char>(letter);
  } else if (letter >= 'a' && letter <= 'z') {
    upper = static_cast<char>(letter - 'a' + 'A');
  } else {
    return 0;
  }
  const char root[4] = {upper, ':', '\\', '\0'};
  switch (GetDriveTypeA(root)) {
    case DRIVE_UNKNOWN:
      return 0;
    case DRIVE_NO_ROOT_DIR:
      return 1;
    case DRIVE_REMOVABLE:
    case DRIVE_FIXED:
    case DRIVE_REMOTE:
      return PlAccess(root, accessMode) == 0 ? 1 : 0;
    case DRIVE_CDROM:
    case DRIVE_RAMDISK:
      return 0;
    default:
      return 1;
  }
}

namespace {

// The part of `path` up to and including its last `mark` ("" without one),
// and the part after it (the whole path without one).
std::string UpToLast(std::string_view path, char mark) {
  const std::size_t at = PlFindLastChar(path, mark);
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}
std::string AfterLast(std::string_view path, char mark) {
  const std::size_t at = PlFindLastChar(path, mark);
  return at == std::string_view::npos ? std::string(path) : std::string(path.substr(at + 1));
}

}  // namespace

std::string PathUpToLastBackslash(std::string_view path) { return UpToLast(path, '\\'); }
std::string PathAfterLastBackslash(std::string_view path) { return AfterLast(path, '\\'); }
std::string PathUpToLastColon(std::string_view path) { return UpToLast(path, ':'); }
std::string PathAfterLastColon(std::string_view path) { return AfterLast(path, ':'); }

std::string CsvPatternIn(const char* folder) {
  std::string pattern = folder != nullptr ? folder : "";
  if (!pattern.empty()) {
    // A double-byte last character is never a separator, whatever its
    // second byte.
    if (IsDbcsByteAt(folder, pattern.size() - 1)) {
      pattern += '\\';
    } else if (pattern.back() != '\\' && pattern.size() < MAX_PATH) {
      pattern += '\\';
    }
  }
  return pattern + "*.csv";
}
