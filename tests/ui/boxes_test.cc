/*
 * Tests the Qt message box and file save dialog that answer the Windows-style calls:
 * QtShowMessageBox, the presenter behind MessageBoxA, QtNameFilters and QtRunFileSaveDialog. While
 * QtAnswerScript is armed, as BoxesTest arms it for each test, no box waits on a user: each call
 * takes the next queued answer and records what it would have shown, and the tests read these
 * records back through Messages and FileDialogs. A call made while nothing is queued is counted by
 * Unanswered. Tests that disarm the script run the real modal loops, with a zero-delay QTimer
 * acting as the user once the box is up.
 */
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/msgbox.h"
#include "platform/winworld.h"
#include "qt_env.h"
#include "ui/qt/answers.h"
#include "ui/qt/filesave.h"
#include "ui/qt/messagebox.h"
#include "ui/qt/screen.h"

namespace {

class BoxesTest : public TempHome {
 protected:
  // Arms the script once the temporary home exists, so no box in a test waits on a user unless the
  // test disarms it.
  void SetUp() override {
    TempHome::SetUp();
    QtAnswerScript::Arm();
  }
  // Disarms before the home is torn down, the reverse of SetUp.
  void TearDown() override {
    QtAnswerScript::Disarm();
    TempHome::TearDown();
  }
};

TEST_F(BoxesTest, StylesGiveIconsButtonsAndAnswers) {
  // answer 0 means nothing is queued, so result is what the box returns for that style when
  // unanswered. Adding 0x100 to Yes/No moves the default to No, which is then the result;
  // 0x01|0x10 gives OK and Cancel under a Critical icon and returns IDCANCEL.
  const struct {
    UINT style;
    int answer;  // 0: none queued
    QMessageBox::Icon icon;
    QStringList buttons;
    QMessageBox::StandardButton defaultButton;
    int result;
  } cases[] = {
      {.style = MB_OK | MB_ICONINFORMATION, .answer = IDOK, .icon = QMessageBox::Information,
       .buttons = {"OK"}, .defaultButton = QMessageBox::Ok, .result = IDOK},
      {.style = MB_OK | MB_ICONEXCLAMATION, .answer = IDOK, .icon = QMessageBox::Warning,
       .buttons = {"OK"}, .defaultButton = QMessageBox::Ok, .result = IDOK},
      {.style = MB_YESNO | MB_ICONQUESTION, .answer = IDYES, .icon = QMessageBox::Question,
       .buttons = {"はい(&Y)", "いいえ(&N)"}, .defaultButton = QMessageBox::Yes, .result = IDYES},
      {.style = MB_YESNO | MB_ICONQUESTION, .answer = IDNO, .icon = QMessageBox::Question,
       .buttons = {"はい(&Y)", "いいえ(&N)"}, .defaultButton = QMessageBox::Yes, .result = IDNO},
      {.style = MB_YESNO | MB_ICONQUESTION | 0x100, .answer = 0, .icon = QMessageBox::Question,
       .buttons = {"はい(&Y)", "いいえ(&N)"}, .defaultButton = QMessageBox::No, .result = IDNO},
      {.style = 0x01 | 0x10, .answer = 0, .icon = QMessageBox::Critical,
       .buttons = {"OK", "キャンセル"}, .defaultButton = QMessageBox::Ok, .result = IDCANCEL},
      {.style = MB_OK, .answer = 0, .icon = QMessageBox::NoIcon,
       .buttons = {"OK"}, .defaultButton = QMessageBox::Ok, .result = IDOK},
  };
  // Counts the cases with no queued answer, three here, which must equal Unanswered at the end.
  int unanswered = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    if (c.answer != 0) QtAnswerScript::QueueMessage(c.answer);
    unanswered += c.answer == 0;
    EXPECT_EQ(QtShowMessageBox(nullptr, Cp("出力先のフォルダが存在しません。\n\n作成しますか？").c_str(),
                               Cp("減価償却").c_str(), c.style),
              c.result);
    // Each call appends one record, so back() is this case's box; the code-page caption and text
    // must come back as the same Unicode strings.
    const StSHOWNMESSAGE& shown = QtAnswerScript::Messages().back();
    EXPECT_EQ(shown.caption, QStringLiteral("減価償却"));
    EXPECT_EQ(shown.text, QStringLiteral("出力先のフォルダが存在しません。\n\n作成しますか？"));
    EXPECT_EQ(shown.icon, c.icon);
    EXPECT_EQ(shown.buttonTexts, c.buttons);
    EXPECT_EQ(shown.defaultButton, c.defaultButton);
  }
  EXPECT_EQ(QtAnswerScript::Unanswered(), unanswered);
}

// Installs the Qt presenter so MessageBoxA reaches the script, and restores the previous presenter
// before any assertion, so a failing check cannot leave this one installed. Style 0x30 must show
// the Warning icon.
TEST_F(BoxesTest, PresenterRoutesMessageBoxA) {
  QtMessagePresenter presenter;
  PlMessagePresenter* previous = PlSetMessagePresenter(&presenter);
  QtAnswerScript::QueueMessage(IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, Cp("動作環境が不正です。").c_str(), Cp("減価償却").c_str(), 0x30), IDOK);
  PlSetMessagePresenter(previous);
  ASSERT_EQ(QtAnswerScript::Messages().size(), 1u);
  EXPECT_EQ(QtAnswerScript::Messages()[0].text, QStringLiteral("動作環境が不正です。"));
  EXPECT_EQ(QtAnswerScript::Messages()[0].icon, QMessageBox::Warning);
}

// Entries alternate description and pattern between | marks and end with ||. A description without
// parentheses gets its patterns appended, ; between patterns becomes a space, and an entry with an
// empty description yields nothing, as does an empty string.
TEST(NameFilterTest, WindowsFiltersBecomeQtFilters) {
  const struct {
    const char* in;
    QStringList out;
  } cases[] = {
      {"CSV Files (*.csv)|*.csv||", {"CSV Files (*.csv)"}},
      {"CSV|*.csv|All (*.*)|*.*||", {"CSV (*.csv)", "All (*.*)"}},
      {"Texts|*.txt;*.log||", {"Texts (*.txt *.log)"}},
      {"", {}},
      {"|*.csv||", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(QtNameFilters(c.in), c.out) << c.in;
}

// Builds the save options shared by the file dialog tests: a CSV filter with default extension
// CSV, plus a Windows-style starting folder and proposed name.
ClFileSaveOptions CsvOptions(const std::string& folder, const std::string& name) {
  ClFileSaveOptions o;
  o.title = Cp("保存ファイルを指定");
  o.filter = "CSV Files (*.csv)|*.csv||";
  o.defaultExt = "CSV";
  o.initialFolder = folder;
  o.initialName = name;
  return o;
}

TEST_F(BoxesTest, FileSaveMapsTheFolderAndTheAnswerThroughTheDriveMap) {
  const QString out = MakeDir(QStringLiteral("drive_c/出力"));
  QtAnswerScript::QueueFileSave(out + QStringLiteral("/資産.csv"));
  std::string path = "unchanged";
  EXPECT_TRUE(QtRunFileSaveDialog(nullptr, CsvOptions(Cp("C:\\出力\\"), Cp("前回.csv")), &path));
  EXPECT_EQ(path, Cp("C:\\出力\\資産.csv"));

  ASSERT_EQ(QtAnswerScript::FileDialogs().size(), 1u);
  const StSHOWNFILEDIALOG& d = QtAnswerScript::FileDialogs()[0];
  EXPECT_EQ(d.title, QStringLiteral("保存ファイルを指定"));
  EXPECT_EQ(d.nameFilters, QStringList{QStringLiteral("CSV Files (*.csv)")});
  EXPECT_EQ(d.defaultSuffix, QStringLiteral("CSV"));
  EXPECT_EQ(d.directory, out);
  EXPECT_EQ(d.selection, out + QStringLiteral("/前回.csv"));
  EXPECT_EQ(d.acceptMode, QFileDialog::AcceptSave);
  EXPECT_TRUE(d.options.testFlag(QFileDialog::DontUseNativeDialog));
  EXPECT_TRUE(d.options.testFlag(QFileDialog::DontConfirmOverwrite));
}

// A pattern answer does not end the call: the dialog opens again filtered by *.txt in the same
// folder, and the second answer is returned. The pattern *.csv given as the initial name is not
// proposed, so the selection is only the folder.
TEST_F(BoxesTest, FileSavePatternsFilterInsteadOfNamingAFile) {
  const QString out = MakeDir(QStringLiteral("drive_c/out"));
  QtAnswerScript::QueueFileSave(out + QStringLiteral("/*.txt"));
  QtAnswerScript::QueueFileSave(out + QStringLiteral("/b.csv"));
  std::string path;
  EXPECT_TRUE(QtRunFileSaveDialog(nullptr, CsvOptions("C:\\out\\", "*.csv"), &path));
  EXPECT_EQ(path, "C:\\out\\b.csv");
  const std::vector<StSHOWNFILEDIALOG>& shown = QtAnswerScript::FileDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].selection, out);  // no "*.csv" proposed as the name
  EXPECT_EQ(shown[1].nameFilters, QStringList{QStringLiteral("*.txt")});
  EXPECT_EQ(shown[1].directory, out);
}

// A cancelled answer returns false and leaves path as it was; the second call, with nothing
// queued, also returns false and is the one unanswered call.
TEST_F(BoxesTest, FileSaveCancelLeavesThePathAlone) {
  QtAnswerScript::QueueFileSave(std::nullopt);
  std::string path = "unchanged";
  EXPECT_FALSE(QtRunFileSaveDialog(nullptr, CsvOptions("C:\\", "a.csv"), &path));
  EXPECT_EQ(path, "unchanged");
  // Armed but nothing queued: cancelled, never blocking.
  EXPECT_FALSE(QtRunFileSaveDialog(nullptr, CsvOptions("C:\\", "a.csv"), &path));
  EXPECT_EQ(QtAnswerScript::Unanswered(), 1);
}

TEST_F(BoxesTest, FileSaveStartsInTheNearestExistingFolder) {
  const QString c = MakeDir(QStringLiteral("drive_c/a"));
  const struct {
    const char* folder;
    QString directory;
  } cases[] = {
      {"C:\\a\\missing\\deeper\\", c},
      {"C:", home_ + QStringLiteral("/drive_c")},  // a drive alone: its current folder
      {"", home_ + QStringLiteral("/drive_c")},    // none: the current folder, C:\ by default
      {"Q:\\nowhere\\", home_ + QStringLiteral("/drive_c")},  // an unmapped drive
  };
  for (const auto& t : cases) {
    QtAnswerScript::QueueFileSave(std::nullopt);
    std::string path;
    QtRunFileSaveDialog(nullptr, CsvOptions(t.folder, ""), &path);
    EXPECT_EQ(QtAnswerScript::FileDialogs().back().directory, t.directory) << t.folder;
  }
}

// Writes a drive map with D on a folder under the home and Z set to none, then reloads the world
// so it applies. An answer outside every mapped folder is refused, returning false with path
// untouched; one inside D's folder becomes D:\x.csv.
TEST_F(BoxesTest, FileSaveAnswerOutsideTheMapIsRefused) {
  QFile ini(home_ + QStringLiteral("/drives.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(("[Drives]\nD=fixed," + home_.toUtf8() + "/d\nZ=none\n"));
  ini.close();
  MakeDir(QStringLiteral("d"));
  PlWorldReload();
  QtAnswerScript::QueueFileSave(QStringLiteral("/tmp/elsewhere.csv"));
  QtAnswerScript::QueueFileSave(home_ + QStringLiteral("/d/x.csv"));
  std::string path = "unchanged";
  EXPECT_FALSE(QtRunFileSaveDialog(nullptr, CsvOptions("D:\\", ""), &path));
  EXPECT_EQ(path, "unchanged");
  EXPECT_TRUE(QtRunFileSaveDialog(nullptr, CsvOptions("D:\\", ""), &path));
  EXPECT_EQ(path, "D:\\x.csv");
}

// Without the script the real boxes run their modal loops; here a timer
// plays the user.
TEST_F(BoxesTest, UnscriptedBoxesRunModallyAndReportTheChoice) {
  // Disarmed, QtShowMessageBox runs a real modal loop; the timer fires inside it, finds the box as
  // the active modal widget and clicks No, so the call returns IDNO.
  QtAnswerScript::Disarm();
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(QtShowMessageBox(nullptr, Cp("上書きしますか？").c_str(), Cp("減価償却").c_str(),
                             MB_YESNO | MB_ICONQUESTION),
            IDNO);

  MakeDir(QStringLiteral("drive_c/out"));
  // The same for the save dialog: finding fileNameEdit shows Qt's own dialog is in use; the typed
  // name and Return accept it, and the default extension CSV is appended.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);  // Qt's own dialog, not the desktop's
    name->setText(QStringLiteral("新規"));
    QTest::keyClick(name, Qt::Key_Return);
  });
  std::string path;
  EXPECT_TRUE(QtRunFileSaveDialog(nullptr, CsvOptions("C:\\out\\", "a.csv"), &path));
  EXPECT_EQ(path, Cp("C:\\out\\新規.CSV"));  // the default extension added
}

}  // namespace

namespace {

// Ctrl+C in a message box copies its caption, text and buttons, as desktop
// users know it.
TEST_F(BoxesTest, CtrlCCopiesTheBoxText) {
  // Ctrl+C on the box itself must fill the clipboard with caption, text and the button row, each
  // framed by dashed lines, with three spaces after each button.
  QtAnswerScript::Disarm();
  QApplication::clipboard()->clear();
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    box->button(QMessageBox::Ok)->click();
  });
  QtShowMessageBox(nullptr, Cp("出力が終了しました。\n\nアプリケーションを終了します。").c_str(),
                   Cp("減価償却").c_str(), MB_OK | MB_ICONINFORMATION);
  const QString line = QStringLiteral("---------------------------\n");
  EXPECT_EQ(QApplication::clipboard()->text(),
            line + QStringLiteral("減価償却\n") + line +
                QStringLiteral("出力が終了しました。\n\nアプリケーションを終了します。\n") + line +
                QStringLiteral("OK   \n") + line);
  // The buttons without their mnemonic marks.
  QTimer::singleShot(0, [] {
    // This time Ctrl+C goes to the No button, and the copied row must drop the & marks from both
    // button texts.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box->button(QMessageBox::No), Qt::Key_C, Qt::ControlModifier);
    box->button(QMessageBox::No)->click();
  });
  QtShowMessageBox(nullptr, Cp("上書きしますか？").c_str(), Cp("減価償却").c_str(), MB_YESNO | MB_ICONQUESTION);
  EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("はい(Y)   いいえ(N)   \n") + line));
}

}  // namespace

namespace {

TEST_F(BoxesTest, HostUnreachableShowsTheReason) {
  // With the script armed the box is only recorded: the given reason sits between the fixed lines
  // of the text, under a Warning icon.
  QtShowHostUnreachable("nobody is logged in to the host");
  ASSERT_EQ(QtAnswerScript::Messages().size(), 1u);
  const StSHOWNMESSAGE& m = QtAnswerScript::Messages().back();
  EXPECT_EQ(m.caption, QStringLiteral("減価償却"));
  EXPECT_EQ(m.text, QStringLiteral("ホストに接続できませんでした。\n\nnobody is logged in to the host\n\n"
                                   "アプリケーションを終了します。"));
  EXPECT_EQ(m.icon, QMessageBox::Warning);
}

// The windowed program without a host: the reason on standard error, and
// the program waits on its box instead of vanishing.
TEST_F(BoxesTest, ProgramWithoutAHostWaitsOnItsBox) {
  // Starts the built program offscreen with this home but no host set up. Still running after 1.5
  // seconds means it waits on its box rather than exiting, and its standard error must carry the
  // expected prefix; it is then killed and waited for so it does not outlive the test.
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QUILL_HOME"), home_);
  program.setProcessEnvironment(env);
  program.start(QString::fromStdString(BuildPath("bin/QuillTalExport")), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  EXPECT_FALSE(program.waitForFinished(1500));
  EXPECT_TRUE(program.readAllStandardError().contains("quill-host: "));
  program.kill();
  program.waitForFinished(10000);
}

}  // namespace
