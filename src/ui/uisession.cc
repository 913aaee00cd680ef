/*
 * For the lifetime of a QtUiSession, installs its own message presenter and pump, keeps the
 * application running after its last window closes, and sets the dialog font; the destructor
 * restores each earlier value.
 */
#include "ui/uisession.h"

#include <QApplication>
#include <cstdlib>

#include "ui/dlgfont.h"

namespace {

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

}  // namespace

// Only the environment is read, so this can be asked before a QApplication exists.
bool QtDisplayAvailable() { return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

QtUiSession::QtUiSession()
    : previousPresenter_(PlSetMessagePresenter(&presenter_)),
      previousPump_(PlSetMessagePump(&pump_)),
      previousQuitOnLastWindow_(QGuiApplication::quitOnLastWindowClosed()),
      previousFont_(QApplication::font()) {
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QApplication::setFont(QtDialogFont("ＭＳ Ｐゴシック", 9));
}

QtUiSession::~QtUiSession() {
  QApplication::setFont(previousFont_);
  QGuiApplication::setQuitOnLastWindowClosed(previousQuitOnLastWindow_);
  PlSetMessagePump(previousPump_);
  PlSetMessagePresenter(previousPresenter_);
}
