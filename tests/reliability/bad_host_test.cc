// A host database that is missing, unreadable, damaged, held locked by
// another process, or has nobody logged in: the run ends with the host's
// explanation, batch mode exits 3, and nothing is written.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/batchmode.h"
#include "app/exportapp.h"
#include "support/app_world.h"
#include "support/db_holder.h"
#include "support/batch_run.h"
#include "dialog/scripted_frame.h"
#include "hoststub/admin.h"
#include "hoststub/hostdb.h"
#include "platform/fault.h"
#include "platform/fileapi.h"
#include "platform/msgbox.h"

namespace {

const char kLedger[] = R"({"dataNo": 1, "companyName": "x", "kinds": [],
  "assets": [ { "assetCode": "1", "method": 6, "kindNo": 5 } ] })";

class BadHost : public AppWorld {
 protected:
  void GoodHost(bool login = true) {
    ClHostAdmin admin(home_);
    ASSERT_TRUE(admin.Init(true).ok());
    ASSERT_TRUE(admin.ImportJson(kLedger, "l.json").ok());
    if (login) {
      ASSERT_TRUE(admin.Login("u", 1).ok());
    }
    HostReset();
  }
  std::string Db() const { return home_ + "/host.db"; }
  void Replace(const std::string& bytes) {
    std::remove(Db().c_str());
    std::ofstream(Db(), std::ios::binary) << bytes;
  }

  int Batch(std::string* err) {
    ClCommandLine c;
    c.batch = true;
    c.dest = "C:\\out\\a.csv";
    c.createFolders = true;
    c.overwrite = true;
    const StBatchRun run = RunBatchCaptured(kEditionTal, c);
    *err = run.err;
    return run.status;
  }
};

class NoViewer : public ClLogPresenter {
 public:
  void ShowLog(const char*) override {}
};

TEST_F(BadHost, EveryBrokenHostEndsTheRunWithItsReasonAndWritesNothing) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    const char* reason;  // part of the host's explanation on standard error
  };
  std::vector<Case> cases = {
      {"missing", [] {}, "does not exist"},
      // A name that exists but cannot be looked at is no missing database.
      {"a link that loops", [&] { ASSERT_EQ(symlink(Db().c_str(), Db().c_str()), 0); },
       "cannot be read: Too many levels of symbolic links"},
      {"another format", [&] {
         GoodHost();
         sqlite3* h = nullptr;
         ASSERT_EQ(sqlite3_open(Db().c_str(), &h), SQLITE_OK);
         sqlite3_exec(h, "UPDATE meta SET value = 'quill-host 2' WHERE key = 'format'", nullptr, nullptr,
                      nullptr);
         sqlite3_close(h);
       }, "has the format \"quill-host 2\", which this program cannot read (it reads \"quill-host 1\")"},
      {"damaged", [&] { GoodHost(); Replace(std::string(4096, '\x5a')); }, "damaged or not a database"},
      {"truncated", [&] {
         GoodHost();
         std::ifstream in(Db(), std::ios::binary);
         std::string head(100, '\0');
         in.read(head.data(), 100);
         in.close();
         Replace(head);
       }, "host database"},
      {"not a host database", [&] {
         sqlite3* h = nullptr;
         std::remove(Db().c_str());
         ASSERT_EQ(sqlite3_open(Db().c_str(), &h), SQLITE_OK);
         sqlite3_exec(h, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
         sqlite3_close(h);
       }, "is not a host database"},
      {"a folder", [&] { std::remove(Db().c_str()); mkdir(Db().c_str(), 0755); }, "is not a file"},
      {"nobody logged in", [&] { GoodHost(false); }, "nobody is logged in"},
  };
  // The superuser reads every file; the unprivileged run of this test has
  // the row.
  if (geteuid() != 0) {
    cases.push_back({"unreadable", [&] { GoodHost(); ASSERT_EQ(chmod(Db().c_str(), 0), 0); },
                     "cannot be read: Permission denied (unable to open database file)"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::system(("rm -rf '" + Db() + "'").c_str());
    c.setUp();
    MakeFolder("C:\\out");
    std::string err;
    EXPECT_EQ(Batch(&err), RunResult_NoHost);
    EXPECT_NE(err.find("quill-host: "), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    std::vector<std::string> names;
    PlListFolder("C:\\out", &names);
    EXPECT_TRUE(names.empty()) << names.size() << " files written";

    // The windowed program ends silently: the host has said why.
    ClScriptedFrame frame;
    frame.Type("C:\\out\\a.csv");
    frame.Key(VK_F12);
    PlSetMessagePresenter(&frame.presenter());
    NoViewer viewer;
    ClExportApp app(kEditionTal, &frame, &viewer);
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.InitInstance(), FALSE);
    EXPECT_EQ(app.ExitInstance(), RunResult_NoHost);
    testing::internal::GetCapturedStderr();
    PlSetMessagePresenter(nullptr);
    HostReset();
    EXPECT_TRUE(frame.messages().empty());
    EXPECT_EQ(frame.templateId(), 0) << "the dialog was shown";
    ASSERT_EQ(std::system(("rm -rf '" + HomePath("drive_c/out") + "'").c_str()), 0);
  }
}

// The system failing to look at the database (here an I/O error) is its
// reason, not a missing file; a look that finds nothing still says how to
// make one.
TEST_F(BadHost, DatabaseTheSystemCannotLookAtSaysWhy) {
  GoodHost();
  sqlite3* db = nullptr;
  PlFaultArm(PlFault_Stat, 1);
  StHostStatus s = HostDbOpenFile(Db(), &db);
  PlFaultReset();
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(db, nullptr);
  EXPECT_EQ(s.message(), "the host database " + Db() + " cannot be read: Input/output error");
  s = HostDbOpenFile(Db() + "-gone", &db);
  EXPECT_EQ(s.message(), "the host database " + Db() +
                             "-gone does not exist (create one with: quill-host init, or quill-host demo)");
  s = HostDbOpenFile(Db(), &db);
  EXPECT_TRUE(s.ok()) << s.message();
  sqlite3_close(db);
}

TEST_F(BadHost, LockedByAnotherProcess) {
  GoodHost();
  MakeFolder("C:\\out");
  std::string err;
  {
    DbHolder lock(Db(), "BEGIN EXCLUSIVE");
    ASSERT_TRUE(lock.holding());
    EXPECT_EQ(Batch(&err), RunResult_NoHost);
  }
  EXPECT_NE(err.find("is locked by another program"), std::string::npos) << err;
  std::vector<std::string> names;
  PlListFolder("C:\\out", &names);
  EXPECT_TRUE(names.empty());
  // Once the lock is gone the same run exports.
  EXPECT_EQ(Batch(&err), RunResult_Clean) << err;
}

}  // namespace
