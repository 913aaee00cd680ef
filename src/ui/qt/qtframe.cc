#include "ui/qt/qtframe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <functional>

#include "ui/qt/cp932text.h"
#include "ui/qt/dlgfont.h"
#include "ui/qt/filesave.h"
#include "ui/qt/keymap.h"
#include "ui/qt/messagebox.h"

namespace {

// The whole text of a static control whose shown text may be shortened.
constexpr char kFullTextProperty[] = "quillFullText";

// The window. Closing it, and any reject Qt might still issue, is a cancel
// that the handler decides on; the window itself never ends.
class QtDialogWindow : public QDialog {
 public:
  std::function<void()> onCancel;

  void reject() override {
    if (onCancel) onCancel();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (onCancel) onCancel();
  }
};

// An edit field holds what the system can hold: CP932 characters, at most
// `limit` bytes of them (0: no limit). As with the window system's limit, it
// stops what would add to a text, never what shortens one: a longer text set
// by the program, or one holding a character without a CP932 form, can still
// be edited down.
class Cp932Validator : public QValidator {
 public:
  explicit Cp932Validator(QLineEdit* edit) : QValidator(edit) {
    bytes_ = QtCp932Measure(edit->text(), &missing_);
    QObject::connect(edit, &QLineEdit::textChanged, this,
                     [this](const QString& text) { bytes_ = QtCp932Measure(text, &missing_); });
  }
  void setLimit(int limit) { limit_ = limit; }
  State validate(QString& input, int& /*pos*/) const override {
    std::size_t missing = 0;
    const std::size_t bytes = QtCp932Measure(input, &missing);
    if (missing > missing_) return Invalid;
    if (limit_ > 0 && bytes > static_cast<std::size_t>(limit_) && bytes > bytes_) return Invalid;
    return Acceptable;
  }

 private:
  int limit_ = 0;
  std::size_t bytes_ = 0;    // of the text as it stands
  std::size_t missing_ = 0;  // of the text as it stands
};

bool TakesFocus(_DlgItemKind kind) { return kind == kDlgEdit || kind == kDlgPushButton; }

// The mnemonic letter of a caption ("出力先(&O)" -> 'O'), 0 when none.
int MnemonicOf(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    const QChar c = caption[i + 1];
    if (c == QLatin1Char('&')) {
      ++i;
      continue;
    }
    if (c.unicode() < 0x80 && c.isLetterOrNumber()) return c.toUpper().unicode();
    return 0;
  }
  return 0;
}

}  // namespace

class QtDialogFrame::KeyFilter : public QObject {
 public:
  explicit KeyFilter(QtDialogFrame* frame) : frame_(frame) {}
  bool eventFilter(QObject* watched, QEvent* event) override { return frame_->OnEvent(watched, event); }

 private:
  QtDialogFrame* frame_;
};

QtDialogFrame::QtDialogFrame() : filter_(std::make_unique<KeyFilter>(this)) {}

QtDialogFrame::~QtDialogFrame() {
  Close();
  while (waitCursors_ > 0) EndWaitCursor();
}

int QtDialogFrame::DoModal(ClDialogHandler* handler, int templateId) {
  if (Open(handler, templateId)) {
    QEventLoop loop;
    loop_ = &loop;
    if (running_) loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
  }
  Close();
  return result_;
}

bool QtDialogFrame::Open(ClDialogHandler* handler, int templateId) {
  Close();
  result_ = -1;
  const StDLGTEMPLATE* t = QtFindTemplate(templateId);
  if (t == nullptr || handler == nullptr) return false;
  Build(*t);
  handler_ = handler;
  running_ = true;
  handler_->OnInitDialog();
  if (!running_) return false;

  // The first control in tab order gets the focus, an edit field with its
  // whole text selected.
  for (const StBuilt& b : built_) {
    if (!TakesFocus(b.kind) || !b.widget->isEnabled()) continue;
    b.widget->setFocus(Qt::TabFocusReason);
    if (b.kind == kDlgEdit) static_cast<QLineEdit*>(b.widget)->selectAll();
    break;
  }
  window_->show();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) window_->raise();
  window_->activateWindow();
  return true;
}

void QtDialogFrame::Build(const StDLGTEMPLATE& t) {
  auto* window = new QtDialogWindow;
  window_.reset(window);
  window->onCancel = [this] { Command(IDCANCEL); };
  window->setWindowTitle(QString::fromUtf8(t.caption));
  window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  window->setWindowModality(Qt::ApplicationModal);
  const QFont font = QtDialogFont(t.fontFace, t.pointSize);
  window->setFont(font);
  const StDLGUNITS units = QtDialogUnits(font);
  window->setFixedSize(QtMapDialogRect(0, 0, t.cx, t.cy, units).size());
  window->installEventFilter(filter_.get());

  QWidget* previousStop = nullptr;
  for (int i = 0; i < t.itemCount; ++i) {
    const StDLGITEM& item = t.items[i];
    const QString caption = QString::fromUtf8(item.caption);
    QWidget* w = nullptr;
    QValidator* validator = nullptr;
    switch (item.kind) {
      case kDlgStatic:
      case kDlgStaticRight: {
        auto* label = new QLabel(window);
        label->setTextFormat(Qt::PlainText);
        label->setText(caption);
        label->setAlignment((item.kind == kDlgStaticRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        w = label;
        break;
      }
      case kDlgGroupBox:
        w = new QGroupBox(caption, window);
        break;
      case kDlgEdit: {
        auto* edit = new QLineEdit(caption, window);
        validator = new Cp932Validator(edit);
        edit->setValidator(validator);
        w = edit;
        break;
      }
      case kDlgPushButton: {
        auto* button = new QPushButton(caption, window);
        button->setAutoDefault(false);
        button->setDefault(false);
        // Mnemonics are handled with the other keys, not as Qt shortcuts.
        button->setShortcut(QKeySequence());
        const int id = item.id;
        QObject::connect(button, &QPushButton::clicked, window, [this, id] { Command(id); });
        w = button;
        break;
      }
    }
    w->setGeometry(QtMapDialogRect(item.x, item.y, item.cx, item.cy, units));
    w->setFocusPolicy(TakesFocus(item.kind) ? Qt::StrongFocus : Qt::NoFocus);
    w->installEventFilter(filter_.get());
    if (TakesFocus(item.kind)) {
      if (previousStop != nullptr) QWidget::setTabOrder(previousStop, w);
      previousStop = w;
    }
    built_.push_back(StBuilt{item.id, item.kind, w, validator});
  }
}

void QtDialogFrame::Close() {
  running_ = false;
  handler_ = nullptr;
  built_.clear();
  window_.reset();
}

void QtDialogFrame::EndDialog(int code) {
  if (!running_) return;
  result_ = code;
  running_ = false;
  if (window_) window_->hide();
  if (loop_ != nullptr) loop_->exit();
}

void QtDialogFrame::Command(int id) {
  if (running_ && handler_ != nullptr) handler_->OnCommand(id);
}

const QtDialogFrame::StBuilt* QtDialogFrame::Find(int id) const {
  if (id == kDlgNoId) return nullptr;
  for (const StBuilt& b : built_)
    if (b.id == id) return &b;
  return nullptr;
}

int QtDialogFrame::IdOf(const QObject* widget) const {
  for (const StBuilt& b : built_)
    if (b.widget == widget) return b.id;
  return 0;
}

QDialog* QtDialogFrame::Window() const { return window_.get(); }

QWidget* QtDialogFrame::Control(int id) const {
  const StBuilt* b = Find(id);
  return b != nullptr ? b->widget : nullptr;
}

void QtDialogFrame::SetControlText(int id, const std::string& text) {
  const StBuilt* b = Find(id);
  if (b == nullptr) return;
  const QString s = QtFromCp932(text);
  switch (b->kind) {
    case kDlgStatic:
    case kDlgStaticRight: {
      // A text wider than its field (a long company name) ends in "…" at
      // a character boundary instead of being clipped through a glyph; the
      // whole text is the tooltip, and GetControlText still gives it.
      auto* label = static_cast<QLabel*>(b->widget);
      label->setProperty(kFullTextProperty, s);
      const int room = label->contentsRect().width();
      const QFontMetrics metrics(label->font());
      if (room > 0 && metrics.horizontalAdvance(s) > room) {
        label->setText(metrics.elidedText(s, Qt::ElideRight, room));
        label->setToolTip(s);
      } else {
        label->setText(s);
        label->setToolTip(QString());
      }
      break;
    }
    case kDlgGroupBox: static_cast<QGroupBox*>(b->widget)->setTitle(s); break;
    case kDlgEdit: static_cast<QLineEdit*>(b->widget)->setText(s); break;
    case kDlgPushButton:
      static_cast<QPushButton*>(b->widget)->setText(s);
      static_cast<QPushButton*>(b->widget)->setShortcut(QKeySequence());
      break;
  }
}

std::string QtDialogFrame::GetControlText(int id) {
  const StBuilt* b = Find(id);
  if (b == nullptr) return std::string();
  switch (b->kind) {
    case kDlgStatic:
    case kDlgStaticRight: {
      const QVariant full = b->widget->property(kFullTextProperty);
      return QtToCp932(full.isValid() ? full.toString() : static_cast<QLabel*>(b->widget)->text());
    }
    case kDlgGroupBox: return QtToCp932(static_cast<QGroupBox*>(b->widget)->title());
    case kDlgEdit: return QtToCp932(static_cast<QLineEdit*>(b->widget)->text());
    case kDlgPushButton: return QtToCp932(static_cast<QPushButton*>(b->widget)->text());
  }
  return std::string();
}

// A person reads the text and answers; the id is for frames that answer alone.
int QtDialogFrame::MessageBox(_MessageId, const char* text, const char* caption, UINT style) {
  QWidget* parent = (window_ && window_->isVisible()) ? window_.get() : nullptr;
  return QtShowMessageBox(parent, text, caption, style);
}

void QtDialogFrame::SetFocus(int id) {
  const StBuilt* b = Find(id);
  if (b != nullptr) b->widget->setFocus(Qt::OtherFocusReason);
}

int QtDialogFrame::GetFocus() {
  return window_ ? IdOf(window_->focusWidget()) : 0;
}

void QtDialogFrame::LimitText(int id, int n) {
  // The limit counts CP932 bytes, the measure of every text in the system.
  const StBuilt* b = Find(id);
  if (b == nullptr || b->kind != kDlgEdit) return;
  static_cast<Cp932Validator*>(b->validator)->setLimit(n);
}

void QtDialogFrame::SelectAllAndScroll(int id) {
  const StBuilt* b = Find(id);
  if (b != nullptr && b->kind == kDlgEdit) static_cast<QLineEdit*>(b->widget)->selectAll();
}

bool QtDialogFrame::IsControlEnabled(int id) {
  const StBuilt* b = Find(id);
  return b != nullptr && b->widget->isEnabled();
}

bool QtDialogFrame::IsKeyDown(int vk) {
  const Qt::KeyboardModifiers mods = inKey_ ? keyModifiers_ : QGuiApplication::queryKeyboardModifiers();
  switch (vk) {
    case VK_SHIFT: return mods.testFlag(Qt::ShiftModifier);
    case VK_CONTROL: return mods.testFlag(Qt::ControlModifier);
    case VK_MENU: return mods.testFlag(Qt::AltModifier);
    default: return false;
  }
}

bool QtDialogFrame::FileSaveDialog(const ClFileSaveOptions& options, std::string* path) {
  return QtRunFileSaveDialog(window_.get(), options, path);
}

void QtDialogFrame::BeginWaitCursor() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++waitCursors_;
}

void QtDialogFrame::EndWaitCursor() {
  if (waitCursors_ == 0) return;
  --waitCursors_;
  QApplication::restoreOverrideCursor();
}

bool QtDialogFrame::OnEvent(QObject* watched, QEvent* event) {
  if (!running_ || !window_) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (w == nullptr || w->window() != window_.get()) return false;
  // A key that a control left travels on to the window; it was dispatched
  // already.
  if (w == window_.get() && window_->focusWidget() != nullptr && window_->focusWidget() != w) return false;
  if (type == QEvent::ShortcutOverride) {
    // No Qt shortcut may act in the dialog: the key press comes to us.
    event->accept();
    return true;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  return KeyDown(w, key->key(), key->modifiers());
}

bool QtDialogFrame::KeyDown(QWidget* receiver, int qtKey, Qt::KeyboardModifiers modifiers) {
  const int vk = QtKeyToVk(qtKey);
  const bool alt = modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier);
  bool done = false;
  if (vk != 0) {
    const bool outerInKey = inKey_;
    const Qt::KeyboardModifiers outerModifiers = keyModifiers_;
    inKey_ = true;
    keyModifiers_ = modifiers;
    ClDialogHandler* handler = handler_;
    const int focusId = IdOf(receiver);
    done = handler->PreTranslateKeyDown(vk, focusId);
    if (!done && running_) done = ClDialogFrame::StandardKey(handler, vk, focusId);
    if (!done && running_ && alt) done = Mnemonic(vk);
    inKey_ = outerInKey;
    keyModifiers_ = outerModifiers;
  }
  if (done || !running_) return true;
  // Enter and Esc never reach Qt's dialog handling (default button, reject),
  // and Alt with a letter or digit never types into a field.
  if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter || qtKey == Qt::Key_Escape) return true;
  if (alt && ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)))
    return true;
  return false;
}

bool QtDialogFrame::Mnemonic(int vk) {
  for (std::size_t i = 0; i < built_.size(); ++i) {
    const StBuilt& b = built_[i];
    QString caption;
    switch (b.kind) {
      case kDlgGroupBox: caption = static_cast<QGroupBox*>(b.widget)->title(); break;
      case kDlgPushButton: caption = static_cast<QPushButton*>(b.widget)->text(); break;
      default: continue;  // static texts show their texts as they are
    }
    if (MnemonicOf(caption) != vk) continue;
    if (b.kind == kDlgPushButton) {
      if (b.widget->isEnabled()) Command(b.id);
      return true;
    }
    // A group box hands the focus to the first control after it that takes it.
    for (std::size_t j = i + 1; j < built_.size(); ++j) {
      const StBuilt& next = built_[j];
      if (!TakesFocus(next.kind) || !next.widget->isEnabled()) continue;
      next.widget->setFocus(Qt::ShortcutFocusReason);
      if (next.kind == kDlgEdit) static_cast<QLineEdit*>(next.widget)->selectAll();
      break;
    }
    return true;
  }
  return false;
}
