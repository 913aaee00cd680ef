/*
 * Places the kind file and the log in the data file's folder, and compares Windows paths byte by
 * byte, folding only ASCII capitals; OutputPath prefixes the folder part found here to the
 * companion's name.
 */
#include "export/outputpaths.h"

#include <cstring>

#include "platform/mbcs.h"

const char kKindFileName[] = "syurui.SSC";

bool SameWinPath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // Adding 32 turns an ASCII capital into its small letter; bytes above 0x7F stay as they are.
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
    // The second byte of a double-byte character is compared as it is.
    if (PlCharLen(a.data(), i, a.size()) == 2) {
      ++i;
      if (a[i] != b[i]) return false;
    }
  }
  return true;
}

std::size_t FolderPartLength(const char* path) {
  std::size_t at = PlFindLastChar(path, '\\');
  // With no backslash, a drive colon ends the folder part: "C:out.csv" gives 2.
  if (at == std::string_view::npos) at = PlFindLastChar(path, ':');
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string OutputPath(_OutFile which, const char* dataPath, const char* logFileName) {
  // The data file keeps the path exactly as given.
  if (which == OutFile_Data) return dataPath;
  std::string path(dataPath, FolderPartLength(dataPath));
  path += which == OutFile_Ssc ? kKindFileName : logFileName;
  return path;
}
