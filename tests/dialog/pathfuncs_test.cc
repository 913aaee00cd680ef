// Path functions: double-byte aware scans, the character and drive rules,
// folder chains and their rollback.
#include "dialog/pathfuncs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_world.h"
#include "platform/fault.h"
#include "platform/fileapi.h"

namespace {

// 表 and ソ end with 0x5C, ポ with 0x7C ('|').
static_assert(sizeof("表") == 3 && "表"[1] == '\x5C');
static_assert(sizeof("ソ") == 3 && "ソ"[1] == '\x5C');
static_assert(sizeof("ポ") == 3 && "ポ"[1] == '\x7C');

TEST(PathFuncs, IsDbcsByteAt) {
  struct Case {
    const char* text;
    std::size_t index;
    int want;
  } cases[] = {
      {"a表b", 0, 0}, {"a表b", 1, 1}, {"a表b", 2, 1}, {"a表b", 3, 0},
      {"表\\", 1, 1}, {"表\\", 2, 0}, {"\x95", 0, 0},  {"ab", 5, 0},
      {"\\表", 0, 0}, {"ソソ", 3, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDbcsByteAt(c.text, c.index), c.want) << c.text << " @" << c.index;
  }
}

TEST(PathFuncs, EnsureTrailingBackslash) {
  struct Case {
    const char* text;
    std::size_t capacity;
    int want;
    const char* after;
  } cases[] = {
      {.text = "", .capacity = 10, .want = 0, .after = ""},
      {.text = "C:\\a", .capacity = 10, .want = 1, .after = "C:\\a\\"},
      {.text = "C:\\a\\", .capacity = 10, .want = 1, .after = "C:\\a\\"},
      // its 0x5C second byte is no separator
      {.text = "C:\\表", .capacity = 10, .want = 1, .after = "C:\\表\\"},
      {.text = "abc", .capacity = 5, .want = 1, .after = "abc\\"},
      {.text = "abc", .capacity = 4, .want = 0, .after = "abc"},
      {.text = "ab表", .capacity = 5, .want = 0, .after = "ab表"},  // no room: never written past the buffer
      {.text = "abc\\", .capacity = 4, .want = 1, .after = "abc\\"},
  };
  for (const Case& c : cases) {
    char buf[32] = {};
    std::strcpy(buf, c.text);
    EXPECT_EQ(EnsureTrailingBackslash(buf, c.capacity), c.want) << c.text;
    EXPECT_STREQ(buf, c.after) << c.text;
  }
  EXPECT_EQ(EnsureTrailingBackslash(nullptr, 10), 0);
}

TEST(PathFuncs, GetFolderPart) {
  struct Case {
    const char* text;
    int want;
    const char* after;
  } cases[] = {
      {"C:\\a\\b.csv", 1, "C:\\a\\"},
      {"C:\\a\\", 1, "C:\\a\\"},
      {"C:\\表\\x.csv", 1, "C:\\表\\"},
      {"C:\\a\\表", 1, "C:\\a\\"},
      {"C:b.csv", 1, "C:\\"},
      {"\\\\srv\\share\\f.csv", 1, "\\\\srv\\share\\"},
      {"b.csv", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    char buf[64] = {};
    std::strcpy(buf, c.text);
    EXPECT_EQ(GetFolderPart(buf), c.want) << c.text;
    EXPECT_STREQ(buf, c.after) << c.text;
  }
}

TEST(PathFuncs, Splitters) {
  struct Case {
    const char* path;
    const char* upToBackslash;
    const char* afterBackslash;
    const char* upToColon;
    const char* afterColon;
  } cases[] = {
      {.path = "C:\\a\\f.csv", .upToBackslash = "C:\\a\\",
       .afterBackslash = "f.csv", .upToColon = "C:", .afterColon = "\\a\\f.csv"},
      {.path = "C:f.csv", .upToBackslash = "",
       .afterBackslash = "C:f.csv", .upToColon = "C:", .afterColon = "f.csv"},
      {.path = "f.csv", .upToBackslash = "",
       .afterBackslash = "f.csv", .upToColon = "", .afterColon = "f.csv"},
      {.path = "C:\\a\\", .upToBackslash = "C:\\a\\",
       .afterBackslash = "", .upToColon = "C:", .afterColon = "\\a\\"},
      {.path = "C:\\表", .upToBackslash = "C:\\",
       .afterBackslash = "表", .upToColon = "C:", .afterColon = "\\表"},
      {.path = "表ソ", .upToBackslash = "", .afterBackslash = "表ソ", .upToColon = "", .afterColon = "表ソ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathUpToLastBackslash(c.path), c.upToBackslash) << c.path;
    EXPECT_EQ(PathAfterLastBackslash(c.path), c.afterBackslash) << c.path;
    EXPECT_EQ(PathUpToLastColon(c.path), c.upToColon) << c.path;
    EXPECT_EQ(PathAfterLastColon(c.path), c.afterColon) << c.path;
  }
}

TEST(PathFuncs, CheckInvalidChars) {
  struct Case {
    const char* path;
    int want;
  } cases[] = {
      {"C:\\out\\data.csv", 1},
      {"\\\\srv\\share\\data.csv", 1},
      {"data.csv", 1},
      {"C:data.csv", 1},
      {"C:\\表\\data.csv", 1},  // 0x95 0x5C then a real backslash: no pair
      {"C:\\ソ\\ソ.csv", 1},
      {"C:\\ポ.csv", 1},  // 0x83 0x7C: no '|'
      {"C:\\out\\*.csv", 0},
      {"C:\\\\out.csv", 0},
      {"C:\\out\\\\data.csv", 0},
      {"\\\\srv\\\\share\\data.csv", 0},
      {"\\\\srv\\share\\a:b.csv", 0},
      {"C:\\a:b.csv", 0},
      {"C:\\a/b.csv", 0},
      {"C:\\a,b.csv", 0},
      {"C:\\a;b.csv", 0},
      {"C:\\a?b.csv", 0},
      {"C:\\a\"b.csv", 0},
      {"C:\\a>b.csv", 0},
      {"C:\\a<b.csv", 0},
      {"C:\\a|b.csv", 0},
      {"C:\\表|.csv", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckInvalidChars(c.path), c.want) << c.path;
}

TEST(PathFuncs, ReservedDeviceName) {
  struct Case {
    const char* path;
    const char* device;
  } cases[] = {
      {"C:\\out\\data.csv", ""},
      {"C:\\out\\NUL", "NUL"},
      {"C:\\out\\nul.csv", "nul.csv"},
      {"C:\\out\\Con.txt.csv", "Con.txt.csv"},
      {"C:\\out\\aux .csv", "aux .csv"},
      {"C:\\prn\\data.csv", "prn"},
      {"\\\\srv\\share\\COM1.csv", "COM1.csv"},
      {"C:\\out\\lpt9.csv", "lpt9.csv"},
      {"C:\\out\\COM0.csv", ""},
      {"C:\\out\\COM10.csv", ""},
      {"C:\\out\\CONSOLE.csv", ""},
      {"C:\\out\\nul_list.csv", ""},
      {"C:\\ソ\\NUL.csv", "NUL.csv"},  // 0x83 0x5C is no separator
      {"C:nul.csv", "nul.csv"},
      {"nul.csv", "nul.csv"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReservedDeviceName(c.path), c.device) << c.path;
}

TEST(PathFuncs, CsvPatternIn) {
  const std::string long259(259, 'a');
  const std::string long260(260, 'a');
  EXPECT_EQ(CsvPatternIn("C:\\windows\\Temp\\"), "C:\\windows\\Temp\\*.csv");
  EXPECT_EQ(CsvPatternIn("C:\\tmp"), "C:\\tmp\\*.csv");
  EXPECT_EQ(CsvPatternIn("C:\\表"), "C:\\表\\*.csv");
  EXPECT_EQ(CsvPatternIn(""), "*.csv");
  EXPECT_EQ(CsvPatternIn(long259.c_str()), long259 + "\\*.csv");
  EXPECT_EQ(CsvPatternIn(long260.c_str()), long260 + "*.csv");
}

using PathWorld = DialogWorld;

TEST_F(PathWorld, CheckDrive) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "its drive types and shares are the drive map's";
  struct Case {
    const char* path;
    int want;
  } cases[] = {
      {"C:\\out.csv", 1},
      {"c:\\out.csv", 1},
      {"E:\\out.csv", 1},                  // removable with a medium
      {"M:\\out.csv", 0},                  // removable, folder missing
      {"N:\\out.csv", 1},                  // no volume behind the letter
      {"D:\\out.csv", 0},                  // CD-ROM
      {"R:\\out.csv", 0},                  // RAM disk
      {"F:\\out.csv", 0},                  // not mapped
      {"1:\\out.csv", 0},
      {"表\\out.csv", 0},
      {"C:\\\\out.csv", 0},
      {"\\\\srv\\share\\out.csv", 1},
      {"\\\\SRV\\Share\\sub\\out.csv", 1},
      {"\\\\srv\\gone\\out.csv", 0},       // share folder missing
      {"\\\\srv\\other\\out.csv", 0},
      {"\\\\srv\\share", 0},               // no backslash after the share
  };
  for (const Case& c : cases) EXPECT_EQ(CheckDrive(c.path), c.want) << c.path;
  EXPECT_EQ(CheckDriveLetter('c', 0), 1);
  EXPECT_EQ(CheckDriveLetter(0xC3, 0), 0);
}

TEST_F(PathWorld, CreateFolderChainMakesMissingLevels) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "its volume-less drive and share are the drive map's";
  MakeFolder("C:\\a");
  EXPECT_EQ(CreateFolderChain("C:\\a\\b\\c\\"), 1);
  EXPECT_TRUE(IsFolder("C:\\a\\b\\c"));
  // A final name without a backslash is a file name, not a level.
  EXPECT_EQ(CreateFolderChain("C:\\a\\x\\y.csv"), 1);
  EXPECT_TRUE(IsFolder("C:\\a\\x"));
  EXPECT_FALSE(Exists("C:\\a\\x\\y.csv"));
  // A bare root has nothing to make, even without a volume.
  EXPECT_EQ(CreateFolderChain("C:\\"), 1);
  EXPECT_EQ(CreateFolderChain("N:\\"), 1);
  EXPECT_EQ(CreateFolderChain("N:\\sub\\"), 0);
  EXPECT_EQ(CreateFolderChain(""), 0);
  EXPECT_EQ(CreateFolderChain("\\\\srv\\share\\p\\q\\"), 1);
  EXPECT_TRUE(IsFolder("\\\\srv\\share\\p\\q"));
}

TEST_F(PathWorld, CreateFolderChainKeepsDoubleByteLevelsWhole) {
  EXPECT_EQ(CreateFolderChain("C:\\表\\ソ\\"), 1);
  std::vector<std::string> names;
  ASSERT_TRUE(PlListFolder("C:\\", &names));
  EXPECT_NE(std::find(names.begin(), names.end(), "表"), names.end());
  EXPECT_TRUE(IsFolder("C:\\表\\ソ\\"));
}

TEST_F(PathWorld, CreateFolderChainRollsBackWhenALevelFails) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "on Windows CreateDirectoryA is the system's own and passes no fault point";
  MakeFolder("C:\\a");
  // b is made, c fails: b goes again, a stays.
  PlFaultArm(PlFault_Mkdir, 2);
  EXPECT_EQ(CreateFolderChain("C:\\a\\b\\c\\"), 0);
  EXPECT_TRUE(PlFaultFired(PlFault_Mkdir));
  EXPECT_TRUE(IsFolder("C:\\a"));
  EXPECT_FALSE(Exists("C:\\a\\b"));
  // Every level new: all made ones go.
  PlFaultArm(PlFault_Mkdir, 3);
  EXPECT_EQ(CreateFolderChain("C:\\n1\\n2\\n3\\"), 0);
  EXPECT_FALSE(Exists("C:\\n1"));
}

// A level found existing after this call made one ("." or ".." or a doubled
// backslash lead back to it) must not stop the rollback: every level made is
// removed, and folders that were there before stay, even empty ones.
TEST_F(PathWorld, CreateFolderChainRollsBackThroughDotsAndDoubledBackslashes) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "on Windows CreateDirectoryA is the system's own and passes no fault point";
  MakeFolder("C:\\out");
  MakeFolder("C:\\keep");
  WriteWinFile("C:\\out\\old.csv", "old\r\n");
  struct Case {
    const char* folder;
    int failingMkdir;  // 0: the chain fails by itself
  } cases[] = {
      {"C:\\new\\..\\out\\old.csv\\x\\", 0},  // a file where a level goes
      {"C:\\new\\.\\deep\\", 2},
      {"C:\\new\\\\deep\\", 2},
      {"C:\\keep\\..\\new\\..\\keep\\x\\", 2},
      {"C:\\new\\..\\new\\a\\b\\", 3},
  };
  for (const Case& c : cases) {
    if (c.failingMkdir) PlFaultArm(PlFault_Mkdir, c.failingMkdir);
    EXPECT_EQ(CreateFolderChain(c.folder), 0) << c.folder;
    PlFaultReset();
    std::vector<std::string> names;
    ASSERT_TRUE(PlListFolder("C:\\", &names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::count(names.begin(), names.end(), "new"), 0) << c.folder;
    EXPECT_TRUE(IsFolder("C:\\keep")) << c.folder;
    EXPECT_EQ(ReadWinFile("C:\\out\\old.csv"), "old\r\n") << c.folder;
  }
}

TEST_F(PathWorld, RemoveCreatedFoldersKeepsWhatExistedBefore) {
  MakeFolder("C:\\a");
  MakeFolder("C:\\a\\b");
  MakeFolder("C:\\a\\b\\c");
  MakeFolder("C:\\a\\b\\c\\d");
  // a and b existed before; c and d were made; e failed.
  EXPECT_EQ(RemoveCreatedFolders("C:\\A\\B\\c\\d\\e\\", "c:\\a\\b\\"), 1);
  EXPECT_TRUE(IsFolder("C:\\a\\b"));
  EXPECT_FALSE(Exists("C:\\a\\b\\c"));
  // Different roots, or a deepest folder that is not a leading part of the
  // failed path: nothing is removed.
  MakeFolder("C:\\a\\b\\c");
  MakeFolder("C:\\a\\bb");
  MakeFolder("C:\\a\\bb\\c");
  EXPECT_EQ(RemoveCreatedFolders("C:\\a\\b\\c\\x\\", "E:\\a\\"), 0);
  EXPECT_EQ(RemoveCreatedFolders("C:\\a\\bb\\c\\x\\", "C:\\a\\b\\"), 0);
  EXPECT_TRUE(IsFolder("C:\\a\\b\\c"));
  EXPECT_TRUE(IsFolder("C:\\a\\bb\\c"));
}

}  // namespace
