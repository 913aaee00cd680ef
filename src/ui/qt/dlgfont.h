// The fonts of the dialog and of the log viewer.
//
// Templates name the Windows Japanese UI fonts. Those are not installed here,
// so each name maps to an installed Japanese Gothic of the same kind
// (proportional for the "P" faces, fixed-pitch otherwise); the first one
// found is used. The point size stays as the template gives it.
#ifndef QUILL_UI_QT_DLGFONT_H_
#define QUILL_UI_QT_DLGFONT_H_

#include <QFont>
#include <QString>

// The installed family that stands for `face` (UTF-8); `face` itself when no
// substitute is installed.
QString QtFontFamilyFor(const char* face);

// The template font: the mapped family at `pointSize` points.
QFont QtDialogFont(const char* face, int pointSize);

// A fixed-pitch Japanese font for showing text files.
QFont QtFixedJapaneseFont(int pointSize);

#endif  // QUILL_UI_QT_DLGFONT_H_
