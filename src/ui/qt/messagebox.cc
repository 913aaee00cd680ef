#include "ui/qt/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "ui/qt/answers.h"
#include "ui/qt/cp932text.h"

namespace {

constexpr UINT kMbOkCancel = 0x01;
constexpr UINT kMbYesNoCancel = 0x03;
constexpr UINT kMbIconHand = 0x10;
constexpr UINT kMbDefMask = 0xF00;  // MB_DEFBUTTON1..4 as 0x000..0x300

QMessageBox::Icon IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case kMbIconHand: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

struct StButton {
  QMessageBox::StandardButton button;
  const char* text;
  int id;
};

constexpr StButton kOk = {QMessageBox::Ok, "OK", IDOK};
constexpr StButton kCancel = {QMessageBox::Cancel, "キャンセル", IDCANCEL};
constexpr StButton kYes = {QMessageBox::Yes, "はい(&Y)", IDYES};
constexpr StButton kNo = {QMessageBox::No, "いいえ(&N)", IDNO};

// The buttons of a style, in the order shown; unknown sets show OK.
std::vector<StButton> ButtonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case kMbOkCancel: return {kOk, kCancel};
    case kMbYesNoCancel: return {kYes, kNo, kCancel};
    case MB_YESNO: return {kYes, kNo};
    default: return {kOk};
  }
}

// What a box answers when it is dismissed without a choice: Cancel when it
// has one, else No, else OK.
int SafeAnswer(const std::vector<StButton>& buttons) {
  int id = IDOK;
  for (const StButton& b : buttons) {
    if (b.id == IDCANCEL) return IDCANCEL;
    if (b.id == IDNO) id = IDNO;
  }
  return id;
}

// Ctrl+C (and Ctrl+Insert) in a box copies its caption, text and buttons
// between dashed lines, the form desktop users paste into a mail.
class CopyKeys : public QObject {
 public:
  explicit CopyKeys(QMessageBox* box) : QObject(box), box_(box) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::Copy)) return false;
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    const QString line = QStringLiteral("---------------------------\n");
    QStringList buttons;
    for (QAbstractButton* b : box_->buttons()) buttons << QString(b->text()).remove(QLatin1Char('&'));
    QApplication::clipboard()->setText(line + box_->windowTitle() + QStringLiteral("\n") + line +
                                       box_->text() + QStringLiteral("\n") + line +
                                       buttons.join(QStringLiteral("   ")) + QStringLiteral("   \n") + line);
    return true;
  }

 private:
  QMessageBox* box_;
};

}  // namespace

int QtShowMessageBox(QWidget* parent, const char* text, const char* caption, UINT style) {
  const std::vector<StButton> buttons = ButtonsOf(style);
  QMessageBox box(parent);
  box.setWindowTitle(QtFromCp932(caption != nullptr ? caption : ""));
  box.setText(QtFromCp932(text != nullptr ? text : ""));
  box.setTextFormat(Qt::PlainText);
  box.setIcon(IconOf(style));
  QMessageBox::StandardButtons set;
  for (const StButton& b : buttons) set |= b.button;
  box.setStandardButtons(set);
  for (const StButton& b : buttons) box.button(b.button)->setText(QString::fromUtf8(b.text));
  const std::size_t def = ((style & kMbDefMask) >> 8) < buttons.size() ? (style & kMbDefMask) >> 8 : 0;
  box.setDefaultButton(buttons[def].button);
  if (buttons.size() == 1) box.setEscapeButton(buttons[0].button);

  const int safe = SafeAnswer(buttons);
  int id = 0;
  if (QtAnswerScript::TakeMessage(box, safe, &id)) return id;
  // The filter sits on the application while the box is up, so the key
  // works whichever of the box's buttons has the focus.
  CopyKeys copyKeys(&box);
  qApp->installEventFilter(&copyKeys);
  box.exec();
  qApp->removeEventFilter(&copyKeys);
  const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
  for (const StButton& b : buttons)
    if (b.button == pressed) return b.id;
  return safe;
}

int QtMessagePresenter::Show(HWND /*owner*/, const char* text, const char* caption, UINT style) {
  return QtShowMessageBox(QApplication::activeWindow(), text, caption, style);
}
