// The remembered destination file: keys at line starts, moving a saved line
// to the end, large files, and saves that fail part-way.
#include "dialog/lastdest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "dialog_world.h"
#include "platform/fault.h"
#include "platform/fileapi.h"

namespace {

const char kFile[] = "C:\\env\\T.env";

class LastDest : public DialogWorld {
 protected:
  void SetUp() override {
    DialogWorld::SetUp();
    MakeFolder("C:\\env");
  }
  // The names in the folder of kFile, sorted.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    PlListFolder("C:\\env", &names);
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST(DestinationKey, IsBuiltInFull) {
  EXPECT_EQ(MakeDestinationKey("demo", 1, 7), "demo/1/7:");
  EXPECT_EQ(MakeDestinationKey("", -1, -2147483647 - 1), "/-1/-2147483648:");
  const std::string user(64, 'u');
  EXPECT_EQ(MakeDestinationKey(user, 2147483647, 2147483647), user + "/2147483647/2147483647:");
}

TEST_F(LastDest, FirstSaveThenResaveMovesTheLineToTheEnd) {
  EXPECT_EQ(SaveDestinationLine(kFile, "u/1/2:", "C:\\out\\a.csv"), 1);
  EXPECT_EQ(ReadWinFile(kFile), "u/1/2:C:\\out\\a.csv\n");
  EXPECT_EQ(SaveDestinationLine(kFile, "v/1/2:", "C:\\v.csv"), 1);
  EXPECT_EQ(SaveDestinationLine(kFile, "u/1/2:", "C:\\表\\b.csv"), 1);
  EXPECT_EQ(ReadWinFile(kFile), "v/1/2:C:\\v.csv\nu/1/2:C:\\表\\b.csv\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"T.env"});

  std::string path;
  EXPECT_EQ(LoadDestinationLine(kFile, "u/1/2:", &path), 1);
  EXPECT_EQ(path, "C:\\表\\b.csv");
  EXPECT_EQ(LoadDestinationLine(kFile, "u/1/3:", &path), 0);
  EXPECT_EQ(LoadDestinationLine("C:\\env\\none.env", "u/1/2:", &path), 0);
}

TEST_F(LastDest, KeysMatchOnlyAtLineStarts) {
  // "xadmin/1/2:" ends with "admin/1/2:"; a path may hold a key's text too.
  WriteWinFile(kFile, "xadmin/1/2:C:\\x.csv\nbob/1/1:C:\\admin/1/2:\n");
  std::string path = "unchanged";
  EXPECT_EQ(LoadDestinationLine(kFile, "admin/1/2:", &path), 0);
  EXPECT_EQ(path, "unchanged");
  EXPECT_EQ(SaveDestinationLine(kFile, "admin/1/2:", "C:\\a.csv"), 1);
  EXPECT_EQ(ReadWinFile(kFile),
            "xadmin/1/2:C:\\x.csv\nbob/1/1:C:\\admin/1/2:\nadmin/1/2:C:\\a.csv\n");
  EXPECT_EQ(LoadDestinationLine(kFile, "admin/1/2:", &path), 1);
  EXPECT_EQ(path, "C:\\a.csv");
}

TEST_F(LastDest, OddContentIsKeptAndReadAsLines) {
  // A last line without LF, a CR, an empty line: other lines stay as they
  // were (the unterminated one gets its LF).
  WriteWinFile(kFile, "a/1/1:C:\\a.csv\r\n\nb/1/1:C:\\b.csv");
  std::string path;
  EXPECT_EQ(LoadDestinationLine(kFile, "b/1/1:", &path), 1);
  EXPECT_EQ(path, "C:\\b.csv");
  EXPECT_EQ(SaveDestinationLine(kFile, "c/1/1:", "C:\\c.csv"), 1);
  EXPECT_EQ(ReadWinFile(kFile), "a/1/1:C:\\a.csv\r\n\nb/1/1:C:\\b.csv\nc/1/1:C:\\c.csv\n");
}

TEST_F(LastDest, FilesAboveThirtyTwoKilobytes) {
  std::string before;
  std::string after;
  for (int i = 0; i < 800; ++i) {
    before += "user" + std::to_string(i) + "/1/1:C:\\some\\longer\\folder\\name\\out.csv\n";
    after += "late" + std::to_string(i) + "/1/1:C:\\other\\folder\\out.csv\n";
  }
  ASSERT_GT(before.size() + after.size(), 65536u);
  WriteWinFile(kFile, before + "me/1/1:C:\\mine.csv\n" + after);
  std::string path;
  EXPECT_EQ(LoadDestinationLine(kFile, "me/1/1:", &path), 1);
  EXPECT_EQ(path, "C:\\mine.csv");
  EXPECT_EQ(SaveDestinationLine(kFile, "me/1/1:", "C:\\new.csv"), 1);
  EXPECT_EQ(ReadWinFile(kFile), before + after + "me/1/1:C:\\new.csv\n");
}

TEST_F(LastDest, FailedSaveLeavesTheOldFileWhole) {
  const std::string old = "a/1/1:C:\\a.csv\nme/1/1:C:\\mine.csv\n";
  const std::string updated = "a/1/1:C:\\a.csv\nme/1/1:C:\\new.csv\n";
  WriteWinFile(kFile, old);
  PlFaultArm(PlFault_Write, 1);
  EXPECT_EQ(SaveDestinationLine(kFile, "me/1/1:", "C:\\new.csv"), 0);
  PlFaultReset();
  EXPECT_EQ(ReadWinFile(kFile), old);

  // Every file operation failing in turn: the file is the old one or the new
  // one, never a mixture, no temporary file stays, and success is reported
  // only with the new content in place.
  for (PlFaultPoint point : {PlFault_Open, PlFault_Read, PlFault_Write, PlFault_Sync,
                             PlFault_Close, PlFault_Rename, PlFault_Stat, PlFault_OpenDir,
                             PlFault_Lock}) {
    for (int n = 1;; ++n) {
      WriteWinFile(kFile, old);
      PlFaultArm(point, n);
      const int saved = SaveDestinationLine(kFile, "me/1/1:", "C:\\new.csv");
      const bool fired = PlFaultFired(point);
      PlFaultReset();
      const std::string now = ReadWinFile(kFile);
      EXPECT_TRUE(now == old || now == updated) << point << "/" << n << ": " << now;
      if (saved) {
        EXPECT_EQ(now, updated) << point << "/" << n;
      }
      EXPECT_EQ(Names(), std::vector<std::string>{"T.env"}) << point << "/" << n;
      if (!fired) {
        EXPECT_EQ(saved, 1) << point << "/" << n;
        break;
      }
    }
  }
  // A failed first save leaves no file behind.
  PlFaultArm(PlFault_Write, 1);
  EXPECT_EQ(SaveDestinationLine("C:\\env\\new.env", "me/1/1:", "C:\\new.csv"), 0);
  PlFaultReset();
  EXPECT_EQ(Names(), std::vector<std::string>{"T.env"});
}

// Saves of several programs at once (other users, other selections) wait
// for each other: every line arrives, whole, once.
TEST_F(LastDest, SavesAtOnceLoseNoLine) {
  constexpr int kRuns = 8, kSaves = 15;
  std::fflush(stdout);
  std::vector<pid_t> pids;
  for (int r = 0; r < kRuns; ++r) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string key = "user" + std::to_string(r) + "/1/1:";
      int failed = 0;
      for (int i = 0; i < kSaves; ++i) {
        const std::string path = "C:\\out\\" + std::to_string(r) + "-" + std::to_string(i) + ".csv";
        if (SaveDestinationLine(kFile, key, path.c_str()) != 1) ++failed;
      }
      _exit(failed);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed saves: " << WEXITSTATUS(status);
  }
  for (int r = 0; r < kRuns; ++r) {
    std::string path;
    EXPECT_EQ(LoadDestinationLine(kFile, "user" + std::to_string(r) + "/1/1:", &path), 1) << r;
    EXPECT_EQ(path, "C:\\out\\" + std::to_string(r) + "-" + std::to_string(kSaves - 1) + ".csv");
  }
  const std::string all = ReadWinFile(kFile);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), kRuns) << all;
  EXPECT_EQ(Names(), std::vector<std::string>{"T.env"});
}

// Names planted where a temporary used to go receive nothing; the file
// itself is read only when it is a regular file of a sensible size, and
// never waited on; a saved file keeps its permissions.
TEST_F(LastDest, OnlyItsOwnFilesAreWritten) {
  const std::string dir = HomePath("c/env");
  const std::string victim = HomePath("c/victim.txt");
  const std::string line = "me/1/1:C:\\new.csv\n";
  struct Case {
    const char* what;
    std::string setup;  // shell commands run in the folder
    int saved;
    std::string after;  // the file's content afterwards ("" skips)
  } cases[] = {
      {.what = "symbolic link at the old temporary",
       .setup = "ln -s '" + victim + "' T.env.tmp", .saved = 1, .after = line},
      {.what = "hard link at the old temporary",
       .setup = "ln '" + victim + "' T.env.tmp", .saved = 1, .after = line},
      {.what = "pipe as the file", .setup = "mkfifo T.env", .saved = 0, .after = ""},
      {.what = "link to a device as the file", .setup = "ln -s /dev/zero T.env", .saved = 0, .after = ""},
      {.what = "file beyond the size limit",
       .setup = "head -c 5000000 /dev/zero | tr '\\0' x > T.env", .saved = 0, .after = ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "' && echo mine > '" + victim +
                           "' && cd '" + dir + "' && " + c.setup).c_str()), 0) << c.what;
    std::string path = "unchanged";
    EXPECT_EQ(LoadDestinationLine(kFile, "me/1/1:", &path), 0) << c.what;
    EXPECT_EQ(SaveDestinationLine(kFile, "me/1/1:", "C:\\new.csv"), c.saved) << c.what;
    if (!c.after.empty()) {
      EXPECT_EQ(ReadWinFile(kFile), c.after) << c.what;
    }
    EXPECT_EQ(ReadWinFile(("C:\\..\\victim.txt")), "mine\n") << c.what;
  }
  ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
  WriteWinFile(kFile, "a/1/1:C:\\a.csv\n");
  ASSERT_EQ(chmod((dir + "/T.env").c_str(), 0600), 0);
  EXPECT_EQ(SaveDestinationLine(kFile, "me/1/1:", "C:\\new.csv"), 1);
  struct stat st;
  ASSERT_EQ(stat((dir + "/T.env").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // A read-only file is not replaced.
  ASSERT_EQ(chmod((dir + "/T.env").c_str(), 0444), 0);
  EXPECT_EQ(SaveDestinationLine(kFile, "me/1/1:", "C:\\other.csv"), 0);
  EXPECT_EQ(ReadWinFile(kFile), "a/1/1:C:\\a.csv\nme/1/1:C:\\new.csv\n");
}

}  // namespace
