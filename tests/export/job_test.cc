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

#include <gtest/gtest.h>

#include "export/logcatalog.h"
#include "export/outputtransaction.h"
#include "export_world.h"
#include "job_world.h"
#include "host/hostapi.h"
#include "hoststub/admin.h"
#include "platform/fault.h"
#include "platform/winworld.h"
#include "support/pause.h"
#include "support/size_limit.h"

namespace {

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
      PauseMs(1);
    }
  });
  _ExportResult result;
  {
    FileSizeLimit limit(64 * 1024);
    if (!limit.active()) {
      PlFaultObserve(nullptr);
      GTEST_SKIP() << "no file size limit on this system";
    }
    result = Export();
  }
  PlFaultObserve(nullptr);
  EXPECT_EQ(result, ExportResult_FileFailed);
  EXPECT_EQ(failedPath_, kPath);
  EXPECT_TRUE(handedOver);
  // A buffer holds rows of well over a thousand assets.
  EXPECT_LT(movesAfterHandOver, 200);
  ExpectOldFiles("full disk");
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

}  // namespace
