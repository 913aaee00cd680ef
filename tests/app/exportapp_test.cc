// The run sequence of the application object, driven through the scripted
// dialog frame against the stand-in host.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/exportapp.h"
#include "support/app_world.h"
#include "support/env.h"
#include "dialog/messages.h"
#include "dialog/scripted_frame.h"
#include "hoststub/admin.h"
#include "platform/fault.h"
#include "platform/mbcs.h"
#include "platform/msgbox.h"
#include "platform/winworld.h"
#include "hoststub/hostdb.h"

namespace {

const char kLedger[] = R"({
  "dataNo": 1, "companyName": "株式会社サンプル",
  "periodStart": 20210401, "periodEnd": 20220331, "dataKind": DATAKIND, "businessForm": 0,
  "kinds": [ { "kindNo": 5, "kindName": "工具器具備品", "defaultMethod": 2, "residualRatio": 0 } ],
  "assets": [
    { "assetCode": "CODE", "kindNo": 5, "assetName": "パソコン", "quantityText": "1台", "method": 6,
      "usefulLife": 4, "depreciationRate": 250, "acquisitionDate": 20200401,
      "acquisitionCost": 300000, "depreciationBase": "300000.0000", "businessUseRatio": 10000,
      "computedDepreciation": 75000, "items": [] }
  ]
})";

const std::string kSuccess = ExportDoneText("C:\\out\\a.csv", "C:\\out\\syurui.SSC");
const char* const kRemarks = MessageText(Message_ExportRemarks);
const char* const kCancel = MessageText(Message_Cancelled);
const char* const kPast = MessageText(Message_PastData);
const char kHostFailed[] =
    "減価償却情報の出力に失敗しました。\n\n減価償却データを読み込めませんでした。\n\n"
    "アプリケーションを終了します。";

class ExportApp : public AppWorld {
 protected:
  // A host with one data set (dataKind as given, one asset with `code`) and
  // user "user1" logged in with it selected.
  void MakeHost(const char* code = "123", int dataKind = 0) {
    // kLedger carries two placeholders, DATAKIND and CODE, and is not valid JSON until both are
    // replaced. The replace lengths 8 and 4 are exactly those placeholders' lengths. The search is
    // case-sensitive, so "assetCode" never matches "CODE" and only the asset code's value is
    // replaced.
    std::string json = kLedger;
    json.replace(json.find("DATAKIND"), 8, std::to_string(dataKind));
    json.replace(json.find("CODE"), 4, code);
    ClHostAdmin admin(home_);
    // An ASSERT inside this helper returns only from MakeHost, not from the test. The test is
    // still marked failed, but its remaining steps run against an incomplete host.
    ASSERT_TRUE(admin.Init(false).ok());
    // The test's literals are CP932; ledger files are UTF-8.
    std::string utf8;
    ASSERT_TRUE(PlCp932ToUtf8(json, &utf8));
    StHostStatus s = admin.ImportJson(utf8, "ledger.json");
    ASSERT_TRUE(s.ok()) << s.message();
    // The data set number 1 logged in here, together with user1 and selection 1, forms the
    // remembered key "user1/1/1" that the clean export test reads back.
    ASSERT_TRUE(admin.Login("user1", 1).ok());
    HostReset();
    // The destination folder must already exist. Otherwise the dialog would ask whether to create
    // it, and with no answer queued the scripted frame answers No, so the dialog would stay open.
    MakeFolder("C:\\out");
  }

  // Runs the whole program the way the framework does.
  BOOL Run(ClLogPresenter* logPresenter = nullptr) {
    // Message boxes raised outside the dialog are routed to the frame's presenter, so
    // frame.messages() lists every box of the run in order. The presenter is cleared again before
    // returning so no later test reaches this frame.
    PlSetMessagePresenter(&frame.presenter());
    // ClAccConnect is a single shared instance that outlives each test, so its trace is cleared to
    // make Trace() hold only this run's calls.
    ClAccConnect::Inst()->ResetCallTrace();
    ClEditorLogPresenter editor;
    ClExportApp app(kEditionTal, &frame, logPresenter ? logPresenter : &editor);
    // ExitInstance runs even when InitInstance returns FALSE, as the framework would do. Its
    // value, a RunResult_ code, goes to result, while Run returns InitInstance's BOOL. A refusal
    // or no host gives FALSE; a clean run, remarks or a failure give TRUE.
    BOOL r = app.InitInstance();
    result = app.ExitInstance();
    PlSetMessagePresenter(nullptr);
    return r;
  }

  std::string Trace() const { return ClAccConnect::Inst()->CallTrace(); }
  std::string LastMessage() const {
    // This returns an empty string when no box was shown, so a comparison fails instead of reading
    // past an empty vector.
    return frame.messages().empty() ? "" : frame.messages().back().text;
  }

  ClScriptedFrame frame;
  // result stays -1 until Run has called ExitInstance.
  int result = -1;
};

TEST_F(ExportApp, CleanExportNamesBothFilesAndRemovesTheEmptyLog) {
  MakeHost();
  frame.Type("C:\\out\\a.csv");
  frame.Key(VK_F12);
  EXPECT_EQ(Run(), TRUE);
  EXPECT_EQ(result, RunResult_Clean);
  // The leading blank comes from FormatDialogText, which prefixes each dialog text with one space.
  EXPECT_EQ(frame.text(1002), " 株式会社サンプル");
  EXPECT_EQ(frame.text(1003), " 2021/04/01～2022/03/31");
  ASSERT_EQ(frame.messages().size(), 1u);
  EXPECT_EQ(LastMessage(), kSuccess);
  EXPECT_EQ(frame.messages()[0].caption, "減価償却");
  EXPECT_EQ(frame.messages()[0].style, MB_OK | MB_ICONINFORMATION);
  EXPECT_TRUE(Exists("C:\\out\\a.csv"));
  EXPECT_TRUE(Exists("C:\\out\\syurui.SSC"));
  EXPECT_FALSE(Exists("C:\\out\\QuillTalSysErr.txt"));
  EXPECT_EQ(EditorRecord(), "");
  // The destination is remembered for this user and selection.
  EXPECT_EQ(ReadWinFile((HostDefaultFolder(PlQuillHome(), FolderType_Settings) + "QuillTalExport.env").c_str()), "user1/1/1:C:\\out\\a.csv\n");
  EXPECT_STREQ(ClAccConnect::Inst()->title, "減価償却");
  EXPECT_EQ(ClAccConnect::Inst()->appType(), 0);
  EXPECT_EQ(ClAccConnect::Inst()->useDataType(), 3);
  const std::string trace = Trace();
  // rfind with position 0 can only match at the start, so this is a starts-with check on the
  // trace.
  EXPECT_EQ(trace.rfind("SetAppType,SetUseDataType,Initiate,", 0), 0u) << trace;
  EXPECT_NE(trace.find("ExpSysLink"), std::string::npos) << trace;
  // "LogOut,Terminate,Release" is 24 characters, so this compares the trace's tail. A trace
  // shorter than 24 characters would make substr throw std::out_of_range.
  EXPECT_EQ(trace.substr(trace.size() - 24), "LogOut,Terminate,Release") << trace;
}

// Notes, at each message box, what the editor had recorded by then.
class EditorWatch : public PlMessagePresenter {
 public:
  EditorWatch(ClScriptedFrame* frame, std::function<std::string()> record)
      : frame_(frame), record_(std::move(record)) {}
  // The editor's record is taken before the box is forwarded, so each entry in seen shows what the
  // editor had written by the moment that box appeared. The frame still records the box and
  // supplies its answer.
  int Show(HWND owner, const char* text, const char* caption, UINT style) override {
    seen.push_back(record_());
    return frame_->presenter().Show(owner, text, caption, style);
  }
  std::vector<std::string> seen;

 private:
  ClScriptedFrame* frame_;
  std::function<std::string()> record_;
};

TEST_F(ExportApp, RemarksOpenTheLogAndTellTheUserOnlyAfterTheEditorEnded) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "the fake editor is the drive map's";
  MakeHost("1234567");  // over-long code: a warning
  frame.Type("C:\\out\\a.csv");
  frame.Key(VK_F12);
  // Run cannot be used here because it installs the frame's own presenter. The run is spelled out
  // instead, so that EditorWatch can sit between the program and the frame.
  ClAccConnect::Inst()->ResetCallTrace();
  EditorWatch watch(&frame, [this] { return EditorRecord(); });
  PlSetMessagePresenter(&watch);
  ClEditorLogPresenter editor;
  ClExportApp app(kEditionTal, &frame, &editor);
  EXPECT_EQ(app.InitInstance(), TRUE);
  EXPECT_EQ(app.ExitInstance(), RunResult_Remarks);
  PlSetMessagePresenter(nullptr);
  ASSERT_EQ(frame.messages().size(), 1u);
  EXPECT_EQ(LastMessage(), kRemarks);
  // The record already ends with "end" at the last box. That shows the editor had exited before
  // the remarks message was shown.
  EXPECT_EQ(watch.seen.back(), "C:\\out\\QuillTalSysErr.txt|\nend\n");
  EXPECT_TRUE(Exists("C:\\out\\QuillTalSysErr.txt"));
}

TEST_F(ExportApp, EditorThatCannotStartStillEndsWithTheRemarksMessage) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "the viewer entry is the drive map's";
  MakeHost("1234567");
  // The viewer entry points at a path under the test home that does not exist. PlWorldReload makes
  // the platform pick up the new value.
  SetTestEnv("QUILL_LOGVIEW", HomePath("no-such-viewer").c_str());
  PlWorldReload();  // the editor entry now points nowhere
  frame.Type("C:\\out\\a.csv");
  frame.Key(VK_F12);
  EXPECT_EQ(Run(), TRUE);
  EXPECT_EQ(result, RunResult_Remarks);
  ASSERT_EQ(frame.messages().size(), 1u);
  EXPECT_EQ(LastMessage(), kRemarks);
  EXPECT_TRUE(Exists("C:\\out\\QuillTalSysErr.txt"));
  // The editor never ran, yet the result is still RunResult_Remarks and the log file is kept.
  EXPECT_EQ(EditorRecord(), "");
}

TEST_F(ExportApp, CancelWritesAndRemembersNothing) {
  MakeHost();
  frame.Type("C:\\out\\a.csv");
  frame.Key(VK_ESCAPE);
  EXPECT_EQ(Run(), FALSE);
  EXPECT_EQ(result, RunResult_Refused);
  ASSERT_EQ(frame.messages().size(), 1u);
  EXPECT_EQ(LastMessage(), kCancel);
  EXPECT_FALSE(Exists("C:\\out\\a.csv"));
  EXPECT_FALSE(Exists("C:\\out\\QuillTalSysErr.txt"));
  // A cancelled run also leaves no remembered destination for this user.
  EXPECT_FALSE(Exists((HostDefaultFolder(PlQuillHome(), FolderType_Settings) + "QuillTalExport.env").c_str()));
  EXPECT_NE(Trace().find("LogOut,Terminate,Release"), std::string::npos);
}

TEST_F(ExportApp, PastResultsAreRefusedWithoutTheCancelMessage) {
  // With dataKind 99 the data set counts as past results. The program refuses it with an
  // exclamation box of its own instead of the cancel message.
  MakeHost("123", 99);
  frame.Type("C:\\out\\a.csv");
  frame.Key(VK_F12);
  EXPECT_EQ(Run(), FALSE);
  EXPECT_EQ(result, RunResult_Refused);
  ASSERT_EQ(frame.messages().size(), 1u);
  EXPECT_EQ(LastMessage(), kPast);
  EXPECT_EQ(frame.messages()[0].style, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_FALSE(Exists("C:\\out\\a.csv"));
}

TEST_F(ExportApp, FailedLogInEndsSilentlyButStillShutsDown) {
  // No host database at all.
  frame.Type("C:\\out\\a.csv");
  frame.Key(VK_F12);
  EXPECT_EQ(Run(), FALSE);
  EXPECT_EQ(result, RunResult_NoHost);
  EXPECT_TRUE(frame.messages().empty());
  EXPECT_EQ(frame.templateId(), 0);  // the dialog never ran
  // With no host database the login fails. Nothing runs between start-up and shutdown, yet LogOut,
  // Terminate and Release are still called.
  EXPECT_EQ(Trace(), "SetAppType,SetUseDataType,Initiate,LogOut,Terminate,Release");
}

TEST_F(ExportApp, IncompatibleInstallationStopsBeforeTheDialog) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "its broken installation is a drive map without the programs' folder";
  MakeHost();
  // Without drive Z the program's own folder has no Windows form, so the
  // current folder stays where the test puts it.
  SetDrives("[Drives]\nC=fixed," + HomePath("drive_c") + "\nZ=none\n");
  // GK13=4 is the level that the level check reports as a program that is too old, so the run
  // stops before the dialog opens.
  MakeFolder("C:\\prog");
  WriteWinFile("C:\\prog\\VuzuroduDef.ini", "[ProgramLevel]\r\nGK13=4\r\n");
  ASSERT_EQ(PlSetCurrentFolder("C:\\prog"), 0);
  EXPECT_EQ(Run(), FALSE);
  EXPECT_EQ(result, RunResult_NoHost);
  ASSERT_EQ(frame.messages().size(), 1u);
  // The stand-in host shows its own name where the catalogue names the package.
  std::string tooOld = MessageText(Message_LevelProgramOld);
  tooOld.replace(tooOld.find("ES_APRPACKAGENAME"), std::strlen("ES_APRPACKAGENAME"), "Quill ホスト");
  EXPECT_EQ(LastMessage(), tooOld);
  EXPECT_EQ(frame.templateId(), 0);
  // No export call reached the host.
  EXPECT_EQ(Trace().find("ExpSysLink"), std::string::npos);
}

TEST_F(ExportApp, HostFailureIsReportedAndLeavesNoFiles) {
  MakeHost();
  // The count picks which host move fails; 1 makes the first one fail.
  HostFaultArm(HostFault_Move, 1);
  frame.Type("C:\\out\\a.csv");
  frame.Key(VK_F12);
  EXPECT_EQ(Run(), TRUE);
  EXPECT_EQ(result, RunResult_Failed);
  EXPECT_EQ(LastMessage(), kHostFailed);
  EXPECT_EQ(frame.messages().back().style, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_FALSE(Exists("C:\\out\\a.csv"));
  EXPECT_FALSE(Exists("C:\\out\\syurui.SSC"));
}

TEST_F(ExportApp, FileFailureNamesTheFileAndKeepsEarlierFiles) {
  MakeHost();
  // An earlier export already occupies the destination, so the dialog asks whether to overwrite
  // it. The queued IDYES answers that question, and then the first write is made to fail.
  WriteWinFile("C:\\out\\a.csv", "earlier export\r\n");
  frame.Type("C:\\out\\a.csv");
  frame.Key(VK_F12);
  frame.QueueAnswer(IDYES);  // overwrite
  PlFaultArm(PlFault_Write, 1);
  EXPECT_EQ(Run(), TRUE);
  EXPECT_EQ(result, RunResult_Failed);
  const std::string m = LastMessage();
  // Only the message's prefix, up to the output folder, is fixed. The name of the file that failed
  // is not checked.
  EXPECT_EQ(m.rfind("減価償却情報の出力に失敗しました。\n\n出力できなかったファイル ⇒ C:\\out\\", 0), 0u) << m;
  // The failed export must leave the earlier file's content as it was.
  EXPECT_EQ(ReadWinFile("C:\\out\\a.csv"), "earlier export\r\n");
}

TEST(FormatDialogText, CompanyAndPeriod) {
  StDATAINFO info;
  std::memset(&info, 0, sizeof info);
  EXPECT_STREQ(ClExportApp::FormatDialogText(0, &info), " ");
  // Zeroed dates are printed field by field as 0000/00/00. Index 0 gives the company name and
  // index 1 the period; any other index, or a null info, gives "".
  EXPECT_STREQ(ClExportApp::FormatDialogText(1, &info), " 0000/00/00～0000/00/00");
  std::strcpy(info.companyName, "株式会社サンプル");
  info.periodStart = 20210401;
  info.periodEnd = 20220331;
  EXPECT_STREQ(ClExportApp::FormatDialogText(0, &info), " 株式会社サンプル");
  EXPECT_STREQ(ClExportApp::FormatDialogText(1, &info), " 2021/04/01～2022/03/31");
  EXPECT_STREQ(ClExportApp::FormatDialogText(2, &info), "");
  EXPECT_STREQ(ClExportApp::FormatDialogText(0, nullptr), "");
  // A name that fills the host's field is cut to the 256-byte buffer.
  std::memset(info.companyName, 'A', sizeof info.companyName - 1);
  // sizeof companyName - 1 'A's, plus the leading blank, are cut to 255 bytes: the 256-byte buffer
  // minus its terminator.
  EXPECT_EQ(std::strlen(ClExportApp::FormatDialogText(0, &info)), 255u);
  // A double-byte character across the end is left out whole.
  std::memset(info.companyName, 0, sizeof info.companyName);
  std::memset(info.companyName, 'A', 253);
  std::strcat(info.companyName, "資");
  // The blank plus 253 'A's take 254 bytes. The two-byte 資 would bring the text to 256, over the
  // 255 that fit, so the whole character is dropped rather than half of it.
  EXPECT_EQ(" " + std::string(253, 'A'), ClExportApp::FormatDialogText(0, &info));
}

}  // namespace
