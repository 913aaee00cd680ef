#include "export/outputpaths.h"

#include <cstring>

#include "platform/mbcs.h"

const char kKindFileName[] = "syurui.SSC";

std::size_t FolderPartLength(const char* path) {
  std::size_t at = PlFindLastChar(path, '\\');
  if (at == std::string_view::npos) at = PlFindLastChar(path, ':');
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string OutputPath(_OutFile which, const char* dataPath, const char* logFileName) {
  if (which == OutFile_Data) return dataPath;
  std::string path(dataPath, FolderPartLength(dataPath));
  path += which == OutFile_Ssc ? kKindFileName : logFileName;
  return path;
}
