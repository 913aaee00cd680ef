#include "dialog/lastdest.h"

#include <errno.h>

#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/folderlock.h"
#include "platform/mbcs.h"

namespace {

void AppendInt(std::string* out, std::int32_t value) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof(buf), value);
  out->append(buf, r.ptr);
}

// Bytes of the folder part of a Windows path: up to its last backslash, or
// its drive colon ("C:x").
std::size_t FolderPartOf(const char* path) {
  const std::size_t n = std::strlen(path);
  std::size_t folder = 0;
  for (std::size_t i = 0; i < n; i += PlCharLen(path, i, n)) {
    if (path[i] == '\\' || (path[i] == ':' && i == 1)) folder = i + 1;
  }
  return folder;
}

bool StartsWith(std::string_view line, std::string_view key) {
  return line.size() >= key.size() && line.compare(0, key.size(), key) == 0;
}

enum ReadResult { kRead_Ok, kRead_Missing, kRead_Failed };

// The file holds a line per user and selection: far below this size. A file
// beyond it is not ours to read whole (or is something else at the name).
constexpr std::uint64_t kMaxFileBytes = 4 * 1024 * 1024;

// Reads the whole file as lines without their LF. A final line without LF is
// kept as a line. Only a regular file of a bounded size is read, so a pipe,
// a device or a link to one never holds the dialog.
ReadResult ReadLines(const char* filePath, std::vector<std::string>* lines, int* mode) {
  PlFileStatus status;
  const int err = PlQueryFile(filePath, &status);
  *mode = -1;
  if (err == ENOENT) return kRead_Missing;
  if (err != 0 || !status.isFile || status.size > kMaxFileBytes) return kRead_Failed;
  *mode = static_cast<int>(status.mode);
  PlFile file;
  if (!file.Open(filePath, PlOpen_Read)) return kRead_Failed;
  file.SetBinary(true);
  // Room for the whole file as one line, so that no line is ever cut.
  std::vector<char> buf(static_cast<std::size_t>(status.size) + 2);
  std::uint64_t total = 0;
  for (;;) {
    std::size_t len = 0;
    const PlReadResult r = file.ReadLine(buf.data(), buf.size(), &len);
    if (r == PlRead_Error) return kRead_Failed;
    // More than the file's size: the file grew while being read.
    total += len + 1;
    if (len >= buf.size() || total > status.size + 1) return kRead_Failed;
    if (r == PlRead_End) {
      if (len > 0) lines->emplace_back(buf.data(), len);
      break;
    }
    lines->emplace_back(buf.data(), len);
  }
  return kRead_Ok;
}

}  // namespace

std::string MakeDestinationKey(std::string_view userId, std::int32_t selectedNo1,
                               std::int32_t selectedDataNo) {
  std::string key(userId);
  key += '/';
  AppendInt(&key, selectedNo1);
  key += '/';
  AppendInt(&key, selectedDataNo);
  key += ':';
  return key;
}

int LoadDestinationLine(const char* filePath, const std::string& key, std::string* path) {
  std::vector<std::string> lines;
  int mode;
  if (ReadLines(filePath, &lines, &mode) != kRead_Ok) return 0;
  for (const std::string& line : lines) {
    if (StartsWith(line, key)) {
      path->assign(line, key.size(), std::string::npos);
      return 1;
    }
  }
  return 0;
}

int SaveDestinationLine(const char* filePath, const std::string& key, const char* path) {
  // Saves of other programs and users into this folder wait for each other,
  // so that none of them loses the line another one has just written.
  const std::string folder(filePath, FolderPartOf(filePath));
  PlFolderLock lock;
  if (lock.Lock(folder.c_str(), PlFolderLockWaitMs()) != 0) return 0;
  PlRemoveTemporaries(folder);

  std::vector<std::string> lines;
  int mode;
  if (ReadLines(filePath, &lines, &mode) == kRead_Failed) return 0;
  std::string content;
  for (const std::string& line : lines) {
    if (StartsWith(line, key)) continue;
    content += line;
    content += '\n';
  }
  content += key;
  content += path;
  content += '\n';

  // A temporary of its own, created exclusively (never through a link or a
  // name somebody placed), with the earlier file's permissions.
  PlFile file;
  std::string temp;
  bool opened = false;
  for (int tries = 0; tries < 16 && !opened; ++tries) {
    if (!PlNewTemporaryName(folder, &temp)) return 0;
    opened = file.Open(temp.c_str(), PlOpen_Write | PlOpen_Exclusive, mode);
    if (!opened && file.error() != EEXIST) return 0;
  }
  if (!opened) return 0;
  file.SetBinary(true);
  const bool written = file.Write(content.data(), content.size());
  const bool closed = file.Close();
  if (!written || !closed || PlRename(temp.c_str(), filePath) != 0) {
    PlRemove(temp.c_str());
    return 0;
  }
  return PlSyncFolderOf(filePath) ? 1 : 0;
}
