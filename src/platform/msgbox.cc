#include "platform/msgbox.h"

#include <stdio.h>

#include <string>

#include "platform/mbcs.h"

namespace {

// Prints the box on standard error and gives the cautious answer.
class StderrPresenter : public PlMessagePresenter {
 public:
  int Show(HWND, const char* text, const char* caption, UINT style) override {
    std::string c, t;
    if (!PlCp932ToUtf8(caption ? caption : "", &c)) c = caption;
    if (!PlCp932ToUtf8(text ? text : "", &t)) t = text;
    fprintf(stderr, "[%s] %s\n", c.c_str(), t.c_str());
    return (style & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  }
};

StderrPresenter g_default;
PlMessagePresenter* g_presenter = nullptr;

}  // namespace

PlMessagePresenter* PlSetMessagePresenter(PlMessagePresenter* presenter) {
  PlMessagePresenter* old = g_presenter;
  g_presenter = presenter;
  return old;
}

PlMessagePresenter* PlGetMessagePresenter() { return g_presenter ? g_presenter : &g_default; }

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) {
  return PlGetMessagePresenter()->Show(owner, text ? text : "", caption ? caption : "", style);
}
