// Whole exports meeting what only POSIX makes: modes kept on replacement, a
// pipe where the log goes, shell-made read-only files, a folder held with
// flock by another run.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "job_world.h"
#include "platform/winworld.h"
#include "support/env.h"

namespace {

class JobPosixTest : public JobTest {};

// Final names the export must not or cannot replace: refused with the
// file's path and, on a line of its own, why; the earlier files stay as they
// were and nothing of the run is left.
TEST_F(JobPosixTest, FinalNamesThatCannotTakeTheExport) {
  ImportLedger("ledger_mix.json", 7);
  std::string tooLong = "C:\\out\\";
  for (int i = 0; i < 86; ++i) tooLong += "あ";  // 258 bytes in UTF-8 on disk
  tooLong += ".csv";
  const std::string out = PosixOfWin("C:\\out");
  const struct Case {
    const char* what;
    std::string setup;  // shell commands run in the folder
    std::string path;   // of the data file
    std::string failed;
    const char* detail;
  } cases[] = {
      {.what = "read-only kind file", .setup = "chmod 444 syurui.SSC", .path = kPath,
       .failed = kKindPath, .detail = OutFailureDetail(OutFailure_ReadOnly)},
      {.what = "read-only data file", .setup = "chmod 444 assets.csv", .path = kPath,
       .failed = kPath, .detail = OutFailureDetail(OutFailure_ReadOnly)},
      {.what = "pipe as the log", .setup = "rm QuillTalSysErr.txt && mkfifo QuillTalSysErr.txt",
       .path = kPath, .failed = kLogPath,
       .detail = OutFailureDetail(OutFailure_NotFile)},
      {.what = "data file named as a temporary", .setup = "",
       .path = "C:\\out\\.quill-abcdefghij23.tmp", .failed = "C:\\out\\.quill-abcdefghij23.tmp",
       .detail = OutFailureDetail(OutFailure_Reserved)},
      {.what = "name longer than the file system holds", .setup = "", .path = tooLong,
       .failed = tooLong, .detail = OutFailureDetail(OutFailure_NameTooLong)},
  };
  for (const Case& c : cases) {
    PlaceOldFiles();
    ASSERT_EQ(std::system(("cd '" + out + "' && " + (c.setup.empty() ? ":" : c.setup)).c_str()), 0);
    const std::vector<std::string> before = ListFolder("C:\\out");
    EXPECT_EQ(Export(c.path.c_str()), ExportResult_FileFailed) << c.what;
    EXPECT_EQ(failedPath_, c.failed) << c.what;
    EXPECT_EQ(failure_, "減価償却情報の出力に失敗しました。\n\n出力できなかったファイル ⇒ " + c.failed + "\n" +
                            c.detail + "\n\nアプリケーションを終了します。")
        << c.what;
    EXPECT_EQ(ListFolder("C:\\out"), before) << c.what;
    EXPECT_EQ(ReadWinFile(kPath), "old data\r\n") << c.what;
    EXPECT_EQ(ReadWinFile(kKindPath), "old kinds\r\n") << c.what;
    ASSERT_EQ(std::system(("cd '" + out + "' && rm -f QuillTalSysErr.txt && chmod 644 *").c_str()), 0);
  }
}

// A replaced file keeps its permissions; new files take the umask's.
TEST_F(JobPosixTest, ReplacedFilesKeepTheirMode) {
  ImportLedger("ledger_mix.json", 7);
  PlaceOldFiles();
  ASSERT_EQ(chmod(PosixOfWin(kPath).c_str(), 0600), 0);
  ASSERT_EQ(chmod(PosixOfWin(kKindPath).c_str(), 0640), 0);
  ASSERT_EQ(std::system(("rm '" + PosixOfWin(kLogPath) + "'").c_str()), 0);
  const mode_t old = umask(022);
  ASSERT_EQ(Export(), ExportResult_Remarks);
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(PosixOfWin(kPath).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(stat(PosixOfWin(kKindPath).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(stat(PosixOfWin(kLogPath).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Another run holding the folder past the wait: the export fails at its
// first file and says why.
TEST_F(JobPosixTest, FolderHeldByAnotherRun) {
  ImportLedger("ledger_mix.json", 7);
  PlaceOldFiles();
  const int fd = open(PosixOfWin("C:\\out").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  SetTestEnv("QUILL_LOCK_WAIT_MS", "100");
  EXPECT_EQ(Export(), ExportResult_FileFailed);
  UnsetTestEnv("QUILL_LOCK_WAIT_MS");
  close(fd);
  EXPECT_EQ(failure_, "減価償却情報の出力に失敗しました。\n\n出力できなかったファイル ⇒ " + std::string(kLogPath) + "\n" +
                          OutFailureDetail(OutFailure_Busy) + "\n\nアプリケーションを終了します。");
  ExpectOldFiles("held folder");
  // Released: the next export goes through.
  EXPECT_EQ(Export(), ExportResult_Remarks);
}

}  // namespace
