// quill-logview FILE: shows a CP932 text file read-only until the user closes
// it (Esc or the close box). FILE is a Windows path of the drive map or a
// POSIX path; words given separately are joined with blanks, as an unquoted
// path with blanks arrives.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <cstdio>

#include "ui/dlgfont.h"
#include "ui/logview.h"
#include "ui/uisession.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: quill-logview FILE\n", stderr);
    return 2;
  }
  if (!QtDisplayAvailable()) {
    std::fputs("quill-logview: no display to show the file on (DISPLAY is not set)\n", stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setFont(QtDialogFont("ＭＳ Ｐゴシック", 9));
  QStringList words;
  for (int i = 1; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
  QString text;
  QString path;
  QString error;
  if (!QtLogViewLoad(words.join(QLatin1Char(' ')), &text, &path, &error)) {
    std::fprintf(stderr, "quill-logview: %s\n", error.toUtf8().constData());
    QMessageBox::critical(nullptr, QStringLiteral("ログ"), error);
    return 1;
  }
  QtLogView view(path, text);
  view.show();
  return app.exec();
}
