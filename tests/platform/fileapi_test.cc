// Files and folders by Windows path: folders with double-byte names, root
// handling, the path split, access tests, status, rename and removal.
#include "platform/fileapi.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fault.h"
#include "temp_home.h"

namespace {

// 表 ends in the byte 0x5C, the backslash.
constexpr char kHyo[] = "表";
static_assert(sizeof kHyo == 3 && kHyo[1] == '\\');

TEST_F(PlHomeTest, FolderEndingInBackslashByteOnDisk) {
  ASSERT_TRUE(CreateDirectoryA("C:\\表", nullptr));
  ASSERT_TRUE(CreateDirectoryA("C:\\表\\表", nullptr));
  EXPECT_TRUE(IsDir(U8("drive_c/表/表")));  // a UTF-8 name on disk

  EXPECT_TRUE(PathIsDirectoryA("C:\\表"));
  EXPECT_TRUE(PathIsDirectoryA("C:\\表\\"));
  EXPECT_TRUE(PathFileExistsA("c:\\表\\表\\"));
  EXPECT_FALSE(CreateDirectoryA("C:\\表", nullptr));  // exists already
  EXPECT_EQ(errno, EEXIST);

  std::vector<std::string> names;
  ASSERT_TRUE(PlListFolder("C:\\表", &names));
  EXPECT_EQ(names, std::vector<std::string>{kHyo});
  ASSERT_TRUE(PlListFolder("C:\\", &names));
  EXPECT_NE(std::find(names.begin(), names.end(), kHyo), names.end());

  PlFileStatus st;
  ASSERT_TRUE(PlGetFileStatus("C:\\表\\表", &st));
  EXPECT_TRUE(st.exists);
  EXPECT_TRUE(st.isFolder);

  EXPECT_FALSE(RemoveDirectoryA("C:\\表"));  // not empty
  ASSERT_TRUE(RemoveDirectoryA("C:\\表\\表\\"));
  ASSERT_TRUE(RemoveDirectoryA("C:\\表"));
  EXPECT_FALSE(PathFileExistsA("C:\\表"));
  EXPECT_FALSE(Exists(U8("drive_c/表")));
}

TEST_F(PlHomeTest, NameThatIsNotCp932IsRefused) {
  const char* bad = "C:\\ab\x81 x";  // 0x81 needs a second byte of 0x40 or above
  errno = 0;
  EXPECT_FALSE(CreateDirectoryA(bad, nullptr));
  EXPECT_EQ(errno, EILSEQ);
  EXPECT_FALSE(PathFileExistsA(bad));
  EXPECT_EQ(PlAccess(bad, 0), -1);
  EXPECT_EQ(PlRemove(bad), -1);
  EXPECT_EQ(errno, EILSEQ);
  std::vector<std::string> names;
  ASSERT_TRUE(PlListFolder("C:\\", &names));
  EXPECT_EQ(names, (std::vector<std::string>{"Program Files", "windows"}));

  // A name on disk that CP932 cannot spell is left out of a listing.
  WriteFile(U8("drive_c/caf\u00e9.txt"), "");
  ASSERT_TRUE(PlListFolder("C:\\", &names));
  EXPECT_EQ(names.size(), 2u);
}

TEST(PlPathRoots, SkipAndStrip) {
  const struct {
    const char* path;
    const char* afterRoot;  // null: no root
    const char* root;       // null: PathStripToRootA gives FALSE
  } cases[] = {
      {"C:\\a\\b", "a\\b", "C:\\"},
      {"c:\\", "", "c:\\"},
      {"\\\\srv\\sh\\a\\b", "a\\b", "\\\\srv\\sh"},
      {"\\\\srv\\sh\\", "", "\\\\srv\\sh"},
      {"\\\\srv\\sh", nullptr, "\\\\srv\\sh"},
      {"\\\\srv\\表\\a", "a", "\\\\srv\\表"},  // 表's second byte ends nothing
      {"\\\\表\\s\\a", "a", "\\\\表\\s"},
      {"\\a", nullptr, "\\"},
      {"a\\b", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"1:\\a", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const char* after = PathSkipRootA(c.path);
    if (c.afterRoot == nullptr) {
      EXPECT_EQ(after, nullptr) << c.path;
    } else {
      EXPECT_STREQ(after, c.afterRoot) << c.path;
    }
    char buf[64];
    strcpy(buf, c.path);
    EXPECT_EQ(PathStripToRootA(buf), c.root != nullptr) << c.path;
    if (c.root != nullptr) {
      EXPECT_STREQ(buf, c.root) << c.path;
    }
  }
}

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
  PlSplitPath("C:\\a\\b", nullptr, &dir, nullptr, nullptr);  // outputs may be null
  EXPECT_EQ(dir, "\\a\\");
}

TEST_F(PlHomeTest, AccessModes) {
  WriteFile("drive_c/rw.txt", "x");
  WriteFile("drive_c/ro.txt", "x");
  chmod((home_ + "/drive_c/ro.txt").c_str(), 0444);
  // Folders answer as on Windows, whatever their permissions: the root of
  // the file system as any other.
  MakeDirs(home_ + "/drive_c/shut");
  chmod((home_ + "/drive_c/shut").c_str(), 0);
  UseDrives("[Drives]\nC=fixed,@/drive_c\nH=noroot\nZ=fixed,/\n");
  const struct {
    const char* path;
    int mode;
    int result;
  } cases[] = {
      {"C:\\rw.txt", 0, 0},   {"C:\\rw.txt", 2, 0},  {"C:\\rw.txt", 4, 0},
      {"C:\\rw.txt", 6, 0},   {"c:\\RW.TXT", 6, 0},  {"C:\\ro.txt", 4, 0},
      {"C:\\ro.txt", 2, -1},  {"C:\\ro.txt", 6, -1},  // read-only, also for root
      {"C:\\", 6, 0},         {"C:\\missing", 0, -1}, {"H:\\", 0, -1},
      {"J:\\", 0, -1},        {"C:\\rw.txt", 1, -1},  // not a mode of the runtime
      {"Z:\\", 6, 0},         {"Z:\\", 2, 0},       {"C:\\shut", 6, 0},
      {"C:\\shut\\", 2, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PlAccess(c.path, c.mode), c.result) << c.path << " " << c.mode;
  chmod((home_ + "/drive_c/shut").c_str(), 0755);
}

TEST_F(PlHomeTest, StatusRenameRemove) {
  WriteFile("drive_c/a.txt", "12345");
  WriteFile("drive_c/b.txt", "old");
  PlFileStatus st;
  ASSERT_TRUE(PlGetFileStatus("C:\\A.TXT", &st));
  EXPECT_TRUE(st.exists);
  EXPECT_FALSE(st.isFolder);
  EXPECT_EQ(st.size, 5u);
  EXPECT_FALSE(PlGetFileStatus("C:\\none.txt", &st));
  EXPECT_FALSE(st.exists);

  // A rename replaces the file at the target (in one step).
  ASSERT_EQ(PlRename("C:\\a.txt", "C:\\B.txt"), 0);
  EXPECT_EQ(ReadFile("drive_c/b.txt"), "12345");
  EXPECT_FALSE(Exists("drive_c/a.txt"));
  EXPECT_TRUE(PlSyncFolderOf("C:\\b.txt"));

  EXPECT_EQ(PlRename("C:\\a.txt", "C:\\c.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(PlRemove("C:\\b.txt"), 0);
  EXPECT_FALSE(Exists("drive_c/b.txt"));
  EXPECT_EQ(PlRemove("C:\\b.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(PlRemove("C:\\windows"), -1);  // folders are not removed this way
  EXPECT_TRUE(IsDir("drive_c/windows"));
}

TEST_F(PlHomeTest, FaultPointsOfFolderAndFileOperations) {
  WriteFile("drive_c/a.txt", "a");
  WriteFile("drive_c/b.txt", "b");
  PlFaultArm(PlFault_Rename, 1);
  EXPECT_EQ(PlRename("C:\\a.txt", "C:\\b.txt"), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_TRUE(PlFaultFired(PlFault_Rename));
  EXPECT_EQ(ReadFile("drive_c/a.txt"), "a");
  EXPECT_EQ(ReadFile("drive_c/b.txt"), "b");

  PlFaultArm(PlFault_Mkdir, 2);  // the second creation fails
  EXPECT_TRUE(CreateDirectoryA("C:\\one", nullptr));
  EXPECT_FALSE(CreateDirectoryA("C:\\two", nullptr));
  EXPECT_FALSE(IsDir("drive_c/two"));
  EXPECT_TRUE(CreateDirectoryA("C:\\two", nullptr));  // fires once only

  PlFaultArm(PlFault_Remove, 1);
  EXPECT_FALSE(RemoveDirectoryA("C:\\one"));
  EXPECT_TRUE(IsDir("drive_c/one"));
  PlFaultArm(PlFault_Remove, 1);
  EXPECT_EQ(PlRemove("C:\\a.txt"), -1);
  EXPECT_TRUE(Exists("drive_c/a.txt"));

  PlFaultArm(PlFault_Sync, 1);
  EXPECT_FALSE(PlSyncFolderOf("C:\\a.txt"));
  EXPECT_EQ(errno, EIO);
}

}  // namespace
