// What a Qt program of the system sets up once it has its QApplication.
//
// The program never runs QApplication::exec: it opens one modal dialog and a
// few message boxes in turn, so the last box closing must not quit the
// application. The session installs the Qt message presenter (every
// MessageBoxA becomes a QMessageBox) and the Qt message pump (used while the
// log viewer runs), and removes both again when it ends. It also makes the
// Japanese dialog font the application font, so that message boxes and the
// file dialog draw Japanese with Japanese glyphs rather than whatever
// fallback font the desktop would pick, and loads Qt's Japanese
// translations.
#ifndef QUILL_UI_QT_UISESSION_H_
#define QUILL_UI_QT_UISESSION_H_

#include <QFont>

#include "ui/qt/messagebox.h"
#include "ui/qt/pump.h"
#include "ui/qt/screen.h"  // QtDisplayAvailable

// Installs Qt's own Japanese translations (from the translations folder Qt
// reports), so that the stock texts of the standard widgets, the file
// dialog's above all, are Japanese like the rest of the program. Once per
// process; true when the translations were found.
bool QtLoadTranslations();

class QtUiSession {
 public:
  QtUiSession();
  ~QtUiSession();
  QtUiSession(const QtUiSession&) = delete;
  QtUiSession& operator=(const QtUiSession&) = delete;

 private:
  QtMessagePresenter presenter_;
  QtMessagePump pump_;
  PlMessagePresenter* previousPresenter_;
  PlMessagePump* previousPump_;
  bool previousQuitOnLastWindow_;
  QFont previousFont_;
};

#endif  // QUILL_UI_QT_UISESSION_H_
