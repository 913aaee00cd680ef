#include "support/app_world.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/msgbox.h"
#include "platform/winworld.h"

void AppWorld::SetUp() {
  TempWorldTest::SetUp();
  if (HasFatalFailure()) return;
  // The editor records its arguments, waits a little so that a caller that
  // does not wait would be caught, and notes its end.
  const std::string record = world_->HomePath("editor.txt");
  ASSERT_TRUE(world_->WriteHomeFile("editor.sh", "#!/bin/sh\n"
                                                 "printf '%s|' \"$@\" >> '" + record + "'\n"
                                                 "echo >> '" + record + "'\n"
                                                 "sleep 0.3\n"
                                                 "echo end >> '" + record + "'\n"));
  const std::string editor = world_->HomePath("editor.sh");
  chmod(editor.c_str(), 0755);
  setenv("QUILL_LOGVIEW", editor.c_str(), 1);
  // drive C's viewer entry is laid out when the drive map loads: again, now
  // that it is to point at the fake editor.
  PlWorldReload();
  PlSetMessagePresenter(nullptr);
}

void AppWorld::TearDown() {
  PlSetMessagePresenter(nullptr);
  TempWorldTest::TearDown();
  unsetenv("QUILL_LOGVIEW");
}

void AppWorld::WriteWinFile(const char* winPath, const std::string& content) {
  PlFile f;
  ASSERT_TRUE(f.Open(winPath, PlOpen_Write | PlOpen_Truncate)) << winPath;
  f.SetBinary(true);
  f.Write(content.data(), content.size());
  ASSERT_TRUE(f.Close());
}

std::string AppWorld::ReadWinFile(const char* winPath) {
  std::string posix;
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
