// The command line and the run without a window.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/batchframe.h"
#include "app/batchmode.h"
#include "app_world.h"
#include "hoststub/admin.h"
#include "platform/mbcs.h"
#include "platform/winworld.h"

namespace {

// Batch output is UTF-8; the literals of this file are CP932.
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
    std::fflush(stdout);
    std::fflush(stderr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = RunBatch(kEditionSev, c);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return status;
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
  std::string win, e;
  ASSERT_TRUE(DestinationForDialog("C:\\x\\a.csv", &win, &e));
  EXPECT_EQ(win, "C:\\x\\a.csv");
  ASSERT_TRUE(DestinationForDialog("\\\\srv\\share\\a.csv", &win, &e));
  EXPECT_EQ(win, "\\\\srv\\share\\a.csv");
  ASSERT_TRUE(DestinationForDialog("", &win, &e));
  EXPECT_EQ(win, "");
  // A POSIX path takes the longest drive that holds it.
  ASSERT_TRUE(DestinationForDialog(Posix(U8("drive_c/out/資産.csv")), &win, &e));
  EXPECT_EQ(win, "C:\\out\\資産.csv");
  ASSERT_TRUE(DestinationForDialog("/tmp/x.csv", &win, &e));
  EXPECT_EQ(win, "Z:\\tmp\\x.csv");
  SetDrives("[Drives]\nC=fixed," + Posix("drive_c") + "\nZ=none\n");
  EXPECT_FALSE(DestinationForDialog("/tmp/x.csv", &win, &e));
}

TEST_F(BatchMode, ExitStatuses) {
  // 3: no host.
  EXPECT_EQ(RunCaptured(Dest("C:\\out\\a.csv")), RunResult_NoHost);
  MakeDemoHost();
  // 2: the folder is missing and the question is answered No.
  EXPECT_EQ(RunCaptured(Dest("C:\\out\\a.csv")), RunResult_Refused);
  EXPECT_NE(out.find(U8("作成してもよろしいですか？\n  -> No")), std::string::npos) << out;
  // 1: the demo ledger draws remarks; the log is printed.
  EXPECT_EQ(RunCaptured(Dest("C:\\out\\a.csv", true)), RunResult_Remarks);
  EXPECT_NE(out.find(U8("  -> Yes")), std::string::npos) << out;
  EXPECT_NE(out.find(U8("Validation log: C:\\out\\QuillSevSysErr.txt\n")), std::string::npos) << out;
  EXPECT_NE(out.find(U8("＜WARNING＞")), std::string::npos);
  EXPECT_NE(out.find(U8("[減価償却] 減価償却情報の出力が一応終了しました。")), std::string::npos) << out;
  // 2: an existing file is not overwritten without --overwrite.
  EXPECT_EQ(RunCaptured(Dest("C:\\out\\a.csv")), RunResult_Refused);
  EXPECT_NE(out.find(U8("上書きしてもよろしいですか？\n  -> No")), std::string::npos) << out;
  // 2: refusals go to standard error.
  EXPECT_EQ(RunCaptured(Dest("")), RunResult_Refused);
  EXPECT_NE(err.find(U8("データ出力先が指定されていません。")), std::string::npos) << err;
  // 4: the host fails during the walk.
  HostFaultArm(HostFault_GetCount, 1);
  EXPECT_EQ(RunCaptured(Dest("C:\\out\\b.csv")), RunResult_Failed);
  EXPECT_NE(err.find(U8("減価償却データを読み込めませんでした。")), std::string::npos) << err;
}

TEST_F(BatchMode, CleanExportExitsZero) {
  ClHostAdmin admin(home_);
  ASSERT_TRUE(admin.Init(false).ok());
  ASSERT_TRUE(admin.ImportJson(R"({"dataNo": 7, "companyName": "x",
      "kinds": [], "assets": [ { "assetCode": "1", "method": 6, "kindNo": 5 } ] })", "l.json").ok());
  ASSERT_TRUE(admin.Login("u", 7).ok());
  HostReset();
  EXPECT_EQ(RunCaptured(Dest(Posix("drive_c/a.csv"))), RunResult_Clean);
  EXPECT_NE(out.find(U8("償却資産データ ⇒ C:\\a.csv")), std::string::npos) << out;
  EXPECT_TRUE(Exists("C:\\a.csv"));
  EXPECT_FALSE(Exists("C:\\QuillSevSysErr.txt"));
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
  EXPECT_EQ(printed, U8("Validation log: C:\\log.txt\n\n＜ERROR＞\n資産コード｢A-1｣\n\n＜WARNING＞\nx\n"));
}

}  // namespace
