// quill-logview FILE: shows a CP932 text file read-only until the user closes
// it (Esc, Ctrl+W or the close box). FILE is a Windows path of the drive map
// or a POSIX path; words given separately are joined with blanks, as an
// unquoted path with blanks arrives. --help and --version need no display.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "quill_version.h"
#include "ui/qt/dlgfont.h"
#include "ui/qt/logview.h"
#include "ui/qt/uisession.h"

namespace {

constexpr char kUsage[] =
    "Usage:\n"
    "  quill-logview FILE     show FILE (CP932 text) read-only in a window\n"
    "  quill-logview --help | -h\n"
    "  quill-logview --version\n"
    "\n"
    "FILE beginning with a drive letter and a colon or with two backslashes is a\n"
    "Windows path of the drive map of QUILL_HOME; any other FILE is a path of this\n"
    "machine. Words given separately are joined with blanks.\n"
    "\n"
    "Keys: Ctrl+F search, F3 / Shift+F3 next / previous match, Ctrl+Home /\n"
    "Ctrl+End first / last line, Ctrl+C copy, Ctrl+S save a copy, Esc or Ctrl+W close.\n"
    "\n"
    "Exit status: 0 closed by the user, 1 the file cannot be read,\n"
    "2 a bad option, no FILE, or no display to show the window on.\n";

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc >= 2) {
    const char* a = argv[1];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(a, "--version") == 0) {
      std::printf("quill-logview %s\n", QUILL_VERSION);
      return 0;
    }
    if (std::strcmp(a, "--") == 0) {
      first = 2;
    } else if (a[0] == '-' && a[1] != '\0') {
      std::fprintf(stderr, "quill-logview: unknown option: %s\n\n%s", a, kUsage);
      return 2;
    }
  }
  if (argc <= first) {
    std::fprintf(stderr, "quill-logview: no file given\n\n%s", kUsage);
    return 2;
  }
  if (!QtDisplayAvailable()) {
    std::fputs("quill-logview: no display to show the file on (DISPLAY is not set)\n", stderr);
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setFont(QtDialogFont("ＭＳ Ｐゴシック", 9));
  QtLoadTranslations();
  QStringList words;
  for (int i = first; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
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
