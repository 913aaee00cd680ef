#include <QFile>
#include <QProcess>
#include <QTest>

#include "qt_env.h"
#include "ui/logview.h"

namespace {

class LogViewTest : public TempHome {
 protected:
  void Write(const QString& posix, const std::string& bytes) {
    QFile f(posix);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
};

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

TEST_F(LogViewTest, MissingOrUnmappedFilesAreReported) {
  for (const QString& arg : {QStringLiteral("C:\\none.txt"), QStringLiteral("Q:\\x.txt"),
                             home_ + QStringLiteral("/none.txt")}) {
    QString text, path, error;
    EXPECT_FALSE(QtLogViewLoad(arg, &text, &path, &error)) << arg.toStdString();
    EXPECT_TRUE(error.contains(arg)) << error.toStdString();
  }
}

TEST_F(LogViewTest, WindowIsReadOnlyAndEscCloses) {
  QtLogView view(QStringLiteral("/x/QuillMirSysErr.txt"), QStringLiteral("＜WARNING＞\n名称"));
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_TRUE(view.isReadOnly());
  EXPECT_EQ(view.windowTitle(), QStringLiteral("QuillMirSysErr.txt - ログ"));
  EXPECT_EQ(view.toPlainText(), QStringLiteral("＜WARNING＞\n名称"));
  QTest::keyClicks(&view, QStringLiteral("zz"));
  EXPECT_EQ(view.toPlainText(), QStringLiteral("＜WARNING＞\n名称"));
  QTest::keyClick(&view, Qt::Key_Escape, Qt::ShiftModifier);
  EXPECT_TRUE(view.isVisible());
  QTest::keyClick(&view, Qt::Key_Escape);
  EXPECT_FALSE(view.isVisible());
}

// The program itself: it stays open on a readable file until closed, and
// refuses a call without a file.
TEST_F(LogViewTest, ProgramShowsTheFileUntilClosed) {
  const QString program = QStringLiteral(QUILL_LOGVIEW_PROGRAM);
  MakeDir(QStringLiteral("drive_c/out"));
  Write(home_ + QStringLiteral("/drive_c/out/log.txt"), Cp("＜ERROR＞\r\n"));

  QProcess bare;
  bare.start(program, {});
  ASSERT_TRUE(bare.waitForFinished(10000));
  EXPECT_EQ(bare.exitCode(), 2);

  QProcess viewer;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  viewer.setProcessEnvironment(env);
  viewer.start(program, {QStringLiteral("C:\\out\\log.txt")});
  ASSERT_TRUE(viewer.waitForStarted(10000));
  EXPECT_FALSE(viewer.waitForFinished(1500)) << viewer.readAllStandardError().toStdString();
  viewer.kill();
  viewer.waitForFinished(10000);
}

}  // namespace
