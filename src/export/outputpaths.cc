#include "export/outputpaths.h"

#include <cstring>

#include "platform/mbcs.h"

const char kKindFileName[] = "syurui.SSC";
const char kTemporarySuffix[] = ".quilltmp";

std::size_t FolderPartLength(const char* path) {
  std::size_t n = std::strlen(path);
  std::size_t lastBackslash = 0, lastColon = 0;
  bool backslash = false, colon = false;
  for (std::size_t i = 0; i < n;) {
    std::size_t len = PlCharLen(path, i, n);
    if (len == 1 && path[i] == '\\') {
      backslash = true;
      lastBackslash = i;
    } else if (len == 1 && path[i] == ':') {
      colon = true;
      lastColon = i;
    }
    i += len;
  }
  if (backslash) return lastBackslash + 1;
  if (colon) return lastColon + 1;
  return 0;
}

std::string OutputPath(_OutFile which, const char* dataPath, const char* logFileName) {
  if (which == OutFile_Data) return dataPath;
  std::string path(dataPath, FolderPartLength(dataPath));
  path += which == OutFile_Ssc ? kKindFileName : logFileName;
  return path;
}
