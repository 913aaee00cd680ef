#include "dialog_world.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "hoststub/admin.h"
#include "platform/fault.h"
#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/winworld.h"

void DialogWorld::SetUp() {
  char pattern[] = "/tmp/quill-dialog-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  home_ = pattern;
  std::filesystem::create_directories(home_ + "/c");
  std::filesystem::create_directories(home_ + "/d");
  std::filesystem::create_directories(home_ + "/e");
  std::filesystem::create_directories(home_ + "/r");
  std::filesystem::create_directories(home_ + "/share");
  std::ofstream ini(home_ + "/drives.ini", std::ios::binary);
  ini << "[Drives]\n"
      << "C=fixed," << home_ << "/c\n"
      << "D=cdrom," << home_ << "/d\n"
      << "E=removable," << home_ << "/e\n"
      << "M=removable," << home_ << "/no-medium\n"
      << "N=noroot\n"
      << "R=ramdisk," << home_ << "/r\n"
      << "[Shares]\n"
      << "\\\\srv\\share=" << home_ << "/share\n"
      << "\\\\srv\\gone=" << home_ << "/missing\n";
  ini.close();
  setenv("QUILL_HOME", home_.c_str(), 1);
  PlWorldReload();
  HostReset();
  ClHostAdmin admin(home_);
  const StHostStatus s = admin.Init(false);
  ASSERT_TRUE(s.ok()) << s.message();
  PlFaultReset();
}

void DialogWorld::TearDown() {
  PlFaultReset();
  HostReset();
  std::filesystem::remove_all(home_);
}

void DialogWorld::WriteWinFile(const char* winPath, const std::string& content) {
  PlFile f;
  ASSERT_TRUE(f.Open(winPath, PlOpen_Write | PlOpen_Truncate)) << winPath;
  f.SetBinary(true);
  ASSERT_TRUE(f.Write(content.data(), content.size()));
  ASSERT_TRUE(f.Close());
}

std::string DialogWorld::ReadWinFile(const char* winPath) {
  std::string posix;
  if (!PlMapPath(winPath, &posix)) return "<unmapped>";
  std::ifstream in(posix, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool DialogWorld::IsFolder(const char* winPath) { return PathIsDirectoryA(winPath) != 0; }

bool DialogWorld::Exists(const char* winPath) { return PathFileExistsA(winPath) != 0; }

void DialogWorld::MakeFolder(const char* winPath) {
  ASSERT_TRUE(CreateDirectoryA(winPath, nullptr)) << winPath;
}
