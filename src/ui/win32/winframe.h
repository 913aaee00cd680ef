// The dialog frame as a native Windows dialog.
//
// WinDialogFrame creates the dialog from its resource template (the
// program's own module) as a modeless window and runs a modal loop of its
// own, so that every key that goes down in the dialog reaches the handler's
// PreTranslateKeyDown before the dialog manager or a control sees it. Keys
// the handler leaves get the standard dialog processing (Esc cancels, Enter
// presses the focused push button, Alt with a mnemonic letter focuses or
// presses its control); Enter and Esc never reach the dialog manager, so the
// dialog never ends with its generic OK or cancel result behind the
// handler's back. The close box is a cancel. A window that was active when
// the dialog started is disabled while it runs, as a modal dialog's owner
// is. Texts cross as CP932, the system's ANSI code page.
#ifndef QUILL_UI_WIN32_WINFRAME_H_
#define QUILL_UI_WIN32_WINFRAME_H_

#include "platform/wintypes.h"  // <windows.h>, as the system takes it

#include <string>

#include "dialog/frame.h"

class WinDialogFrame : public ClDialogFrame {
 public:
  WinDialogFrame();
  ~WinDialogFrame() override;
  WinDialogFrame(const WinDialogFrame&) = delete;
  WinDialogFrame& operator=(const WinDialogFrame&) = delete;

  // -1 when the template cannot be found or the window not created.
  int DoModal(ClDialogHandler* handler, int templateId) override;
  void EndDialog(int code) override;
  void SetControlText(int id, const std::string& text) override;
  std::string GetControlText(int id) override;
  int MessageBox(_MessageId id, const char* text, const char* caption, UINT style) override;
  void SetFocus(int id) override;
  int GetFocus() override;
  void LimitText(int id, int n) override;
  void SelectAllAndScroll(int id) override;
  bool IsControlEnabled(int id) override;
  bool IsKeyDown(int vk) override;
  bool FileSaveDialog(const ClFileSaveOptions& options, std::string* path) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

  // The dialog window while it runs (null otherwise), for tests.
  HWND Window() const { return hwnd_; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // A key message of the dialog, before the dialog manager: true when it
  // was handled (or must not go further).
  bool PreTranslate(const MSG& msg);
  bool Mnemonic(int vk);
  void Command(int id);
  HWND Control(int id) const;
  // The owner of a box or of the file-save dialog: the dialog while shown.
  HWND OwnerForPopup() const;

  HWND hwnd_ = nullptr;
  ClDialogHandler* handler_ = nullptr;
  bool running_ = false;
  int result_ = -1;
  // The control the handler last gave the focus before the window was
  // shown; showing and activating the window may move the focus elsewhere.
  int wantedFocus_ = 0;
  int waitCursors_ = 0;
  HCURSOR cursorBeforeWait_ = nullptr;
};

#endif  // QUILL_UI_WIN32_WINFRAME_H_
