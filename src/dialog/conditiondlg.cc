/*
 * Implements the conditions dialog's logic against the abstract dialog frame. DoModal hands this
 * handler to the frame, which calls OnInitDialog once and then sends keys to PreTranslateKeyDown
 * and buttons to OnCommand. Control texts and the members move only through DoDataExchange, so
 * each handler that reads the path first pulls the controls in, and each change to destPath is
 * pushed back out. OnExecute runs the path checks in a fixed order and ends with kIdExecute only
 * when all of them pass; every refusal puts the user back in the path field. The remembered
 * destination is read at start-up and written through the settings-folder file, keyed by user and
 * selection.
 */
#include "dialog/conditiondlg.h"

#include <cstring>

#include "dialog/lastdest.h"
#include "dialog/messages.h"
#include "dialog/pathfuncs.h"
#include "host/hostapi.h"
#include "platform/fileapi.h"
#include "platform/winworld.h"
#include "platform/wintypes.h"

namespace {

const char kBrowseTitle[] = "保存ファイルを指定";
const char kBrowseFilter[] = "CSV Files (*.csv)|*.csv||";
const char kBrowseExt[] = "CSV";

// The path field's limit in characters, set in OnInitDialog; the byte length is checked again by
// PathExcess when Execute runs.
constexpr int kPathLimit = 255;

}  // namespace

ClConditionDlg::ClConditionDlg(ClDialogFrame* frame, const char* programName)
    : frame_(frame), programName_(programName != nullptr ? programName : "") {}

ClConditionDlg::~ClConditionDlg() { ClFileMgr::Inst()->Release(); }

int ClConditionDlg::DoModal() { return frame_->DoModal(this, kTemplateId); }

void ClConditionDlg::OnInitDialog() {
  // Past-results data is refused before the window appears: under the frame's contract, ending the
  // dialog here means the window is never shown and DoModal returns kIdCancel.
  if (pastDataFlag == 1) {
    Show(Message_PastData, MB_OK | MB_ICONEXCLAMATION);
    frame_->EndDialog(kIdCancel);
  }
  frame_->LimitText(kIdPath, kPathLimit);

  char buf[kPathBufSize] = {};
  // The start path is the first of these that is available: the remembered destination, the host's
  // data folder followed by *.csv, or the temp folder's CSV pattern.
  std::string start;
  if (LoadLastDestination(buf)) {
    start = buf;
  } else {
    const char* folder = ClFileMgr::Inst()->GetAppFolderPath(FolderType_Data);
    if (folder != nullptr && folder[0] != '\0') {
      start = std::string(folder) + "*.csv";
    } else {
      char temp[kPathBufSize] = {};
      const DWORD n = GetTempPathA(sizeof(temp), temp);
      // GetTempPathA returns 0 on failure and the needed size when the buffer is too small; either
      // way the folder is dropped, and CsvPatternIn on an empty text yields just *.csv.
      if (n == 0 || n >= sizeof(temp)) temp[0] = '\0';
      start = CsvPatternIn(temp);
    }
  }
  destPath = start;
  DoDataExchange(false);
  // The first field of the dialog, as the framework would focus it.
  frame_->SetFocus(kIdPath);
  frame_->SelectAllAndScroll(kIdPath);
}

// A held Shift, Ctrl or Alt leaves the key unconsumed, so the frame's standard handling applies.
// Enter in the path field only moves the focus (to Browse, or to Execute when Browse is disabled),
// so pressing Enter after typing a path never runs the checks at once.
bool ClConditionDlg::PreTranslateKeyDown(int vk, int focusId) {
  if (frame_->IsKeyDown(VK_SHIFT) || frame_->IsKeyDown(VK_CONTROL) || frame_->IsKeyDown(VK_MENU)) {
    return false;
  }
  if (vk == VK_F12) {
    OnExecute();
    return true;
  }
  if (vk != VK_RETURN) return false;
  switch (focusId) {
    case kIdPath:
      frame_->SetFocus(frame_->IsControlEnabled(kIdBrowse) ? kIdBrowse : kIdExecute);
      return true;
    case kIdBrowse:
      OnBrowse();
      return true;
    case kIdExecute:
      OnExecute();
      return true;
    default:
      return false;
  }
}

void ClConditionDlg::OnCommand(int id) {
  switch (id) {
    case kIdExecute:
      OnExecute();
      break;
    case kIdBrowse:
      OnBrowse();
      break;
    case kIdCancel:
    // Esc and the close box arrive as IDCANCEL; like the Cancel button, they show the cancel
    // message and end the dialog with kIdCancel (1006).
    case IDCANCEL:
      OnCancel();
      break;
    default:
      break;
  }
}

void ClConditionDlg::DoDataExchange(bool save) {
  if (save) {
    companyText = frame_->GetControlText(kIdCompany);
    periodText = frame_->GetControlText(kIdPeriod);
    destPath = frame_->GetControlText(kIdPath);
  } else {
    frame_->SetControlText(kIdCompany, companyText);
    frame_->SetControlText(kIdPeriod, periodText);
    frame_->SetControlText(kIdPath, destPath);
  }
}

void ClConditionDlg::OnBrowse() {
  DoDataExchange(true);
  ClFileSaveOptions options;
  options.title = kBrowseTitle;
  options.filter = kBrowseFilter;
  options.defaultExt = kBrowseExt;
  options.initialFolder = PathUpToLastBackslash(destPath);
  if (!options.initialFolder.empty()) {
    options.initialName = PathAfterLastBackslash(destPath);
  } else {
    options.initialFolder = PathUpToLastColon(destPath);
    options.initialName = PathAfterLastColon(destPath);
  }
  options.hideReadOnly = true;
  options.noChangeDir = true;
  options.pathMustExist = true;
  options.fileMustExist = true;
  std::string chosen;
  if (frame_->FileSaveDialog(options, &chosen)) {
    destPath = chosen;
    DoDataExchange(false);
  }
  // Focus moves to Execute whether the user confirmed or cancelled the file dialog.
  frame_->SetFocus(kIdExecute);
}

void ClConditionDlg::OnCancel() {
  Show(Message_Cancelled, MB_OK | MB_ICONINFORMATION);
  frame_->EndDialog(kIdCancel);
}

void ClConditionDlg::SelectPathField() {
  frame_->SetFocus(kIdPath);
  frame_->SelectAllAndScroll(kIdPath);
}

int ClConditionDlg::Show(_MessageId id, UINT style, const char* text) {
  return frame_->MessageBox(id, text != nullptr ? text : MessageText(id), kMessageCaption, style);
}

void ClConditionDlg::Refuse(_MessageId id, const char* text) {
  Show(id, MB_OK | MB_ICONEXCLAMATION, text);
  SelectPathField();
}

void ClConditionDlg::OnExecute() {
  DoDataExchange(true);
  // The checks run in this order and stop at the first refusal; each refusal leaves the dialog
  // open with the path field selected.
  if (destPath.empty()) return Refuse(Message_NoPath);
  // The field holds 255 characters, which in double-byte characters is more
  // than a path may have: such a path is refused before anything is made.
  if (const std::size_t excess = PathExcess(destPath); excess > 0) {
    // The excess is the number of bytes beyond kPathBufSize - 1, and it is shown in the refusal
    // text.
    return Refuse(Message_PathTooLong, PathTooLongText(excess).c_str());
  }
  if (const std::string device = ReservedDeviceName(destPath); !device.empty()) {
    return Refuse(Message_ReservedName, ReservedNameText(device).c_str());
  }
  if (!CheckInvalidChars(destPath.c_str())) return Refuse(Message_InvalidChar);
  if (!CheckDrive(destPath.c_str())) return Refuse(Message_BadDrive);
  // A path that ends in a backslash, such as C:\out\, names no file.
  if (PathAfterLastBackslash(destPath).empty()) return Refuse(Message_NoFileName);

  const std::string folder = PathUpToLastBackslash(destPath);
  // A folder part that fails the access check is offered for creation; declining returns the user
  // to the path field with no further message.
  if (!folder.empty() && PlAccess(folder.c_str(), 0) != 0) {
    if (Show(Message_AskCreateFolder, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      return SelectPathField();
    }
    if (!CreateFolderChain(folder.c_str())) return Refuse(Message_CreateFailed);
  }

  PlFileStatus status;
  // When the destination's status cannot be read, or nothing exists there, the dialog ends at once
  // and asks no overwrite question.
  if (!PlGetFileStatus(destPath.c_str(), &status) || !status.exists) {
    frame_->EndDialog(kIdExecute);
    return;
  }
  // A folder at the destination name is refused as having no file name.
  if (status.isFolder) return Refuse(Message_NoFileName);
  if (Show(Message_AskOverwrite, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    frame_->EndDialog(kIdExecute);
  } else {
    SelectPathField();
  }
}

std::string ClConditionDlg::DestinationKey() const {
  // userId holds at most 64 bytes; a caller that filled all 65 left no NUL.
  return MakeDestinationKey(std::string_view(userId, strnlen(userId, sizeof(userId) - 1)),
                            selectedNo1, selectedDataNo);
}

// For the program name QuillTalExport, the result is the settings folder followed by
// QuillTalExport.env; the two are joined as given, with no separator added.
std::string ClConditionDlg::DestinationFilePath() const {
  const char* folder = ClFileMgr::Inst()->GetAppFolderPath(FolderType_Settings);
  if (folder == nullptr || folder[0] == '\0') return std::string();
  return std::string(folder) + programName_ + ".env";
}

// Returns 0 and leaves buf untouched when no settings folder is named, when the file or the key is
// missing, or when the stored path does not fit.
int ClConditionDlg::LoadLastDestination(char* buf) {
  const std::string file = DestinationFilePath();
  if (file.empty()) return 0;
  std::string path;
  if (!LoadDestinationLine(file.c_str(), DestinationKey(),
                           &path)) {
    return 0;
  }
  // A path that does not fit the buffer is not offered at all rather than cut.
  if (path.size() >= kPathBufSize) return 0;
  // Copies size + 1 bytes so the terminating NUL comes along; the check above keeps that within
  // kPathBufSize.
  std::memcpy(buf, path.c_str(), path.size() + 1);
  return 1;
}

int ClConditionDlg::SaveLastDestination(const char* path) {
  const char* folder = ClFileMgr::Inst()->GetAppFolderPath(FolderType_Settings);
  if (folder == nullptr || folder[0] == '\0') return 0;
  // The settings folder and its missing parents are created on the first save; a null path is
  // stored as an empty destination.
  if (!IsExistingFolder(folder) && !CreateFolderChain(folder)) return 0;
  const std::string file = DestinationFilePath();
  return SaveDestinationLine(file.c_str(), DestinationKey(),
                             path != nullptr ? path : "");
}
