/*
 * Sets up process-wide Qt state for the lifetime of a QtUiSession and restores it afterwards. The
 * member initializers install the session's presenter and pump and record the previous values
 * before anything changes. The destructor puts back the font, the quit setting, the pump and the
 * presenter. QtDisplayAvailable only reads the environment, so it works before a QApplication
 * exists.
 */
#include "ui/qt/uisession.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>

#include "ui/qt/dlgfont.h"

namespace {

// A variable counts only when it is set and non-empty, so an empty DISPLAY counts as no display.
bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

}  // namespace

bool QtLoadTranslations() {
  // The function-local static runs the lambda once, so later calls return the first result, even a
  // failure, without loading again.
  static const bool loaded = [] {
    // The program speaks Japanese whatever the desktop's locale, so its
    // stock buttons do too. The translator lives as long as the process.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
      delete translator;
      return false;
    }
    return QCoreApplication::installTranslator(translator);
  }();
  return loaded;
}

bool QtDisplayAvailable() { return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

QtUiSession::QtUiSession()
    : previousPresenter_(PlSetMessagePresenter(&presenter_)),
      previousPump_(PlSetMessagePump(&pump_)),
      previousQuitOnLastWindow_(QGuiApplication::quitOnLastWindowClosed()),
      previousFont_(QApplication::font()) {
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QApplication::setFont(QtDialogFont("ＭＳ Ｐゴシック", 9));
  QtLoadTranslations();
}

QtUiSession::~QtUiSession() {
  QApplication::setFont(previousFont_);
  QGuiApplication::setQuitOnLastWindowClosed(previousQuitOnLastWindow_);
  PlSetMessagePump(previousPump_);
  PlSetMessagePresenter(previousPresenter_);
}
