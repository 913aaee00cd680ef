#include "dialog/lastdest.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/fileapi.h"

namespace {

void AppendInt(std::string* out, std::int32_t value) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof(buf), value);
  out->append(buf, r.ptr);
}

bool StartsWith(std::string_view line, std::string_view key) {
  return line.size() >= key.size() && line.compare(0, key.size(), key) == 0;
}

enum ReadResult { kRead_Ok, kRead_Missing, kRead_Failed };

// Reads the whole file as lines without their LF. A final line without LF is
// kept as a line.
ReadResult ReadLines(const char* filePath, std::vector<std::string>* lines) {
  PlFileStatus status;
  if (!PlGetFileStatus(filePath, &status) || !status.exists) return kRead_Missing;
  if (status.isFolder) return kRead_Failed;
  PlFile file;
  if (!file.Open(filePath, PlOpen_Read)) return kRead_Failed;
  file.SetBinary(true);
  // Room for the whole file as one line, so that no line is ever cut.
  std::vector<char> buf(static_cast<std::size_t>(status.size) + 2);
  for (;;) {
    std::size_t len = 0;
    const PlReadResult r = file.ReadLine(buf.data(), buf.size(), &len);
    if (r == PlRead_Error) return kRead_Failed;
    // A line longer than the file's size: the file grew while being read.
    if (len >= buf.size()) return kRead_Failed;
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
  if (ReadLines(filePath, &lines) != kRead_Ok) return 0;
  for (const std::string& line : lines) {
    if (StartsWith(line, key)) {
      path->assign(line, key.size(), std::string::npos);
      return 1;
    }
  }
  return 0;
}

int SaveDestinationLine(const char* filePath, const std::string& key, const char* path) {
  std::vector<std::string> lines;
  if (ReadLines(filePath, &lines) == kRead_Failed) return 0;

  std::string content;
  for (const std::string& line : lines) {
    if (StartsWith(line, key)) continue;
    content += line;
    content += '\n';
  }
  content += key;
  content += path;
  content += '\n';

  const std::string temp = std::string(filePath) + ".tmp";
  PlFile file;
  if (!file.Open(temp.c_str(), PlOpen_Write | PlOpen_Truncate)) return 0;
  file.SetBinary(true);
  const bool written = file.Write(content.data(), content.size());
  const bool closed = file.Close();
  if (!written || !closed || PlRename(temp.c_str(), filePath) != 0) {
    PlRemove(temp.c_str());
    return 0;
  }
  return PlSyncFolderOf(filePath) ? 1 : 0;
}
