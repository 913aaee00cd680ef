// Message boxes, routed to whichever presenter the running program installed.
//
// The system shows every message box of its own through PlMessageBox. The
// platform layer does not draw anything itself: the Qt program installs a
// presenter that shows a real box, batch mode one that prints, tests a
// scripted one. Until one is installed, a box is the system's own: on
// Windows MessageBoxA; on Linux, where the program may have no screen, the
// text on standard error in UTF-8, answered IDOK (IDNO for Yes/No questions).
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

int PlMessageBox(HWND owner, const char* text, const char* caption, UINT style);

// The box the system shows when no presenter is installed.
PlMessagePresenter* PlSystemMessagePresenter();

#endif  // QUILL_PLATFORM_MSGBOX_H_
