// What runs sharing a folder rely on: the folder lock, temporaries of their
// own, files that are only ever regular files, the clean-up on SIGTERM, and
// file status with the reasons a name fails.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <set>
#include <string>

#include "platform/file.h"
#include "platform/fileapi.h"
#include "platform/folderlock.h"
#include "platform/interrupt.h"
#include "support/recording_pump.h"
#include "temp_home.h"

namespace {

long NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

long ElapsedMs(long since) { return NowMs() - since; }

TEST_F(PlHomeTest, FolderLockWaitsABoundedTimeForAnotherHolder) {
  MakeDirs(home_ + "/drive_c/out");
  PlFolderLock first;
  ASSERT_EQ(first.Lock("C:\\out\\", 0), 0);
  // Another open of the folder (as another process would have) cannot take
  // it, and gives up after the wait.
  // Meanwhile the windows are kept painted, and the user's input of that
  // time is dropped once, at the end.
  PlFolderLock second;
  RecordingPump pump;
  PlMessagePump* const before = PlSetMessagePump(&pump);
  const long start = NowMs();
  EXPECT_EQ(second.Lock("C:\\out\\", 200), EWOULDBLOCK);
  EXPECT_GE(ElapsedMs(start), 190);
  EXPECT_LT(ElapsedMs(start), 5000);
  EXPECT_FALSE(second.held());
  EXPECT_GE(pump.paints, 2);
  EXPECT_EQ(pump.discards, 1);
  // Released: taken at once, without a wait to paint through. Another
  // folder was never held.
  first.Unlock();
  pump = RecordingPump();
  EXPECT_EQ(second.Lock("C:\\out", 0), 0);
  EXPECT_TRUE(pump.calls.empty());
  PlSetMessagePump(before);
  PlFolderLock other;
  EXPECT_EQ(other.Lock("C:\\", 0), 0);
  // A missing folder is an error of its own, not a busy one.
  PlFolderLock missing;
  EXPECT_EQ(missing.Lock("C:\\none\\", 0), ENOENT);
  // The lock is on the folder itself: a process holding it with flock(1)
  // or the like is waited for as well.
  second.Unlock();
  const int fd = open((home_ + "/drive_c/out").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  EXPECT_EQ(second.Lock("C:\\out\\", 50), EWOULDBLOCK);
  close(fd);
  EXPECT_EQ(second.Lock("C:\\out\\", 50), 0);
}

TEST_F(PlHomeTest, TemporaryNamesAreShortUniqueAndRecognised) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string path;
    ASSERT_TRUE(PlNewTemporaryName("C:\\out\\", &path));
    ASSERT_EQ(path.rfind("C:\\out\\.quill-", 0), 0u) << path;
    const std::string name = path.substr(7);
    EXPECT_EQ(name.size(), 23u) << name;
    EXPECT_TRUE(PlIsTemporaryName(name)) << name;
    EXPECT_TRUE(seen.insert(name).second) << name;
  }
  const struct {
    const char* name;
    bool temporary;
  } cases[] = {
      {".quill-abcdefghij23.tmp", true},  {".QUILL-ABCDEFGHIJ23.TMP", true},
      {".quill-abcdefghij2.tmp", false},  {".quill-abcdefghij234.tmp", false},
      {".quill-abcdefgh-j23.tmp", false}, {"a.csv.quilltmp", false},
      {".quill-abcdefghij23.tmq", false}, {"quill-abcdefghij23.tmp.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PlIsTemporaryName(c.name), c.temporary) << c.name;
  // Only names exactly as they are made are removed as leftovers.
  WriteFile("drive_c/out/.quill-abcdefghij23.tmp", "left");
  WriteFile("drive_c/out/.QUILL-ABCDEFGHIJ23.TMP", "somebody's");
  WriteFile("drive_c/out/a.csv", "data");
  EXPECT_EQ(PlRemoveTemporaries("C:\\out\\"), 1);
  EXPECT_FALSE(Exists("drive_c/out/.quill-abcdefghij23.tmp"));
  EXPECT_TRUE(Exists("drive_c/out/.QUILL-ABCDEFGHIJ23.TMP"));
  EXPECT_TRUE(Exists("drive_c/out/a.csv"));
}

// A pipe or a device at a name is refused at once, for reading and for
// writing; an exclusive creation never follows a link, and gives the new
// file the permissions asked for whatever the umask.
TEST_F(PlHomeTest, OnlyRegularFilesOpen) {
  MakeDirs(home_ + "/drive_c/d");
  ASSERT_EQ(mkfifo((home_ + "/drive_c/pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", (home_ + "/drive_c/null").c_str()), 0);
  WriteFile("drive_c/victim.txt", "mine");
  ASSERT_EQ(symlink((home_ + "/drive_c/victim.txt").c_str(), (home_ + "/drive_c/link").c_str()), 0);
  ASSERT_EQ(symlink((home_ + "/drive_c/nowhere").c_str(), (home_ + "/drive_c/dangling").c_str()), 0);
  const struct {
    const char* path;
    int flags;
    int error;
  } cases[] = {
      {"C:\\pipe", PlOpen_Read, ENXIO},
      {"C:\\pipe", PlOpen_Write, ENXIO},
      {"C:\\pipe", PlOpen_Write | PlOpen_Truncate, ENXIO},
      {"C:\\null", PlOpen_Read, ENXIO},
      {"C:\\null", PlOpen_Write | PlOpen_Truncate, ENXIO},
      {"C:\\d", PlOpen_Read, EISDIR},
      {"C:\\link", PlOpen_Write | PlOpen_Exclusive, EEXIST},
      {"C:\\dangling", PlOpen_Write | PlOpen_Exclusive, EEXIST},
  };
  for (const auto& c : cases) {
    PlFile f;
    const long start = NowMs();
    EXPECT_FALSE(f.Open(c.path, c.flags)) << c.path;
    EXPECT_EQ(f.error(), c.error) << c.path;
    EXPECT_LT(ElapsedMs(start), 2000) << c.path;
  }
  EXPECT_EQ(ReadFile("drive_c/victim.txt"), "mine");
  EXPECT_FALSE(Exists("drive_c/nowhere"));

  const mode_t old = umask(022);
  PlFile f;
  ASSERT_TRUE(f.Open("C:\\private.txt", PlOpen_Write | PlOpen_Exclusive, 0600));
  EXPECT_TRUE(f.Close());
  ASSERT_TRUE(f.Open("C:\\shared.txt", PlOpen_Write | PlOpen_Exclusive, 0664));
  EXPECT_TRUE(f.Close());
  umask(old);
  PlFileStatus st;
  ASSERT_EQ(PlQueryFile("C:\\private.txt", &st), 0);
  EXPECT_EQ(st.mode, 0600u);
  ASSERT_EQ(PlQueryFile("C:\\shared.txt", &st), 0);
  EXPECT_EQ(st.mode, 0664u);
}

TEST_F(PlHomeTest, FileStatusGivesTheReason) {
  WriteFile("drive_c/ro.txt", "x");
  chmod((home_ + "/drive_c/ro.txt").c_str(), 0444);
  ASSERT_EQ(mkfifo((home_ + "/drive_c/pipe").c_str(), 0644), 0);
  PlFileStatus st;
  ASSERT_EQ(PlQueryFile("C:\\ro.txt", &st), 0);
  EXPECT_TRUE(st.isFile && st.readOnly);
  ASSERT_EQ(PlQueryFile("C:\\pipe", &st), 0);
  EXPECT_TRUE(st.exists && !st.isFile && !st.isFolder);
  EXPECT_EQ(PlQueryFile("C:\\missing.txt", &st), ENOENT);
  // 86 double-byte characters: 172 bytes in CP932, 258 in UTF-8 on disk.
  std::string name;
  for (int i = 0; i < 86; ++i) name += "\x82\xA0";  // あ
  EXPECT_EQ(PlQueryFile(("C:\\" + name).c_str(), &st), ENAMETOOLONG);
}

// SIGTERM removes the registered files and ends the process as a failed
// export; a file no longer registered stays.
TEST_F(PlHomeTest, InterruptRemovesRegisteredFiles) {
  WriteFile("drive_c/kept.tmp", "k");
  WriteFile("drive_c/gone.tmp", "g");
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    const int kept = PlRemoveOnInterrupt("C:\\kept.tmp");
    PlRemoveOnInterrupt("C:\\gone.tmp");
    PlForgetOnInterrupt(kept);
    raise(SIGTERM);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kPlInterruptedExit);
  EXPECT_TRUE(Exists("drive_c/kept.tmp"));
  EXPECT_FALSE(Exists("drive_c/gone.tmp"));
}

}  // namespace
