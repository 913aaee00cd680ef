/*
 * Brings up the Qt side for code that must not see Qt. Impl creates the QApplication only when
 * none exists yet, then the session that installs the message boxes, pump and font, then the
 * dialog frame that QtScreen hands out. QtShowHostUnreachable builds its text as a QString and
 * passes it to the Qt message box as CP932.
 */
#include "ui/qt/screen.h"

#include <QApplication>

#include "ui/qt/cp932text.h"
#include "ui/qt/messagebox.h"
#include "ui/qt/qtframe.h"
#include "ui/qt/uisession.h"

struct QtScreen::Impl {
  Impl(int& argc, char** argv) {
    // An application that already exists is used as it is: app stays null, so the screen never
    // destroys an application it did not create.
    if (QApplication::instance() == nullptr) app = std::make_unique<QApplication>(argc, argv);
    session = std::make_unique<QtUiSession>();
    frame = std::make_unique<QtDialogFrame>();
  }
  // Torn down in reverse: the frame and the session go before the
  // application they live in.
  std::unique_ptr<QApplication> app;
  std::unique_ptr<QtUiSession> session;
  std::unique_ptr<QtDialogFrame> frame;
};

QtScreen::QtScreen(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {}

QtScreen::~QtScreen() = default;

ClDialogFrame* QtScreen::frame() { return impl_->frame.get(); }

void QtShowHostUnreachable(const std::string& reason) {
  QString text = QStringLiteral("ホストに接続できませんでした。");
  if (!reason.empty())
    text += QStringLiteral("\n\n") + QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()));
  text += QStringLiteral("\n\nアプリケーションを終了します。");
  QtShowMessageBox(QApplication::activeWindow(), QtToCp932(text).c_str(), QtToCp932(QStringLiteral("減価償却")).c_str(),
                   MB_OK | MB_ICONEXCLAMATION);
}
