// The dialog frame: what the conditions dialog needs from a modal-dialog
// framework, as an abstract interface.
//
// ClConditionDlg is written against this interface only. Three frames
// realise it: the Qt window (src/ui), the batch frame of the command line
// (src/app) and a scripted frame for tests. Texts crossing the interface are
// CP932. Control ids are those of the dialog template (dialog/controlids.h).
#ifndef QUILL_DIALOG_FRAME_H_
#define QUILL_DIALOG_FRAME_H_

#include <string>

#include "dialog/controlids.h"
#include "dialog/messages.h"

#include "platform/wintypes.h"

// The dialog logic, called by the frame while the dialog runs.
class ClDialogHandler {
 public:
  virtual ~ClDialogHandler() = default;
  // Once, before the window is shown. The handler may end the dialog here
  // (EndDialog), in which case the window is never shown.
  virtual void OnInitDialog() = 0;
  // A key went down, before any control sees it; `focusId` is the control
  // with the focus. Return true when the key was consumed; otherwise the
  // frame applies the standard processing (StandardKey below).
  virtual bool PreTranslateKeyDown(int vk, int focusId) = 0;
  // A button was pressed (1005, 1006, 1008), or IDCANCEL for Esc and the
  // close box.
  virtual void OnCommand(int id) = 0;
};

// Options of the file-save dialog.
struct ClFileSaveOptions {
  std::string title;          // "保存ファイルを指定"
  std::string filter;         // "CSV Files (*.csv)|*.csv||"
  std::string defaultExt;     // "CSV"
  std::string initialFolder;  // Windows path, may be empty
  std::string initialName;    // may be empty
  bool hideReadOnly = true;
  bool noChangeDir = true;
  bool pathMustExist = true;
  bool fileMustExist = true;
};

class ClDialogFrame {
 public:
  virtual ~ClDialogFrame() = default;

  // Runs the dialog of template `templateId` modally: calls OnInitDialog,
  // then dispatches keys and commands until EndDialog. Returns its code.
  virtual int DoModal(ClDialogHandler* handler, int templateId) = 0;
  virtual void EndDialog(int code) = 0;

  // Text of a control, CP932.
  virtual void SetControlText(int id, const std::string& text) = 0;
  virtual std::string GetControlText(int id) = 0;

  // Message box with text, caption and MB_* style; returns IDOK/IDYES/IDNO.
  // `id` names the message in the catalogue (dialog/messages.h): a frame
  // that answers for the user knows a question by it, never by its text.
  virtual int MessageBox(_MessageId id, const char* text, const char* caption, UINT style) = 0;

  virtual void SetFocus(int id) = 0;
  virtual int GetFocus() = 0;
  // Limits an edit control to n characters.
  virtual void LimitText(int id, int n) = 0;
  // Selects all text of an edit control and scrolls its caret into view.
  virtual void SelectAllAndScroll(int id) = 0;
  virtual bool IsControlEnabled(int id) = 0;
  // Whether VK_SHIFT, VK_CONTROL or VK_MENU is held.
  virtual bool IsKeyDown(int vk) = 0;

  // The file-save dialog. True and the chosen Windows path (CP932) when the
  // user confirmed; false when cancelled.
  virtual bool FileSaveDialog(const ClFileSaveOptions& options, std::string* path) = 0;

  // The busy cursor shown while the export runs (the application's
  // begin/end wait cursor). Frames without a screen ignore it.
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}

  // The standard dialog processing of a key that the handler did not
  // consume: Esc -> OnCommand(IDCANCEL); Enter on a push button (1005, 1006,
  // 1008) -> OnCommand(that id); Enter anywhere else does nothing (it never
  // ends the dialog without its checks). Returns true when it acted.
  static bool StandardKey(ClDialogHandler* handler, int vk, int focusId);
};

#endif  // QUILL_DIALOG_FRAME_H_
