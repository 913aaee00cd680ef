// The dialog frame as a real window.
//
// QtDialogFrame builds a dialog template as a QDialog: the caption, the
// fixed size and every control placed in dialog units of the template font,
// the tab order, no default button. While the dialog runs, every key that
// goes down in it reaches the handler's PreTranslateKeyDown first; keys the
// handler leaves get the standard dialog processing (Esc cancels, Enter
// presses the focused push button, Alt with a mnemonic letter focuses or
// presses its control), and Enter and Esc never reach Qt's own dialog
// handling. The close box is a cancel. Message boxes, the file-save dialog
// and the wait cursor are the Qt ones of this folder.
//
// A QApplication must exist. DoModal runs its own modal loop; Open starts
// the dialog without one, for callers that drive the event loop themselves.
#ifndef QUILL_UI_QT_QTFRAME_H_
#define QUILL_UI_QT_QTFRAME_H_

#include <Qt>
#include <memory>
#include <string>
#include <vector>

#include "dialog/frame.h"
#include "ui/qt/dlgtemplate.h"

class QDialog;
class QEvent;
class QEventLoop;
class QObject;
class QValidator;
class QWidget;

class QtDialogFrame : public ClDialogFrame {
 public:
  QtDialogFrame();
  ~QtDialogFrame() override;
  QtDialogFrame(const QtDialogFrame&) = delete;
  QtDialogFrame& operator=(const QtDialogFrame&) = delete;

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

  // Builds the window, calls OnInitDialog and shows the window, without a
  // modal loop. False when the template is unknown (result -1) or the
  // handler ended the dialog during OnInitDialog (the window is never shown).
  bool Open(ClDialogHandler* handler, int templateId);
  // Whether the dialog was opened and has not ended yet.
  bool Running() const { return running_; }
  // The code given to EndDialog (-1 before).
  int Result() const { return result_; }
  // Destroys the window (the frame can be opened again).
  void Close();

  // The window and its controls, for tests and screenshots; null when closed
  // or unknown.
  QDialog* Window() const;
  QWidget* Control(int id) const;

 private:
  class KeyFilter;
  struct StBuilt {
    int id;
    _DlgItemKind kind;
    QWidget* widget;
    QValidator* validator;  // edit fields only
  };

  void Build(const StDLGTEMPLATE& t);
  const StBuilt* Find(int id) const;
  int IdOf(const QObject* widget) const;
  bool OnEvent(QObject* watched, QEvent* event);
  bool KeyDown(QWidget* receiver, int qtKey, Qt::KeyboardModifiers modifiers);
  bool Mnemonic(int vk);
  void Command(int id);

  std::unique_ptr<KeyFilter> filter_;
  std::unique_ptr<QDialog> window_;
  std::vector<StBuilt> built_;
  ClDialogHandler* handler_ = nullptr;
  QEventLoop* loop_ = nullptr;
  bool running_ = false;
  int result_ = -1;
  // The modifiers of the key being dispatched: what IsKeyDown reports while
  // the handler looks at that key.
  bool inKey_ = false;
  Qt::KeyboardModifiers keyModifiers_;
  int waitCursors_ = 0;
};

#endif  // QUILL_UI_QT_QTFRAME_H_
