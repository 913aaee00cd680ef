/*
 * Keeps one process-wide script that Arm resets and arms, the Queue calls fill and the Take calls
 * use up. Each Take call returns false while the script is disarmed, and the caller then runs its
 * box as usual. While armed, it records what the box would have shown. It then hands out the
 * oldest queued answer, or, when the queue is empty, the safe answer, and counts that box as
 * unanswered. Messages, FileDialogs and Unanswered read the records back, and Disarm wipes both
 * the queues and the records.
 */
#include "ui/qt/answers.h"

#include <QAbstractButton>
#include <QPushButton>
#include <deque>

namespace {

// A default-constructed value is the disarmed, empty script; Arm and Disarm reset by assigning a
// fresh one.
struct StScript {
  bool armed = false;
  std::deque<int> messageAnswers;
  std::deque<std::optional<QString>> fileAnswers;
  std::vector<StSHOWNMESSAGE> messages;
  std::vector<StSHOWNFILEDIALOG> fileDialogs;
  int unanswered = 0;
};

// The function-local static is built on first use, whatever order the static objects of other
// files are set up in.
StScript& Script() {
  static StScript script;
  return script;
}

}  // namespace

void QtAnswerScript::Arm() {
  // Resetting first drops answers and records left over from an earlier test, so answers must be
  // queued after Arm, not before.
  Script() = StScript();
  Script().armed = true;
}

void QtAnswerScript::Disarm() { Script() = StScript(); }

bool QtAnswerScript::Armed() { return Script().armed; }

void QtAnswerScript::QueueMessage(int id) { Script().messageAnswers.push_back(id); }

void QtAnswerScript::QueueFileSave(std::optional<QString> posixPath) {
  Script().fileAnswers.push_back(std::move(posixPath));
}

const std::vector<StSHOWNMESSAGE>& QtAnswerScript::Messages() { return Script().messages; }

const std::vector<StSHOWNFILEDIALOG>& QtAnswerScript::FileDialogs() { return Script().fileDialogs; }

int QtAnswerScript::Unanswered() { return Script().unanswered; }

bool QtAnswerScript::TakeMessage(const QMessageBox& box, int safeId, int* id) {
  StScript& s = Script();
  if (!s.armed) return false;
  StSHOWNMESSAGE shown;
  shown.caption = box.windowTitle();
  shown.text = box.text();
  shown.icon = box.icon();
  shown.buttons = box.standardButtons();
  for (QAbstractButton* b : box.buttons()) shown.buttonTexts << b->text();
  // defaultButton stays NoButton when the box has no default.
  if (box.defaultButton() != nullptr) shown.defaultButton = box.standardButton(box.defaultButton());
  s.messages.push_back(std::move(shown));
  // For example, with two answers queued and three boxes shown, the first two boxes take them in
  // order and the third gets safeId, which makes unanswered 1.
  if (s.messageAnswers.empty()) {
    ++s.unanswered;
    *id = safeId;
  } else {
    *id = s.messageAnswers.front();
    s.messageAnswers.pop_front();
  }
  return true;
}

bool QtAnswerScript::TakeFileSave(const QFileDialog& dialog, std::optional<QString>* path) {
  StScript& s = Script();
  if (!s.armed) return false;
  StSHOWNFILEDIALOG shown;
  shown.title = dialog.windowTitle();
  shown.nameFilters = dialog.nameFilters();
  shown.defaultSuffix = dialog.defaultSuffix();
  shown.directory = dialog.directory().absolutePath();
  // value(0) yields an empty string when nothing is selected.
  shown.selection = dialog.selectedFiles().value(0);
  shown.acceptMode = dialog.acceptMode();
  shown.fileMode = dialog.fileMode();
  shown.options = dialog.options();
  s.fileDialogs.push_back(std::move(shown));
  if (s.fileAnswers.empty()) {
    ++s.unanswered;
    // An empty queue cancels just as a queued nullopt does, but it also counts as unanswered.
    path->reset();
  } else {
    *path = s.fileAnswers.front();
    s.fileAnswers.pop_front();
  }
  return true;
}
