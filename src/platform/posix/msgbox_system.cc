// The message box of a program with no presenter installed, on Linux: the
// program may have no screen, so the box is printed on standard error and
// given the cautious answer. MessageBoxA is the same route as PlMessageBox.
#include <stdio.h>

#include <string>

#include "platform/mbcs.h"
#include "platform/msgbox.h"

namespace {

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

}  // namespace

PlMessagePresenter* PlSystemMessagePresenter() {
  static StderrPresenter presenter;
  return &presenter;
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) {
  return PlMessageBox(owner, text, caption, style);
}
