// The drive map: drive types, mapping Windows paths of every form, the
// current folder, the way back from POSIX paths, and the drive_c layout.
#include "platform/winworld.h"

#include <errno.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "temp_home.h"

namespace {

bool PathFileExistsForTest(const char* win) {
  std::string posix;
  return PlMapPath(win, &posix) && access(posix.c_str(), F_OK) == 0;
}

class PlDriveMapTest : public PlHomeTest {
 protected:
  void SetUp() override {
    PlHomeTest::SetUp();
    MakeDirs(home_ + "/c/Data/Sub");
    MakeDirs(home_ + "/d");
    MakeDirs(home_ + "/share");
    UseDrives(
        "[Drives]\r\n"
        "C=fixed,@/c\r\n"
        "d = Removable , @/d\r\n"
        "E=remote,@/e\r\n"
        "F=cdrom,@/f\r\n"
        "G=ramdisk,@/g\r\n"
        "H=noroot\r\n"
        "I=floppy,@/i\r\n"
        "[Shares]\r\n"
        "\\\\Server\\Share=@/share\r\n");
  }

  // The POSIX path of a Windows path, relative to the home folder, or
  // "!<errno name>" when it does not map.
  std::string Map(const char* win) {
    std::string posix;
    errno = 0;
    if (!PlMapPath(win, &posix)) return errno == EILSEQ ? "!EILSEQ" : errno == ENOENT ? "!ENOENT" : "!other";
    if (posix.compare(0, home_.size(), home_) == 0) return posix.substr(home_.size());
    return posix;
  }
};

TEST_F(PlDriveMapTest, DriveTypes) {
  const struct {
    const char* root;
    UINT type;
  } cases[] = {
      {"C:\\", DRIVE_FIXED},           {"c:\\", DRIVE_FIXED},
      {"D:\\", DRIVE_REMOVABLE},       {"E:\\", DRIVE_REMOTE},
      {"F:\\", DRIVE_CDROM},           {"G:\\", DRIVE_RAMDISK},
      {"H:\\", DRIVE_NO_ROOT_DIR},     {"I:\\", DRIVE_UNKNOWN},
      {"J:\\", DRIVE_UNKNOWN},         {"Z:\\", DRIVE_FIXED},  // a default drives.ini leaves alone
      {"C:\\Data\\x", DRIVE_FIXED},    {"\\\\server\\SHARE\\", DRIVE_REMOTE},
      {"\\\\other\\x\\", DRIVE_NO_ROOT_DIR},
      {"\\\\\\server\\share\\", DRIVE_NO_ROOT_DIR},  // a share name matches exactly
  };
  for (const auto& c : cases) EXPECT_EQ(GetDriveTypeA(c.root), c.type) << c.root;
  EXPECT_EQ(GetDriveTypeA(nullptr), DRIVE_FIXED);  // the current drive
}

TEST_F(PlDriveMapTest, MapsEveryFormOfPath) {
  ASSERT_EQ(PlSetCurrentFolder("C:\\Data"), 0);
  const struct {
    const char* win;
    const char* posix;
  } cases[] = {
      {"C:\\Data\\Sub\\x.csv", "/c/Data/Sub/x.csv"},
      {"c:\\DATA\\sub\\X.csv", "/c/Data/Sub/X.csv"},  // existing parts take the disk's case
      {"C:/data/Sub/", "/c/Data/Sub"},
      {"C:\\", "/c"},
      {"x.csv", "/c/Data/x.csv"},
      {".\\SUB\\..\\y", "/c/Data/y"},
      {"..\\..\\..\\z", "/c/z"},
      {"\\root.txt", "/c/root.txt"},
      {"C:rel", "/c/Data/rel"},            // drive-relative on the current drive
      {"D:rel", "/d/rel"},                 // ... on another drive: its root
      {"d:\\A\\B", "/d/A/B"},
      {"\\\\SERVER\\share\\a\\b", "/share/a/b"},
      {"//server/share/a", "/share/a"},
      {"C:\\new\\Data", "/c/new/Data"},    // missing parts stay as written
      {"J:\\x", "!ENOENT"},                // letter not mapped
      {"H:\\x", "!ENOENT"},                // no volume behind the letter
      {"\\\\nobody\\share\\x", "!ENOENT"},
      {"\\\\server", "!ENOENT"},
      {"\\\\\\server\\share\\a.csv", "!ENOENT"},  // three leading backslashes
      {"\\\\server\\\\share\\a.csv", "!ENOENT"},  // a doubled separator inside the name
      {"\\\\server\\share", "/share"},
      {"Z:\\etc", "/etc"},                 // the default Z: stays
      {"", "!ENOENT"},
      {"C:\\\x81", "!EILSEQ"},             // a lead byte without its second byte
      {"C:\\\x81/x", "!EILSEQ"},
      {"C:\\\xFF.txt", "!EILSEQ"},
  };
  for (const auto& c : cases) EXPECT_EQ(Map(c.win), c.posix) << c.win;
}

TEST_F(PlDriveMapTest, CurrentFolder) {
  char buf[MAX_PATH + 1];
  ASSERT_EQ(PlGetCurrentFolder(buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "C:\\");
  EXPECT_EQ(PlGetCurrentFolder(buf, 3), 0u);  // no room for the NUL

  ASSERT_EQ(PlSetCurrentFolder("Data\\Sub\\"), 0);
  EXPECT_EQ(PlGetCurrentFolder(buf, sizeof buf), 11u);
  EXPECT_STREQ(buf, "C:\\Data\\Sub");
  ASSERT_EQ(PlSetCurrentFolder(".."), 0);
  EXPECT_STREQ((PlGetCurrentFolder(buf, sizeof buf), buf), "C:\\Data");

  errno = 0;
  EXPECT_EQ(PlSetCurrentFolder("C:\\missing"), -1);
  EXPECT_EQ(errno, ENOENT);
  WriteFile("c/file.txt", "x");
  EXPECT_EQ(PlSetCurrentFolder("C:\\file.txt"), -1);
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_EQ(PlSetCurrentFolder("H:\\"), -1);
  EXPECT_STREQ((PlGetCurrentFolder(buf, sizeof buf), buf), "C:\\Data");

  // On a share, rooted paths start at the share's root.
  MakeDirs(home_ + "/share/In");
  ASSERT_EQ(PlSetCurrentFolder("\\\\server\\share\\In"), 0);
  EXPECT_STREQ((PlGetCurrentFolder(buf, sizeof buf), buf), "\\\\Server\\Share\\In");
  EXPECT_EQ(Map("\\top"), "/share/top");
  EXPECT_EQ(Map("C:x"), "/c/x");
  EXPECT_EQ(GetDriveTypeA(nullptr), DRIVE_REMOTE);

  PlWorldReload();
  EXPECT_STREQ((PlGetCurrentFolder(buf, sizeof buf), buf), "C:\\");
}

TEST_F(PlDriveMapTest, WithoutDriveCTheFirstDriveIsCurrentAndNothingIsLaidOut) {
  UseDrives("[Drives]\nH=noroot\nD=fixed,@/d\nc = NONE\n");
  char buf[MAX_PATH + 1];
  PlGetCurrentFolder(buf, sizeof buf);
  EXPECT_STREQ(buf, "D:\\");
  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_UNKNOWN);
  EXPECT_FALSE(Exists("d/windows"));
  EXPECT_FALSE(Exists("d/Program Files"));
  char temp[MAX_PATH + 1];
  EXPECT_EQ(GetTempPathA(sizeof temp, temp), 16u);  // the name stays; it just does not map
  EXPECT_FALSE(PathFileExistsForTest(temp));
}

TEST_F(PlDriveMapTest, ToWindowsPath) {
  MakeDirs(home_ + "/c/Data/inner");
  UseDrives("[Drives]\nC=fixed,@/c/\nD=fixed,@/c/Data/inner\nZ=none\n[Shares]\n\\\\Server\\Share=@/share\n");
  const struct {
    std::string posix;
    const char* win;
  } cases[] = {
      {home_ + "/c", "C:\\"},
      {home_ + "/c/Data/a.csv", "C:\\Data\\a.csv"},
      {home_ + "//c/./Data/../x", "C:\\x"},
      {home_ + "/c/Data/inner/f", "D:\\f"},  // the longest root wins
      {home_ + "/c/Data/innerX", "C:\\Data\\innerX"},
      {home_ + "/share/q", "\\\\Server\\Share\\q"},
      {home_ + U8("/c/表/ｱ"), "C:\\表\\ｱ"},
  };
  for (const auto& c : cases) {
    std::string win;
    EXPECT_TRUE(PlToWindowsPath(c.posix, &win)) << c.posix;
    EXPECT_EQ(win, c.win) << c.posix;
  }
  std::string win;
  EXPECT_FALSE(PlToWindowsPath("/etc", &win));  // no Z: in this map
  EXPECT_FALSE(PlToWindowsPath(home_ + U8("/c/\u00e9\u0301"), &win));  // not in CP932
}

TEST_F(PlHomeTest, DefaultMapHasCAndZ) {
  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("Z:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("D:\\"), DRIVE_UNKNOWN);
  EXPECT_EQ(PlQuillHome(), home_);
  std::string posix, win;
  ASSERT_TRUE(PlMapPath("C:\\x", &posix));
  EXPECT_EQ(posix, home_ + "/drive_c/x");
  ASSERT_TRUE(PlMapPath("z:\\etc\\", &posix));
  EXPECT_EQ(posix, "/etc");
  ASSERT_TRUE(PlToWindowsPath("/etc/hosts", &win));
  EXPECT_EQ(win, "Z:\\etc\\hosts");
  ASSERT_TRUE(PlToWindowsPath("/", &win));
  EXPECT_EQ(win, "Z:\\");
  ASSERT_TRUE(PlToWindowsPath(home_ + "/drive_c/windows", &win));
  EXPECT_EQ(win, "C:\\windows");

  // A relative POSIX path is taken from the working directory.
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(home_.c_str()), 0);
  const bool ok = PlToWindowsPath("drive_c/out.csv", &win);
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_TRUE(ok);
  EXPECT_EQ(win, "C:\\out.csv");
}

// The drive map a user writes from the README: the letters it names change,
// the defaults it does not name stay, and a folder outside QUILL_HOME is
// never made by the platform.
TEST_F(PlHomeTest, DrivesIniChangesDefaultsLetterByLetter) {
  const std::string outside = home_ + "-c";  // beside the home, not in it
  UseDrives("[Drives]\nC=fixed," + outside + "\nD=removable,@/stick\n[Shares]\n"
            "\\\\server\\share=@/srv\n\\\\\\bad\\share=@/bad\n");
  struct stat st;
  EXPECT_NE(stat(outside.c_str(), &st), 0);  // not created
  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("D:\\"), DRIVE_REMOVABLE);
  EXPECT_EQ(GetDriveTypeA("Z:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("\\\\bad\\share\\"), DRIVE_NO_ROOT_DIR);
  std::string posix, win;
  ASSERT_TRUE(PlMapPath("C:\\x", &posix));
  EXPECT_EQ(posix, outside + "/x");
  ASSERT_TRUE(PlToWindowsPath("/usr/bin", &win));  // the programs' folder still has a drive
  EXPECT_EQ(win, "Z:\\usr\\bin");

  UseDrives("[Drives]\nZ=none\nD=fixed,@/d\n");
  EXPECT_EQ(GetDriveTypeA("Z:\\"), DRIVE_UNKNOWN);
  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
  ASSERT_TRUE(PlMapPath("C:\\x", &posix));
  EXPECT_EQ(posix, home_ + "/drive_c/x");
  EXPECT_FALSE(PlToWindowsPath("/usr/bin", &win));
}

TEST_F(PlHomeTest, MissingHomeIsNotCreated) {
  const std::string missing = home_ + "/not-yet";
  setenv("QUILL_HOME", missing.c_str(), 1);
  PlWorldReload();
  std::string posix;
  EXPECT_TRUE(PlMapPath("C:\\windows", &posix));
  EXPECT_FALSE(Exists("not-yet"));
}

TEST_F(PlHomeTest, FirstUseLaysOutDriveC) {
  EXPECT_TRUE(IsDir("drive_c/windows/Temp"));
  const std::string link = home_ + "/drive_c/Program Files/Windows NT/Accessories/Wordpad.exe";
  char target[PATH_MAX];
  ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
  ASSERT_GT(n, 0);
  // The tests run from <build>/tests; the viewer is installed in <build>/bin.
  char exe[PATH_MAX];
  ssize_t m = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(m, 0);
  std::string exeDir(exe, static_cast<size_t>(m));
  exeDir.resize(exeDir.rfind('/'));
  const std::string expected = exeDir.substr(0, exeDir.rfind('/')) + "/bin/quill-logview";
  EXPECT_EQ(std::string(target, static_cast<size_t>(n)), expected);

  // QUILL_LOGVIEW wins, and the link is pointed again when it differs.
  setenv("QUILL_LOGVIEW", "/opt/viewer", 1);
  PlWorldReload();
  n = readlink(link.c_str(), target, sizeof target - 1);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(target, static_cast<size_t>(n)), "/opt/viewer");

  char buf[MAX_PATH + 1];
  EXPECT_EQ(GetTempPathA(sizeof buf, buf), 16u);
  EXPECT_STREQ(buf, "C:\\windows\\Temp\\");
  EXPECT_EQ(GetTempPathA(16, buf), 17u);  // the size it needs
  std::string posix;
  ASSERT_TRUE(PlMapPath("C:\\windows\\Temp\\", &posix));
  EXPECT_EQ(posix, home_ + "/drive_c/windows/Temp");
  EXPECT_EQ(GetWindowsDirectoryA(buf, sizeof buf), 10u);
  EXPECT_STREQ(buf, "C:\\windows");
  EXPECT_EQ(GetWindowsDirectoryA(buf, 10), 0u);
}

TEST_F(PlHomeTest, LayoutUsesExistingFoldersWhateverTheirCase) {
  MakeDirs(home_ + "/c/WINDOWS");
  UseDrives("[Drives]\nC=fixed,@/c\n");
  EXPECT_TRUE(IsDir("c/WINDOWS/Temp"));
  EXPECT_FALSE(Exists("c/windows"));
  EXPECT_TRUE(Exists("c/Program Files/Windows NT/Accessories/Wordpad.exe"));
}

TEST_F(PlHomeTest, VersionAndModulePath) {
  OSVERSIONINFOA v{};
  EXPECT_FALSE(GetVersionExA(&v));  // size field not set
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExA(&v));
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);

  char exe[PATH_MAX];
  ssize_t m = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(m, 0);
  std::string expected = "Z:" + std::string(exe, static_cast<size_t>(m));
  for (char& c : expected)
    if (c == '/') c = '\\';
  char buf[MAX_PATH * 4];
  EXPECT_EQ(GetModuleFileNameA(nullptr, buf, sizeof buf), expected.size());
  EXPECT_EQ(std::string(buf), expected);
  EXPECT_EQ(GetModuleFileNameA(nullptr, buf, 5), 5u);  // cut to the buffer
  EXPECT_EQ(std::string(buf), expected.substr(0, 4));
}

}  // namespace
