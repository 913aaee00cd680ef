// Starting programs from Windows command lines and waiting for them.
#include "platform/process.h"

#include <errno.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/clock.h"
#include "support/recording_pump.h"
#include "temp_home.h"

namespace {

class PlProcessTest : public PlHomeTest {
 protected:
  // The program these tests start: it reports the arguments it got.
  static std::string ArgvDump() { return BuildPath("tests/platform_argv_dump"); }
  // The helper program's Windows path (through Z:, the whole file system).
  std::string HelperWin() const {
    std::string win;
    EXPECT_TRUE(PlToWindowsPath(ArgvDump().c_str(), &win));
    return win;
  }
  // Runs a command line in a Windows folder and returns the exit status.
  int Run(const std::string& commandLine, const char* folder) {
    PlProcess p;
    if (!PlStartProcess(commandLine.c_str(), folder, &p)) return -100 - errno;
    return PlWaitProcess(&p, nullptr);
  }
};


TEST_F(PlProcessTest, ArgumentsByTheWindowsRules) {
  MakeDirs(home_ + "/drive_c/Work Dir");
  const std::string line = "\"" + HelperWin() +
                           "\" \"two words\" plain \"\" say\\\"hi\\\" "
                           "back\\slash \"q\\\\\" \"in \"\"quotes\"\"\" 表 \"C:\\表\"";
  ASSERT_EQ(Run(line, "C:\\work dir"), 9);
  EXPECT_EQ(ReadFile("drive_c/Work Dir/argv.txt"),
            home_ + "/drive_c/Work Dir\n"
                    "two words\nplain\n\nsay\"hi\"\nback\\slash\nq\\\nin \"quotes\"\n" +
                U8("表\nC:\\表\n"));
}

TEST_F(PlProcessTest, UnquotedProgramPathWithBlanks) {
  MakeDirs(home_ + "/drive_c/Program Files/Tool Dir");
  ASSERT_EQ(symlink(ArgvDump().c_str(), (home_ + "/drive_c/Program Files/Tool Dir/dump.exe").c_str()), 0);
  // "C:\Program", "C:\Program Files\Tool" ... until "...\dump" with ".exe".
  ASSERT_EQ(Run("C:\\Program Files\\Tool Dir\\dump first  second", "C:\\"), 2);
  EXPECT_EQ(ReadFile("drive_c/argv.txt"), home_ + "/drive_c\nfirst\nsecond\n");
}

TEST_F(PlProcessTest, LogViewerCommandLine) {
  // The viewer entry that drive_c holds is started as the log viewer is.
  setenv("QUILL_LOGVIEW", ArgvDump().c_str(), 1);
  PlWorldReload();
  const char* folder = "C:\\Program Files\\Windows NT\\Accessories";
  ASSERT_EQ(Run(std::string(folder) + "\\Wordpad.exe \"C:\\out dir\\QuillTalSysErr.txt\"", folder), 1);
  EXPECT_EQ(ReadFile("drive_c/Program Files/Windows NT/Accessories/argv.txt"),
            home_ + "/drive_c/Program Files/Windows NT/Accessories\nC:\\out dir\\QuillTalSysErr.txt\n");
}

TEST_F(PlProcessTest, FailuresToStart) {
  WriteFile("drive_c/notes.txt", "not a program");
  const struct {
    std::string line;
    const char* folder;
    int err;
  } cases[] = {
      {"C:\\missing\\program.exe arg", "C:\\", ENOENT},
      {"\"C:\\Program Files\\none\" x", "C:\\", ENOENT},
      {"", "C:\\", ENOENT},
      {"C:\\notes.txt", "C:\\", EACCES},  // exists but cannot be run
      {"\"" + HelperWin() + "\"", "C:\\no such folder", ENOENT},
      {"\"" + HelperWin() + "\"", "J:\\", ENOENT},
      {"\"" + HelperWin() + "\" \x81", "C:\\", EILSEQ},
  };
  for (const auto& c : cases) {
    PlProcess p;
    errno = 0;
    EXPECT_FALSE(PlStartProcess(c.line.c_str(), c.folder, &p)) << c.line;
    EXPECT_EQ(errno, c.err) << c.line;
    EXPECT_EQ(p.pid, -1);
  }
  // No child was left behind to wait for.
  int status;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(PlProcessTest, WaitDispatchesPaintOnly) {
  RecordingPump pump;
  PlProcess p;
  ASSERT_TRUE(PlStartProcess(("\"" + HelperWin() + "\" --sleep-ms 300").c_str(), "C:\\", &p));
  EXPECT_GT(p.pid, 0);
  const DWORD start = GetTickCount();
  EXPECT_EQ(PlWaitProcess(&p, &pump), 2);
  const DWORD elapsed = GetTickCount() - start;
  EXPECT_GE(pump.paints, 2);
  // About every 50 ms, not in a busy loop.
  EXPECT_LE(pump.paints, static_cast<int>(elapsed / 50 + 1)) << elapsed;
  EXPECT_EQ(pump.pendings + pump.discards, 0);
  EXPECT_EQ(p.pid, -1);
  EXPECT_EQ(PlWaitProcess(&p, &pump), -1);  // nothing left to wait for

  EXPECT_EQ(PlSetMessagePump(&pump), nullptr);
  EXPECT_EQ(PlGetMessagePump(), &pump);
  EXPECT_EQ(PlSetMessagePump(nullptr), &pump);
}

}  // namespace
