/*
 * Keeps one process-wide presenter pointer; PlMessageBox sends each box to the installed
 * presenter, or to the system one when none is set, passing empty strings for null text and
 * caption.
 */
#include "platform/msgbox.h"

namespace {

PlMessagePresenter* g_presenter = nullptr;

}  // namespace

PlMessagePresenter* PlSetMessagePresenter(PlMessagePresenter* presenter) {
  PlMessagePresenter* old = g_presenter;
  g_presenter = presenter;
  return old;
}

PlMessagePresenter* PlGetMessagePresenter() {
  return g_presenter ? g_presenter : PlSystemMessagePresenter();
}

int PlMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  return PlGetMessagePresenter()->Show(owner, text ? text : "", caption ? caption : "", style);
}
