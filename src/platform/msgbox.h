// Message boxes, routed to whichever presenter the running program installed.
//
// The system shows every message box through MessageBoxA. The platform layer
// does not draw anything itself: the Qt program installs a presenter that
// shows a real box, batch mode one that prints, tests a scripted one. Until
// one is installed, boxes go to standard error in UTF-8 and answer IDOK (IDNO
// for Yes/No questions).
#ifndef QUILL_PLATFORM_MSGBOX_H_
#define QUILL_PLATFORM_MSGBOX_H_

#include "platform/wintypes.h"

class PlMessagePresenter {
 public:
  virtual ~PlMessagePresenter() = default;
  // text and caption are CP932; style holds MB_* button and icon bits.
  // Returns IDOK, IDYES or IDNO.
  virtual int Show(HWND owner, const char* text, const char* caption, UINT style) = 0;
};

// Installs a presenter (borrowed; null restores the standard-error default).
// Returns the previous one.
PlMessagePresenter* PlSetMessagePresenter(PlMessagePresenter* presenter);
PlMessagePresenter* PlGetMessagePresenter();

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style);

#endif  // QUILL_PLATFORM_MSGBOX_H_
