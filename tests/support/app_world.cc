/*
 * Whole-file helpers of AppWorld that take Windows paths. Writes go through the platform file
 * layer. Reads map the path to POSIX and use stdio, and return the marker strings "<unmapped>" or
 * "<missing>" instead of failing the test.
 */
#include "support/app_world.h"

#include <cstdio>

#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/winworld.h"

void AppWorld::WriteWinFile(const char* winPath, const std::string& content) {
  PlFile f;
  ASSERT_TRUE(f.Open(winPath, PlOpen_Write | PlOpen_Truncate)) << winPath;
  f.SetBinary(true);
  f.Write(content.data(), content.size());
  ASSERT_TRUE(f.Close());
}

std::string AppWorld::ReadWinFile(const char* winPath) {
  std::string posix;
  // A file whose content is exactly one of these markers reads the same as the case the marker
  // stands for.
  if (!PlMapPath(winPath, &posix)) return "<unmapped>";
  FILE* f = std::fopen(posix.c_str(), "rb");
  if (f == nullptr) return "<missing>";
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

bool AppWorld::Exists(const char* winPath) { return PathFileExistsA(winPath) != 0; }

void AppWorld::MakeFolder(const char* winPath) { ASSERT_TRUE(CreateDirectoryA(winPath, nullptr)); }
