// The command line and the run without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/batchframe.h"
#include "app/batchmode.h"
#include "dialog/messages.h"
#include "support/app_world.h"
#include "support/batch_run.h"
#include "hoststub/admin.h"
#include "platform/console.h"
#include "platform/mbcs.h"
#include "platform/winworld.h"

namespace {

// Batch output is as the console takes it (UTF-8 on Linux, the ANSI code
// page on Windows when it goes to a file); the literals of this file are
// CP932.
std::string Shown(const char* cp932) {
  std::string shown;
  PlCp932ToConsole(cp932, &shown);
  return shown;
}

// A POSIX path of the drive map, given on the command line in UTF-8.
std::string U8(const char* cp932) {
  std::string utf8;
  PlCp932ToUtf8(cp932, &utf8);
  return utf8;
}

bool Parse(std::vector<const char*> args, ClCommandLine* out, std::string* error) {
  args.insert(args.begin(), "QuillTalExport");
  return ParseCommandLine(static_cast<int>(args.size()), const_cast<char**>(args.data()), out, error);
}

TEST(CommandLine, Arguments) {
  ClCommandLine c;
  std::string e;
  ASSERT_TRUE(Parse({}, &c, &e));
  EXPECT_FALSE(c.batch);
  ASSERT_TRUE(Parse({"--dest", "out.csv", "--overwrite"}, &c, &e));
  EXPECT_TRUE(c.batch);
  EXPECT_EQ(c.dest, "out.csv");
  EXPECT_TRUE(c.overwrite);
  EXPECT_FALSE(c.createFolders);
  ASSERT_TRUE(Parse({"--dest", ""}, &c, &e));
  EXPECT_TRUE(c.batch);
  EXPECT_EQ(c.dest, "");
  ASSERT_TRUE(Parse({"--help"}, &c, &e));
  EXPECT_TRUE(c.help);
  EXPECT_FALSE(Parse({"--dest"}, &c, &e));
  EXPECT_EQ(e, "--dest needs a path");
  EXPECT_FALSE(Parse({"--bogus"}, &c, &e));
  EXPECT_EQ(e, "unknown argument: --bogus");
  EXPECT_FALSE(Parse({"--overwrite"}, &c, &e));
}

TEST(CommandLine, ScriptOptions) {
  struct {
    std::vector<const char*> args;
    bool ok, batch, check, quiet, version, help;
    const char* error;
  } cases[] = {
      {.args = {"--check"}, .ok = true, .batch = false, .check = true,
       .quiet = false, .version = false, .help = false, .error = ""},
      {.args = {"--check", "--dest", "C:\\a.csv", "-q"}, .ok = true, .batch = true, .check = true,
       .quiet = true, .version = false, .help = false, .error = ""},
      {.args = {"--dest", "a.csv", "--quiet"}, .ok = true, .batch = true, .check = false,
       .quiet = true, .version = false, .help = false, .error = ""},
      {.args = {"--version"}, .ok = true, .batch = false, .check = false,
       .quiet = false, .version = true, .help = false, .error = ""},
      {.args = {"-h"}, .ok = true, .batch = false, .check = false,
       .quiet = false, .version = false, .help = true, .error = ""},
      {.args = {"--quiet", "--help"}, .ok = true, .batch = false, .check = false,
       .quiet = true, .version = false, .help = true, .error = ""},
      {.args = {"--quiet"}, .ok = false, .batch = false, .check = false,
       .quiet = false, .version = false, .help = false, .error = "--quiet goes with --dest or --check"},
      {.args = {"--check", "--overwrite"}, .ok = false,
       .batch = false, .check = false, .quiet = false, .version = false, .help = false,
       .error = "--create-folders and --overwrite do not go with --check, which changes nothing"},
      {.args = {"--check", "--dest", "a.csv", "--create-folders"}, .ok = false,
       .batch = false, .check = false, .quiet = false, .version = false, .help = false,
       .error = "--create-folders and --overwrite do not go with --check, which changes nothing"},
  };
  for (const auto& t : cases) {
    ClCommandLine c;
    std::string e;
    const bool ok = Parse(t.args, &c, &e);
    SCOPED_TRACE(t.args.front());
    EXPECT_EQ(ok, t.ok);
    if (!ok) {
      EXPECT_EQ(e, t.error);
      continue;
    }
    EXPECT_EQ(c.batch, t.batch);
    EXPECT_EQ(c.check, t.check);
    EXPECT_EQ(c.quiet, t.quiet);
    EXPECT_EQ(c.version, t.version);
    EXPECT_EQ(c.help, t.help);
  }
  // The usage text documents every option and what exit 2 covers.
  const std::string usage = UsageText("QuillTalExport");
  for (const char* word : {"--check", "--quiet", "--version", "--help | -h", "--create-folders",
                           "2 refused or cancelled, a bad option, or no display for the dialog"})
    EXPECT_NE(usage.find(word), std::string::npos) << word;
}

// Everything written to `f` since it was opened.
std::string ReadAll(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char buf[512];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  return text;
}

// The command line answers the dialog's two questions by their ids: a
// reworded question keeps its answer, and a box that only reads like one
// (shown without an id, as the host's are) is answered No.
TEST(BatchPresenter, AnswersTheQuestionsByTheirIds) {
  const UINT ask = MB_YESNO | MB_ICONQUESTION;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ASSERT_NE(err, nullptr);
  ClBatchPresenter both(true, true, out, err);
  ClBatchFrame frame(&both, "");
  EXPECT_EQ(frame.MessageBox(Message_AskCreateFolder, "reworded", kMessageCaption, ask), IDYES);
  EXPECT_EQ(frame.MessageBox(Message_AskOverwrite, "reworded", kMessageCaption, ask), IDYES);
  EXPECT_EQ(frame.MessageBox(Message_None, MessageText(Message_AskCreateFolder), kMessageCaption, ask),
            IDNO);
  EXPECT_EQ(both.Show(nullptr, MessageText(Message_AskOverwrite), kMessageCaption, ask), IDNO);

  ClBatchPresenter overwriteOnly(false, true, out, err);
  ClBatchFrame other(&overwriteOnly, "");
  EXPECT_EQ(other.MessageBox(Message_AskCreateFolder, "reworded", kMessageCaption, ask), IDNO);
  EXPECT_EQ(other.MessageBox(Message_AskOverwrite, "reworded", kMessageCaption, ask), IDYES);
  EXPECT_EQ(ReadAll(err),
            "quill: answered No to creating the missing folder; --create-folders answers Yes\n");
  EXPECT_EQ(ReadAll(out).rfind("[" + Shown(kMessageCaption) + "] reworded\n  -> Yes\n", 0), 0u);
  std::fclose(out);
  std::fclose(err);
}

class BatchMode : public AppWorld {
 protected:
  void MakeDemoHost() {
    ClHostAdmin admin(home_);
    StHostStatus s = admin.Demo();
    ASSERT_TRUE(s.ok()) << s.message();
    HostReset();
  }
  // Runs RunBatch with standard output and error caught in files.
  int RunCaptured(ClCommandLine c) {
    const StBatchRun run = RunBatchCaptured(kEditionSev, c);
    out = run.out;
    err = run.err;
    return run.status;
  }
  // Every file below the home folder with its size and modification time,
  // the fake editor's record left out.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    namespace fs = std::filesystem;
    for (const auto& e : fs::recursive_directory_iterator(home_)) {
      if (e.path().filename() == "editor.txt") continue;
      std::string what = e.is_directory() ? "dir" : std::to_string(e.file_size());
      what += "@" + std::to_string(e.last_write_time().time_since_epoch().count());
      files[e.path().string()] = what;
    }
    return files;
  }
  static ClCommandLine Dest(std::string d, bool create = false, bool overwrite = false) {
    ClCommandLine c;
    c.batch = true;
    c.dest = std::move(d);
    c.createFolders = create;
    c.overwrite = overwrite;
    return c;
  }
  std::string out, err;
};

TEST_F(BatchMode, DestinationForms) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "POSIX destinations and drives.ini are the drive map's";
  std::string win, e;
  ASSERT_TRUE(DestinationForDialog("C:\\x\\a.csv", &win, &e));
  EXPECT_EQ(win, "C:\\x\\a.csv");
  ASSERT_TRUE(DestinationForDialog("\\\\srv\\share\\a.csv", &win, &e));
  EXPECT_EQ(win, "\\\\srv\\share\\a.csv");
  ASSERT_TRUE(DestinationForDialog("", &win, &e));
  EXPECT_EQ(win, "");
  // A POSIX path takes the longest drive that holds it.
  ASSERT_TRUE(DestinationForDialog(HomePath(U8("drive_c/out/資産.csv")), &win, &e));
  EXPECT_EQ(win, "C:\\out\\資産.csv");
  ASSERT_TRUE(DestinationForDialog("/tmp/x.csv", &win, &e));
  EXPECT_EQ(win, "Z:\\tmp\\x.csv");
  SetDrives("[Drives]\nC=fixed," + HomePath("drive_c") + "\nZ=none\n");
  EXPECT_FALSE(DestinationForDialog("/tmp/x.csv", &win, &e));
}

TEST_F(BatchMode, ExitStatuses) {
  // 3: no host.
  EXPECT_EQ(RunCaptured(Dest("C:\\out\\a.csv")), RunResult_NoHost);
  MakeDemoHost();
  // 2: the folder is missing and the question is answered No.
  EXPECT_EQ(RunCaptured(Dest("C:\\out\\a.csv")), RunResult_Refused);
  EXPECT_NE(out.find(Shown(MessageText(Message_AskCreateFolder)) + "\n  -> No"), std::string::npos) << out;
  // 1: the demo ledger draws remarks; the log is printed.
  EXPECT_EQ(RunCaptured(Dest("C:\\out\\a.csv", true)), RunResult_Remarks);
  EXPECT_NE(out.find(Shown("  -> Yes")), std::string::npos) << out;
  EXPECT_NE(out.find(Shown("Validation log: C:\\out\\QuillSevSysErr.txt\n")), std::string::npos) << out;
  EXPECT_NE(out.find(Shown("＜WARNING＞")), std::string::npos);
  EXPECT_NE(out.find("[" + Shown(kMessageCaption) + "] " + Shown(MessageText(Message_ExportRemarks))),
            std::string::npos)
      << out;
  // 2: an existing file is not overwritten without --overwrite.
  EXPECT_EQ(RunCaptured(Dest("C:\\out\\a.csv")), RunResult_Refused);
  EXPECT_NE(out.find(Shown(MessageText(Message_AskOverwrite)) + "\n  -> No"), std::string::npos) << out;
  // 2: refusals go to standard error.
  EXPECT_EQ(RunCaptured(Dest("")), RunResult_Refused);
  EXPECT_NE(err.find(Shown(MessageText(Message_NoPath))), std::string::npos) << err;
  // 4: the host fails during the walk.
  HostFaultArm(HostFault_GetCount, 1);
  EXPECT_EQ(RunCaptured(Dest("C:\\out\\b.csv")), RunResult_Failed);
  EXPECT_NE(err.find(Shown("減価償却データを読み込めませんでした。")), std::string::npos) << err;
}

TEST_F(BatchMode, CleanExportExitsZero) {
  ClHostAdmin admin(home_);
  ASSERT_TRUE(admin.Init(false).ok());
  ASSERT_TRUE(admin.ImportJson(R"({"dataNo": 7, "companyName": "x",
      "kinds": [], "assets": [ { "assetCode": "1", "method": 6, "kindNo": 5 } ] })", "l.json").ok());
  ASSERT_TRUE(admin.Login("u", 7).ok());
  HostReset();
  // On Linux given as a POSIX path of the drive map.
  EXPECT_EQ(RunCaptured(Dest(WorldHasDriveMap() ? HomePath("drive_c/a.csv") : "C:\\a.csv")),
            RunResult_Clean);
  EXPECT_NE(out.find(Shown("償却資産データ ⇒ C:\\a.csv")), std::string::npos) << out;
  EXPECT_TRUE(Exists("C:\\a.csv"));
  EXPECT_FALSE(Exists("C:\\QuillSevSysErr.txt"));
  // The closing line: one row, no remarks, both forms of each path.
  EXPECT_NE(out.find("\nSummary: 1 row, 0 log entries (0 ERROR, 0 WARNING); data C:\\a.csv (" +
                     PosixOfWin("C:\\a.csv") + "), kinds C:\\syurui.SSC (" +
                     PosixOfWin("C:\\syurui.SSC") + "), log none\n"),
            std::string::npos)
      << out;
}

TEST_F(BatchMode, QuietPrintsOnlyTheSummaryAndNamesTheOptionAfterNo) {
  MakeDemoHost();
  ClCommandLine c = Dest("C:\\out\\a.csv");
  c.quiet = true;
  // No to the create-folder question: nothing on standard output, and
  // standard error says which option answers Yes.
  EXPECT_EQ(RunCaptured(c), RunResult_Refused);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "QuillSevExport: answered No to creating the missing folder; --create-folders answers Yes\n");
  c.createFolders = true;
  EXPECT_EQ(RunCaptured(c), RunResult_Remarks);
  EXPECT_EQ(err, "");
  // Only the summary, whose counts match the log left beside the data.
  ASSERT_EQ(out.rfind("Summary: ", 0), 0u) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
  const std::string log = ReadWinFile("C:\\out\\QuillSevSysErr.txt");
  auto count = [&](const char* tag) {
    long n = 0;
    for (std::size_t at = 0; (at = log.find(tag, at)) != std::string::npos; ++at) ++n;
    return n;
  };
  const long errors = count("＜ERROR＞"), warnings = count("＜WARNING＞");
  EXPECT_GT(errors + warnings, 0);
  EXPECT_NE(out.find(" log entries (" + std::to_string(errors) + " ERROR, " + std::to_string(warnings) +
                     " WARNING); data C:\\out\\a.csv (" + PosixOfWin("C:\\out\\a.csv") + ")"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(", log C:\\out\\QuillSevSysErr.txt (" + PosixOfWin("C:\\out\\QuillSevSysErr.txt") +
                     ")\n"),
            std::string::npos)
      << out;
  // No to the overwrite question names --overwrite.
  c.createFolders = false;
  EXPECT_EQ(RunCaptured(c), RunResult_Refused);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "QuillSevExport: answered No to overwriting the existing file; --overwrite answers Yes\n");
}

// "C:\<first>…\<name>" of exactly `bytes` bytes (CP932): folders of 'd's
// under a first folder named `first`, then `name`.
std::string LongWinPath(char first, std::size_t bytes, const std::string& name) {
  std::string path = "C:\\";
  path += first;
  while (path.size() + 1 + name.size() < bytes) {
    path += path.size() % 100 == 0 ? '\\' : 'd';
  }
  return path + "\\" + name;
}

// A destination is taken whole up to the path limit (260 bytes of its
// Windows form) and refused beyond it, before anything is written, never
// cut to fit; a double-byte character across the limit is no exception.
TEST_F(BatchMode, DestinationsBeyondThePathLimitAreRefusedWhole) {
  MakeDemoHost();
  struct Case {
    std::string dest;     // as given on the command line
    std::string winPath;  // its Windows form (CP932)
    int excess;           // 0: exported
  };
  const std::string a259 = LongWinPath('a', 259, "x.csv");
  const std::string b260 = LongWinPath('b', 260, "x.csv");
  const std::string c260 = LongWinPath('c', 260, "x資");    // ends with a double-byte character
  const std::string e261 = LongWinPath('e', 261, "x.csv");
  const std::string f261 = LongWinPath('f', 261, "x資");    // its lead byte is the 260th byte
  const std::string g300 = LongWinPath('g', 300, "x.csv");
  const std::string h260 = LongWinPath('h', 260, "x.csv");  // given as a POSIX path
  std::string h260posix = h260.substr(3);
  std::replace(h260posix.begin(), h260posix.end(), '\\', '/');
  const Case cases[] = {
      {.dest = a259, .winPath = a259, .excess = 0},
      {.dest = b260, .winPath = b260, .excess = 0},
      // Typed on the command line: UTF-8 on Linux, the ANSI code page on Windows.
      {.dest = Shown(c260.c_str()), .winPath = c260, .excess = 0},
      {.dest = e261, .winPath = e261, .excess = 1},
      {.dest = Shown(f261.c_str()), .winPath = f261, .excess = 1},
      {.dest = g300, .winPath = g300, .excess = 40},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  if (WorldHasDriveMap()) all.push_back({.dest = HomePath("drive_c/" + h260posix), .winPath = h260, .excess = 0});
  for (const Case& c : all) {
    SCOPED_TRACE(std::to_string(c.winPath.size()) + " bytes: " + c.dest);
    ASSERT_EQ(c.winPath[259] == static_cast<char>(0x8E), c.winPath == f261);  // 資 = 8E 91
    const auto before = Snapshot();
    const int status = RunCaptured(Dest(c.dest, true));
    if (c.excess == 0 && !WorldHasDriveMap()) {
      // Windows' own limit leaves no room for the run's temporaries beside
      // such a name: the system refuses them, the run says so and writes
      // nothing.
      EXPECT_EQ(status, RunResult_Failed) << err;
      EXPECT_NE(err.find(Shown("このコンピュータでは作成できません")), std::string::npos) << err;
      EXPECT_FALSE(Exists(c.winPath.c_str()));
      continue;
    }
    if (c.excess == 0) {
      EXPECT_EQ(status, RunResult_Remarks) << err;
      EXPECT_TRUE(Exists(c.winPath.c_str()));
      EXPECT_NE(out.find("; data " + Shown(c.winPath.c_str()) + " ("), std::string::npos) << out;
      continue;
    }
    EXPECT_EQ(status, RunResult_Refused);
    EXPECT_EQ(err, "[" + Shown(kMessageCaption) + "] " + Shown(PathTooLongText(c.excess).c_str()) + "\n");
    EXPECT_EQ(Snapshot(), before);
  }
  // A check run leaves the dialog's checks out, but not this one.
  ClCommandLine check;
  check.check = true;
  check.batch = true;
  check.dest = e261;
  EXPECT_EQ(RunCaptured(check), RunResult_Refused);
  EXPECT_NE(err.find(Shown(PathTooLongText(1).c_str())), std::string::npos) << err;
  EXPECT_EQ(out.find("Check (nothing written)"), std::string::npos) << out;
}

// A name Windows keeps for a device is refused in a run and in a check run
// alike, with nothing written.
TEST_F(BatchMode, DeviceNamesAreRefusedInRunsAndCheckRuns) {
  MakeDemoHost();
  for (const bool checkOnly : {false, true}) {
    SCOPED_TRACE(checkOnly ? "check run" : "run");
    ClCommandLine cl = Dest("C:\\out\\Aux.csv", true);
    cl.check = checkOnly;
    const auto before = Snapshot();
    EXPECT_EQ(RunCaptured(cl), RunResult_Refused);
    EXPECT_EQ(err, "[" + Shown(kMessageCaption) + "] " + Shown(ReservedNameText("Aux.csv").c_str()) + "\n");
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(BatchMode, CheckConvertsEverythingAndChangesNoFile) {
  MakeDemoHost();
  // The real export's log, for comparison.
  EXPECT_EQ(RunCaptured(Dest("C:\\ref\\a.csv", true)), RunResult_Remarks);
  const std::string exported = out;
  const std::string logStart = Shown("Validation log: C:\\ref\\QuillSevSysErr.txt\n");
  const std::size_t from = exported.find(logStart);
  const std::size_t to = exported.find("[", from);
  ASSERT_NE(from, std::string::npos) << exported;
  const std::string exportedEntries = exported.substr(from + logStart.size(), to - from - logStart.size());
  const std::string exportedSummary = exported.substr(exported.find("Summary: ") + 9);

  const auto before = Snapshot();
  ClCommandLine c;
  c.check = true;
  EXPECT_EQ(RunCaptured(c), RunResult_Remarks);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(err, "");
  // The same entries as the export's log, and the same counts; no paths
  // without --dest, and no result message (nothing was exported).
  EXPECT_EQ(out.rfind("Validation log (check run, not written):\n", 0), 0u) << out;
  EXPECT_NE(out.find(exportedEntries), std::string::npos) << out;
  const std::string counts = exportedSummary.substr(0, exportedSummary.find(';'));
  EXPECT_NE(out.find("\nCheck (nothing written): " + counts + "\n"), std::string::npos) << out;
  EXPECT_EQ(out.find(Shown("[減価償却]")), std::string::npos) << out;

  // With --dest the summary names the files it would write, still creating
  // none, not even the missing folder.
  c.batch = true;
  c.dest = "C:\\new\\b.csv";
  c.quiet = true;
  EXPECT_EQ(RunCaptured(c), RunResult_Remarks);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(out, "Check (nothing written): " + counts + "; would write data C:\\new\\b.csv (" +
                     PosixOfWin("C:\\new\\b.csv") + "), kinds C:\\new\\syurui.SSC (" +
                     PosixOfWin("C:\\new\\syurui.SSC") + "), log C:\\new\\QuillSevSysErr.txt (" +
                     PosixOfWin("C:\\new\\QuillSevSysErr.txt") + ")\n");
  // A host that fails the walk fails the check as it would the export.
  HostFaultArm(HostFault_GetCount, 1);
  EXPECT_EQ(RunCaptured(c), RunResult_Failed);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(out, "");
}

}  // namespace

namespace {

TEST_F(BatchMode, LogIsPrintedEntryByEntryInUtf8) {
  WriteWinFile("C:\\log.txt", "\n＜ERROR＞\n資産コード｢A-1｣\r\n\n＜WARNING＞\nx\r\n");
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ClPrintLogPresenter(out).ShowLog("C:\\log.txt");
  std::rewind(out);
  std::string printed;
  char buf[512];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) printed.append(buf, n);
  std::fclose(out);
  EXPECT_EQ(printed, Shown("Validation log: C:\\log.txt\n\n＜ERROR＞\n資産コード｢A-1｣\n\n＜WARNING＞\nx\n"));
}

// A log of a large ledger: many batches of lines, one line that is no CP932
// (a lead byte before a space), shown as it is while all others convert.
TEST_F(BatchMode, LargeLogPrintsEveryLineAndKeepsAnUnconvertibleOne) {
  std::string log, expected = "Validation log: C:\\big.txt\n";
  for (int i = 0; i < 20000; ++i) {
    const std::string n = std::to_string(i);
    log += "＜WARNING＞\r\n資産名称｢" + n + "｣\r\n\r\n";
    expected += Shown("＜WARNING＞\n資産名称｢") + n + Shown("｣\n\n");
    if (i == 15000) {
      log += "bad \x81 here\r\n";
      expected += "bad \x81 here\n";
    }
  }
  WriteWinFile("C:\\big.txt", log);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ClPrintLogPresenter presenter(out);
  presenter.ShowLog("C:\\big.txt");
  std::rewind(out);
  std::string printed;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) printed.append(buf, n);
  std::fclose(out);
  EXPECT_TRUE(printed == expected) << printed.size() << " bytes printed, " << expected.size()
                                   << " expected";
  EXPECT_EQ(presenter.tally().warnings(), 20000);
}

}  // namespace
