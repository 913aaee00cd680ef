// The file-save dialog.
//
// The dialog logic speaks Windows paths in CP932 and filters in the
// "description|pattern|...||" form. Here the initial folder is mapped to its
// POSIX directory through the drive map, the filters become Qt name filters,
// and the chosen file comes back in its Windows form. The dialog is Qt's own
// (never the desktop's), so it looks and behaves the same everywhere and
// honours QtAnswerScript.
#ifndef QUILL_UI_FILESAVE_H_
#define QUILL_UI_FILESAVE_H_

#include <QStringList>
#include <string>

#include "dialog/frame.h"

class QWidget;

// "CSV Files (*.csv)|*.csv||" -> {"CSV Files (*.csv)"}. A description that
// does not already end in its patterns in parentheses gets them appended.
QStringList QtNameFilters(const std::string& filter);

// Runs the dialog over `parent`. True with the chosen file's Windows path
// (CP932) in *path when the user confirmed; false when cancelled, or when the
// chosen file has no Windows form.
bool QtRunFileSaveDialog(QWidget* parent, const ClFileSaveOptions& options, std::string* path);

#endif  // QUILL_UI_FILESAVE_H_
