// The log viewer: a read-only window showing a CP932 text file.
//
// It is the program the system starts on a validation log that holds
// remarks, in place of the desktop's word processor. It takes the file as a
// Windows path (mapped through the drive map) or as a POSIX path, shows its
// text, and closes with Esc or the close box.
#ifndef QUILL_UI_LOGVIEW_H_
#define QUILL_UI_LOGVIEW_H_

#include <QPlainTextEdit>
#include <QString>

// Reads the file named by `argument` (UTF-8, as on the command line): a
// Windows path when it begins with a drive letter and a colon or with two
// backslashes, else a POSIX path. True with its text (CR LF made LF) and the
// POSIX path; false with a message in *error.
bool QtLogViewLoad(const QString& argument, QString* text, QString* posixPath, QString* error);

class QtLogView : public QPlainTextEdit {
 public:
  QtLogView(const QString& posixPath, const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

#endif  // QUILL_UI_LOGVIEW_H_
