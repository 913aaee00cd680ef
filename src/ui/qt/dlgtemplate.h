// The dialog templates the Qt frame can build, and the dialog-unit rule.
//
// A template gives the window's caption, its size and the position of every
// control in dialog units, which scale with the dialog font: one horizontal
// unit is a quarter of the font's average character width, one vertical unit
// an eighth of its height. Controls are listed in tab order; captions are
// UTF-8 and may hold an "&" before their mnemonic letter.
#ifndef QUILL_UI_QT_DLGTEMPLATE_H_
#define QUILL_UI_QT_DLGTEMPLATE_H_

#include <QRect>

class QFont;

enum _DlgItemKind {
  kDlgStatic,       // left-aligned static text, vertically centred
  kDlgStaticRight,  // right-aligned static text, vertically centred
  kDlgGroupBox,
  kDlgEdit,         // bordered, scrolls horizontally, tab stop
  kDlgPushButton,   // tab stop
};

// Ids of controls that the program never addresses.
constexpr int kDlgNoId = -1;

struct StDLGITEM {
  int id;
  _DlgItemKind kind;
  const char* caption;
  int x, y, cx, cy;
};

struct StDLGTEMPLATE {
  int id;
  const char* caption;
  const char* fontFace;
  int pointSize;
  int cx, cy;
  const StDLGITEM* items;
  int itemCount;
};

// The template of that resource id, null when there is none.
const StDLGTEMPLATE* QtFindTemplate(int id);

// Dialog base units of a font: average character width and height in pixels.
struct StDLGUNITS {
  int avgWidth;
  int height;
};
StDLGUNITS QtDialogUnits(const QFont& font);

// A rectangle in dialog units to pixels, rounded to the nearest pixel.
QRect QtMapDialogRect(int x, int y, int cx, int cy, StDLGUNITS units);

#endif  // QUILL_UI_QT_DLGTEMPLATE_H_
