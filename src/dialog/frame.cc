/*
 * Applies the key handling a handler left unconsumed: Esc cancels, and Enter presses only a
 * focused push button.
 */
#include "dialog/frame.h"

bool ClDialogFrame::StandardKey(ClDialogHandler* handler, int vk, int focusId) {
  if (vk == VK_ESCAPE) {
    handler->OnCommand(IDCANCEL);
    return true;
  }
  if (vk == VK_RETURN && (focusId == kIdExecute || focusId == kIdCancel || focusId == kIdBrowse)) {
    handler->OnCommand(focusId);
    return true;
  }
  return false;
}
