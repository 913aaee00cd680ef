// File operations failing at every point of a whole export and of a
// remembered-destination save.
//
// Each walk arms one fault point of the platform layer for its Nth call,
// N = 1, 2, ..., and runs the operation again from the same starting state
// until it completes without reaching the armed call. Every time: a failed
// export names the file it could not write (batch mode exits 4), the files
// that were there before are unchanged, no temporary file is left beside
// them, and the remembered-destination file is the old one or the new one,
// never a mixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/batchmode.h"
#include "app/exportapp.h"
#include "support/app_world.h"
#include "support/batch_run.h"
#include "dialog/conditiondlg.h"
#include "dialog/scripted_frame.h"
#include "export/outputtransaction.h"
#include "hoststub/admin.h"
#include "platform/fault.h"
#include "platform/fileapi.h"
#include "platform/folderlock.h"
#include "platform/console.h"
#include "platform/mbcs.h"
#include "platform/msgbox.h"
#include "hoststub/hostdb.h"
#include "platform/winworld.h"

namespace {

// Two assets (one drawing a remark by its over-long code) and a lump-sum
// asset with two items, and two kinds.
const char kRemarksLedger[] = R"({
  "dataNo": 1, "companyName": "株式会社サンプル", "periodStart": 20210401, "periodEnd": 20220331,
  "kinds": [ { "kindNo": 5, "kindName": "工具器具備品", "defaultMethod": 2 },
             { "kindNo": 11, "kindName": "一括償却資産" } ],
  "assets": [
    { "assetCode": "123", "kindNo": 5, "assetName": "パソコン", "quantityText": "1台", "method": 6,
      "usefulLife": 4, "acquisitionDate": 20200401, "acquisitionCost": 300000,
      "businessUseRatio": 10000, "computedDepreciation": 75000 },
    { "assetCode": "1234567", "kindNo": 5, "assetName": "机", "method": 6 },
    { "assetCode": "77", "kindNo": 11, "assetName": "一括", "method": 4, "items": [
      { "itemNo": "1", "itemName": "椅子", "itemAcquisitionCost": 150000, "itemQuantity": 200 },
      { "itemNo": "2", "itemName": "棚", "itemAcquisitionCost": 90000, "itemQuantity": 100 } ] }
  ]
})";

// One asset that draws no remark.
const char kCleanLedger[] = R"({
  "dataNo": 1, "companyName": "株式会社サンプル", "periodStart": 20210401, "periodEnd": 20220331,
  "kinds": [ { "kindNo": 5, "kindName": "工具器具備品", "defaultMethod": 2 } ],
  "assets": [ { "assetCode": "123", "kindNo": 5, "assetName": "パソコン", "method": 6,
                "businessUseRatio": 10000 } ]
})";

const char kData[] = "C:\\out\\a.csv";
const char kKinds[] = "C:\\out\\syurui.SSC";
const char kLog[] = "C:\\out\\QuillTalSysErr.txt";
// The host's settings folder (C:\Quill\Settings\ on Linux, under the home
// on Windows) and the remembered-destination file in it.
std::string SettingsFolder() { return HostDefaultFolder(PlQuillHome(), FolderType_Settings); }
std::string EnvFile() { return SettingsFolder() + "QuillTalExport.env"; }
const char kOldEnv[] = "other/1/1:C:\\x.csv\nuser1/1/1:C:\\old\\a.csv\n";
const char kNewEnv[] = "other/1/1:C:\\x.csv\nuser1/1/1:C:\\out\\a.csv\n";

const char kFailHead[] = "減価償却情報の出力に失敗しました。\n\n出力できなかったファイル ⇒ ";
const char kFailTail[] = "\n\nアプリケーションを終了します。";

const PlFaultPoint kPoints[] = {PlFault_Open,   PlFault_Write,   PlFault_Sync,     PlFault_Close,
                                PlFault_Rename, PlFault_Mkdir,   PlFault_Remove,   PlFault_Read,
                                PlFault_Stat,   PlFault_OpenDir, PlFault_RealPath, PlFault_Lock,
                                PlFault_Link,   PlFault_Spawn,   PlFault_Chmod,    PlFault_Random};
const char* const kPointNames[] = {"open",   "write",   "sync",     "close", "rename",
                                   "mkdir",  "remove",  "read",     "stat",  "opendir",
                                   "realpath", "lock",  "link",     "spawn", "chmod",
                                   "random"};

// Batch output as the console takes it.
std::string Shown(const std::string& cp932) {
  std::string shown;
  PlCp932ToConsole(cp932, &shown);
  return shown;
}

class NoViewer : public ClLogPresenter {
 public:
  void ShowLog(const char*) override {}
};

// What one run gave.
struct Outcome {
  int result = -1;
  std::string failure;  // CP932 text of the failure message, when shown
};

class FaultWalk : public AppWorld {
 protected:
  // A host holding `ledger` with user1 logged in; with `earlier`, the output
  // folder holds an earlier export and the remembered-destination file its
  // old content; without it, neither folder exists.
  // `rows`: the data rows the ledger gives.
  void Prepare(const char* ledger, int rows, bool earlier) {
    rows_ = rows;
    ClHostAdmin admin(home_);
    ASSERT_TRUE(admin.Init(true).ok());
    std::string utf8;
    ASSERT_TRUE(PlCp932ToUtf8(ledger, &utf8));
    StHostStatus s = admin.ImportJson(utf8, "ledger.json");
    ASSERT_TRUE(s.ok()) << s.message();
    ASSERT_TRUE(admin.Login("user1", 1).ok());
    earlier_ = earlier;
    Reset();
  }

  // Puts the files back as they were before the first run.
  void Reset() {
    PlFaultReset();
    HostReset();
    std::error_code ec;
    std::filesystem::remove_all(PosixOfWin("C:\\out"), ec);
    ASSERT_FALSE(ec) << ec.message();
    std::filesystem::remove_all(PosixOfWin(SettingsFolder()), ec);
    ASSERT_FALSE(ec) << ec.message();
    if (!earlier_) return;
    ASSERT_TRUE(std::filesystem::create_directories(PosixOfWin("C:\\out"), ec)) << ec.message();
    ASSERT_TRUE(std::filesystem::create_directories(PosixOfWin(SettingsFolder()), ec)) << ec.message();
    WriteWinFile(kData, "earlier data\r\n");
    WriteWinFile(kKinds, "earlier kinds\r\n");
    WriteWinFile(kLog, "earlier log\r\n");
    WriteWinFile(EnvFile().c_str(), kOldEnv);
  }

  // Names in a folder (empty when it does not exist), sorted; without the
  // lock file a folder keeps on Windows for the runs that take turns in it.
  static std::vector<std::string> Names(const char* folder) {
    std::vector<std::string> names;
    PlListFolder(folder, &names);
    names.erase(std::remove(names.begin(), names.end(), ".quill-lock"), names.end());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The whole program with the dialog scripted: the path typed, F12, Yes to
  // creating the folder and to overwriting.
  Outcome RunApp() {
    ClScriptedFrame frame;
    frame.Type(kData);
    frame.Key(VK_F12);
    frame.QueueAnswer(IDYES);
    frame.QueueAnswer(IDYES);
    PlSetMessagePresenter(&frame.presenter());
    NoViewer viewer;
    Outcome o;
    {
      ClExportApp app(kEditionTal, &frame, &viewer);
      app.InitInstance();
      o.result = app.ExitInstance();
    }
    PlSetMessagePresenter(nullptr);
    for (const ClShownMessage& m : frame.messages()) {
      if (m.text.rfind(kFailHead, 0) == 0) o.failure = m.text;
    }
    return o;
  }

  // The batch program with --create-folders --overwrite; the failure message
  // is looked up on standard error.
  Outcome RunBatchMode() {
    ClCommandLine c;
    c.batch = true;
    c.dest = kData;
    c.createFolders = true;
    c.overwrite = true;
    const StBatchRun run = RunBatchCaptured(kEditionTal, c);
    Outcome o;
    o.result = run.status;
    const std::string& err = run.err;
    for (const char* file : {kData, kKinds, kLog}) {
      const std::string text = std::string(kFailHead) + file + kFailTail;
      if (err.find(Shown(text)) != std::string::npos) o.failure = text;
    }
    return o;
  }

  // Walks every fault point through `run`; `success` is the result of a run
  // without a fault.
  template <typename Run>
  void Walk(Run run, int success) {
    const std::vector<std::string> before = Names("C:\\out");
    const std::string beforeEnv = earlier_ ? kOldEnv : "<missing>";
    const std::string newEnv = earlier_ ? kNewEnv : "user1/1/1:C:\\out\\a.csv\n";
    for (std::size_t p = 0; p < std::size(kPoints); ++p) {
      int failedExports = 0;
      int n = 1;
      for (;; ++n) {
        Reset();
        PlFaultArm(kPoints[p], n);
        const Outcome o = run();
        const bool fired = PlFaultFired(kPoints[p]);
        PlFaultReset();
        const std::string what = std::string(kPointNames[p]) + " call " + std::to_string(n);
        const std::string env = ReadWinFile(EnvFile().c_str());
        EXPECT_TRUE(env == beforeEnv || env == newEnv) << what << ": " << env;
        const bool exported = o.result == RunResult_Clean || o.result == RunResult_Remarks;
        if (exported) {
          EXPECT_EQ(o.result, success) << what;
          // The new data file whole: header block, heading line, every row.
          const std::string data = ReadWinFile(kData);
          EXPECT_EQ(data.rfind("バージョン=", 0), 0u) << what;
          std::size_t lines = 0;
          for (std::size_t at = data.find("\r\n"); at != std::string::npos; at = data.find("\r\n", at + 2))
            ++lines;
          EXPECT_EQ(lines, 7u + rows_) << what;
          EXPECT_EQ(data.substr(data.size() - 2), "\r\n") << what;
          EXPECT_EQ(ReadWinFile(kKinds).rfind(";", 0), 0u) << what;
          std::vector<std::string> want = {"a.csv", "syurui.SSC"};
          if (success == RunResult_Remarks) want.push_back("QuillTalSysErr.txt");
          std::vector<std::string> names = Names("C:\\out");
          // An earlier file keeps a second name while the new one goes into
          // place; when that name cannot be removed it stays, whole (and so
          // does the temporary of an empty log).
          if (kPoints[p] == PlFault_Remove && fired) {
            for (auto it = names.begin(); it != names.end();) {
              if (!IsOutputTemporaryName(*it)) {
                ++it;
                continue;
              }
              // The commit's journal, should it stay, only makes the next
              // run finish what is finished.
              const std::string content = ReadWinFile(("C:\\out\\" + *it).c_str());
              EXPECT_TRUE(content.rfind("earlier ", 0) == 0 || content.empty() ||
                          *it == kPlCommitJournalName)
                  << what << ": " << *it;
              it = names.erase(it);
            }
          }
          // A log that could not be removed after a clean export stays empty.
          if (success == RunResult_Clean && names.size() == 3 && ReadWinFile(kLog).empty())
            names.erase(std::find(names.begin(), names.end(), "QuillTalSysErr.txt"));
          std::sort(want.begin(), want.end());
          EXPECT_EQ(names, want) << what;
        } else {
          // Not exported: the failure is reported, or the run stopped before
          // the export (the compatibility file unreadable: 3; the folder
          // could not be made: 2). Nothing that was there has changed and
          // nothing new is left.
          EXPECT_TRUE(fired) << what << ": result " << o.result;
          if (o.result == RunResult_Failed) {
            ++failedExports;
            EXPECT_FALSE(o.failure.empty()) << what << ": no failure message";
            const std::string::size_type tail = o.failure.size() - std::strlen(kFailTail);
            EXPECT_EQ(o.failure.substr(tail), kFailTail) << what;
            std::string file = o.failure.substr(std::strlen(kFailHead), tail - std::strlen(kFailHead));
            file = file.substr(0, file.find('\n'));  // the path, without the reason below it
            EXPECT_TRUE(file == kData || file == kKinds || file == kLog) << what << ": " << file;
          } else {
            EXPECT_TRUE(o.result == RunResult_NoHost || o.result == RunResult_Refused)
                << what << ": result " << o.result;
          }
          EXPECT_EQ(Names("C:\\out"), before) << what;
          if (earlier_) {
            EXPECT_EQ(ReadWinFile(kData), "earlier data\r\n") << what;
            EXPECT_EQ(ReadWinFile(kKinds), "earlier kinds\r\n") << what;
            EXPECT_EQ(ReadWinFile(kLog), "earlier log\r\n") << what;
          }
        }
        const std::vector<std::string> settings = Names(SettingsFolder().c_str());
        EXPECT_TRUE(settings.empty() || settings == std::vector<std::string>{"QuillTalExport.env"})
            << what << ": " << settings.size() << " files in the settings folder";
        if (!fired) break;
        ASSERT_LT(n, 400) << what;
      }
      // Some call of open, write, sync, close, rename, stat, opendir and lock
      // is one of the output files', and failing it must fail the export.
      // (Without a second name an earlier file only cannot come back; a path
      // that cannot be resolved is used as it is written.)
      const PlFaultPoint point = kPoints[p];
      if (point != PlFault_Mkdir && point != PlFault_Remove && point != PlFault_Read &&
          point != PlFault_Link && point != PlFault_RealPath && point != PlFault_Spawn &&
          (point != PlFault_Chmod || earlier_)) {
        EXPECT_GT(failedExports, 0) << kPointNames[p] << " never failed the export";
      }
      // Folders are made only when they are missing, earlier files get second
      // names and pass their modes on only when there are some, and no viewer
      // is started here. On Windows the folders are made and the settings
      // files read by the system's own functions, which pass no point: there
      // only the remembered destination of an earlier run is read here.
      const bool map = WorldHasDriveMap();
      const bool reached = point == PlFault_Mkdir                             ? !earlier_ && map
                           : point == PlFault_Read                            ? earlier_ || map
                           : point == PlFault_Link || point == PlFault_Chmod ? earlier_
                                                                             : point != PlFault_Spawn;
      if (reached) {
        EXPECT_GT(n, 1) << kPointNames[p] << " was never reached";
      }
    }
  }

  bool earlier_ = false;
  std::size_t rows_ = 0;
};

TEST_F(FaultWalk, ExportOverEarlierFiles) {
  Prepare(kRemarksLedger, 4, true);
  Walk([this] { return RunApp(); }, RunResult_Remarks);
}

TEST_F(FaultWalk, ExportIntoNewFolders) {
  Prepare(kCleanLedger, 1, false);
  Walk([this] { return RunApp(); }, RunResult_Clean);
}

TEST_F(FaultWalk, BatchExportOverEarlierFiles) {
  Prepare(kRemarksLedger, 4, true);
  Walk([this] { return RunBatchMode(); }, RunResult_Remarks);
}

TEST_F(FaultWalk, BatchExportIntoNewFolders) {
  Prepare(kCleanLedger, 1, false);
  Walk([this] { return RunBatchMode(); }, RunResult_Clean);
}

// The remembered destination alone, through the dialog object: with the
// settings folder there and with it still to be made.
TEST_F(FaultWalk, RememberedDestinationSave) {
  Prepare(kCleanLedger, 1, true);
  for (bool folderThere : {true, false}) {
    for (std::size_t p = 0; p < std::size(kPoints); ++p) {
      for (int n = 1;; ++n) {
        Reset();
        if (!folderThere) {
          std::error_code ec;
          std::filesystem::remove_all(PosixOfWin(SettingsFolder()), ec);
          ASSERT_FALSE(ec) << ec.message();
        }
        const std::string old = folderThere ? kOldEnv : "<missing>";
        int saved;
        {
          ClScriptedFrame frame;
          ClConditionDlg dlg(&frame, "QuillTalExport");
          std::strcpy(dlg.userId, "user1");
          dlg.selectedNo1 = 1;
          dlg.selectedDataNo = 1;
          PlFaultArm(kPoints[p], n);
          saved = dlg.SaveLastDestination(kData);
        }
        const bool fired = PlFaultFired(kPoints[p]);
        PlFaultReset();
        const std::string what = std::string(folderThere ? "" : "new folder, ") + kPointNames[p] +
                                 " call " + std::to_string(n);
        const std::string now = ReadWinFile(EnvFile().c_str());
        const std::string want = folderThere ? kNewEnv : "user1/1/1:C:\\out\\a.csv\n";
        EXPECT_TRUE(now == old || now == want) << what << ": " << now;
        // Success only with the new content in place. (A failure to make
        // the rename durable is reported although the new file is there.)
        if (saved == 1) {
          EXPECT_EQ(now, want) << what;
        }
        const std::vector<std::string> names = Names(SettingsFolder().c_str());
        EXPECT_TRUE(names.empty() || names == std::vector<std::string>{"QuillTalExport.env"}) << what;
        if (!fired) {
          EXPECT_EQ(saved, 1) << what;
          break;
        }
        ASSERT_LT(n, 100) << what;
      }
    }
  }
}

}  // namespace
