// The file functions on Linux: names on disk in UTF-8, permission bits, the
// drive map's drives, the folder functions' fault points.
#include "platform/fileapi.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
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

// The shell's path functions as the Linux side gives them (on Windows they
// are the system's own).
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

// On Linux the kernel's folder functions are the platform's own, and pass
// its fault points.
TEST_F(PlHomeTest, FaultPointsOfFolderFunctions) {
  PlFaultArm(PlFault_Mkdir, 2);  // the second creation fails
  EXPECT_TRUE(CreateDirectoryA("C:\\one", nullptr));
  EXPECT_FALSE(CreateDirectoryA("C:\\two", nullptr));
  EXPECT_FALSE(IsDir("drive_c/two"));
  EXPECT_TRUE(CreateDirectoryA("C:\\two", nullptr));  // fires once only

  PlFaultArm(PlFault_Remove, 1);
  EXPECT_FALSE(RemoveDirectoryA("C:\\one"));
  EXPECT_TRUE(IsDir("drive_c/one"));
}

}  // namespace
