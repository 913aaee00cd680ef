// The message box of a program with no presenter installed, on Windows:
// the system's own.
#include "platform/msgbox.h"

namespace {

class SystemPresenter : public PlMessagePresenter {
 public:
  int Show(HWND owner, const char* text, const char* caption, UINT style) override {
    return ::MessageBoxA(owner, text, caption, style);
  }
};

}  // namespace

PlMessagePresenter* PlSystemMessagePresenter() {
  static SystemPresenter presenter;
  return &presenter;
}
