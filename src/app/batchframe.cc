/*
 * Runs the export dialog without a window. ClBatchPresenter prints every message box and answers
 * yes-no questions from the two command-line choices. ClBatchFrame drives a dialog handler: it
 * calls OnInitDialog, types the destination into the path field and presses Execute once. Control
 * texts live in a map keyed by control id, and the frame passes its message boxes to the presenter
 * with their id. The handler ends the run by calling EndDialog, which DoModal checks after each
 * step.
 */
#include "app/batchframe.h"

#include "platform/console.h"

namespace {

std::string ToConsole(const char* cp932) {
  std::string out;
  // When conversion fails, the CP932 bytes are printed unchanged rather than dropped.
  if (!PlCp932ToConsole(cp932, &out)) out = cp932;
  return out;
}

}  // namespace

ClBatchPresenter::ClBatchPresenter(bool createFolders, bool overwrite, std::FILE* out,
                                   std::FILE* err)
    : createFolders_(createFolders), overwrite_(overwrite), out_(out), err_(err) {}

int ClBatchPresenter::Show(HWND, const char* text, const char* caption, UINT style) {
  return Present(Message_None, text, caption, style);
}

int ClBatchPresenter::Present(_MessageId id, const char* text, const char* caption, UINT style) {
  // Only the MB_YESNO type counts as a question; any other box returns IDOK.
  const bool question = (style & MB_TYPEMASK) == MB_YESNO;
  const bool exclamation = (style & MB_ICONMASK) == MB_ICONEXCLAMATION;
  std::FILE* to = exclamation ? err_ : out_;
  const bool shown = exclamation || !quiet_;
  if (shown) std::fprintf(to, "[%s] %s\n", ToConsole(caption).c_str(), ToConsole(text).c_str());
  int answer = IDOK;
  if (question) {
    const bool createFolder = id == Message_AskCreateFolder;
    const bool overwrite = id == Message_AskOverwrite;
    // Boxes from Show carry Message_None, so their questions match neither id and get No without
    // the hint line.
    const bool yes = (createFolder && createFolders_) || (overwrite && overwrite_);
    answer = yes ? IDYES : IDNO;
    if (shown) std::fprintf(to, "  -> %s\n", yes ? "Yes" : "No");
    if (!yes && (createFolder || overwrite)) {
      // A script sees only the exit status; say how to get past this.
      std::fprintf(err_, "%s: answered No to %s; %s answers Yes\n", programName_,
                   createFolder ? "creating the missing folder" : "overwriting the existing file",
                   createFolder ? "--create-folders" : "--overwrite");
      std::fflush(err_);
    }
  }
  std::fflush(to);
  return answer;
}

ClBatchFrame::ClBatchFrame(ClBatchPresenter* presenter, std::string destPath, bool checkOnly)
    : presenter_(presenter), destPath_(std::move(destPath)), checkOnly_(checkOnly) {}

int ClBatchFrame::DoModal(ClDialogHandler* handler, int) {
  ended_ = false;
  refused_ = false;
  handler->OnInitDialog();
  if (ended_) return code_;
  // A check run stops here, before the path is typed, so OnCommand's destination checks never run.
  if (checkOnly_) return kIdExecute;
  SetControlText(kIdPath, destPath_);
  focus_ = kIdExecute;
  handler->OnCommand(kIdExecute);
  if (ended_) return code_;
  // The checks kept the dialog open: a person would now correct the path;
  // the command line cannot, so the run ends as cancelled.
  refused_ = true;
  return kIdCancel;
}

void ClBatchFrame::EndDialog(int code) {
  ended_ = true;
  code_ = code;
}

void ClBatchFrame::SetControlText(int id, const std::string& text) { texts_[id] = text; }

std::string ClBatchFrame::GetControlText(int id) {
  auto it = texts_.find(id);
  return it == texts_.end() ? std::string() : it->second;
}

int ClBatchFrame::MessageBox(_MessageId id, const char* text, const char* caption, UINT style) {
  return presenter_->Present(id, text != nullptr ? text : "", caption != nullptr ? caption : "", style);
}
