// Scripted answers for message boxes and the file-save dialog.
//
// A modal box cannot be driven from the code that opened it, so tests arm
// this script and queue the answers instead. While it is armed, every message
// box and file-save dialog is built as usual, recorded as it was built, and
// answered from the queue without entering its modal loop. A box that finds
// the queue empty gets the safe answer (OK, No or Cancel; the file dialog is
// cancelled) and is counted as unanswered, so a test can never hang.
#ifndef QUILL_UI_QT_ANSWERS_H_
#define QUILL_UI_QT_ANSWERS_H_

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A message box as it would have appeared.
struct StSHOWNMESSAGE {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QStringList buttonTexts;  // in the order shown
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// A file-save dialog as it would have appeared.
struct StSHOWNFILEDIALOG {
  QString title;
  QStringList nameFilters;
  QString defaultSuffix;
  QString directory;  // POSIX
  QString selection;  // POSIX: the folder and the proposed name
  QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
  QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
  QFileDialog::Options options;
};

class QtAnswerScript {
 public:
  // Arms the script with empty queues and records; Disarm lets boxes run
  // their modal loops again.
  static void Arm();
  static void Disarm();
  static bool Armed();

  // The next message box answers with `id` (IDOK, IDYES, IDNO, IDCANCEL).
  static void QueueMessage(int id);
  // The next file-save dialog is confirmed with this POSIX path, or
  // cancelled when it is nullopt.
  static void QueueFileSave(std::optional<QString> posixPath);

  static const std::vector<StSHOWNMESSAGE>& Messages();
  static const std::vector<StSHOWNFILEDIALOG>& FileDialogs();
  static int Unanswered();

  // For the boxes: when armed, records the box and gives its answer
  // (*id, or *path with nullopt for cancel) and returns true. `safeId` is
  // the answer when the queue is empty.
  static bool TakeMessage(const QMessageBox& box, int safeId, int* id);
  static bool TakeFileSave(const QFileDialog& dialog, std::optional<QString>* path);
};

#endif  // QUILL_UI_QT_ANSWERS_H_
