// The fixture of the whole-export tests: a ledger imported as a user would,
// an export into C:\out, the earlier files placed there and checked.
#ifndef QUILL_TESTS_EXPORT_JOB_WORLD_H_
#define QUILL_TESTS_EXPORT_JOB_WORLD_H_

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/exportjob.h"
#include "export/logcatalog.h"
#include "export/outputtransaction.h"
#include "export_world.h"
#include "host/hostapi.h"
#include "hoststub/admin.h"
#include "platform/fault.h"


const char kPath[] = "C:\\out\\assets.csv";
const char kKindPath[] = "C:\\out\\syurui.SSC";
const char kLogPath[] = "C:\\out\\QuillTalSysErr.txt";

// The failure detail for `failure`, with the file it names filled in.
inline std::string Detail(_OutFailure failure, const char* name) {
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


#endif  // QUILL_TESTS_EXPORT_JOB_WORLD_H_
