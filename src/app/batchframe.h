// The batch realisation of the dialog frame, for the command line.
//
// With --dest PATH the program runs its usual sequence without a window: the
// dialog takes PATH as if the user had typed it and presses Execute once. If
// the checks keep the dialog open (a refusal, or No to a question), the run
// ends as cancelled. Questions are answered from the command line
// (--create-folders, --overwrite; No otherwise). Every message box is
// printed in UTF-8: information and questions on standard output, refusals
// and failures on standard error. Quiet, only refusals and failures are
// printed. After a No, standard error names the option that answers Yes.
// A check run ends the dialog as soon as it has started, as if Execute had
// been pressed, without the destination checks (which could create folders).
#ifndef QUILL_APP_BATCHFRAME_H_
#define QUILL_APP_BATCHFRAME_H_

#include <cstdio>
#include <map>
#include <string>

#include "dialog/frame.h"
#include "platform/msgbox.h"

// Prints message boxes and answers the two questions of the destination
// checks, which it knows by their message ids. Installed as the process's
// message presenter in batch mode, so the host's and the application's boxes
// are printed the same way; those come without an id, and a question among
// them is answered No.
class ClBatchPresenter : public PlMessagePresenter {
 public:
  ClBatchPresenter(bool createFolders, bool overwrite, std::FILE* out = stdout,
                   std::FILE* err = stderr);
  // No information or question is printed; refusals and failures still are.
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  // The program's name, which starts the line that follows a No.
  void SetProgramName(const char* name) { programName_ = name; }
  int Show(HWND owner, const char* text, const char* caption, UINT style) override;
  // A box of the catalogue: the dialog's, through the batch frame.
  int Present(_MessageId id, const char* text, const char* caption, UINT style);

 private:
  bool createFolders_;
  bool overwrite_;
  bool quiet_ = false;
  const char* programName_ = "quill";
  std::FILE* out_;
  std::FILE* err_;
};

class ClBatchFrame : public ClDialogFrame {
 public:
  // `destPath` is the CP932 Windows path to type into the path field; the
  // dialog's boxes go to `presenter` (borrowed).
  ClBatchFrame(ClBatchPresenter* presenter, std::string destPath, bool checkOnly = false);

  int DoModal(ClDialogHandler* handler, int templateId) override;
  void EndDialog(int code) override;
  void SetControlText(int id, const std::string& text) override;
  std::string GetControlText(int id) override;
  int MessageBox(_MessageId id, const char* text, const char* caption, UINT style) override;
  void SetFocus(int id) override { focus_ = id; }
  int GetFocus() override { return focus_; }
  void LimitText(int, int) override {}
  void SelectAllAndScroll(int) override {}
  bool IsControlEnabled(int) override { return true; }
  bool IsKeyDown(int) override { return false; }
  bool FileSaveDialog(const ClFileSaveOptions&, std::string*) override { return false; }

  // True when the dialog ended because the checks kept it open.
  bool refused() const { return refused_; }

 private:
  ClBatchPresenter* presenter_;
  std::string destPath_;
  bool checkOnly_;
  std::map<int, std::string> texts_;
  int focus_ = 0;
  bool ended_ = false;
  int code_ = 0;
  bool refused_ = false;
};

#endif  // QUILL_APP_BATCHFRAME_H_
