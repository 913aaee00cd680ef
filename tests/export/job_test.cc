// Whole exports through the stand-in host: ledger fixtures imported as a user
// would, the files compared with the expected ones; and exports that fail,
// which must say so and leave the destination as it was.
#include "export/exportjob.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "export/logcatalog.h"
#include "export/outputtransaction.h"
#include "export_world.h"
#include "host/hostapi.h"
#include "hoststub/admin.h"
#include "platform/fault.h"
#include "platform/winworld.h"

namespace {

const char kPath[] = "C:\\out\\assets.csv";
const char kKindPath[] = "C:\\out\\syurui.SSC";
const char kLogPath[] = "C:\\out\\QuillTalSysErr.txt";

// The failure detail for `failure`, with the file it names filled in.
std::string Detail(_OutFailure failure, const char* name) {
  char text[512];
  std::snprintf(text, sizeof text, OutFailureDetail(failure), name);
  return text;
}

class JobTest : public ExportWorld {
 protected:
  void SetUp() override {
    ExportWorld::SetUp();
    MakeFolder("C:\\out");
  }

  // Runs the three operations as the application does; returns the result.
  _ExportResult Export(const char* path = kPath, const char* logName = "QuillTalSysErr.txt") {
    StDATAINFO info;
    std::memset(&info, 0, sizeof info);
    ClSetData* sets = ClDataMgr::Inst()->GetSetObject(5, 1);
    if (sets != nullptr && sets->GetSelectedInfo() != nullptr) info = *sets->GetSelectedInfo();
    ClExportJob job(logName);
    job.SetOutputPath(path);
    job.WriteHeader(&info);
    job.WriteAssets();
    job.WriteKinds(&info);
    const StJobOutcome outcome = job.Outcome();
    failure_ = outcome.failureMessage;
    failedPath_ = outcome.failedPath;
    return outcome.result;
  }

  // Keeps the expected output of a fixture in sync when QUILL_UPDATE_GOLDEN
  // is set; otherwise compares.
  void ExpectGolden(const std::string& actual, const std::string& name) {
    if (std::getenv("QUILL_UPDATE_GOLDEN") != nullptr) {
      std::ofstream f(std::string(std::getenv("QUILL_SOURCE_DIR")) + "/tests/export/data/" + name,
                      std::ios::binary);
      f << actual;
      return;
    }
    EXPECT_EQ(actual, ReadDataFile(name)) << name << ":\n" << Utf8(actual);
  }

  // A generated ledger of n assets, selected, and the host read afresh.
  void UseGeneratedLedger(int n) {
    ClHostAdmin admin(home());
    ASSERT_TRUE(admin.Generate(n, 11, 9).ok());
    ASSERT_TRUE(admin.Login("tester", 9).ok());
    HostReset();
  }

  // Puts earlier outputs at the destination.
  void PlaceOldFiles() {
    WriteWinFile(kPath, "old data\r\n");
    WriteWinFile(kKindPath, "old kinds\r\n");
    WriteWinFile(kLogPath, "old log\r\n");
  }
  void ExpectOldFiles(const std::string& what) {
    EXPECT_EQ(ReadWinFile(kPath), "old data\r\n") << what;
    EXPECT_EQ(ReadWinFile(kKindPath), "old kinds\r\n") << what;
    EXPECT_EQ(ReadWinFile(kLogPath), "old log\r\n") << what;
    EXPECT_EQ(ListFolder("C:\\out"),
              (std::vector<std::string>{"QuillTalSysErr.txt", "assets.csv", "syurui.SSC"}))
        << what;
  }

  std::string failure_;
  std::string failedPath_;
};

TEST_F(JobTest, LedgerFixtureExportsAsExpected) {
  ImportLedger("ledger_mix.json", 7);
  PlaceOldFiles();
  ASSERT_EQ(Export(), ExportResult_Remarks) << failure_;
  ExpectGolden(ReadWinFile(kPath), "mix_expected.csv");
  ExpectGolden(ReadWinFile(kKindPath), "mix_expected.SSC");
  ExpectGolden(ReadWinFile(kLogPath), "mix_expected_log.txt");
  EXPECT_EQ(ListFolder("C:\\out"),
            (std::vector<std::string>{"QuillTalSysErr.txt", "assets.csv", "syurui.SSC"}));
  EXPECT_EQ(failure_, "");
}

TEST_F(JobTest, EmptyLedgerIsCleanAndHoldsTheHeaderOnly) {
  ClHostAdmin admin(home());
  ASSERT_TRUE(admin.ImportJson(R"({"dataNo": 3, "companyName": "Empty", "businessForm": 9})", "empty.json").ok());
  ASSERT_TRUE(admin.Login("tester", 3).ok());
  HostReset();
  // An earlier log goes with the export that has nothing to log.
  WriteWinFile("C:\\out\\QuillSevSysErr.txt", "old log\r\n");
  ASSERT_EQ(Export("C:\\out\\empty.csv", "QuillSevSysErr.txt"), ExportResult_Clean);
  std::vector<std::string> lines = SplitLines(ReadWinFile("C:\\out\\empty.csv"));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], "顧問先名称=Empty");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(ReadWinFile("C:\\out\\QuillSevSysErr.txt"), "<missing>");
  EXPECT_EQ(ListFolder("C:\\out"), (std::vector<std::string>{"empty.csv", "syurui.SSC"}));
  std::vector<std::string> kinds = SplitLines(ReadWinFile(kKindPath));
  ASSERT_EQ(kinds.size(), 17u);
  EXPECT_EQ(kinds.back(), "[SisanSyurui]");
}

TEST_F(JobTest, LumpSumAssetTakesAtMostNinetyNineItems) {
  std::string items;
  for (int i = 1; i <= 150; ++i) {
    if (i > 1) items += ",";
    items += R"({"itemNo": ")" + std::to_string(i) + R"(", "itemName": "x", "itemQuantity": 100})";
  }
  ClHostAdmin admin(home());
  std::string json = R"({"dataNo": 4, "companyName": "Items", "assets": [)"
                     R"({"assetCode": "5", "method": 4, "items": [)" + items + "]}]}";
  ASSERT_TRUE(admin.ImportJson(json, "items.json").ok());
  ASSERT_TRUE(admin.Login("tester", 4).ok());
  HostReset();
  ASSERT_EQ(Export(), ExportResult_Remarks);
  std::vector<std::string> lines = SplitLines(ReadWinFile(kPath));
  ASSERT_EQ(lines.size(), 7u + 99u);
  EXPECT_EQ(SplitFields(lines[7])[0], "00000501");
  EXPECT_EQ(SplitFields(lines.back())[0], "00000599");
  // Item 100 (number 00) is left out with one warning; items 101 to 150 are
  // never fetched.
  char entry[512];
  std::snprintf(entry, sizeof entry, "%s\r\n", WarnTooManyItems);
  EXPECT_EQ(ReadWinFile(kLogPath), entry);
}

TEST_F(JobTest, HostWalkFailureEndsTheExportAndKeepsEarlierFiles) {
  const HostFaultPoint points[] = {HostFault_MoveReady,      HostFault_GetCount,
                                   HostFault_Move,           HostFault_MoveReadyIkkatsu,
                                   HostFault_GetIkkatsuCount, HostFault_MoveIkkatsu,
                                   HostFault_LoadShisanKubunInfo};
  ImportLedger("ledger_mix.json", 7);
  for (HostFaultPoint point : points) {
    int failures = 0;
    for (int n : {1, 3}) {
      PlaceOldFiles();
      HostReset();
      HostFaultArm(point, n);
      _ExportResult result = Export();
      const std::string what = "point " + std::to_string(point) + " call " + std::to_string(n);
      if (!HostFaultFired(point)) {
        EXPECT_EQ(result, ExportResult_Remarks) << what;
        continue;
      }
      ++failures;
      EXPECT_EQ(result, ExportResult_HostFailed) << what;
      EXPECT_EQ(failure_,
                "減価償却情報の出力に失敗しました。\n\n減価償却データを読み込めませんでした。\n\nアプリケーションを終了します。")
          << what;
      ExpectOldFiles(what);
    }
    EXPECT_GT(failures, 0) << "point " << point << " was never reached";
  }
}

// A late failure throws the written temporaries away without waiting for
// the disk to take them.
int g_syncs = 0;
void CountSyncs(PlFaultPoint point, int) { g_syncs += point == PlFault_Sync; }

TEST_F(JobTest, DiscardedExportSyncsNothing) {
  UseGeneratedLedger(3000);
  PlaceOldFiles();
  HostFaultArm(HostFault_LoadShisanKubunInfo, 1);
  g_syncs = 0;
  PlFaultObserve(CountSyncs);
  EXPECT_EQ(Export(), ExportResult_HostFailed);
  PlFaultObserve(nullptr);
  EXPECT_EQ(g_syncs, 0);
  ExpectOldFiles("kinds not readable");
}

TEST_F(JobTest, DestinationThatCannotBeCreated) {
  ImportLedger("ledger_mix.json", 7);
  ASSERT_EQ(Export("C:\\missing\\assets.csv"), ExportResult_FileFailed);
  EXPECT_EQ(failedPath_, "C:\\missing\\QuillTalSysErr.txt");
  EXPECT_EQ(failure_,
            "減価償却情報の出力に失敗しました。\n\n出力できなかったファイル ⇒ C:\\missing\\QuillTalSysErr.txt"
            "\n\nアプリケーションを終了します。");
  std::vector<std::string> top = ListFolder("C:\\");
  EXPECT_EQ(std::find(top.begin(), top.end(), "missing"), top.end());
}

TEST_F(JobTest, DataFileNamedLikeTheKindFileOrTheLog) {
  ImportLedger("ledger_mix.json", 7);
  const struct {
    const char* path;
    std::string detail;
  } cases[] = {
      {"C:\\out\\SYURUI.ssc", Detail(OutFailure_SameAsKinds, "syurui.SSC")},
      {"C:\\out\\QuillTalSysErr.txt", Detail(OutFailure_SameAsLog, "QuillTalSysErr.txt")},
  };
  for (const auto& c : cases) {
    PlaceOldFiles();
    EXPECT_EQ(Export(c.path), ExportResult_FileFailed) << c.path;
    EXPECT_EQ(failedPath_, c.path);
    EXPECT_EQ(failure_, std::string("減価償却情報の出力に失敗しました。\n\n出力できなかったファイル ⇒ ") + c.path +
                            "\n" + c.detail + "\n\nアプリケーションを終了します。");
    ExpectOldFiles(c.path);
  }
}

TEST_F(JobTest, PathsWithoutABackslashKeepTheFilesTogether) {
  ImportLedger("ledger_mix.json", 7);
  ASSERT_EQ(PlSetCurrentFolder("C:\\out"), 0);
  for (const char* path : {"C:mix.csv", "mix2.csv"}) {
    _ExportResult result = Export(path);
    EXPECT_TRUE(result == ExportResult_Remarks) << path << " " << Utf8(failure_);
  }
  EXPECT_EQ(ListFolder("C:\\out"),
            (std::vector<std::string>{"QuillTalSysErr.txt", "mix.csv", "mix2.csv", "syurui.SSC"}));
  EXPECT_EQ(ReadWinFile("C:\\out\\mix.csv"), ReadDataFile("mix_expected.csv"));
}

TEST_F(JobTest, FolderWhereTheKindFileGoes) {
  ImportLedger("ledger_mix.json", 7);
  MakeFolder("C:\\out\\syurui.SSC");
  WriteWinFile("C:\\out\\syurui.SSC\\keep.txt", "mine");
  EXPECT_EQ(Export(), ExportResult_FileFailed);
  EXPECT_EQ(failedPath_, kKindPath);
  EXPECT_NE(failure_.find(OutFailureDetail(OutFailure_NotFile)), std::string::npos);
  EXPECT_EQ(ReadWinFile("C:\\out\\syurui.SSC\\keep.txt"), "mine");
  EXPECT_EQ(ListFolder("C:\\out"), std::vector<std::string>{"syurui.SSC"});
}

// Every file operation of an export fails in turn, as a full disk, an I/O
// error or a failing rename would make it: each failure is reported with
// the file it hit, earlier files stay whole, no temporary remains.
TEST_F(JobTest, FileFailuresAtEveryStepKeepEarlierFiles) {
  UseGeneratedLedger(3000);
  const PlFaultPoint points[] = {PlFault_Open, PlFault_Write, PlFault_Close, PlFault_Sync, PlFault_Rename};
  const std::string outputs[] = {kPath, kKindPath, kLogPath};
  for (PlFaultPoint point : points) {
    int n = 1;
    for (;; ++n) {
      PlaceOldFiles();
      HostReset();
      PlFaultReset();
      PlFaultArm(point, n);
      _ExportResult result = Export();
      const bool fired = PlFaultFired(point);
      PlFaultReset();
      const std::string what = "point " + std::to_string(point) + " call " + std::to_string(n);
      if (!fired) {
        EXPECT_NE(result, ExportResult_FileFailed) << what;
        EXPECT_EQ(ListFolder("C:\\out"),
                  (std::vector<std::string>{"QuillTalSysErr.txt", "assets.csv", "syurui.SSC"}))
            << what;
        EXPECT_NE(ReadWinFile(kPath), "old data\r\n") << what;
        break;
      }
      EXPECT_EQ(result, ExportResult_FileFailed) << what;
      EXPECT_NE(std::find(std::begin(outputs), std::end(outputs), failedPath_), std::end(outputs))
          << what << ": " << failedPath_;
      ExpectOldFiles(what);
      ASSERT_LT(n, 200) << what;
    }
    EXPECT_GT(n, 1) << "point " << point << " was never reached";
  }
}

// The data file takes nothing more once its first buffer goes to the
// writing thread (a file size limit, as a full disk would refuse it): the
// export stops at the first rows after that write failed, not a buffer of
// rows later, and keeps the earlier files. The walk lingers a little on each
// asset after the hand-over, as a slow host would, so the failure is known.
TEST_F(JobTest, FullDiskEndsTheExportAtTheFirstLostBuffer) {
  UseGeneratedLedger(8000);
  PlaceOldFiles();
  static int movesAfterHandOver;
  static bool handedOver;
  movesAfterHandOver = 0;
  handedOver = false;
  PlFaultObserve([](PlFaultPoint point, int) {
    if (point == PlFault_Write) handedOver = true;
    if (handedOver && point == static_cast<int>(PlFault_FirstHost) + static_cast<int>(HostFault_Move)) {
      ++movesAfterHandOver;
      usleep(1000);
    }
  });
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  const _ExportResult result = Export();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  PlFaultObserve(nullptr);
  EXPECT_EQ(result, ExportResult_FileFailed);
  EXPECT_EQ(failedPath_, kPath);
  EXPECT_TRUE(handedOver);
  // A buffer holds rows of well over a thousand assets.
  EXPECT_LT(movesAfterHandOver, 200);
  ExpectOldFiles("full disk");
}

// Final names the export must not or cannot replace: refused with the
// file's path and, on a line of its own, why; the earlier files stay as they
// were and nothing of the run is left.
TEST_F(JobTest, FinalNamesThatCannotTakeTheExport) {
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

// A name as long as this file system holds exports: the temporaries have
// short names of their own, never the final name and a suffix.
TEST_F(JobTest, LongestNamesExport) {
  ImportLedger("ledger_mix.json", 7);
  std::string path = "C:\\out\\";
  for (int i = 0; i < 81; ++i) path += "あ";  // 166 bytes in CP932, 247 in UTF-8
  path += ".csv";
  ASSERT_EQ(Export(path.c_str()), ExportResult_Remarks) << Utf8(failure_);
  EXPECT_EQ(ReadWinFile(path), ReadDataFile("mix_expected.csv"));
}

// A replaced file keeps its permissions; new files take the umask's.
TEST_F(JobTest, ReplacedFilesKeepTheirMode) {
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
TEST_F(JobTest, FolderHeldByAnotherRun) {
  ImportLedger("ledger_mix.json", 7);
  PlaceOldFiles();
  const int fd = open(PosixOfWin("C:\\out").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  setenv("QUILL_LOCK_WAIT_MS", "100", 1);
  EXPECT_EQ(Export(), ExportResult_FileFailed);
  unsetenv("QUILL_LOCK_WAIT_MS");
  close(fd);
  EXPECT_EQ(failure_, "減価償却情報の出力に失敗しました。\n\n出力できなかったファイル ⇒ " + std::string(kLogPath) + "\n" +
                          OutFailureDetail(OutFailure_Busy) + "\n\nアプリケーションを終了します。");
  ExpectOldFiles("held folder");
  // Released: the next export goes through.
  EXPECT_EQ(Export(), ExportResult_Remarks);
}

}  // namespace
