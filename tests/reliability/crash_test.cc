// An export ended at every file operation it makes, as a crash (nothing of
// the process runs any more) and as SIGTERM (the process removes what it
// made and exits 4), over earlier files; and the next export into the folder
// after each.
//
// After a crash every final name holds its earlier content or its new
// content whole (never nothing), a new data file stands only beside new
// companions, and the next run leaves exactly the three files. After SIGTERM,
// nothing of the run is left either.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "app/batchmode.h"
#include "app/exportapp.h"
#include "support/app_world.h"
#include "support/batch_run.h"
#include "export/outputtransaction.h"
#include "hoststub/admin.h"
#include "platform/fault.h"
#include "platform/fileapi.h"
#include "platform/mbcs.h"

namespace {

const char kLedger[] = R"({
  "dataNo": 1, "companyName": "株式会社サンプル", "periodStart": 20210401, "periodEnd": 20220331,
  "kinds": [ { "kindNo": 5, "kindName": "工具器具備品", "defaultMethod": 2 } ],
  "assets": [
    { "assetCode": "123", "kindNo": 5, "assetName": "パソコン", "method": 6, "businessUseRatio": 10000 },
    { "assetCode": "1234567", "kindNo": 5, "assetName": "机", "method": 6 } ]
})";

const char kData[] = "C:\\out\\a.csv";
const char kKinds[] = "C:\\out\\syurui.SSC";
const char kLog[] = "C:\\out\\QuillTalSysErr.txt";
const char* const kFinals[] = {kData, kKinds, kLog};
const char* const kEarlier[] = {"earlier data\r\n", "earlier kinds\r\n", "earlier log\r\n"};

// The call at which the child ends itself, and how; and whether the file
// system refuses second names (as FAT and many network shares do).
PlFaultPoint g_point;
int g_call;
bool g_crash;
bool g_noLinks = false;
// Every rename from this call on fails (0: none), as on a disk that has
// started to fail.
int g_failRenamesFrom = 0;

void Refuse(PlFaultPoint point, int call) {
  if (g_noLinks && point == PlFault_Link) PlFaultArm(PlFault_Link, 1);
  if (g_failRenamesFrom > 0 && point == PlFault_Rename && call >= g_failRenamesFrom)
    PlFaultArm(PlFault_Rename, 1);
}

void EndHere(PlFaultPoint point, int call) {
  Refuse(point, call);
  if (point != g_point || call != g_call) return;
  if (g_crash) _exit(99);  // as a crash: no clean-up of any kind
  raise(SIGTERM);
}

class Crash : public AppWorld {
 protected:
  void SetUp() override {
    AppWorld::SetUp();
    ClHostAdmin admin(home_);
    ASSERT_TRUE(admin.Init(true).ok());
    std::string utf8;
    ASSERT_TRUE(PlCp932ToUtf8(kLedger, &utf8));
    ASSERT_TRUE(admin.ImportJson(utf8, "ledger.json").ok());
    ASSERT_TRUE(admin.Login("user1", 1).ok());
    HostReset();
    // The new content, from an export into the empty folder.
    ASSERT_EQ(Run(), RunResult_Remarks);
    for (int i = 0; i < 3; ++i) fresh_[i] = ReadWinFile(kFinals[i]);
  }

  // The batch export into the folder, answering Yes to both questions.
  static StBatchRun RunCaptured() {
    ClCommandLine c;
    c.batch = true;
    c.dest = kData;
    c.createFolders = true;
    c.overwrite = true;
    return RunBatchCaptured(kEditionTal, c);
  }
  static int Run() { return RunCaptured().status; }

  // The export in a child process that ends itself at `call` of `point`.
  // The wait status of the child.
  int RunChild(PlFaultPoint point, int call, bool crash) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
      HostReset();
      PlFaultReset();
      g_point = point;
      g_call = call;
      g_crash = crash;
      PlFaultObserve(EndHere);
      const int result = Run();
      PlFaultObserve(nullptr);
      _exit(result);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    HostReset();
    return status;
  }

  // A run that only tidies the folder: the host fails its ledger walk after
  // the run took the folder and dealt with what an earlier run left there.
  static void TidyOnly() {
    PlFaultReset();
    HostReset();
    HostFaultArm(HostFault_MoveReady, 1);
    EXPECT_EQ(Run(), RunResult_Failed);
    HostFaultReset();
    HostReset();
  }

  // The three final names hold the earlier set or the new one, whole.
  void ExpectOneSet(const std::string& what) {
    std::string now[3];
    for (int i = 0; i < 3; ++i) now[i] = ReadWinFile(kFinals[i]);
    const bool earlier = now[0] == kEarlier[0] && now[1] == kEarlier[1] && now[2] == kEarlier[2];
    const bool fresh = now[0] == fresh_[0] && now[1] == fresh_[1] && now[2] == fresh_[2];
    EXPECT_TRUE(earlier || fresh) << what << ": data " << (now[0] == fresh_[0] ? "new" : now[0])
                                  << ", kinds " << (now[1] == fresh_[1] ? "new" : now[1])
                                  << ", log " << (now[2] == fresh_[2] ? "new" : now[2]);
  }

  void PlaceEarlier() {
    ASSERT_EQ(std::system(("rm -rf '" + HomePath("drive_c/out") + "' && mkdir -p '" + HomePath("drive_c/out") + "'").c_str()), 0);
    for (int i = 0; i < 3; ++i) WriteWinFile(kFinals[i], kEarlier[i]);
  }

  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    PlListFolder("C:\\out", &names);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string fresh_[3];
};

const PlFaultPoint kPoints[] = {PlFault_Open, PlFault_Write, PlFault_Sync, PlFault_Close,
                                PlFault_Rename, PlFault_Link, PlFault_Remove, PlFault_Stat,
                                PlFault_OpenDir, PlFault_Lock};
const std::vector<std::string> kThree = {"QuillTalSysErr.txt", "a.csv", "syurui.SSC"};

TEST_F(Crash, EveryFinalNameWholeAndTheNextRunTidies) {
  for (PlFaultPoint point : kPoints) {
    for (int call = 1;; ++call) {
      PlaceEarlier();
      const int status = RunChild(point, call, true);
      const std::string what = "point " + std::to_string(point) + " call " + std::to_string(call);
      ASSERT_TRUE(WIFEXITED(status)) << what;
      bool isNew[3];
      for (int i = 0; i < 3; ++i) {
        const std::string now = ReadWinFile(kFinals[i]);
        isNew[i] = now == fresh_[i];
        EXPECT_TRUE(isNew[i] || now == kEarlier[i]) << what << ": " << kFinals[i] << " holds " << now.size() << " bytes";
      }
      if (isNew[0]) {
        EXPECT_TRUE(isNew[1] && isNew[2]) << what << ": a new data file beside earlier companions";
      }
      if (WEXITSTATUS(status) != 99) {
        // The run got past its last call of the point: it finished.
        EXPECT_EQ(WEXITSTATUS(status), RunResult_Remarks) << what;
        EXPECT_EQ(Names(), kThree) << what;
        EXPECT_GT(call, 1) << what << ": never reached";
        break;
      }
      // The next export finds what was left and tidies it.
      EXPECT_EQ(Run(), RunResult_Remarks) << what;
      EXPECT_EQ(Names(), kThree) << what;
      for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadWinFile(kFinals[i]), fresh_[i]) << what;
      ASSERT_LT(call, 200) << what;
    }
  }
}

// After a crash anywhere, with second names or without (earlier files then
// renamed aside), the next run into the folder puts back a set that belongs
// together before anything else: the commit is finished when its data file
// was in place, else rolled back. Nothing of the crashed run is left.
TEST_F(Crash, InterruptedCommitFinishedOrRolledBackByTheNextRun) {
  for (bool noLinks : {false, true}) {
    for (PlFaultPoint point : {PlFault_Rename, PlFault_Link, PlFault_Remove, PlFault_Sync,
                               PlFault_Write, PlFault_Open}) {
      if (noLinks && point == PlFault_Link) continue;
      for (int call = 1;; ++call) {
        PlaceEarlier();
        g_noLinks = noLinks;
        const int status = RunChild(point, call, true);
        g_noLinks = false;
        const std::string what = std::string(noLinks ? "no links, " : "") + "point " +
                                 std::to_string(point) + " call " + std::to_string(call);
        ASSERT_TRUE(WIFEXITED(status)) << what;
        const bool finished = WEXITSTATUS(status) != 99;
        if (!finished) TidyOnly();
        ExpectOneSet(what);
        EXPECT_EQ(Names(), kThree) << what;
        if (finished) {
          EXPECT_EQ(WEXITSTATUS(status), RunResult_Remarks) << what;
          break;
        }
        ASSERT_LT(call, 200) << what;
      }
    }
  }
}

// Renames that keep failing from some call on (the rename into place, then
// the renames that would undo it): the run fails, and no earlier file is
// lost. What could not be put back keeps its second name, which the message
// gives, and the next run into the folder puts it back.
TEST_F(Crash, RenamesThatKeepFailingLoseNoEarlierFile) {
  for (bool noLinks : {false, true}) {
    for (int from = 1;; ++from) {
      PlaceEarlier();
      PlFaultReset();
      g_noLinks = noLinks;
      g_failRenamesFrom = from;
      PlFaultObserve(Refuse);
      const StBatchRun run = RunCaptured();
      PlFaultObserve(nullptr);
      g_failRenamesFrom = 0;
      g_noLinks = false;
      PlFaultReset();
      const std::string what = std::string(noLinks ? "no links, " : "") + "renames failing from " +
                               std::to_string(from);
      if (run.status == RunResult_Remarks) {
        ExpectOneSet(what);
        break;
      }
      ASSERT_EQ(run.status, RunResult_Failed) << what << "\n" << run.err;
      // Each earlier content is somewhere in the folder, under its own name
      // or under the second name the message gives.
      for (int i = 0; i < 3; ++i) {
        if (ReadWinFile(kFinals[i]) == kEarlier[i]) continue;
        bool kept = false;
        for (const std::string& name : Names()) {
          if (ReadWinFile(("C:\\out\\" + name).c_str()) != kEarlier[i]) continue;
          kept = true;
          EXPECT_NE(run.err.find(name), std::string::npos) << what << ": " << name << " not named";
        }
        EXPECT_TRUE(kept) << what << ": " << kFinals[i] << " lost its earlier content";
      }
      TidyOnly();
      ExpectOneSet(what);
      EXPECT_EQ(ReadWinFile(kData), kEarlier[0]) << what << ": a failed export's data file";
      EXPECT_EQ(Names(), kThree) << what;
      ASSERT_LT(from, 50) << what;
    }
  }
}

// The run after a crash in the middle of a commit fails itself at every
// call while it puts the folder right: whatever it managed, the run after it
// still ends with one whole set and nothing else.
int g_tidyCalls[PlFault_TableSize];
void CountCalls(PlFaultPoint point, int call) { g_tidyCalls[point] = call; }

TEST_F(Crash, FailuresWhileTidyingAnInterruptedCommit) {
  // Ended after the journal and the kind file took their names.
  auto crashMidCommit = [this] {
    PlaceEarlier();
    ASSERT_EQ(WEXITSTATUS(RunChild(PlFault_Rename, 3, true)), 99);
    ASSERT_TRUE(ReadWinFile(kKinds) == fresh_[1] && ReadWinFile(kData) == kEarlier[0]);
  };
  // The calls of a run that puts the folder right and goes no further.
  crashMidCommit();
  PlFaultObserve(CountCalls);
  TidyOnly();
  PlFaultObserve(nullptr);
  ExpectOneSet("tidied");
  for (PlFaultPoint point : {PlFault_Stat, PlFault_Open, PlFault_Read, PlFault_Rename,
                             PlFault_Remove, PlFault_Sync, PlFault_OpenDir}) {
    EXPECT_GT(g_tidyCalls[point], 0) << "point " << point << " never reached";
    for (int n = 1; n <= g_tidyCalls[point]; ++n) {
      crashMidCommit();
      PlFaultReset();
      PlFaultArm(point, n);
      // Whatever becomes of the run (it may even stop before the export, its
      // compatibility file unreadable), the one after it finds a folder it
      // can put right; a temporary the run failed to remove goes with the
      // rest.
      Run();
      PlFaultReset();
      const std::string what = "point " + std::to_string(point) + " call " + std::to_string(n);
      TidyOnly();
      ExpectOneSet(what);
      EXPECT_EQ(Names(), kThree) << what;
    }
  }
}

// A journal that does not read back, that names files elsewhere or names
// as this program never makes them, or that another user's run left, is not
// acted on: the run refuses the folder, says which file stands in the way,
// and changes nothing, here or elsewhere.
TEST_F(Crash, JournalNotOursToActOnStopsTheRun) {
  const std::string head = "quill commit journal 1\n";
  const std::string temp = ".quill-abcdefghij23.tmp";
  const struct {
    const char* what;
    std::string journal;
    bool otherUser = false;
  } cases[] = {
      {.what = "cut short", .journal = head + "place 1 link a.csv\n"},
      {.what = "final elsewhere", .journal = head + "place 0 none ..\\outside.txt " + temp + " . .\nend\n"},
      {.what = "final through a slash", .journal = head + "place 0 none ../outside.txt " + temp + " . .\nend\n"},
      {.what = "temporary not ours",
       .journal = head + "place 1 aside a.csv keep.txt .quill-abcdefghij24.tmp .\nend\n"},
      {.what = "second name not ours",
       .journal = head + "place 1 aside a.csv " + temp + " ..\\outside.txt .\nend\n"},
      {.what = "another user's", .journal = head + "place 0 none keep.txt " + temp + " . .\nend\n",
       .otherUser = true},
  };
  for (const auto& c : cases) {
    if (c.otherUser && geteuid() != 0) continue;  // only the superuser gives a file away
    PlaceEarlier();
    WriteWinFile("C:\\outside.txt", "outside\r\n");
    WriteWinFile("C:\\out\\keep.txt", "keep\r\n");
    WriteWinFile("C:\\out\\.quill-journal", c.journal);
    if (c.otherUser) {
      ASSERT_EQ(std::system(("chown 65534 '" + HomePath("drive_c/out/.quill-journal") + "'").c_str()), 0);
    }
    const StBatchRun run = RunCaptured();
    EXPECT_EQ(run.status, RunResult_Failed) << c.what;
    EXPECT_NE(run.err.find(".quill-journal"), std::string::npos) << c.what << ": " << run.err;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadWinFile(kFinals[i]), kEarlier[i]) << c.what;
    EXPECT_EQ(ReadWinFile("C:\\outside.txt"), "outside\r\n") << c.what;
    EXPECT_EQ(Names(), (std::vector<std::string>{".quill-journal", "QuillTalSysErr.txt", "a.csv", "keep.txt",
                                                 "syurui.SSC"}))
        << c.what;
  }
}

// The data file's rename fails, and so does every sync after it: the
// earlier files are back under their names (only not yet durable), so the
// failure says what failed and not that something could not be put back;
// the next run finds nothing more to undo.
bool g_syncsFail = false;
void FailDataRenameThenSyncs(PlFaultPoint point, int call) {
  if (point == PlFault_Rename && call == 4) {
    PlFaultArm(PlFault_Rename, 1);
    g_syncsFail = true;
  }
  if (point == PlFault_Sync && g_syncsFail) PlFaultArm(PlFault_Sync, 1);
}

TEST_F(Crash, RollBackThatCannotBeMadeDurableStillPutsEarlierFilesBack) {
  PlaceEarlier();
  PlFaultReset();
  g_syncsFail = false;
  PlFaultObserve(FailDataRenameThenSyncs);
  const StBatchRun run = RunCaptured();
  PlFaultObserve(nullptr);
  PlFaultReset();
  ASSERT_TRUE(g_syncsFail) << "the data file's rename was not the fourth";
  EXPECT_EQ(run.status, RunResult_Failed);
  EXPECT_NE(run.err.find("C:\\out\\a.csv"), std::string::npos) << run.err;
  std::string notRestored;
  ASSERT_TRUE(PlCp932ToUtf8(OutFailureDetail(OutFailure_NotRestored), &notRestored));
  EXPECT_EQ(run.err.find(notRestored), std::string::npos) << run.err;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadWinFile(kFinals[i]), kEarlier[i]);
  TidyOnly();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadWinFile(kFinals[i]), kEarlier[i]);
  EXPECT_EQ(Names(), kThree);
}

TEST_F(Crash, TerminatedRunsLeaveNothingOfTheirOwn) {
  for (PlFaultPoint point : {PlFault_Write, PlFault_Close, PlFault_Rename, PlFault_Link}) {
    for (int call = 1;; ++call) {
      PlaceEarlier();
      const int status = RunChild(point, call, false);
      const std::string what = "point " + std::to_string(point) + " call " + std::to_string(call);
      EXPECT_EQ(Names(), kThree) << what;
      for (int i = 0; i < 3; ++i) {
        const std::string now = ReadWinFile(kFinals[i]);
        EXPECT_TRUE(now == fresh_[i] || now == kEarlier[i]) << what << ": " << kFinals[i];
      }
      ASSERT_TRUE(WIFEXITED(status)) << what;
      if (WEXITSTATUS(status) == RunResult_Remarks) break;
      // Ended by the signal: the status of a failed export.
      EXPECT_EQ(WEXITSTATUS(status), RunResult_Failed) << what;
      ASSERT_LT(call, 200) << what;
    }
  }
}

// Backups an earlier version of the program left when it was interrupted
// come back where their final name is missing; where it is not, they stay,
// since nothing tells them from a user's own file.
TEST_F(Crash, EarlierVersionBackupsPutBack) {
  PlaceEarlier();
  ASSERT_EQ(PlRename(kKinds, "C:\\out\\syurui.SSC.quillold"), 0);
  WriteWinFile("C:\\out\\a.csv.quillold", "older data\r\n");
  // A run that fails at its first write still tidies the folder first.
  PlFaultArm(PlFault_Write, 1);
  EXPECT_EQ(Run(), RunResult_Failed);
  PlFaultReset();
  EXPECT_EQ(ReadWinFile(kKinds), "earlier kinds\r\n");
  EXPECT_EQ(ReadWinFile("C:\\out\\a.csv.quillold"), "older data\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"QuillTalSysErr.txt", "a.csv", "a.csv.quillold", "syurui.SSC"}));
}

}  // namespace
