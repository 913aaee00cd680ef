// The one seam to the operating system: each operation of the platform
// layer fails when its fault point is armed, so none of them reaches the
// system around the seam; and the stand-in host's points are entries of the
// same table.
#include <errno.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hoststub/admin.h"
#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/posix/posixpath.h"
#include "platform/process.h"
#include "temp_home.h"

namespace {

TEST_F(PlHomeTest, EveryCallToTheSystemPassesItsFaultPoint) {
  UseDrives("[Drives]\nC=fixed,@/drive_c\nD=fixed,@/d\n");
  WriteFile("drive_c/old.txt", "x");
  std::string helper;
  ASSERT_TRUE(PlToWindowsPath(BuildPath("tests/platform_argv_dump").c_str(), &helper));
  // The entry the drive's layout points at the log viewer.
  const std::filesystem::path viewerLink =
      home_ + "/drive_c/Program Files/Windows NT/Accessories/Wordpad.exe";
  int hosts = 0;
  const struct Case {
    const char* what;
    PlFaultPoint point;
    std::function<bool()> call;  // true when the operation succeeded
  } cases[] = {
      {"permissions of a new file", PlFault_Chmod,
       [] {
         static int k = 0;
         PlFile f;
         const std::string name = "C:\\new" + std::to_string(++k) + ".txt";
         return f.Open(name.c_str(), PlOpen_Write | PlOpen_Exclusive, 0600);
       }},
      {"status of an opened file", PlFault_Stat,
       [] {
         PlFile f;
         return f.Open("C:\\old.txt", PlOpen_Read);
       }},
      {"random name", PlFault_Random,
       [] {
         std::string name;
         return PlRandomName(12, &name);
       }},
      {"process start", PlFault_Spawn,
       [&] {
         PlProcess p;
         return PlStartProcess(("\"" + helper + "\"").c_str(), "C:\\", &p) &&
                PlWaitProcess(&p, nullptr) == 0;
       }},
      {"drive map file", PlFault_Open,
       [] {
         PlWorldReload();
         return GetDriveTypeA("D:\\") == DRIVE_FIXED;
       }},
      {"folder listing", PlFault_OpenDir,
       [] {
         std::vector<std::string> names;
         return PlListFolder("C:\\", &names) &&
                std::find(names.begin(), names.end(), "old.txt") != names.end();
       }},
      {"name found in another case", PlFault_OpenDir,
       [] { return PathFileExistsA("C:\\OLD.TXT") == TRUE; }},
      {"the program's own file", PlFault_RealPath,
       [] { return !PlExecutablePath().empty(); }},
      {"the current folder", PlFault_RealPath,
       [] { return PlCurrentWorkingDir() == std::filesystem::current_path().string(); }},
      {"the viewer link made", PlFault_Link,
       [&] {
         std::filesystem::remove(viewerLink);
         PlWorldReload();
         return std::filesystem::is_symlink(viewerLink);
       }},
      {"a stale viewer link replaced", PlFault_Remove,
       [&] {
         std::filesystem::remove(viewerLink);
         std::filesystem::create_symlink("/nowhere", viewerLink);
         PlWorldReload();
         return std::filesystem::read_symlink(viewerLink) != "/nowhere";
       }},
      {"host folder", PlFault_Mkdir,
       [&] { return ClHostAdmin(home_ + "/host" + std::to_string(++hosts)).Init(false).ok(); }},
      {"host database put in place", PlFault_Rename,
       [&] { return ClHostAdmin(home_ + "/host" + std::to_string(++hosts)).Init(false).ok(); }},
  };
  // Each operation runs once unarmed, its calls of the point counted; then
  // with the last of them armed, which must be the one the operation makes
  // to the system and cannot do without.
  static PlFaultPoint watched;
  static int calls;
  for (const Case& c : cases) {
    PlFaultReset();
    watched = c.point;
    calls = 0;
    PlFaultObserve([](PlFaultPoint point, int) {
      if (point == watched) ++calls;
    });
    ASSERT_TRUE(c.call()) << c.what;
    PlFaultObserve(nullptr);
    ASSERT_GT(calls, 0) << c.what;
    PlFaultReset();
    PlFaultArm(c.point, calls);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_TRUE(PlFaultFired(c.point)) << c.what;
    PlFaultReset();
  }
  EXPECT_FALSE(Exists("drive_c/new2.txt"));
  PlWorldReload();
}

TEST(PlFaultTable, TheHostsPointsAreEntriesOfTheOneTable) {
  const PlFaultPoint move =
      static_cast<PlFaultPoint>(static_cast<int>(PlFault_FirstHost) + HostFault_Move);
  HostFaultArm(HostFault_Move, 2);
  EXPECT_FALSE(PlFaultHit(move));
  EXPECT_TRUE(PlFaultHit(move));
  EXPECT_TRUE(HostFaultFired(HostFault_Move));
  // One reset disarms both layers; the host's reset leaves the platform's.
  HostFaultArm(HostFault_Move, 1);
  PlFaultReset();
  EXPECT_FALSE(PlFaultHit(move));
  PlFaultArm(PlFault_Open, 1);
  HostFaultReset();
  EXPECT_TRUE(PlFaultHit(PlFault_Open));
  // The observer sees the host's calls with the platform's.
  static int seen = 0;
  PlFaultObserve([](PlFaultPoint point, int) {
    if (point >= PlFault_FirstHost) ++seen;
  });
  PlFaultHit(move);
  PlFaultObserve(nullptr);
  EXPECT_EQ(seen, 1);
  PlFaultReset();
}

}  // namespace
