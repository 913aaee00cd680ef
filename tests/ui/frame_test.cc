/*
 * Tests QtDialogFrame, which builds a Qt dialog from template 130 and hands its input to a
 * ClDialogHandler. FakeHandler writes each call it gets as a text line, and tests compare the
 * joined log with an expected string. FrameTest opens the frame and waits until it is active
 * before clearing the log, so each test sees only its own input. TearDown closes the frame and
 * requires every scripted answer in QtAnswerScript to have been used. Separate tests cover the
 * Qt-to-virtual-key table, dialog-unit rounding, layout, caption fit, key routing, CP932 text with
 * byte limits, modal runs and the wait cursor.
 */
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/wintypes.h"
#include "qt_env.h"
#include "ui/qt/answers.h"
#include "ui/qt/cp932text.h"
#include "ui/qt/dlgtemplate.h"
#include "ui/qt/keymap.h"
#include "ui/qt/qtframe.h"

namespace {

// Control ids of template 130. They both find widgets through frame_.Control and appear as focus
// ids in the log, so "@1007" is the path field.
constexpr int kCompany = 1002, kPeriod = 1003, kGroup = 1004, kExecute = 1005, kCancel = 1006,
              kPath = 1007, kBrowse = 1008;

// Records what the frame hands it. Like the conditions dialog it consumes a
// plain F12; commands end the dialog as set in `endOn`.
class FakeHandler : public ClDialogHandler {
 public:
  // The frame is only pointed to; the fixture owns both objects.
  explicit FakeHandler(QtDialogFrame* frame) : frame_(frame) {}

  // onInit runs inside OnInitDialog, so a test can set texts or end the dialog before the window
  // is shown.
  void OnInitDialog() override {
    log.push_back("init");
    if (onInit) onInit();
  }
  // A modifier pressed alone returns false and is not logged. A line reads "key" plus the code in
  // two hex digits, "@" plus the focus id, and S, C or A for each held modifier. For Shift+F12 on
  // the path field that gives "key 7B @1007 S".
  bool PreTranslateKeyDown(int vk, int focusId) override {
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) return false;
    std::string mods;
    if (frame_->IsKeyDown(VK_SHIFT)) mods += "S";
    if (frame_->IsKeyDown(VK_CONTROL)) mods += "C";
    if (frame_->IsKeyDown(VK_MENU)) mods += "A";
    char line[48];
    std::snprintf(line, sizeof line, "key %02X @%d%s%s", vk, focusId, mods.empty() ? "" : " ", mods.c_str());
    log.push_back(line);
    // Only F12 with no modifier is consumed. With Shift, Ctrl or Alt it is logged and returns
    // false, as the KeyTable rows show.
    if (vk == VK_F12 && mods.empty()) {
      log.push_back("execute");
      if (endOnExecute) frame_->EndDialog(kExecute);
      return true;
    }
    return false;
  }
  // Commands are logged as "cmd <id>", so Escape shows as "cmd 2" and a button as its id. Only ids
  // listed in endOn end the dialog.
  void OnCommand(int id) override {
    log.push_back("cmd " + std::to_string(id));
    auto it = endOn.find(id);
    if (it != endOn.end()) frame_->EndDialog(it->second);
  }

  // Joins the lines with " | ", so {"init", "key 7B @1007", "execute"} becomes "init | key 7B
  // @1007 | execute".
  std::string Log() const {
    std::string s;
    for (const std::string& l : log) s += (s.empty() ? "" : " | ") + l;
    return s;
  }

  std::vector<std::string> log;
  std::function<void()> onInit;
  // Maps a command id to the result given to EndDialog.
  std::map<int, int> endOn;
  // When set, F12 also ends the dialog with kExecute.
  bool endOnExecute = false;

 private:
  QtDialogFrame* frame_;
};

// Text arriving from the input method, as Japanese is typed.
void Commit(QWidget* edit, const QString& text) {
  // A commit-only input method event inserts its text without any key press, so the handler logs
  // nothing for it and only the field's limits decide what is kept.
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(edit, &event);
}

class FrameTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    // Armed before any dialog opens, so a message box raised during a test takes its answer from
    // the script.
    QtAnswerScript::Arm();
  }
  void TearDown() override {
    // The frame is closed before the script is checked and disarmed, so anything it asks while
    // closing still meets the armed script.
    frame_.Close();
    EXPECT_EQ(QtAnswerScript::Unanswered(), 0);
    QtAnswerScript::Disarm();
    TempHome::TearDown();
  }

  // 130 is the template id. Waiting for activation lets the synthetic key events reach the window.
  // Clearing the log drops the "init" line.
  void OpenActive() {
    ASSERT_TRUE(frame_.Open(&handler_, 130));
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.Window()));
    handler_.log.clear();
  }

  void Key(int focusId, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Focus is set through the frame first, so the focus id the handler reports matches the widget
    // that receives the key.
    frame_.SetFocus(focusId);
    QTest::keyClick(frame_.Control(focusId), key, mods);
  }

  QtDialogFrame frame_;
  // Declared after frame_, so frame_ is already constructed when its address is passed here.
  FakeHandler handler_{&frame_};
};

// Return and keypad Enter both give 0x0D. Backtab gives Tab's 0x09. Letters and digits give their
// character codes. Keys with no entry, such as Kanji, give 0.
TEST(KeyMapTest, QtKeysBecomeVirtualKeys) {
  const struct {
    int qt;
    int vk;
  } cases[] = {
      {Qt::Key_Return, 0x0D}, {Qt::Key_Enter, 0x0D}, {Qt::Key_Escape, 0x1B}, {Qt::Key_F1, 0x70},
      {Qt::Key_F12, 0x7B},    {Qt::Key_Tab, 0x09},   {Qt::Key_Backtab, 0x09}, {Qt::Key_A, 'A'},
      {Qt::Key_Z, 'Z'},       {Qt::Key_0, '0'},      {Qt::Key_Shift, 0x10},   {Qt::Key_Control, 0x11},
      {Qt::Key_Alt, 0x12},    {Qt::Key_Space, 0x20}, {Qt::Key_Delete, 0x2E},  {Qt::Key_Left, 0x25},
      {Qt::Key_Kanji, 0},     {Qt::Key_unknown, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(QtKeyToVk(c.qt), c.vk) << std::hex << c.qt;
}

// x and width scale by avgWidth/4, y and height by height/8, rounding halves up. For width 35 with
// avgWidth 6: 35*6/4 = 52.5, giving 53. The last line uses {5,12}: 1*5/4 = 1.25 gives 1, and
// 1*12/8 = 1.5 gives 2.
TEST(DialogUnitsTest, ScaleAndRoundLikeTheWindowSystem) {
  const StDLGUNITS u{6, 13};
  EXPECT_EQ(QtMapDialogRect(7, 7, 35, 12, u), QRect(11, 11, 53, 20));  // 10.5 -> 11, 11.375 -> 11, 19.5 -> 20
  EXPECT_EQ(QtMapDialogRect(0, 0, 255, 107, u), QRect(0, 0, 383, 174));
  EXPECT_EQ(QtMapDialogRect(1, 1, 1, 1, StDLGUNITS{5, 12}), QRect(1, 2, 1, 2));
}

TEST_F(FrameTest, BuildsTemplate130) {
  OpenActive();
  QDialog* w = frame_.Window();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("減価償却 - 集計条件"));
  EXPECT_EQ(w->font().family(), QStringLiteral("IPAPGothic"));
  EXPECT_EQ(w->font().pointSize(), 9);
  const StDLGUNITS u = QtDialogUnits(w->font());
  // Adding half the divisor before the integer divide rounds halves up, as QtMapDialogRect does.
  // With avgWidth 6, (255*6+2)/4 = 383, the width in the earlier rect.
  EXPECT_EQ(w->size(), QSize((255 * u.avgWidth + 2) / 4, (107 * u.height + 4) / 8));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));

  // Captions are read back in CP932 through Cp. "Static" is the value labels' template text until
  // the handler sets them.
  const struct {
    int id;
    const char* type;
    const char* caption;
    int x, y, cx, cy;
  } controls[] = {
      {.id = 1000, .type = "QLabel", .caption = "事業所名", .x = 7, .y = 7, .cx = 35, .cy = 12},
      {.id = kCompany, .type = "QLabel", .caption = "Static", .x = 59, .y = 7, .cx = 189, .cy = 12},
      {.id = 1001, .type = "QLabel", .caption = "会計期間", .x = 7, .y = 26, .cx = 35, .cy = 12},
      {.id = kPeriod, .type = "QLabel", .caption = "Static", .x = 59, .y = 25, .cx = 189, .cy = 12},
      {.id = kGroup, .type = "QGroupBox", .caption = "出力先(&O)", .x = 7, .y = 47, .cx = 241, .cy = 35},
      {.id = kPath, .type = "QLineEdit", .caption = "", .x = 10, .y = 62, .cx = 170, .cy = 12},
      {.id = kBrowse, .type = "QPushButton", .caption = "参照(&D)...", .x = 186, .y = 61, .cx = 57, .cy = 14},
      {.id = kExecute, .type = "QPushButton", .caption = "実行(F12)", .x = 129, .y = 86, .cx = 57, .cy = 14},
      {.id = kCancel, .type = "QPushButton", .caption = "キャンセル(Esc)",
       .x = 191, .y = 86, .cx = 57, .cy = 14},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.id);
    QWidget* control = frame_.Control(c.id);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->metaObject()->className(), c.type);
    EXPECT_EQ(frame_.GetControlText(c.id), Cp(c.caption));
    EXPECT_EQ(control->geometry(), QtMapDialogRect(c.x, c.y, c.cx, c.cy, u));
  }
  // The two separators, right-aligned, and the labels vertically centred.
  int separators = 0;
  // Every label must be vertically centred. Only the full-width colon labels, which have no id in
  // the table, count as separators and must be right-aligned.
  for (QLabel* label : w->findChildren<QLabel*>()) {
    EXPECT_TRUE(label->alignment().testFlag(Qt::AlignVCenter));
    if (label->text() != QStringLiteral("：")) continue;
    ++separators;
    EXPECT_TRUE(label->alignment().testFlag(Qt::AlignRight));
  }
  EXPECT_EQ(separators, 2);
  // No default button, and only the field and the buttons take the focus.
  for (QPushButton* b : w->findChildren<QPushButton*>()) {
    EXPECT_FALSE(b->isDefault());
    EXPECT_FALSE(b->autoDefault());
  }
  EXPECT_EQ(frame_.Control(kCompany)->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(frame_.Control(kGroup)->focusPolicy(), Qt::NoFocus);
}

TEST_F(FrameTest, EveryCaptionFitsItsControl) {
  // The values are set in OnInitDialog so they are in place before anything is measured.
  handler_.onInit = [this] {
    frame_.SetControlText(kCompany, Cp(" 株式会社サンプル商事　東京本社"));
    frame_.SetControlText(kPeriod, Cp(" 2021/04/01～2022/03/31"));
  };
  OpenActive();
  for (int id : {1000, 1001, kCompany, kPeriod, kBrowse, kExecute, kCancel}) {
    QWidget* c = frame_.Control(id);
    const QFontMetrics fm(c->font());
    QString text = QtFromCp932(frame_.GetControlText(id));
    // The '&' mnemonic marker is not drawn, so it is removed before measuring.
    text.remove(QLatin1Char('&'));
    // Buttons keep a margin on each side for their frame.
    const int room = c->width() - (qobject_cast<QPushButton*>(c) != nullptr ? 4 : 0);
    EXPECT_LE(fm.horizontalAdvance(text), room) << text.toStdString();
    EXPECT_LE(fm.height(), c->height()) << text.toStdString();
  }
  auto* group = static_cast<QGroupBox*>(frame_.Control(kGroup));
  // The group title must fit in half the group's width.
  EXPECT_LE(QFontMetrics(group->font()).horizontalAdvance(QStringLiteral("出力先(O)")), group->width() / 2);
}

TEST_F(FrameTest, LongCompanyNameEndsInAnEllipsisWithTheWholeNameAsTooltip) {
  const QString full = QStringLiteral(" 株式会社サンプル商事ホールディングス　東日本営業本部　第二事業部　関東甲信越ブロック");
  // [&] is enough here: the lambda runs inside OpenActive, while full is still alive.
  handler_.onInit = [&] { frame_.SetControlText(kCompany, QtToCp932(full)); };
  OpenActive();
  auto* label = static_cast<QLabel*>(frame_.Control(kCompany));
  const QString shown = label->text();
  ASSERT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
  // Whole characters of the name, then the ellipsis, within the field.
  EXPECT_TRUE(full.startsWith(shown.chopped(1))) << shown.toStdString();
  EXPECT_GT(shown.size(), 10);
  EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(shown), label->contentsRect().width());
  EXPECT_EQ(label->toolTip(), full);
  // The frame still returns the whole text, not the shortened display.
  EXPECT_EQ(frame_.GetControlText(kCompany), QtToCp932(full));
  QTest::qWait(10);
  EXPECT_TRUE(frame_.Window()->grab().save(ShotPath("conditions_dialog_long_name.png")));
  // A name that fits is shown whole, without a tooltip.
  frame_.SetControlText(kCompany, Cp(" 株式会社サンプル"));
  // Setting a text that fits replaces the shortened one and clears the tooltip again.
  EXPECT_EQ(label->text(), QStringLiteral(" 株式会社サンプル"));
  EXPECT_EQ(label->toolTip(), QString());
}

TEST_F(FrameTest, InitialFocusIsThePathFieldWithItsTextSelected) {
  // The text is set during OnInitDialog; the frame then focuses the path field and selects all of
  // it.
  handler_.onInit = [this] { frame_.SetControlText(kPath, Cp("C:\\データ\\*.csv")); };
  OpenActive();
  EXPECT_EQ(frame_.GetFocus(), kPath);
  auto* edit = static_cast<QLineEdit*>(frame_.Control(kPath));
  EXPECT_EQ(edit->selectedText(), QStringLiteral("C:\\データ\\*.csv"));
}

TEST_F(FrameTest, TabOrderIsFieldBrowseExecuteCancel) {
  OpenActive();
  std::vector<int> order;
  // Records the focus before each of five Tabs, so the fifth entry shows focus wrapping from
  // Cancel back to the path field.
  for (int i = 0; i < 5; ++i) {
    order.push_back(frame_.GetFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(order, (std::vector<int>{kPath, kBrowse, kExecute, kCancel, kPath}));
  // Each Tab went to the handler first.
  EXPECT_EQ(handler_.log.front(), "key 09 @1007");
}

// Every key-down reaches the handler first; what it leaves gets the standard
// processing, and nothing of Qt's own ends the dialog or presses a button.
TEST_F(FrameTest, KeyTable) {
  // Each row opens a fresh dialog, presses one key on one control and compares the log. Escape
  // anywhere becomes IDCANCEL ("cmd 2"). Return or Space on a button becomes that button's
  // command. Return on the path field goes nowhere. Alt+D runs Browse, whose caption is
  // "参照(&D)...", from any focus. Alt+X matches no mnemonic. endOn is empty, so nothing ends the
  // dialog.
  const struct {
    int focus;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* log;
  } cases[] = {
      {.focus = kPath, .key = Qt::Key_F12, .mods = Qt::NoModifier, .log = "key 7B @1007 | execute"},
      {.focus = kCancel, .key = Qt::Key_F12, .mods = Qt::NoModifier, .log = "key 7B @1006 | execute"},
      {.focus = kPath, .key = Qt::Key_F12, .mods = Qt::ShiftModifier, .log = "key 7B @1007 S"},
      {.focus = kExecute, .key = Qt::Key_F12, .mods = Qt::ControlModifier, .log = "key 7B @1005 C"},
      {.focus = kPath, .key = Qt::Key_F12, .mods = Qt::AltModifier, .log = "key 7B @1007 A"},
      {.focus = kPath, .key = Qt::Key_Escape, .mods = Qt::NoModifier, .log = "key 1B @1007 | cmd 2"},
      {.focus = kBrowse, .key = Qt::Key_Escape, .mods = Qt::NoModifier, .log = "key 1B @1008 | cmd 2"},
      {.focus = kPath, .key = Qt::Key_Return, .mods = Qt::NoModifier, .log = "key 0D @1007"},
      {.focus = kPath, .key = Qt::Key_Enter, .mods = Qt::KeypadModifier, .log = "key 0D @1007"},
      {.focus = kPath, .key = Qt::Key_Return, .mods = Qt::ShiftModifier, .log = "key 0D @1007 S"},
      {.focus = kPath, .key = Qt::Key_Return, .mods = Qt::ControlModifier, .log = "key 0D @1007 C"},
      {.focus = kBrowse, .key = Qt::Key_Return, .mods = Qt::NoModifier, .log = "key 0D @1008 | cmd 1008"},
      {.focus = kExecute, .key = Qt::Key_Return, .mods = Qt::NoModifier, .log = "key 0D @1005 | cmd 1005"},
      {.focus = kCancel, .key = Qt::Key_Return, .mods = Qt::NoModifier, .log = "key 0D @1006 | cmd 1006"},
      {.focus = kCancel, .key = Qt::Key_Return,
       .mods = Qt::ShiftModifier, .log = "key 0D @1006 S | cmd 1006"},
      {.focus = kExecute, .key = Qt::Key_Space, .mods = Qt::NoModifier, .log = "key 20 @1005 | cmd 1005"},
      {.focus = kPath, .key = Qt::Key_D, .mods = Qt::AltModifier, .log = "key 44 @1007 A | cmd 1008"},
      {.focus = kExecute, .key = Qt::Key_D, .mods = Qt::AltModifier, .log = "key 44 @1005 A | cmd 1008"},
      {.focus = kPath, .key = Qt::Key_X, .mods = Qt::AltModifier, .log = "key 58 @1007 A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    OpenActive();
    Key(c.focus, c.key, c.mods);
    EXPECT_EQ(handler_.Log(), c.log);
    EXPECT_TRUE(frame_.Running());
    EXPECT_TRUE(frame_.Window()->isVisible());
    // -1 is the result while the dialog is still running.
    EXPECT_EQ(frame_.Result(), -1);
    EXPECT_EQ(frame_.GetControlText(kPath), "");  // Enter and Alt+letter type nothing
    // Closing after each row lets the next OpenActive start from a new window and an empty log.
    frame_.Close();
  }
}

// Alt+O is the mnemonic of the group caption "出力先(&O)". The group cannot take focus, so the
// mnemonic focuses the path field and selects its text. No command is sent and the text is
// unchanged.
TEST_F(FrameTest, AltOFocusesThePathFieldAndSelectsIt) {
  handler_.onInit = [this] { frame_.SetControlText(kPath, Cp("D:\\out\\a.csv")); };
  OpenActive();
  Key(kCancel, Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(handler_.Log(), "key 4F @1006 A");
  EXPECT_EQ(frame_.GetFocus(), kPath);
  EXPECT_EQ(static_cast<QLineEdit*>(frame_.Control(kPath))->selectedText(), QStringLiteral("D:\\out\\a.csv"));
  EXPECT_EQ(frame_.GetControlText(kPath), "D:\\out\\a.csv");
}

TEST_F(FrameTest, AltDDoesNothingWhileBrowseIsDisabled) {
  OpenActive();
  // The button is disabled through Qt directly; IsControlEnabled reports the widget's state. Its
  // mnemonic then produces no command.
  frame_.Control(kBrowse)->setEnabled(false);
  EXPECT_FALSE(frame_.IsControlEnabled(kBrowse));
  EXPECT_TRUE(frame_.IsControlEnabled(kExecute));
  Key(kPath, Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(handler_.Log(), "key 44 @1007 A");
}

TEST_F(FrameTest, CloseBoxAndClicksBecomeCommands) {
  OpenActive();
  // Closing the window handle only sends IDCANCEL. The frame does not close itself, so the
  // following click still reaches Browse.
  frame_.Window()->windowHandle()->close();  // as the window system's close box does
  QTest::mouseClick(frame_.Control(kBrowse), Qt::LeftButton);
  EXPECT_EQ(handler_.Log(), "cmd 2 | cmd 1008");
  EXPECT_TRUE(frame_.Window()->isVisible());  // the handler decides

  // The next close ends the dialog with 1006 as its result, and the window is hidden.
  handler_.endOn[IDCANCEL] = 1006;
  frame_.Window()->close();
  EXPECT_FALSE(frame_.Running());
  EXPECT_EQ(frame_.Result(), 1006);
  EXPECT_FALSE(frame_.Window()->isVisible());
}

// DoModal runs its own loop, and the zero-delay timer fires inside it to type and press F12. After
// it returns the frame holds no window.
TEST_F(FrameTest, DoModalRunsUntilEndDialog) {
  handler_.endOnExecute = true;
  QTimer::singleShot(0, [this] {
    frame_.SetControlText(kPath, Cp("C:\\出力\\資産.csv"));
    QTest::keyClick(frame_.Control(kPath), Qt::Key_F12);
  });
  EXPECT_EQ(frame_.DoModal(&handler_, 130), kExecute);
  EXPECT_EQ(handler_.Log(), "init | key 7B @1007 | execute");
  EXPECT_EQ(frame_.Window(), nullptr);
}

// EndDialog during OnInitDialog makes DoModal return 1006 without ever showing the window. The
// message box raised first is answered from the script with IDOK and recorded.
TEST_F(FrameTest, EndDuringInitNeverShowsTheWindow) {
  handler_.onInit = [this] {
    EXPECT_EQ(frame_.MessageBox(Message_None, Cp("過去実績データは使用できません。").c_str(), Cp("減価償却").c_str(),
                                MB_OK | MB_ICONEXCLAMATION),
              IDOK);
    frame_.EndDialog(1006);
  };
  // Queued before DoModal because the message box opens inside OnInitDialog.
  QtAnswerScript::QueueMessage(IDOK);
  bool shown = false;
  QTimer::singleShot(0, [&] { shown = frame_.Window() != nullptr && frame_.Window()->isVisible(); });
  // processEvents afterwards makes sure the timer has run even if DoModal returned before entering
  // its loop, so shown reflects the real state.
  EXPECT_EQ(frame_.DoModal(&handler_, 130), 1006);
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown);
  EXPECT_EQ(handler_.Log(), "init");
  ASSERT_EQ(QtAnswerScript::Messages().size(), 1u);
  EXPECT_EQ(QtAnswerScript::Messages()[0].text, QStringLiteral("過去実績データは使用できません。"));
}

TEST_F(FrameTest, UnknownTemplateFails) {
  // An unknown template makes DoModal return -1 without calling the handler at all, not even
  // OnInitDialog.
  EXPECT_EQ(frame_.DoModal(&handler_, 131), -1);
  EXPECT_TRUE(handler_.log.empty());
}

TEST_F(FrameTest, TextsCrossAsCp932AndStayPlain) {
  OpenActive();
  // Labels use plain text, so "&" and "<b>" show literally and read back byte for byte.
  frame_.SetControlText(kCompany, Cp(" A&B <b>商事</b>"));
  EXPECT_EQ(static_cast<QLabel*>(frame_.Control(kCompany))->text(), QStringLiteral(" A&B <b>商事</b>"));
  EXPECT_EQ(static_cast<QLabel*>(frame_.Control(kCompany))->textFormat(), Qt::PlainText);
  EXPECT_EQ(frame_.GetControlText(kCompany), Cp(" A&B <b>商事</b>"));
  // A byte that is not CP932 shows as a replacement character, not as nothing.
  frame_.SetControlText(kPeriod, std::string("x\x81", 2));
  EXPECT_EQ(static_cast<QLabel*>(frame_.Control(kPeriod))->text(), QStringLiteral("x\uFFFD"));
  EXPECT_EQ(frame_.GetControlText(9999), "");
}

TEST_F(FrameTest, PathFieldLimitCountsCp932BytesAndRefusesOtherCharacters) {
  OpenActive();
  // The limit counts CP932 bytes. "abcdefg" stops at 5 characters. With kanji taking two bytes
  // each, two fit in 5 and the third is refused whole.
  frame_.LimitText(kPath, 5);
  QWidget* edit = frame_.Control(kPath);
  frame_.SetFocus(kPath);
  QTest::keyClicks(edit, QStringLiteral("abcdefg"));
  EXPECT_EQ(frame_.GetControlText(kPath), "abcde");

  static_cast<QLineEdit*>(edit)->clear();
  Commit(edit, QStringLiteral("日"));
  Commit(edit, QStringLiteral("本"));
  Commit(edit, QStringLiteral("語"));
  EXPECT_EQ(frame_.GetControlText(kPath), Cp("日本"));  // 4 bytes; a third would make 6

  frame_.LimitText(kPath, 255);
  static_cast<QLineEdit*>(edit)->clear();
  // Characters CP932 lacks are refused whole while the ASCII around them is kept. Typing 300 x's
  // under a 255 limit stops at 255.
  for (const QString& piece : {QStringLiteral("a"), QStringLiteral("\u00E9"), QStringLiteral("b"),
                               QStringLiteral("\U0001F600"), QStringLiteral("c")})
    Commit(edit, piece);  // neither é nor the emoji exists in CP932
  EXPECT_EQ(frame_.GetControlText(kPath), "abc");
  std::string long_(300, 'x');
  QTest::keyClicks(edit, QString::fromStdString(long_));
  EXPECT_EQ(frame_.GetControlText(kPath).size(), 255u);
}

TEST_F(FrameTest, OverlongOrForeignTextSetByTheProgramCanBeEditedDown) {
  OpenActive();
  frame_.LimitText(kPath, 255);
  QWidget* edit = frame_.Control(kPath);
  frame_.SetFocus(kPath);
  // The limit applies only to input. SetControlText stores 257 bytes past a limit of 255, and
  // edits that shorten the text still go through.
  frame_.SetControlText(kPath, std::string(257, 'x'));
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Y);  // 257 -> 256 -> refused
  EXPECT_EQ(frame_.GetControlText(kPath), std::string(256, 'x'));

  frame_.SetControlText(kPath, std::string("C:\\\x81.csv", 8));  // a lone lead byte shows as U+FFFD
  // End, Backspace and V remove and retype the final 'v', leaving the text as set. Reading it back
  // turns U+FFFD into '?'. The é committed afterwards is refused.
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_V);
  EXPECT_EQ(frame_.GetControlText(kPath), "C:\\?.csv");
  Commit(edit, QStringLiteral("\u00E9"));
  EXPECT_EQ(frame_.GetControlText(kPath), "C:\\?.csv");
}

TEST_F(FrameTest, OrdinaryEditingKeysReachTheField) {
  OpenActive();
  frame_.SetFocus(kPath);
  QWidget* edit = frame_.Control(kPath);
  // Backspace removes the x, and Home then Delete removes the C. Ctrl+A still selects all after
  // the handler logs it and returns false.
  QTest::keyClicks(edit, QStringLiteral("C:\\outx"));
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(frame_.GetControlText(kPath), ":\\out");
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(static_cast<QLineEdit*>(edit)->selectedText(), QStringLiteral(":\\out"));
  EXPECT_EQ(handler_.log.back(), "key 41 @1007 C");
}

TEST_F(FrameTest, SelectAllAndFocusFromTheHandler) {
  OpenActive();
  frame_.SetControlText(kPath, "C:\\a\\b.csv");
  frame_.SetFocus(kExecute);
  EXPECT_EQ(frame_.GetFocus(), kExecute);
  frame_.SetFocus(kPath);
  // Selects the whole text and leaves the caret at its end.
  frame_.SelectAllAndScroll(kPath);
  EXPECT_EQ(frame_.GetFocus(), kPath);
  auto* edit = static_cast<QLineEdit*>(frame_.Control(kPath));
  EXPECT_EQ(edit->selectedText(), QStringLiteral("C:\\a\\b.csv"));
  EXPECT_EQ(edit->cursorPosition(), edit->text().size());
}

TEST_F(FrameTest, WaitCursorNestsAndNeverUnderflows) {
  OpenActive();
  // An End with no Begin does not go below zero. One Begin after it still sets the wait cursor,
  // and an End removes it again; the extra End leaves none.
  frame_.EndWaitCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  frame_.BeginWaitCursor();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  frame_.EndWaitCursor();
  frame_.EndWaitCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
