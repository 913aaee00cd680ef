/*
 * Loads a log file for display and builds the read-only viewer window. QtLogViewLoad maps a
 * Windows-form argument through the drive map to a POSIX path; any other argument is used as
 * given. It then reads every byte, decodes CP932 and turns CR LF into LF. Each failure returns
 * false with a message naming the argument as typed. QtLogView shows that text unwrapped in a
 * fixed-width font and closes on a plain Esc.
 */
#include "ui/logview.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

#include "platform/winworld.h"
#include "ui/cp932text.h"
#include "ui/dlgfont.h"

namespace {

bool IsWindowsPath(const QString& s) {
  // Only an ASCII letter counts as a drive: isLetter alone would also accept non-ASCII letters. So
  // "C:\log.txt" matches here, and "\\host\share" matches on the next line.
  if (s.size() >= 2 && s[1] == QLatin1Char(':') && s[0].unicode() < 0x80 && s[0].isLetter()) return true;
  return s.startsWith(QStringLiteral("\\\\"));
}

}  // namespace

bool QtLogViewLoad(const QString& argument, QString* text, QString* posixPath, QString* error) {
  QString posix = argument;
  if (IsWindowsPath(argument)) {
    std::size_t bytes = 0;
    std::string mapped;
    // The argument must pass QtFitsCp932 before its CP932 form goes to PlMapPath. Either check
    // failing gives the same unmapped-drive message.
    if (!QtFitsCp932(argument, &bytes) || !PlMapPath(QtToCp932(argument).c_str(), &mapped)) {
      *error = QStringLiteral("このパスはどのドライブにも割り当てられていません: ") + argument;
      return false;
    }
    posix = QString::fromUtf8(mapped.data(), static_cast<qsizetype>(mapped.size()));
  }
  QFile file(posix);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("ファイルを開けません: ") + argument + QStringLiteral("\n") + file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  // readAll reports no failure by itself, so the device error is what tells a failed read from an
  // empty file.
  if (file.error() != QFileDevice::NoError) {
    *error = QStringLiteral("ファイルを読めません: ") + argument + QStringLiteral("\n") + file.errorString();
    return false;
  }
  QString shown = QtFromCp932(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  *text = shown;
  *posixPath = QFileInfo(posix).absoluteFilePath();
  return true;
}

QtLogView::QtLogView(const QString& posixPath, const QString& text) {
  setWindowTitle(QFileInfo(posixPath).fileName() + QStringLiteral(" - ログ"));
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(QtFixedJapaneseFont(10));
  setPlainText(text);
  resize(900, 560);
}

void QtLogView::keyPressEvent(QKeyEvent* event) {
  // Esc with any modifier held falls through to the base class like other keys.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}
