// The conditions dialog driven through the scripted frame: start-up, the
// destination checks and their messages, the keys, browsing and cancelling,
// and remembering the destination.
#include "dialog/conditiondlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dialog/messages.h"
#include "dialog/scripted_frame.h"
#include "dialog_world.h"
#include "hoststub/admin.h"
#include "platform/fault.h"
#include "platform/msgbox.h"
#include "hoststub/hostdb.h"
#include "platform/winworld.h"

namespace {

// Short names for the catalogue messages that the case tables below expect.
const _MessageId kPast = Message_PastData;
const _MessageId kCancel = Message_Cancelled;
const _MessageId kM1 = Message_NoPath;
const _MessageId kM2 = Message_InvalidChar;
const _MessageId kM3 = Message_BadDrive;
const _MessageId kM4 = Message_NoFileName;
const _MessageId kM5 = Message_AskCreateFolder;
const _MessageId kM6 = Message_CreateFailed;
const _MessageId kM7 = Message_AskOverwrite;

constexpr UINT kRefusal = MB_OK | MB_ICONEXCLAMATION;
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;
// kOpen is DoModal's result when the scripted actions run out with the dialog still open.
constexpr int kOpen = ClScriptedFrame::kStillOpen;

// "id|text|style" of every box shown, for one-line comparisons.
std::vector<std::string> Boxes(const ClScriptedFrame& frame) {
  std::vector<std::string> out;
  for (const ClShownMessage& m : frame.messages()) {
    // This helper also checks, for each box, that it used the common caption.
    EXPECT_STREQ(m.caption.c_str(), kMessageCaption);
    out.push_back(std::to_string(m.id) + "|" + m.text + "|" + std::to_string(m.style));
  }
  return out;
}
// The text defaults to the catalogue's text. Messages built with arguments, such as
// PathTooLongText and ReservedNameText, pass their text explicitly.
std::string Box(_MessageId id, UINT style, const std::string& text = "") {
  return std::to_string(id) + "|" + (text.empty() ? MessageText(id) : text) + "|" +
         std::to_string(style);
}

class Dialog : public DialogWorld {
 protected:
  std::unique_ptr<ClConditionDlg> NewDialog(ClScriptedFrame* frame,
                                            const char* program = "QuillTalExport",
                                            const char* user = "demo") {
    // NewDialog fills the fields the application would supply. The user is copied with strcpy, so
    // it must fit userId; a 64-character user is used below. selectedNo1 1 and selectedDataNo 7
    // make the remembered key "demo/1/7".
    auto dlg = std::make_unique<ClConditionDlg>(frame, program);
    dlg->companyText = "株式会社サンプル";
    dlg->periodText = "2021/04/01 - 2022/03/31";
    std::strcpy(dlg->userId, user);
    dlg->selectedNo1 = 1;
    dlg->selectedDataNo = 7;
    return dlg;
  }

  // Types `path`, presses F12 and returns the result of the run.
  int Execute(ClScriptedFrame* frame, const char* path, std::string* destPath = nullptr) {
    auto dlg = NewDialog(frame);
    frame->Type(path);
    frame->Key(VK_F12);
    const int result = dlg->DoModal();
    // destPath is read after DoModal has returned. After a refusal it still holds the text as
    // typed.
    if (destPath != nullptr) *destPath = dlg->destPath;
    return result;
  }

  // The state after a refusal: the path field has the focus, its text (as
  // typed) all selected.
  static void ExpectPathSelected(const ClScriptedFrame& frame, const char* typed) {
    EXPECT_EQ(frame.focus(), kIdPath) << typed;
    EXPECT_TRUE(frame.allSelected(kIdPath)) << typed;
    EXPECT_EQ(frame.text(kIdPath), typed);
  }

  void DropHostDatabase() {
    // After the database file is removed, HostReset makes the host reopen and find it gone.
    std::filesystem::remove(HomePath("host.db"));
    HostReset();
  }
};

TEST_F(Dialog, StartsWithTheRememberedDestination) {
  // C:\Quill\Settings\ and C:\Quill\Data\ on Linux, under the home on Windows.
  const std::string settings = HostDefaultFolder(PlQuillHome(), FolderType_Settings);
  const std::string dataPattern = HostDefaultFolder(PlQuillHome(), FolderType_Data) + "*.csv";
  {
    ClScriptedFrame frame;
    // The destination is saved with a frame of its own in an inner scope, so that frame's boxes
    // stay apart from the dialog checked below.
    EXPECT_EQ(NewDialog(&frame)->SaveLastDestination("C:\\out\\last.csv"), 1);
  }
  EXPECT_EQ(ReadWinFile((settings + "QuillTalExport.env").c_str()), "demo/1/7:C:\\out\\last.csv\n");

  ClScriptedFrame frame;
  auto dlg = NewDialog(&frame);
  // No actions are scripted, so DoModal stops right after start-up with the dialog open.
  EXPECT_EQ(dlg->DoModal(), kOpen);
  EXPECT_EQ(frame.templateId(), 130);
  EXPECT_EQ(frame.text(1002), "株式会社サンプル");
  EXPECT_EQ(frame.text(1003), "2021/04/01 - 2022/03/31");
  EXPECT_EQ(frame.limit(1007), 255);
  ExpectPathSelected(frame, "C:\\out\\last.csv");
  EXPECT_EQ(dlg->destPath, "C:\\out\\last.csv");
  EXPECT_TRUE(frame.messages().empty());

  // Another program's file, another user, or a remembered path too long for
  // a path buffer: the host's data folder instead.
  ClScriptedFrame other;
  NewDialog(&other, "QuillMirExport")->DoModal();
  EXPECT_EQ(other.text(1007), dataPattern);
  ClScriptedFrame user;
  NewDialog(&user, "QuillTalExport", "demo2")->DoModal();
  EXPECT_EQ(user.text(1007), dataPattern);
  // A remembered path of over 300 bytes does not fit a path buffer, so it is ignored rather than
  // cut.
  WriteWinFile((settings + "QuillTalExport.env").c_str(),
               "demo/1/7:C:\\" + std::string(300, 'x') + ".csv\n");
  ClScriptedFrame overlong;
  NewDialog(&overlong)->DoModal();
  EXPECT_EQ(overlong.text(1007), dataPattern);
}

TEST_F(Dialog, StartupFallsBackToTheHostFolderThenTheTemporaryFolder) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "the temporary folder and the drives are the drive map's";
  ClScriptedFrame first;
  NewDialog(&first)->DoModal();
  // On a first run the data folder's pattern "*.csv" is offered. Executing that text as it stands
  // is refused with kM2, as the refusal table shows.
  EXPECT_EQ(first.text(1007), "C:\\Quill\\Data\\*.csv");
  ExpectPathSelected(first, "C:\\Quill\\Data\\*.csv");

  // SetFolder takes UTF-8, hence the u8 literal. The field shows the same folder converted.
  ASSERT_TRUE(ClHostAdmin(home_).SetFolder(0, reinterpret_cast<const char*>(u8"E:\\帳票")).ok());
  ClScriptedFrame host;
  NewDialog(&host)->DoModal();
  EXPECT_EQ(host.text(1007), "E:\\帳票\\*.csv");

  // No folder from the host (here: no host database at all).
  DropHostDatabase();
  ClScriptedFrame temp;
  auto dlg = NewDialog(&temp);
  EXPECT_EQ(dlg->DoModal(), kOpen);
  EXPECT_EQ(temp.text(1007), "C:\\windows\\Temp\\*.csv");
  // Without a host database the settings folder is unknown, so nothing can be saved.
  EXPECT_EQ(dlg->SaveLastDestination("C:\\x.csv"), 0);
}

TEST_F(Dialog, PastResultsDataEndsBeforeTheDialogShows) {
  ClScriptedFrame frame;
  auto dlg = NewDialog(&frame);
  dlg->pastDataFlag = 1;
  frame.Key(VK_ESCAPE);
  // With pastDataFlag set, the refusal box appears before the dialog. DoModal returns 1006, the
  // cancel result. The queued Esc is never consumed, so one action is left.
  EXPECT_EQ(dlg->DoModal(), 1006);
  EXPECT_EQ(Boxes(frame), std::vector<std::string>{Box(kPast, kRefusal)});
  EXPECT_EQ(frame.actionsLeft(), 1u);
}

TEST_F(Dialog, RefusalsKeepTheDialogOpenWithThePathSelected) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "its unusable drives are the drive map's";
  // A folder named like a CSV file, used for the existing-folder case.
  MakeFolder("C:\\folder.csv");
  struct Case {
    const char* path;
    _MessageId message;
  } cases[] = {
      {"", kM1},
      {"C:\\Quill\\Data\\*.csv", kM2},  // the first-run start-up text
      {"C:\\\\out.csv", kM2},
      {"C:\\out\\a?.csv", kM2},
      {"D:\\out.csv", kM3},  // CD-ROM
      {"R:\\out.csv", kM3},  // RAM disk
      {"F:\\out.csv", kM3},  // no such drive
      {"1:\\out.csv", kM3},
      {"表.csv", kM3},
      {"\\\\srv\\gone\\out.csv", kM3},
      {"\\\\srv\\share", kM3},
      {"C:\\out\\", kM4},
      {"C:\\folder.csv", kM4},  // an existing folder
  };
  for (const Case& c : cases) {
    ClScriptedFrame frame;
    std::string dest;
    // Every refusal keeps the dialog open, and destPath keeps the typed text.
    EXPECT_EQ(Execute(&frame, c.path, &dest), kOpen) << c.path;
    EXPECT_EQ(Boxes(frame), std::vector<std::string>{Box(c.message, kRefusal)}) << c.path;
    ExpectPathSelected(frame, c.path);
    EXPECT_EQ(dest, c.path);
  }
}

// The field takes 255 characters, which in double-byte characters are more
// bytes than a path may have: refused before the folder question, nothing
// made.
TEST_F(Dialog, OverlongPathIsRefusedBeforeAnyFolderIsMade) {
  std::string path = "C:\\新\\";
  while (path.size() < 256) path += "資";
  // "C:\新\" is 6 bytes. 125 copies of 資 bring it to 256, and "\a.csv" adds 6, giving 262.
  path += "\\a.csv";  // 262 bytes
  ClScriptedFrame frame;
  // Yes is queued so that a folder question, had one been asked, would create C:\新. The folder's
  // absence proves the path was refused first.
  frame.QueueAnswer(IDYES);
  std::string dest;
  EXPECT_EQ(Execute(&frame, path.c_str(), &dest), kOpen);
  EXPECT_EQ(Boxes(frame),
            std::vector<std::string>{Box(Message_PathTooLong, kRefusal, PathTooLongText(2))});
  ExpectPathSelected(frame, path.c_str());
  EXPECT_FALSE(Exists("C:\\新"));
}

// A name Windows keeps for a device is refused on every system, before the
// folder question: on Windows it would open the device.
TEST_F(Dialog, DeviceNameIsRefusedBeforeAnyFolderIsMade) {
  ClScriptedFrame frame;
  frame.QueueAnswer(IDYES);
  std::string dest;
  EXPECT_EQ(Execute(&frame, "C:\\新\\NUL.csv", &dest), kOpen);
  EXPECT_EQ(Boxes(frame), std::vector<std::string>{
                              Box(Message_ReservedName, kRefusal, ReservedNameText("NUL.csv"))});
  ExpectPathSelected(frame, "C:\\新\\NUL.csv");
  EXPECT_FALSE(Exists("C:\\新"));
}

TEST_F(Dialog, AcceptsUsableDestinationsWithoutAsking) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "its drives and share are the drive map's";
  MakeFolder("C:\\表");
  const char* paths[] = {
      "C:\\new.csv",           "c:\\new.csv",       "E:\\out.csv",
      "\\\\srv\\share\\out.csv", "C:out.csv",
      "C:\\ポ.csv",            "C:\\表\\out.csv",   "C:\\ソ.csv",
  };
  for (const char* path : paths) {
    ClScriptedFrame frame;
    std::string dest;
    // 1005 is DoModal's result after Execute has accepted the destination.
    EXPECT_EQ(Execute(&frame, path, &dest), 1005) << path;
    EXPECT_TRUE(frame.messages().empty()) << path;
    EXPECT_EQ(dest, path);
  }
}

TEST_F(Dialog, MissingFolderIsCreatedOnlyOnYes) {
  MakeFolder("C:\\a");
  ClScriptedFrame no;
  // No answer is queued, and the scripted frame answers an unanswered Yes/No box with No. The
  // dialog stays open and creates nothing.
  EXPECT_EQ(Execute(&no, "C:\\a\\b\\c\\out.csv"), kOpen);
  EXPECT_EQ(Boxes(no), std::vector<std::string>{Box(kM5, kQuestion)});
  ExpectPathSelected(no, "C:\\a\\b\\c\\out.csv");
  EXPECT_FALSE(Exists("C:\\a\\b"));

  ClScriptedFrame yes;
  yes.QueueAnswer(IDYES);
  std::string dest;
  EXPECT_EQ(Execute(&yes, "C:\\a\\b\\c\\out.csv", &dest), 1005);
  EXPECT_EQ(Boxes(yes), std::vector<std::string>{Box(kM5, kQuestion)});
  EXPECT_TRUE(IsFolder("C:\\a\\b\\c"));
  // Only the folders are made; the output file itself is not written by the dialog.
  EXPECT_FALSE(Exists("C:\\a\\b\\c\\out.csv"));
  EXPECT_EQ(dest, "C:\\a\\b\\c\\out.csv");

  // A level that ends with a 0x5C second byte is one level.
  ClScriptedFrame dbcs;
  dbcs.QueueAnswer(IDYES);
  EXPECT_EQ(Execute(&dbcs, "C:\\ソ\\表\\out.csv"), 1005);
  EXPECT_TRUE(IsFolder("C:\\ソ\\表"));
}

TEST_F(Dialog, FailedFolderCreationIsRolledBackAndRefused) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "on Windows CreateDirectoryA is the system's own and passes no fault point";
  MakeFolder("C:\\a");
  // b is made, c fails.
  PlFaultArm(PlFault_Mkdir, 2);
  ClScriptedFrame frame;
  frame.QueueAnswer(IDYES);
  EXPECT_EQ(Execute(&frame, "C:\\a\\b\\c\\out.csv"), kOpen);
  EXPECT_TRUE(PlFaultFired(PlFault_Mkdir));
  EXPECT_EQ(Boxes(frame), (std::vector<std::string>{Box(kM5, kQuestion), Box(kM6, kRefusal)}));
  ExpectPathSelected(frame, "C:\\a\\b\\c\\out.csv");
  EXPECT_TRUE(IsFolder("C:\\a"));
  EXPECT_FALSE(Exists("C:\\a\\b"));

  // A drive without a volume: its root is a bare chain and succeeds; a
  // level below it cannot be made.
  ClScriptedFrame root;
  root.QueueAnswer(IDYES);
  // Making the bare root of N: succeeds, so the folder question leads to acceptance, while sub
  // under that root cannot be made.
  EXPECT_EQ(Execute(&root, "N:\\out.csv"), 1005);
  EXPECT_EQ(Boxes(root), std::vector<std::string>{Box(kM5, kQuestion)});
  ClScriptedFrame level;
  level.QueueAnswer(IDYES);
  EXPECT_EQ(Execute(&level, "N:\\sub\\out.csv"), kOpen);
  EXPECT_EQ(Boxes(level), (std::vector<std::string>{Box(kM5, kQuestion), Box(kM6, kRefusal)}));
  ExpectPathSelected(level, "N:\\sub\\out.csv");
}

TEST_F(Dialog, ExistingFileIsOverwrittenOnlyOnYes) {
  WriteWinFile("C:\\out.csv", "old");
  ClScriptedFrame no;
  // "OUT.csv" names the existing "out.csv", because the comparison ignores case, so the overwrite
  // question is asked.
  EXPECT_EQ(Execute(&no, "C:\\OUT.csv"), kOpen);
  EXPECT_EQ(Boxes(no), std::vector<std::string>{Box(kM7, kQuestion)});
  ExpectPathSelected(no, "C:\\OUT.csv");

  // The checks start afresh on every press.
  ClScriptedFrame again;
  auto dlg = NewDialog(&again);
  // Two answers and two presses are queued. No keeps the dialog open, the next F12 asks again, and
  // Yes accepts. The file's content stays "old" because the dialog only chooses the destination.
  again.QueueAnswer(IDNO);
  again.QueueAnswer(IDYES);
  again.Type("C:\\out.csv");
  again.Key(VK_F12);
  again.Key(VK_F12);
  EXPECT_EQ(dlg->DoModal(), 1005);
  EXPECT_EQ(Boxes(again), (std::vector<std::string>{Box(kM7, kQuestion), Box(kM7, kQuestion)}));
  EXPECT_EQ(dlg->destPath, "C:\\out.csv");
  EXPECT_EQ(ReadWinFile("C:\\out.csv"), "old");
}

TEST_F(Dialog, KeysAndButtons) {
  const char* valid = "C:\\new.csv";
  const int kNone = 0;
  struct Step {
    int focus;  // 0: leave it in the path field
    int vk;
    int modifiers;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool browseEnabled;
    int result;
    int focusAfter;
    std::size_t fileSaves;
    _MessageId box;  // the only box shown, or none
    UINT style;
  } cases[] = {
      {.name = "F12 in the field", .steps = {{kNone, VK_F12, 0}}, .browseEnabled = true,
       .result = 1005, .focusAfter = 1007, .fileSaves = 0, .box = Message_None, .style = 0},
      {.name = "F12 on browse", .steps = {{1008, VK_F12, 0}}, .browseEnabled = true,
       .result = 1005, .focusAfter = 1008, .fileSaves = 0, .box = Message_None, .style = 0},
      {.name = "F12 on cancel", .steps = {{1006, VK_F12, 0}}, .browseEnabled = true,
       .result = 1005, .focusAfter = 1006, .fileSaves = 0, .box = Message_None, .style = 0},
      {.name = "Shift+F12", .steps = {{kNone, VK_F12, ClScriptedFrame::kShift}}, .browseEnabled = true,
       .result = kOpen, .focusAfter = 1007, .fileSaves = 0, .box = Message_None, .style = 0},
      {.name = "Ctrl+F12", .steps = {{kNone, VK_F12, ClScriptedFrame::kCtrl}}, .browseEnabled = true,
       .result = kOpen, .focusAfter = 1007, .fileSaves = 0, .box = Message_None, .style = 0},
      {.name = "Alt+F12", .steps = {{kNone, VK_F12, ClScriptedFrame::kAlt}}, .browseEnabled = true,
       .result = kOpen, .focusAfter = 1007, .fileSaves = 0, .box = Message_None, .style = 0},
      {.name = "Enter in the field", .steps = {{kNone, VK_RETURN, 0}}, .browseEnabled = true,
       .result = kOpen, .focusAfter = 1008, .fileSaves = 0, .box = Message_None, .style = 0},
      {.name = "Enter in the field, browse disabled",
       .steps = {{kNone, VK_RETURN, 0}}, .browseEnabled = false, .result = kOpen,
       .focusAfter = 1005, .fileSaves = 0, .box = Message_None, .style = 0},
      {.name = "Shift+Enter in the field",
       .steps = {{kNone, VK_RETURN, ClScriptedFrame::kShift}}, .browseEnabled = true,
       .result = kOpen, .focusAfter = 1007, .fileSaves = 0, .box = Message_None, .style = 0},
      {.name = "Ctrl+Enter in the field",
       .steps = {{kNone, VK_RETURN, ClScriptedFrame::kCtrl}}, .browseEnabled = true,
       .result = kOpen, .focusAfter = 1007, .fileSaves = 0, .box = Message_None, .style = 0},
      {.name = "Enter on browse", .steps = {{1008, VK_RETURN, 0}}, .browseEnabled = true,
       .result = kOpen, .focusAfter = 1005, .fileSaves = 1, .box = Message_None, .style = 0},
      {.name = "Ctrl+Enter on browse", .steps = {{1008, VK_RETURN, ClScriptedFrame::kCtrl}},
       .browseEnabled = true, .result = kOpen,
       .focusAfter = 1005, .fileSaves = 1, .box = Message_None, .style = 0},
      {.name = "Enter on execute", .steps = {{1005, VK_RETURN, 0}}, .browseEnabled = true,
       .result = 1005, .focusAfter = 1005, .fileSaves = 0, .box = Message_None, .style = 0},
      {.name = "Shift+Enter on execute",
       .steps = {{1005, VK_RETURN, ClScriptedFrame::kShift}}, .browseEnabled = true,
       .result = 1005, .focusAfter = 1005, .fileSaves = 0, .box = Message_None, .style = 0},
      {.name = "Enter on cancel", .steps = {{1006, VK_RETURN, 0}}, .browseEnabled = true, .result = 1006,
       .focusAfter = 1006, .fileSaves = 0, .box = kCancel, .style = MB_OK | MB_ICONINFORMATION},
      {.name = "Esc", .steps = {{kNone, VK_ESCAPE, 0}}, .browseEnabled = true, .result = 1006,
       .focusAfter = 1007, .fileSaves = 0, .box = kCancel, .style = MB_OK | MB_ICONINFORMATION},
      {.name = "Shift+Esc", .steps = {{kNone, VK_ESCAPE, ClScriptedFrame::kShift}},
       .browseEnabled = true, .result = 1006, .focusAfter = 1007,
       .fileSaves = 0, .box = kCancel, .style = MB_OK | MB_ICONINFORMATION},
  };
  for (const Case& c : cases) {
    ClScriptedFrame frame;
    // Browse is enabled or disabled before the dialog is built, so start-up already sees that
    // state.
    frame.SetEnabled(1008, c.browseEnabled);
    auto dlg = NewDialog(&frame);
    frame.Type(valid);
    // A focus of kNone leaves the focus where start-up put it, in the path field.
    for (const Step& s : c.steps) {
      if (s.focus != kNone) frame.Focus(s.focus);
      frame.Key(s.vk, s.modifiers);
    }
    EXPECT_EQ(dlg->DoModal(), c.result) << c.name;
    EXPECT_EQ(frame.focus(), c.focusAfter) << c.name;
    EXPECT_EQ(frame.fileSaveCalls().size(), c.fileSaves) << c.name;
    const std::vector<std::string> boxes =
        c.box != Message_None ? std::vector<std::string>{Box(c.box, c.style)} : std::vector<std::string>{};
    EXPECT_EQ(Boxes(frame), boxes) << c.name;
  }
}

TEST_F(Dialog, CancelButtonAndCloseBoxShowTheCancelMessage) {
  for (int how = 0; how < 2; ++how) {
    ClScriptedFrame frame;
    auto dlg = NewDialog(&frame);
    if (how == 0) frame.Click(1006);
    else frame.CloseBox();
    // Cancel by the button and cancel by the close box end the same way: result 1006 with an
    // information box.
    EXPECT_EQ(dlg->DoModal(), 1006);
    EXPECT_EQ(Boxes(frame), std::vector<std::string>{Box(kCancel, MB_OK | MB_ICONINFORMATION)});
  }
}

TEST_F(Dialog, BrowseSplitsThePathAndTakesTheChosenFile) {
  struct Case {
    const char* typed;
    const char* folder;
    const char* name;
  } cases[] = {
      {"C:\\out\\a.csv", "C:\\out\\", "a.csv"},
      {"C:\\out\\", "C:\\out\\", ""},
      {"C:a.csv", "C:", "a.csv"},
      {"a.csv", "", "a.csv"},
      {"C:\\表", "C:\\", "表"},
      {"表ソ", "", "表ソ"},
  };
  for (const Case& c : cases) {
    ClScriptedFrame frame;
    auto dlg = NewDialog(&frame);
    frame.Type(c.typed);
    frame.Click(1008);
    EXPECT_EQ(dlg->DoModal(), kOpen);
    ASSERT_EQ(frame.fileSaveCalls().size(), 1u);
    const ClFileSaveOptions& o = frame.fileSaveCalls()[0];
    EXPECT_EQ(o.initialFolder, c.folder) << c.typed;
    EXPECT_EQ(o.initialName, c.name) << c.typed;
    EXPECT_EQ(o.title, "保存ファイルを指定");
    EXPECT_EQ(o.filter, "CSV Files (*.csv)|*.csv||");
    EXPECT_EQ(o.defaultExt, "CSV");
    EXPECT_TRUE(o.hideReadOnly && o.noChangeDir && o.pathMustExist && o.fileMustExist);
    // Cancelled: the field is unchanged, the focus on Execute all the same.
    EXPECT_EQ(frame.text(1007), c.typed);
    // The scripted file dialog was cancelled, yet the focus moves to Execute as it would after a
    // choice.
    EXPECT_EQ(frame.focus(), 1005);
  }

  ClScriptedFrame frame;
  auto dlg = NewDialog(&frame);
  frame.QueueFileSave("C:\\表\\chosen.csv");
  frame.Click(1008);
  frame.Click(1005);
  // The folder is made after scripting but before DoModal, so the destination check finds it there
  // and asks nothing.
  MakeFolder("C:\\表");
  EXPECT_EQ(dlg->DoModal(), 1005);
  EXPECT_EQ(frame.text(1007), "C:\\表\\chosen.csv");
  EXPECT_EQ(dlg->destPath, "C:\\表\\chosen.csv");
  EXPECT_TRUE(frame.messages().empty());
}

TEST_F(Dialog, SaveLastDestinationMakesTheSettingsFolderAndKeepsFullKeys) {
  // Index 1 of SetFolder is the settings folder here, as the .env path read below shows.
  ASSERT_TRUE(ClHostAdmin(home_).SetFolder(1, "C:\\conf\\quill\\settings").ok());
  const std::string user(64, 'u');
  ClScriptedFrame frame;
  auto dlg = NewDialog(&frame, "QuillSevExport", user.c_str());
  // A six-digit selection and a negative data number are written in full in the key.
  dlg->selectedNo1 = 123456;
  dlg->selectedDataNo = -7;
  EXPECT_EQ(dlg->SaveLastDestination("C:\\x\\y.csv"), 1);
  EXPECT_EQ(ReadWinFile("C:\\conf\\quill\\settings\\QuillSevExport.env"),
            user + "/123456/-7:C:\\x\\y.csv\n");
  // The buffer has room for a full path of 260 bytes plus its terminator; LoadLastDestination
  // writes into the caller's buffer.
  char buf[261] = {};
  EXPECT_EQ(dlg->LoadLastDestination(buf), 1);
  EXPECT_STREQ(buf, "C:\\x\\y.csv");

  // The settings folder cannot be made: nothing saved, no message.
  ASSERT_TRUE(ClHostAdmin(home_).SetFolder(1, "F:\\settings").ok());
  EXPECT_EQ(dlg->SaveLastDestination("C:\\x\\y.csv"), 0);
  EXPECT_TRUE(frame.messages().empty());
}

TEST(ScriptedMessages, RecordsBoxesShownOutsideTheDialog) {
  ClScriptedFrame frame;
  PlMessagePresenter* previous = PlSetMessagePresenter(&frame.presenter());
  frame.QueueAnswer(IDYES);
  // An OK box does not consume the queued answer. The first Yes/No box takes the queued IDYES, and
  // the second, with the queue empty, gets IDNO.
  EXPECT_EQ(PlMessageBox(nullptr, "a", "b", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(PlMessageBox(nullptr, "c", "d", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(PlMessageBox(nullptr, "e", "f", MB_YESNO | MB_ICONQUESTION), IDNO);
  PlSetMessagePresenter(previous);
  ASSERT_EQ(frame.messages().size(), 3u);
  EXPECT_EQ(frame.messages()[1].text, "c");
  EXPECT_EQ(frame.messages()[1].caption, "d");
  EXPECT_EQ(frame.messages()[1].answer, IDYES);
  EXPECT_EQ(frame.messages()[2].style, MB_YESNO | MB_ICONQUESTION);
}

}  // namespace
