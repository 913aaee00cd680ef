/*
 * Tests the log viewer. QtLogViewLoad maps a Windows or POSIX path to a file under the test home,
 * decodes it from CP932 and turns CRLF into LF. QtCountLogEntries and QtLogStatusText count tag
 * lines for the status line. QtLogView shows the text read-only with highlighted tags, search,
 * close keys and Save As. The quill-logview program itself is run as a child process, with and
 * without a display.
 */
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "qt_env.h"
#include "platform/wintypes.h"
#include "ui/qt/answers.h"
#include "ui/qt/logview.h"

namespace {

class LogViewTest : public TempHome {
 protected:
  // Writes raw bytes with no conversion, so the file holds exactly the CP932 given. A failed open
  // stops only Write.
  void Write(const QString& posix, const std::string& bytes) {
    QFile f(posix);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
};

// Three spellings of one file: backslashes, a lower-case drive with slashes and a different letter
// case, and the POSIX path. Each yields the same LF text and resolves to the file's real POSIX
// path, with the space and non-ASCII folder name intact.
TEST_F(LogViewTest, ShowsACp932FileGivenAsWindowsOrPosixPath) {
  const QString dir = MakeDir(QStringLiteral("drive_c/出力 先"));
  const QString file = dir + QStringLiteral("/QuillTalSysErr.txt");
  Write(file, Cp("\r\n＜ERROR＞\r\n資産コード｢A-1｣は、英数字以外を含んでいます。\r\n"));
  const QString expected = QStringLiteral("\n＜ERROR＞\n資産コード｢A-1｣は、英数字以外を含んでいます。\n");

  for (const QString& arg : {QStringLiteral("C:\\出力 先\\QuillTalSysErr.txt"),
                             QStringLiteral("c:/出力 先/quilltalsyserr.TXT"), file}) {
    QString text, path, error;
    ASSERT_TRUE(QtLogViewLoad(arg, &text, &path, &error)) << error.toStdString();
    EXPECT_EQ(text, expected);
    EXPECT_EQ(path, file);
  }
}

// A missing file on a mapped drive, an unmapped drive letter and a missing POSIX file all fail,
// and the error quotes the argument as given.
TEST_F(LogViewTest, MissingOrUnmappedFilesAreReported) {
  for (const QString& arg : {QStringLiteral("C:\\none.txt"), QStringLiteral("Q:\\x.txt"),
                             home_ + QStringLiteral("/none.txt")}) {
    QString text, path, error;
    EXPECT_FALSE(QtLogViewLoad(arg, &text, &path, &error)) << arg.toStdString();
    EXPECT_TRUE(error.contains(arg)) << error.toStdString();
  }
}

// Only a line holding a tag counts as an entry; trailing spaces are allowed, as "＜WARNING＞ "
// shows. Empty text gives zeros, and a tag inside a message line does not count.
TEST(LogCounts, EntriesByTag) {
  struct {
    const char* text;
    int entries, errors, warnings;
  } cases[] = {
      {.text = "", .entries = 0, .errors = 0, .warnings = 0},
      {.text = "\n＜ERROR＞\nx\n\n＜WARNING＞\ny\n\n＜ERROR＞\nz\n",
       .entries = 3, .errors = 2, .warnings = 1},
      // A tag inside a message line is no tag line.
      {.text = "資産名称｢＜ERROR＞｣\n＜WARNING＞ \n", .entries = 1, .errors = 0, .warnings = 1},
  };
  for (const auto& t : cases) {
    const StLogCounts c = QtCountLogEntries(QString::fromUtf8(t.text));
    EXPECT_EQ(c.entries, t.entries) << t.text;
    EXPECT_EQ(c.errors, t.errors) << t.text;
    EXPECT_EQ(c.warnings, t.warnings) << t.text;
  }
  EXPECT_EQ(QtLogStatusText({22, 11, 11}), QStringLiteral("22 件 (エラー 11 件、警告 11 件)"));
}

TEST_F(LogViewTest, TitleStatusAndReadOnlyText) {
  const QString dir = MakeDir(QStringLiteral("drive_c/出力"));
  const QString text = QStringLiteral("\n＜WARNING＞\n名称\n\n＜ERROR＞\nコード\n");
  // The POSIX path lies under drive_c, so the title shows it in its Windows form.
  QtLogView view(dir + QStringLiteral("/QuillMirSysErr.txt"), text);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_EQ(view.windowTitle(), QStringLiteral("C:\\出力\\QuillMirSysErr.txt - ログ"));
  EXPECT_EQ(view.status()->text(), QStringLiteral("2 件 (エラー 1 件、警告 1 件)"));
  EXPECT_TRUE(view.editor()->isReadOnly());
  // Typing into the read-only editor changes nothing.
  QTest::keyClicks(view.editor(), QStringLiteral("zz"));
  EXPECT_EQ(view.editor()->toPlainText(), text);
  // The tag lines are set apart: bold, errors red, warnings amber.
  auto formatOf = [&](int block) {
    const QList<QTextLayout::FormatRange> f =
        view.editor()->document()->findBlockByNumber(block).layout()->formats();
    return f.isEmpty() ? QTextCharFormat() : f.first().format;
  };
  EXPECT_EQ(formatOf(1).fontWeight(), QFont::Bold);
  EXPECT_EQ(formatOf(1).foreground().color(), QColor(0x8a, 0x5a, 0x00));
  EXPECT_EQ(formatOf(4).foreground().color(), QColor(0xb0, 0x00, 0x00));
  EXPECT_EQ(formatOf(2).fontWeight(), QTextCharFormat().fontWeight());
  // Ctrl+End and Ctrl+Home move the caret to the ends.
  QTest::keyClick(view.editor(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(view.editor()->textCursor().atEnd());
  QTest::keyClick(view.editor(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_TRUE(view.editor()->textCursor().atStart());
  // A file outside every drive keeps its POSIX path in the title.
  SetDrivesIni("[Drives]\nZ=none\n");
  QtLogView outside(QStringLiteral("/x/log.txt"), QString());
  EXPECT_EQ(outside.windowTitle(), QStringLiteral("/x/log.txt - ログ"));
}

TEST_F(LogViewTest, SearchWithNextPreviousAndWrap) {
  // "資産" starts blocks 0, 2 and 4.
  QtLogView view(QStringLiteral("/x/log.txt"),
                 QStringLiteral("資産A\n名称\n資産B\nコード\n資産C\n"));
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QTest::keyClick(view.editor(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(view.findBox()->isVisible());
  EXPECT_TRUE(view.findBox()->hasFocus());
  view.findBox()->setText(QStringLiteral("資産"));
  auto at = [&] { return view.editor()->textCursor().blockNumber(); };
  // Return in the box finds the first match from the top. F3, from the box or the editor, goes
  // forward; Shift+F3 and Shift+Return go back.
  QTest::keyClick(view.findBox(), Qt::Key_Return);
  EXPECT_EQ(view.editor()->textCursor().selectedText(), QStringLiteral("資産"));
  EXPECT_EQ(at(), 0);
  QTest::keyClick(view.findBox(), Qt::Key_F3);
  EXPECT_EQ(at(), 2);
  QTest::keyClick(view.editor(), Qt::Key_F3);
  EXPECT_EQ(at(), 4);
  // Past the last match the search starts again at the top, and says so.
  QTest::keyClick(view.editor(), Qt::Key_F3);
  EXPECT_EQ(at(), 0);
  EXPECT_TRUE(view.status()->text().endsWith(QStringLiteral("先頭から検索しました。")));
  QTest::keyClick(view.editor(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(at(), 4);
  EXPECT_TRUE(view.status()->text().endsWith(QStringLiteral("末尾から検索しました。")));
  QTest::keyClick(view.findBox(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(at(), 2);
  // No match: the selection stays and the status line says so.
  view.findBox()->setText(QStringLiteral("見積"));
  // Called directly, it returns false when nothing matches.
  EXPECT_FALSE(view.FindNext(false));
  EXPECT_EQ(at(), 2);
  EXPECT_TRUE(view.status()->text().endsWith(QStringLiteral("「見積」は見つかりません。")));
  // Esc first closes the search box, then the window; Ctrl+W closes at once.
  QTest::keyClick(view.findBox(), Qt::Key_Escape);
  EXPECT_FALSE(view.findBox()->isVisible());
  EXPECT_TRUE(view.isVisible());
  // Shift+Esc does not close the window; plain Esc does once the box is gone.
  QTest::keyClick(view.editor(), Qt::Key_Escape, Qt::ShiftModifier);
  EXPECT_TRUE(view.isVisible());
  QTest::keyClick(view.editor(), Qt::Key_Escape);
  EXPECT_FALSE(view.isVisible());
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QTest::keyClick(view.editor(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(view.isVisible());
}

// The program itself: it stays open on a readable file until closed, and
// refuses a call without a file.
TEST_F(LogViewTest, ProgramShowsTheFileUntilClosed) {
  // The program is run as a separate process, so its argument handling and exit codes are tested
  // as a caller sees them.
  const QString program = QString::fromStdString(BuildPath("bin/quill-logview"));
  MakeDir(QStringLiteral("drive_c/out"));
  Write(home_ + QStringLiteral("/drive_c/out/log.txt"), Cp("＜ERROR＞\r\n"));

  // Without a display: --help and --version answer, the rest exits 2.
  struct {
    QStringList args;
    int exit;
    const char* out;
  } cases[] = {
      {{}, 2, ""},
      {{QStringLiteral("--help")}, 0, "Usage:\n  quill-logview FILE"},
      {{QStringLiteral("-h")}, 0, "Esc or Ctrl+W close."},
      {{QStringLiteral("--version")}, 0, "quill-logview "},
      {{QStringLiteral("--bogus")}, 2, ""},
      {{QStringLiteral("C:\\out\\log.txt")}, 2, ""},
  };
  for (const auto& t : cases) {
    QProcess bare;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the display variables removed the viewer cannot open a window. A file argument then
    // exits 2, the same as no argument. An empty expected output always matches.
    for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(QString::fromLatin1(v));
    bare.setProcessEnvironment(env);
    bare.start(program, t.args);
    ASSERT_TRUE(bare.waitForFinished(10000));
    EXPECT_EQ(bare.exitCode(), t.exit) << t.args.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QString::fromUtf8(bare.readAllStandardOutput()).contains(QString::fromUtf8(t.out)))
        << t.out;
  }

  QProcess viewer;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the viewer run without a display. Still running after 1.5 seconds
  // means it opened the file and is waiting. If it exits early, its stderr goes into the failure
  // message. It is then killed.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  viewer.setProcessEnvironment(env);
  viewer.start(program, {QStringLiteral("C:\\out\\log.txt")});
  ASSERT_TRUE(viewer.waitForStarted(10000));
  EXPECT_FALSE(viewer.waitForFinished(1500)) << viewer.readAllStandardError().toStdString();
  viewer.kill();
  viewer.waitForFinished(10000);
}

}  // namespace

namespace {

// Ctrl+S copies the log byte for byte, asking before it replaces a file.
TEST_F(LogViewTest, SaveAsCopiesTheFile) {
  const QString dir = MakeDir(QStringLiteral("drive_c/out"));
  const std::string bytes = Cp("\r\n＜ERROR＞\r\n資産コード｢A-1｣\r\n");
  Write(dir + QStringLiteral("/QuillTalSysErr.txt"), bytes);
  // The view shows "x", not the file's text, so a match afterwards proves Save As copies the file
  // on disk.
  QtLogView view(dir + QStringLiteral("/QuillTalSysErr.txt"), QStringLiteral("x"));
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  auto read = [](const QString& posix) {
    QFile f(posix);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
  };
  const QString copy = home_ + QStringLiteral("/drive_c/copy.txt");
  // The script answers the save dialog with copy and records the dialog's request.
  QtAnswerScript::Arm();
  QtAnswerScript::QueueFileSave(copy);
  QTest::keyClick(view.editor(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(QtAnswerScript::FileDialogs().size(), 1u);
  // The dialog opens in the log's own folder.
  EXPECT_EQ(QtAnswerScript::FileDialogs()[0].directory, dir);
  EXPECT_EQ(QtAnswerScript::FileDialogs()[0].title, QStringLiteral("名前を付けて保存"));
  EXPECT_EQ(read(copy), bytes);
  EXPECT_TRUE(view.status()->text().endsWith(QStringLiteral("保存しました: C:\\copy.txt")));
  // An existing file: No keeps it, Yes replaces it.
  Write(copy, "old");
  QtAnswerScript::QueueFileSave(copy);
  QtAnswerScript::QueueMessage(IDNO);
  EXPECT_FALSE(view.SaveAs());
  EXPECT_EQ(read(copy), "old");
  EXPECT_EQ(QtAnswerScript::Messages().back().text, QStringLiteral("C:\\copy.txt は既に存在します。\n上書きしますか？"));
  QtAnswerScript::QueueFileSave(copy);
  QtAnswerScript::QueueMessage(IDYES);
  EXPECT_TRUE(view.SaveAs());
  EXPECT_EQ(read(copy), bytes);
  // Every queued answer was used before disarming.
  EXPECT_EQ(QtAnswerScript::Unanswered(), 0);
  QtAnswerScript::Disarm();
}

}  // namespace
