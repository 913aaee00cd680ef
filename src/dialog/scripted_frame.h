// A dialog frame without a screen, for tests of the dialog and of the
// programs that run it.
//
// ClScriptedMessages records every message box (text, caption, style and the
// answer given) and answers Yes/No questions from a queue, No when the queue
// is empty; other boxes answer OK. It is also a PlMessagePresenter, so a test
// can install it with PlSetMessagePresenter and see the boxes shown through
// MessageBoxA in the same record as the dialog's own.
//
// ClScriptedFrame keeps the state a real window would: control texts, the
// focus, whether an edit's text is all selected, text limits, enabled
// controls and held modifier keys. A test queues a run: actions (type into
// the path field, press a key with modifiers, click a button, move the
// focus, the close box) that DoModal performs one after another after
// OnInitDialog, until the handler ends the dialog. Keys go through the
// handler's PreTranslateKeyDown and then, when not consumed, through the
// standard processing. When the actions run out while the dialog is still
// open, DoModal returns kStillOpen. File-save dialogs take their answers
// from a queue (a chosen path, or cancel; cancel when the queue is empty).
// Begin and end of the wait cursor are counted.
#ifndef QUILL_DIALOG_SCRIPTED_FRAME_H_
#define QUILL_DIALOG_SCRIPTED_FRAME_H_

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialog/frame.h"
#include "platform/msgbox.h"

struct ClShownMessage {
  _MessageId id = Message_None;  // none for boxes shown through MessageBoxA
  std::string text;     // CP932
  std::string caption;  // CP932
  UINT style = 0;
  int answer = 0;
};

class ClScriptedMessages : public PlMessagePresenter {
 public:
  int Show(HWND owner, const char* text, const char* caption, UINT style) override;
  int Present(_MessageId id, const char* text, const char* caption, UINT style);

  // The answer (IDYES or IDNO) to the next Yes/No question.
  void QueueAnswer(int answer) { answers_.push_back(answer); }
  const std::vector<ClShownMessage>& shown() const { return shown_; }
  void Clear() {
    shown_.clear();
    answers_.clear();
  }

 private:
  std::deque<int> answers_;
  std::vector<ClShownMessage> shown_;
};

class ClScriptedFrame : public ClDialogFrame {
 public:
  // DoModal's result when the script ran out with the dialog still open.
  static constexpr int kStillOpen = -1;
  // Modifier bits for Key().
  static constexpr int kShift = 1;
  static constexpr int kCtrl = 2;
  static constexpr int kAlt = 4;

  // The script, performed in order by DoModal.
  // The user puts the focus into the path field and replaces its text.
  void Type(std::string text);
  // A key goes down while `modifiers` are held.
  void Key(int vk, int modifiers = 0);
  // A button is clicked: it takes the focus and its command runs. A disabled
  // button does nothing.
  void Click(int id);
  // The focus moves to a control (Tab or mouse), without a command.
  void Focus(int id);
  // The window's close box.
  void CloseBox();

  // Answers.
  void QueueAnswer(int answer) { messages_.QueueAnswer(answer); }
  void QueueFileSave(std::string path) { fileSaveAnswers_.emplace_back(std::move(path)); }
  void QueueFileSaveCancel() { fileSaveAnswers_.emplace_back(std::nullopt); }
  void SetEnabled(int id, bool enabled) { enabled_[id] = enabled; }

  // What happened.
  const std::vector<ClShownMessage>& messages() const { return messages_.shown(); }
  ClScriptedMessages& presenter() { return messages_; }
  const std::vector<ClFileSaveOptions>& fileSaveCalls() const { return fileSaveCalls_; }
  std::string text(int id) const;
  int focus() const { return focus_; }
  bool allSelected(int id) const;
  int limit(int id) const;  // 0 when never limited
  bool ended() const { return ended_; }
  int endCode() const { return endCode_; }
  int templateId() const { return templateId_; }
  // Wait cursor: how often it was begun, and begins not yet ended.
  int waitCursorBegins() const { return waitCursorBegins_; }
  int waitCursorDepth() const { return waitCursorDepth_; }
  // Actions not performed because the dialog had ended.
  std::size_t actionsLeft() const { return actions_.size(); }

  // ClDialogFrame.
  int DoModal(ClDialogHandler* handler, int templateId) override;
  void EndDialog(int code) override;
  void SetControlText(int id, const std::string& text) override;
  std::string GetControlText(int id) override { return text(id); }
  int MessageBox(_MessageId id, const char* text, const char* caption, UINT style) override;
  void SetFocus(int id) override { focus_ = id; }
  int GetFocus() override { return focus_; }
  void LimitText(int id, int n) override { limits_[id] = n; }
  void SelectAllAndScroll(int id) override { selected_[id] = true; }
  bool IsControlEnabled(int id) override;
  bool IsKeyDown(int vk) override;
  bool FileSaveDialog(const ClFileSaveOptions& options, std::string* path) override;
  void BeginWaitCursor() override {
    ++waitCursorBegins_;
    ++waitCursorDepth_;
  }
  void EndWaitCursor() override { --waitCursorDepth_; }

 private:
  enum ActionKind { kType, kKey, kClick, kFocus, kClose };
  struct Action {
    ActionKind kind;
    std::string text;
    int value = 0;  // key, control id
    int modifiers = 0;
  };
  void Perform(ClDialogHandler* handler, const Action& action);

  ClScriptedMessages messages_;
  std::deque<Action> actions_;
  std::deque<std::optional<std::string>> fileSaveAnswers_;
  std::vector<ClFileSaveOptions> fileSaveCalls_;
  std::map<int, std::string> texts_;
  std::map<int, bool> selected_;
  std::map<int, int> limits_;
  std::map<int, bool> enabled_;
  int focus_ = 0;
  int modifiers_ = 0;
  bool ended_ = false;
  int endCode_ = 0;
  int templateId_ = 0;
  int waitCursorBegins_ = 0;
  int waitCursorDepth_ = 0;
};

#endif  // QUILL_DIALOG_SCRIPTED_FRAME_H_
