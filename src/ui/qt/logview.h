// The log viewer: a read-only window showing a CP932 text file.
//
// It is the program the system starts on a validation log that holds
// remarks, in place of the desktop's word processor. It takes the file as a
// Windows path (mapped through the drive map) or as a POSIX path and shows
// its text with what a desktop text viewer offers: the file's Windows path
// in the title; the entries' tag lines set apart by colour; a status line
// with the number of entries, of errors and of warnings; Ctrl+F to search,
// F3 / Shift+F3 (or Enter / Shift+Enter in the search box) for the next and
// previous match, wrapping at the ends; Ctrl+Home / Ctrl+End; Ctrl+C to
// copy; Ctrl+S to save a copy of the file elsewhere; Esc (which first closes
// the search box) and Ctrl+W to close.
#ifndef QUILL_UI_QT_LOGVIEW_H_
#define QUILL_UI_QT_LOGVIEW_H_

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

// Reads the file named by `argument` (UTF-8, as on the command line): a
// Windows path when it begins with a drive letter and a colon or with two
// backslashes, else a POSIX path. True with its text (CR LF made LF) and the
// POSIX path; false with a message in *error.
bool QtLogViewLoad(const QString& argument, QString* text, QString* posixPath, QString* error);

// The entries of a log's text, told by their tag lines.
struct StLogCounts {
  int entries = 0;
  int errors = 0;
  int warnings = 0;
};
StLogCounts QtCountLogEntries(const QString& text);

// "22 件 (エラー 11 件、警告 11 件)".
QString QtLogStatusText(const StLogCounts& counts);

class QtLogView : public QWidget {
 public:
  QtLogView(const QString& posixPath, const QString& text);

  QPlainTextEdit* editor() const { return editor_; }
  QLineEdit* findBox() const { return findBox_; }
  QLabel* status() const { return status_; }

  // Selects the next (or previous) match of the search box's text after (or
  // before) the cursor, wrapping round once. False when there is none.
  bool FindNext(bool backward);
  // Asks for a file (the file-save dialog) and copies the log there byte
  // for byte, asking before it replaces a file. True when copied.
  bool SaveAs();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Handles the viewer's own keys wherever the focus is; true when used.
  bool HandleKey(QKeyEvent* event);
  void OpenFind();
  void CloseFind();
  void ShowStatus(const QString& note);

  QString posixPath_;
  QPlainTextEdit* editor_;
  QWidget* findBar_;
  QLineEdit* findBox_;
  QLabel* status_;
  QString counts_;
};

#endif  // QUILL_UI_QT_LOGVIEW_H_
