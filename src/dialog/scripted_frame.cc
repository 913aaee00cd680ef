/*
 * Implements the screenless dialog frame and its message recorder. DoModal drives a
 * ClDialogHandler through the queued actions, and the ClDialogFrame overrides keep control state
 * in maps keyed by control id. Every message box, whether it comes from the dialog or through
 * MessageBoxA, goes through ClScriptedMessages::Present, so both land in one record.
 */
#include "dialog/scripted_frame.h"

#include <utility>

int ClScriptedMessages::Show(HWND, const char* text, const char* caption, UINT style) {
  return Present(Message_None, text, caption, style);
}

// Only a box whose type bits are exactly MB_YESNO takes a queued answer. Other types,
// Yes/No/Cancel included, answer IDOK and leave the queue untouched. A null text or caption is
// stored as an empty string.
int ClScriptedMessages::Present(_MessageId id, const char* text, const char* caption, UINT style) {
  int answer = IDOK;
  if ((style & MB_TYPEMASK) == MB_YESNO) {
    answer = IDNO;
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    }
  }
  shown_.push_back({id, text != nullptr ? text : "", caption != nullptr ? caption : "", style, answer});
  return answer;
}

void ClScriptedFrame::Type(std::string text) {
  actions_.push_back({kType, std::move(text), 0, 0});
}

void ClScriptedFrame::Key(int vk, int modifiers) { actions_.push_back({kKey, {}, vk, modifiers}); }

void ClScriptedFrame::Click(int id) { actions_.push_back({kClick, {}, id, 0}); }

void ClScriptedFrame::Focus(int id) { actions_.push_back({kFocus, {}, id, 0}); }

void ClScriptedFrame::CloseBox() { actions_.push_back({kClose, {}, 0, 0}); }

std::string ClScriptedFrame::text(int id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? std::string() : it->second;
}

bool ClScriptedFrame::allSelected(int id) const {
  auto it = selected_.find(id);
  return it != selected_.end() && it->second;
}

int ClScriptedFrame::limit(int id) const {
  auto it = limits_.find(id);
  return it == limits_.end() ? 0 : it->second;
}

int ClScriptedFrame::DoModal(ClDialogHandler* handler, int templateId) {
  // Resetting the end state lets one frame run DoModal again. The action queue is not reset, so
  // actions left over from an earlier run are performed first.
  templateId_ = templateId;
  ended_ = false;
  endCode_ = 0;
  handler->OnInitDialog();
  // The loop stops as soon as a handler call ends the dialog, and the later actions stay queued
  // for actionsLeft.
  while (!ended_ && !actions_.empty()) {
    const Action action = std::move(actions_.front());
    actions_.pop_front();
    Perform(handler, action);
  }
  return ended_ ? endCode_ : kStillOpen;
}

void ClScriptedFrame::Perform(ClDialogHandler* handler, const Action& action) {
  switch (action.kind) {
    case kType:
      // Typing calls no handler, and it clears the select-all flag just as SetControlText does.
      focus_ = kIdPath;
      texts_[kIdPath] = action.text;
      selected_[kIdPath] = false;
      break;
    case kKey:
      // The modifiers are held only for this one key. IsKeyDown sees them during
      // PreTranslateKeyDown and the standard processing, and sees none afterwards.
      modifiers_ = action.modifiers;
      if (!handler->PreTranslateKeyDown(action.value, focus_)) {
        StandardKey(handler, action.value, focus_);
      }
      modifiers_ = 0;
      break;
    case kClick:
      // A disabled button neither takes the focus nor runs its command.
      if (!IsControlEnabled(action.value)) break;
      focus_ = action.value;
      handler->OnCommand(action.value);
      break;
    case kFocus:
      focus_ = action.value;
      break;
    case kClose:
      handler->OnCommand(IDCANCEL);
      break;
  }
}

void ClScriptedFrame::EndDialog(int code) {
  ended_ = true;
  endCode_ = code;
}

void ClScriptedFrame::SetControlText(int id, const std::string& text) {
  texts_[id] = text;
  selected_[id] = false;
}

int ClScriptedFrame::MessageBox(_MessageId id, const char* text, const char* caption, UINT style) {
  return messages_.Present(id, text, caption, style);
}

bool ClScriptedFrame::IsControlEnabled(int id) {
  // A control never given to SetEnabled counts as enabled.
  auto it = enabled_.find(id);
  return it == enabled_.end() || it->second;
}

bool ClScriptedFrame::IsKeyDown(int vk) {
  switch (vk) {
    case VK_SHIFT:
      return (modifiers_ & kShift) != 0;
    case VK_CONTROL:
      return (modifiers_ & kCtrl) != 0;
    case VK_MENU:
      return (modifiers_ & kAlt) != 0;
    default:
      return false;
  }
}

bool ClScriptedFrame::FileSaveDialog(const ClFileSaveOptions& options, std::string* path) {
  // The options are recorded before the queue is read, so a call answered with cancel still
  // appears in fileSaveCalls.
  fileSaveCalls_.push_back(options);
  if (fileSaveAnswers_.empty()) return false;
  std::optional<std::string> answer = std::move(fileSaveAnswers_.front());
  fileSaveAnswers_.pop_front();
  if (!answer) return false;
  *path = std::move(*answer);
  return true;
}
