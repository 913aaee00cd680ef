/*
 * Tests the Qt message pump and the objects that install it. A small window with an edit, a button
 * and a paint-counting canvas is given simulated input while the pump is blocking. The tests check
 * that repaints still reach the window while keys, clicks and the close request are dropped, and
 * that input works again after DiscardPending. One test does this during a real wait for a child
 * process, with a timer typing meanwhile. The last two check that QtUiSession and QtScreen install
 * their pump and presenter only for their lifetime and then restore the previous ones.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QWidget>

#include "platform/process.h"
#include "qt_env.h"
#include "platform/msgbox.h"
#include "ui/qt/answers.h"
#include "ui/qt/pump.h"
#include "ui/qt/qtframe.h"
#include "ui/qt/screen.h"
#include "ui/qt/uisession.h"

namespace {

// Counts paintEvent calls and draws nothing, so a test can tell that a repaint reached the widget.
class PaintCounter : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

struct Window {
  // Shows the window and waits until it is exposed and active, then focuses the edit, so that
  // later input meets a live window.
  Window() {
    auto* layout = new QVBoxLayout(&top);
    layout->addWidget(edit = new QLineEdit);
    layout->addWidget(button = new QPushButton(QStringLiteral("OK")));
    layout->addWidget(canvas = new PaintCounter);
    canvas->setMinimumSize(50, 50);
    // Counts clicks through the signal, so a click the pump drops leaves the count at 0.
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    top.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&top));
    top.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&top));
    edit->setFocus();
  }
  QWidget top;
  QLineEdit* edit;
  QPushButton* button;
  PaintCounter* canvas;
  int clicks = 0;
};

TEST(PumpTest, WhileWaitingOnlyRepaintsHappenAndInputIsDropped) {
  Window w;
  QtMessagePump pump;
  // Handles what showing the window queued; after a DispatchPaint the pump is expected to report
  // Blocking.
  pump.DispatchPending(100);
  pump.DispatchPaint();
  EXPECT_TRUE(pump.Blocking());

  QTest::keyClicks(w.edit, QStringLiteral("abc"));
  QTest::mouseClick(w.button, Qt::LeftButton);
  w.top.windowHandle()->close();  // the close box
  const int before = w.canvas->paints;
  // update() only schedules a repaint, so the paint count can grow only if DispatchPaint delivers
  // it while input is being dropped.
  w.canvas->update();
  pump.DispatchPaint();
  EXPECT_GT(w.canvas->paints, before);
  EXPECT_EQ(w.edit->text(), QString());
  EXPECT_EQ(w.clicks, 0);
  EXPECT_TRUE(w.top.isVisible());
  EXPECT_GT(pump.Dropped(), 0);

  // After DiscardPending the pump no longer blocks, and the same input must reach the widgets,
  // leaving text "x" and one click.
  pump.DiscardPending();
  EXPECT_FALSE(pump.Blocking());
  QTest::keyClicks(w.edit, QStringLiteral("x"));
  QTest::mouseClick(w.button, Qt::LeftButton);
  EXPECT_EQ(w.edit->text(), QStringLiteral("x"));
  EXPECT_EQ(w.clicks, 1);
}

// The wait for another process keeps the window painted and throws away
// what the user does to it meanwhile.
class PumpWaitTest : public TempHome {};

// PlWaitProcess gets the pump while the child runs "sleep 0.4", which is long enough for the 20 ms
// timer to type and click more than the three times required; every round must be dropped.
TEST_F(PumpWaitTest, WaitForAProcessDropsInputGivenMeanwhile) {
  Window w;
  QtMessagePump pump;
  int typed = 0;
  QTimer typist;
  QObject::connect(&typist, &QTimer::timeout, [&] {
    QTest::keyClicks(w.edit, QStringLiteral("q"));
    QTest::mouseClick(w.button, Qt::LeftButton);
    ++typed;
  });
  PlProcess process;
  ASSERT_TRUE(PlStartProcess("Z:\\bin\\sleep 0.4", "Z:\\", &process));
  // What was waiting before the wait is handled as usual; the user starts
  // typing only once the wait has begun.
  pump.DispatchPending(1000);
  typist.start(20);
  EXPECT_EQ(PlWaitProcess(&process, &pump), 0);
  typist.stop();
  pump.DiscardPending();
  EXPECT_GT(typed, 3);
  EXPECT_EQ(w.edit->text(), QString());
  EXPECT_EQ(w.clicks, 0);
}

// The session is expected to turn off quitOnLastWindowClosed and set the IPAPGothic application
// font, then restore the quit setting and the previous pump and presenter when it ends.
TEST(PumpTest, SessionInstallsPresenterAndPumpAndRestoresThem) {
  PlMessagePump* before = PlGetMessagePump();
  PlMessagePresenter* presenterBefore = PlGetMessagePresenter();
  {
    QtUiSession session;
    EXPECT_NE(dynamic_cast<QtMessagePump*>(PlGetMessagePump()), nullptr);
    EXPECT_NE(dynamic_cast<QtMessagePresenter*>(PlGetMessagePresenter()), nullptr);
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("IPAPGothic"));
  }
  EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
  EXPECT_EQ(PlGetMessagePump(), before);
  EXPECT_EQ(PlGetMessagePresenter(), presenterBefore);
}

// The screen as a program uses it: it reuses the running application and
// offers a working frame whose boxes go through the installed presenter.
TEST(PumpTest, ScreenOffersTheFrameAndInstallsTheSession) {
  PlMessagePresenter* before = PlGetMessagePresenter();
  {
    int argc = 1;
    char name[] = "screen";
    char* argv[] = {name, nullptr};
    QtScreen screen(argc, argv);
    EXPECT_NE(dynamic_cast<QtMessagePresenter*>(PlGetMessagePresenter()), nullptr);
    ClDialogFrame* frame = screen.frame();
    ASSERT_NE(dynamic_cast<QtDialogFrame*>(frame), nullptr);
    // With one IDOK answer queued, MessageBoxA must return it through the installed presenter and
    // the script must record exactly one message; Disarm ends the scripting before the screen is
    // destroyed.
    QtAnswerScript::Arm();
    QtAnswerScript::QueueMessage(IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OK), IDOK);
    EXPECT_EQ(QtAnswerScript::Messages().size(), 1u);
    QtAnswerScript::Disarm();
  }
  EXPECT_EQ(PlGetMessagePresenter(), before);
  EXPECT_NE(QApplication::instance(), nullptr);
}

}  // namespace
