// The file-save dialog.
//
// The dialog logic speaks Windows paths in CP932 and filters in the
// "description|pattern|...||" form. Here the initial folder is mapped to its
// POSIX directory through the drive map, the filters become Qt name filters,
// and the chosen file comes back in its Windows form. The dialog is Qt's own
// (never the desktop's), so it looks and behaves the same everywhere and
// honours QtAnswerScript.
//
// What it shows is made as Windows-like as Qt's dialog allows: Qt's Japanese
// texts; a side bar of the mapped drives labelled by their letters ("C:",
// "D: (リムーバブル)") and of the shares by their "\\server\share" names; and
// a line under the name box giving the file that will be chosen in its
// Windows form. A Windows path typed into the name box (full, drive-relative,
// rooted or relative with backslashes) is taken as the file it names, never
// joined to the folder on show.
#ifndef QUILL_UI_QT_FILESAVE_H_
#define QUILL_UI_QT_FILESAVE_H_

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "dialog/frame.h"

class QWidget;

// "CSV Files (*.csv)|*.csv||" -> {"CSV Files (*.csv)"}. A description that
// does not already end in its patterns in parentheses gets them appended.
QStringList QtNameFilters(const std::string& filter);

// A place of the side bar: its label and its POSIX directory.
struct StSIDEPLACE {
  QString label;
  QString posix;
};
// The mapped drives in letter order, then the shares of the drive map; those
// without a volume or whose folder is missing are left out.
std::vector<StSIDEPLACE> QtDrivePlaces();

// The Windows path meant by a text typed into the name box while the dialog
// shows the Windows folder `folder` (no trailing backslash needed): a full
// path ("C:\x\a.csv", "\\srv\share\a.csv") as typed; a drive-relative one
// ("D:a.csv") in that drive's root, or in `folder` when it is on that drive;
// a rooted one ("\x\a.csv") on the folder's drive or share; a relative one
// with backslashes ("x\a.csv") below `folder`. False, leaving *winPath
// alone, for text that is none of these (a bare name or a POSIX path, which
// the dialog handles itself).
bool QtResolveTypedName(const QString& typed, const QString& folder, QString* winPath);

// Runs the dialog over `parent`. True with the chosen file's Windows path
// (CP932) in *path when the user confirmed; false when cancelled, or when the
// chosen file has no Windows form.
bool QtRunFileSaveDialog(QWidget* parent, const ClFileSaveOptions& options, std::string* path);

#endif  // QUILL_UI_QT_FILESAVE_H_
