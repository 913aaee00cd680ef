// Message boxes on the screen.
//
// The system asks for a box with a CP932 text and caption and a style made of
// a button set and an icon, and learns which button was pressed. Here that
// becomes a QMessageBox with the same icon and buttons (labelled as a
// Japanese desktop labels them). QtMessagePresenter routes the platform
// layer's MessageBoxA to the same boxes. Both honour QtAnswerScript.
#ifndef QUILL_UI_QT_MESSAGEBOX_H_
#define QUILL_UI_QT_MESSAGEBOX_H_

#include "platform/msgbox.h"
#include "platform/wintypes.h"

class QWidget;

// Shows the box over `parent` (may be null) and returns IDOK, IDCANCEL,
// IDYES or IDNO.
int QtShowMessageBox(QWidget* parent, const char* text, const char* caption, UINT style);

class QtMessagePresenter : public PlMessagePresenter {
 public:
  // Boxes appear over the active window, if any; owner handles are not
  // window objects of this toolkit.
  int Show(HWND owner, const char* text, const char* caption, UINT style) override;
};

#endif  // QUILL_UI_QT_MESSAGEBOX_H_
