// Files and folders by Windows path: folders with double-byte names, root
// handling, the path split, access tests, status, rename and removal.
#include "platform/fileapi.h"

#include <errno.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fault.h"
#include "temp_home.h"

namespace {

// Each case gives the four parts as the runtime's splitter returns them: the folder keeps its
// trailing separator and the extension keeps its dot. Only the last dot of the name starts the
// extension, so "C:file.tar.gz" gives "file.tar" and ".gz", and ".profile" is all extension. A dot
// inside a folder ("a.b") is not an extension. "/" separates like "\\", and the second byte of 表
// (0x5C) is not taken as a separator.
TEST(PlSplitPathTest, AsTheRuntimeSplits) {
  const struct {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
  } cases[] = {
      {.path = "C:\\dir\\sub\\file.csv", .drive = "C:",
       .dir = "\\dir\\sub\\", .fname = "file", .ext = ".csv"},
      {.path = "C:\\dir\\", .drive = "C:", .dir = "\\dir\\", .fname = "", .ext = ""},
      {.path = "file", .drive = "", .dir = "", .fname = "file", .ext = ""},
      {.path = "C:file.tar.gz", .drive = "C:", .dir = "", .fname = "file.tar", .ext = ".gz"},
      {.path = "\\\\srv\\sh\\a.b\\c", .drive = "", .dir = "\\\\srv\\sh\\a.b\\", .fname = "c", .ext = ""},
      {.path = "dir/x.txt", .drive = "", .dir = "dir/", .fname = "x", .ext = ".txt"},
      {.path = "C:\\表", .drive = "C:", .dir = "\\", .fname = "表", .ext = ""},
      {.path = "C:\\表\\資料.csv", .drive = "C:", .dir = "\\表\\", .fname = "資料", .ext = ".csv"},
      {.path = ".profile", .drive = "", .dir = "", .fname = "", .ext = ".profile"},
  };
  for (const auto& c : cases) {
    std::string drive, dir, fname, ext;
    PlSplitPath(c.path, &drive, &dir, &fname, &ext);
    EXPECT_EQ(drive, c.drive) << c.path;
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(fname, c.fname) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
  std::string dir;
  // "b" has no trailing backslash, so it is the file name and only "\\a\\" is left for the folder.
  PlSplitPath("C:\\a\\b", nullptr, &dir, nullptr, nullptr);  // outputs may be null
  EXPECT_EQ(dir, "\\a\\");
}

TEST_F(PlHomeTest, StatusRenameRemove) {
  WriteFile("drive_c/a.txt", "12345");
  WriteFile("drive_c/b.txt", "old");
  PlFileStatus st;
  // The name differs in case from a.txt on disk and is still found; the size is the five bytes
  // written.
  ASSERT_TRUE(PlGetFileStatus("C:\\A.TXT", &st));
  EXPECT_TRUE(st.exists);
  EXPECT_FALSE(st.isFolder);
  EXPECT_EQ(st.size, 5u);
  // A failed lookup also clears exists, so the struct never keeps the earlier file's status.
  EXPECT_FALSE(PlGetFileStatus("C:\\none.txt", &st));
  EXPECT_FALSE(st.exists);

  // A rename replaces the file at the target (in one step).
  ASSERT_EQ(PlRename("C:\\a.txt", "C:\\B.txt"), 0);
  // The target named "B.txt" matched the existing b.txt and took a.txt's bytes in place of "old".
  EXPECT_EQ(ReadFile("drive_c/b.txt"), "12345");
  EXPECT_FALSE(Exists("drive_c/a.txt"));
  EXPECT_TRUE(PlSyncFolderOf("C:\\b.txt"));

  // The source was moved away above, so this rename fails with ENOENT.
  EXPECT_EQ(PlRename("C:\\a.txt", "C:\\c.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(PlRemove("C:\\b.txt"), 0);
  EXPECT_FALSE(Exists("drive_c/b.txt"));
  // A second removal reports ENOENT and does not count as success.
  EXPECT_EQ(PlRemove("C:\\b.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(PlRemove("C:\\windows"), -1);  // folders are not removed this way
  EXPECT_TRUE(IsDir("drive_c/windows"));
}

TEST_F(PlHomeTest, FaultPointsOfFolderAndFileOperations) {
  WriteFile("drive_c/a.txt", "a");
  WriteFile("drive_c/b.txt", "b");
  // Arming with 1 makes the next rename fail.
  PlFaultArm(PlFault_Rename, 1);
  // The forced failure gives EIO, and both files keep their contents: nothing is replaced or lost.
  EXPECT_EQ(PlRename("C:\\a.txt", "C:\\b.txt"), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_TRUE(PlFaultFired(PlFault_Rename));
  EXPECT_EQ(ReadFile("drive_c/a.txt"), "a");
  EXPECT_EQ(ReadFile("drive_c/b.txt"), "b");

  PlFaultArm(PlFault_Remove, 1);
  EXPECT_EQ(PlRemove("C:\\a.txt"), -1);
  EXPECT_TRUE(Exists("drive_c/a.txt"));

  // A failed folder sync returns false and sets errno to EIO, like the other fault points.
  PlFaultArm(PlFault_Sync, 1);
  EXPECT_FALSE(PlSyncFolderOf("C:\\a.txt"));
  EXPECT_EQ(errno, EIO);
}

}  // namespace
