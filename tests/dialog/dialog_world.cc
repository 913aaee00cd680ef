/*
 * Sets up the world that the dialog tests share, then gives them access to files by Windows path.
 * SetUp makes the home folders, maps drive letters and shares onto them, and starts the host. The
 * read and write helpers go through the platform's path mapping rather than straight POSIX paths.
 */
#include "dialog_world.h"

#include <fstream>

#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/winworld.h"

void DialogWorld::SetUp() {
  TempWorldTest::SetUp();
  // A fatal assertion in the base SetUp only returns from that call, so this check stops the rest
  // from running on a broken world.
  if (HasFatalFailure()) return;
  for (const char* folder : {"c", "d", "e", "r", "share"})
    ASSERT_TRUE(world_->MakeHomeFolder(folder));
  // M and the gone share point at folders that are never made, and N has no root, so each drive
  // case has a missing-volume counterpart.
  world_->SetDrives(
      "[Drives]\n"
      "C=fixed,@/c\n"
      "D=cdrom,@/d\n"
      "E=removable,@/e\n"
      "M=removable,@/no-medium\n"
      "N=noroot\n"
      "R=ramdisk,@/r\n"
      "[Shares]\n"
      "\\\\srv\\share=@/share\n"
      "\\\\srv\\gone=@/missing\n");
  // InitHost returns an empty string on success; any other text is the reason, which the assertion
  // prints.
  const std::string why = world_->InitHost(false);
  ASSERT_EQ(why, "");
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
  // The sentinel texts "<unmapped>" and "<missing>" let a test compare a failure as a plain string
  // instead of aborting.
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
