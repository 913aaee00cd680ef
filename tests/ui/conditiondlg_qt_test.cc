// The conditions dialog's own logic running in the Qt window: its keys,
// refusals, browse and cancel paths as a user meets them.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "dialog/conditiondlg.h"
#include "dialog/messages.h"
#include "hoststub/admin.h"
#include "qt_env.h"
#include "ui/qt/answers.h"
#include "ui/qt/cp932text.h"
#include "ui/qt/qtframe.h"

namespace {

// Each test starts from a freshly initialised host, a Data folder on drive C, and a dialog filled
// with company and period text, a user id and the first selections, with the answer script armed.
class ConditionDlgQtTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    HostReset();
    const StHostStatus s = ClHostAdmin(home_.toStdString()).Init(false);
    ASSERT_TRUE(s.ok()) << s.message();
    MakeDir(QStringLiteral("drive_c/Quill/Data"));
    dlg_.companyText = Cp(" 株式会社サンプル");
    dlg_.periodText = Cp(" 2021/04/01～2022/03/31");
    std::snprintf(dlg_.userId, sizeof dlg_.userId, "demo");
    dlg_.selectedNo1 = 1;
    dlg_.selectedDataNo = 1;
    QtAnswerScript::Arm();
  }
  // Requires that no box or file dialog came up while nothing was queued for it.
  void TearDown() override {
    EXPECT_EQ(QtAnswerScript::Unanswered(), 0);
    QtAnswerScript::Disarm();
    HostReset();
    TempHome::TearDown();
  }

  // Runs the dialog; `user` acts once the window is up.
  int Run(std::function<void()> user) {
    // The timer runs inside DoModal's loop: it waits for the window to be active, lets user act,
    // and if the dialog is still open records a failure and ends it with -2, so DoModal returns
    // instead of hanging the test.
    QTimer::singleShot(0, [this, user] {
      EXPECT_TRUE(QTest::qWaitForWindowActive(frame_.Window()));
      user();
      if (frame_.Running()) {
        ADD_FAILURE() << "the dialog is still open";
        frame_.EndDialog(-2);
      }
    });
    return dlg_.DoModal();
  }

  // Sends the key to whichever widget has focus, as a user's keystroke would reach it.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
  }
  // Control 1007 is the destination field; this reads its current text.
  QString Field() const { return static_cast<QLineEdit*>(frame_.Control(1007))->text(); }
  QString LastMessage() const {
    return QtAnswerScript::Messages().empty() ? QString() : QtAnswerScript::Messages().back().text;
  }

  QtDialogFrame frame_;
  ClConditionDlg dlg_{&frame_, "QuillTalExport"};
};

// Walks one session from the field's default C:\Quill\Data\*.csv to a chosen file. The dialog must
// return 1005 with destPath set to the browsed file, after showing only the one refusal box.
TEST_F(ConditionDlgQtTest, TypeRefuseBrowseAndExecute) {
  const QString out = MakeDir(QStringLiteral("drive_c/出力"));
  const int result = Run([&] {
    EXPECT_EQ(frame_.GetControlText(1002), Cp(" 株式会社サンプル"));
    EXPECT_EQ(Field(), QStringLiteral("C:\\Quill\\Data\\*.csv"));
    EXPECT_EQ(frame_.GetFocus(), 1007);

    Key(Qt::Key_Return);  // never the checks: only on to the browse button
    EXPECT_EQ(frame_.GetFocus(), 1008);
    EXPECT_TRUE(QtAnswerScript::Messages().empty());

    Key(Qt::Key_F12, Qt::ShiftModifier);  // ignored
    EXPECT_TRUE(QtAnswerScript::Messages().empty());

    QtAnswerScript::QueueMessage(IDOK);
    Key(Qt::Key_F12);  // "*" is refused; back in the field, all selected
    EXPECT_EQ(LastMessage(), QtFromCp932(MessageText(Message_InvalidChar)));
    EXPECT_EQ(QtAnswerScript::Messages().back().icon, QMessageBox::Warning);
    EXPECT_EQ(frame_.GetFocus(), 1007);
    EXPECT_EQ(static_cast<QLineEdit*>(frame_.Control(1007))->selectedText(), Field());

    QtAnswerScript::QueueFileSave(out + QStringLiteral("/資産.csv"));
    // Alt+D opens the save dialog in the local folder behind C:\Quill\Data, the folder of the
    // field's value; the answer is written back as a C: path and focus moves to 1005, the Execute
    // button.
    Key(Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(QtAnswerScript::FileDialogs().size(), 1u);
    EXPECT_EQ(QtAnswerScript::FileDialogs().back().directory, home_ + QStringLiteral("/drive_c/Quill/Data"));
    EXPECT_EQ(Field(), QStringLiteral("C:\\出力\\資産.csv"));
    EXPECT_EQ(frame_.GetFocus(), 1005);

    Key(Qt::Key_Return);  // Enter on Execute runs the checks, which pass
  });
  EXPECT_EQ(result, 1005);
  EXPECT_EQ(dlg_.destPath, Cp("C:\\出力\\資産.csv"));
  EXPECT_EQ(QtAnswerScript::Messages().size(), 1u);
}

TEST_F(ConditionDlgQtTest, EscAndCloseBoxCancelWithTheMessage) {
  // Three ways to cancel: Esc, closing the window, and clicking control 1006. Each must return
  // 1006 after an information box with the cancel message under the usual caption; the script is
  // armed again and given its answer on every pass.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    QtAnswerScript::Arm();
    QtAnswerScript::QueueMessage(IDOK);
    const int result = Run([&] {
      switch (way) {
        case 0: Key(Qt::Key_Escape); break;
        case 1: frame_.Window()->windowHandle()->close(); break;
        case 2: QTest::mouseClick(frame_.Control(1006), Qt::LeftButton); break;
      }
    });
    EXPECT_EQ(result, 1006);
    ASSERT_EQ(QtAnswerScript::Messages().size(), 1u);
    EXPECT_EQ(LastMessage(), QtFromCp932(MessageText(Message_Cancelled)));
    EXPECT_EQ(QtAnswerScript::Messages().back().icon, QMessageBox::Information);
    EXPECT_EQ(QtAnswerScript::Messages().back().caption, QStringLiteral("減価償却"));
  }
}

// An existing a.csv makes F12 ask a Yes/No question; No keeps the dialog running, and a second F12
// answered Yes ends it with 1005 and that path.
TEST_F(ConditionDlgQtTest, OverwriteQuestionAnsweredNoKeepsTheDialogOpen) {
  MakeDir(QStringLiteral("drive_c/out"));
  QFile existing(home_ + QStringLiteral("/drive_c/out/a.csv"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  const int result = Run([&] {
    static_cast<QLineEdit*>(frame_.Control(1007))->setText(QStringLiteral("C:\\out\\a.csv"));
    QtAnswerScript::QueueMessage(IDNO);
    Key(Qt::Key_F12);
    ASSERT_EQ(QtAnswerScript::Messages().size(), 1u);
    EXPECT_EQ(QtAnswerScript::Messages().back().icon, QMessageBox::Question);
    EXPECT_EQ(QtAnswerScript::Messages().back().buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(frame_.Running());
    QtAnswerScript::QueueMessage(IDYES);
    Key(Qt::Key_F12);
  });
  EXPECT_EQ(result, 1005);
  EXPECT_EQ(dlg_.destPath, "C:\\out\\a.csv");
}

TEST_F(ConditionDlgQtTest, PastResultsAreRefusedBeforeTheWindowShows) {
  // With pastDataFlag set, DoModal refuses before any window shows: it displays the past-data
  // message and returns 1006, so it is called directly rather than through Run, which would wait
  // for a window.
  dlg_.pastDataFlag = 1;
  QtAnswerScript::QueueMessage(IDOK);
  EXPECT_EQ(dlg_.DoModal(), 1006);
  ASSERT_EQ(QtAnswerScript::Messages().size(), 1u);
  EXPECT_EQ(LastMessage(),
            QtFromCp932(MessageText(Message_PastData)));
}

}  // namespace
