/*
 * Loads a CP932 log file named by a Windows or POSIX path, counts its tagged entries, and shows it
 * in a read-only viewer with tag highlighting, a hidden search bar, a status line and a
 * save-a-copy command. QtLogViewLoad maps the argument to a POSIX path and decodes the bytes.
 * QtLogView takes that path and text and computes the count summary once, in its constructor. Keys
 * reach HandleKey through the event filter on the editor and search box and through keyPressEvent
 * on the window, so the same keys work wherever the focus is. ShowStatus always puts the stored
 * counts in front of any note.
 */
#include "ui/qt/logview.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/winworld.h"
#include "ui/qt/cp932text.h"
#include "ui/qt/dlgfont.h"
#include "ui/qt/filesave.h"
#include "ui/qt/messagebox.h"

namespace {

// The drive form needs an ASCII letter before the colon, so "C:\x" qualifies but a full-width
// letter does not. Empty or one-character strings are never a drive form.
bool IsWindowsPath(const QString& s) {
  if (s.size() >= 2 && s[1] == QLatin1Char(':') && s[0].unicode() < 0x80 && s[0].isLetter()) return true;
  return s.startsWith(QStringLiteral("\\\\"));
}

// The second button (No) is the default of the replace question.
constexpr UINT kMbDefButton2 = 0x100;

// A line matches only when its trimmed text equals a tag exactly, so a tag followed by other text
// on the same line is neither counted nor highlighted.
const QString kErrorTag = QStringLiteral("＜ERROR＞");
const QString kWarningTag = QStringLiteral("＜WARNING＞");

// Sets the entries' tag lines apart: errors in red, warnings in amber, both
// bold on a tinted ground.
class TagHighlighter : public QSyntaxHighlighter {
 public:
  explicit TagHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    error_.setForeground(QColor(0xb0, 0x00, 0x00));
    error_.setBackground(QColor(0xfd, 0xe4, 0xe4));
    error_.setFontWeight(QFont::Bold);
    warning_.setForeground(QColor(0x8a, 0x5a, 0x00));
    warning_.setBackground(QColor(0xff, 0xf3, 0xd0));
    warning_.setFontWeight(QFont::Bold);
  }

 protected:
  // Each block is one line of the plain text. The format covers the whole untrimmed block, so any
  // leading blanks take the colour too.
  void highlightBlock(const QString& text) override {
    const QString line = text.trimmed();
    if (line == kErrorTag) setFormat(0, static_cast<int>(text.size()), error_);
    if (line == kWarningTag) setFormat(0, static_cast<int>(text.size()), warning_);
  }

 private:
  QTextCharFormat error_;
  QTextCharFormat warning_;
};

// The title's path: the Windows form when a drive holds the file.
QString WindowsForm(const QString& posixPath) {
  // PlToWindowsPath gets the UTF-8 bytes. When it fails, the POSIX path is shown unchanged;
  // otherwise its result is decoded as CP932.
  const QByteArray utf8 = posixPath.toUtf8();
  std::string windows;
  if (!PlToWindowsPath(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())), &windows))
    return posixPath;
  return QtFromCp932(windows);
}

}  // namespace

// A Windows-form argument must convert fully to CP932 and map through PlMapPath, otherwise the
// load fails before any file is touched; a POSIX argument is used as given. Open and read failures
// each get their own message, with Qt's error string appended. *posixPath is made absolute, which
// SaveAs later compares against.
bool QtLogViewLoad(const QString& argument, QString* text, QString* posixPath, QString* error) {
  QString posix = argument;
  if (IsWindowsPath(argument)) {
    std::size_t bytes = 0;
    std::string mapped;
    if (!QtFitsCp932(argument, &bytes) || !PlMapPath(QtToCp932(argument).c_str(), &mapped)) {
      *error = QStringLiteral("このパスはどのドライブにも割り当てられていません: ") + argument;
      return false;
    }
    posix = QString::fromUtf8(mapped.data(), static_cast<qsizetype>(mapped.size()));
  }
  QFile file(posix);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("ファイルを開けません: ") + argument + QStringLiteral("\n") + file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    *error = QStringLiteral("ファイルを読めません: ") + argument + QStringLiteral("\n") + file.errorString();
    return false;
  }
  // Only CR LF pairs become LF, so a lone CR stays in its line. trimmed() removes it again before
  // the tag comparisons here and in the highlighter.
  QString shown = QtFromCp932(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  *text = shown;
  *posixPath = QFileInfo(posix).absoluteFilePath();
  return true;
}

// Splits on LF only and compares trimmed lines, as the highlighter does. entries is just errors
// plus warnings, so 3 error tags and 2 warning tags give 5.
StLogCounts QtCountLogEntries(const QString& text) {
  StLogCounts counts;
  for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    const QStringView tag = line.trimmed();
    if (tag == kErrorTag) ++counts.errors;
    if (tag == kWarningTag) ++counts.warnings;
  }
  counts.entries = counts.errors + counts.warnings;
  return counts;
}

// The arguments fill %1, %2 and %3 in order: entries, errors, warnings.
QString QtLogStatusText(const StLogCounts& c) {
  return QStringLiteral("%1 件 (エラー %2 件、警告 %3 件)").arg(c.entries).arg(c.errors).arg(c.warnings);
}

// counts_ is built from the text once and is not recomputed afterwards, so searching and saving
// never recount.
QtLogView::QtLogView(const QString& posixPath, const QString& text)
    : posixPath_(posixPath),
      editor_(new QPlainTextEdit(this)),
      findBar_(new QWidget(this)),
      findBox_(new QLineEdit(findBar_)),
      status_(new QLabel(this)),
      counts_(QtLogStatusText(QtCountLogEntries(text))) {
  // The title shows the Windows form when the drive map gives one, else the POSIX path.
  setWindowTitle(WindowsForm(posixPath) + QStringLiteral(" - ログ"));
  editor_->setReadOnly(true);
  // Read-only, yet with a caret: Ctrl+Home, Ctrl+End, Shift+arrows and
  // Ctrl+C work as in any text viewer.
  editor_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor_->setFont(QtFixedJapaneseFont(10));
  // The highlighter's parent is the document, which owns and deletes it, so the bare new does not
  // leak.
  new TagHighlighter(editor_->document());
  editor_->setPlainText(text);

  auto* findLayout = new QHBoxLayout(findBar_);
  findLayout->setContentsMargins(4, 2, 4, 2);
  auto* findLabel = new QLabel(QStringLiteral("検索(&F):"), findBar_);
  findLabel->setBuddy(findBox_);
  auto* next = new QToolButton(findBar_);
  next->setText(QStringLiteral("次を検索 (F3)"));
  auto* previous = new QToolButton(findBar_);
  previous->setText(QStringLiteral("前を検索 (Shift+F3)"));
  findLayout->addWidget(findLabel);
  findLayout->addWidget(findBox_, 1);
  findLayout->addWidget(next);
  findLayout->addWidget(previous);
  // next searches forward (backward false); previous searches backward (backward true).
  QObject::connect(next, &QToolButton::clicked, this, [this] { FindNext(false); });
  QObject::connect(previous, &QToolButton::clicked, this, [this] { FindNext(true); });
  // The bar starts hidden; OpenFind shows it and CloseFind hides it.
  findBar_->hide();

  status_->setFrameShape(QFrame::StyledPanel);
  status_->setContentsMargins(4, 1, 4, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(editor_, 1);
  layout->addWidget(findBar_);
  layout->addWidget(status_);
  ShowStatus(QString());

  // These filters let HandleKey see keys before the editor or search box consumes them, such as
  // Return in the search box or Esc in the editor.
  editor_->installEventFilter(this);
  findBox_->installEventFilter(this);
  // Focus given to the window passes on to the editor.
  setFocusProxy(editor_);
  resize(900, 560);
}

void QtLogView::ShowStatus(const QString& note) {
  // A non-empty note follows the counts after two ideographic spaces.
  status_->setText(note.isEmpty() ? counts_ : counts_ + QStringLiteral("　　") + note);
}

void QtLogView::OpenFind() {
  // selectedText marks line breaks with QChar::ParagraphSeparator, so only a one-line selection
  // seeds the search box; otherwise the earlier needle stays.
  const QString selected = editor_->textCursor().selectedText();
  if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) findBox_->setText(selected);
  findBar_->show();
  findBox_->setFocus();
  findBox_->selectAll();
}

void QtLogView::CloseFind() {
  findBar_->hide();
  editor_->setFocus();
  ShowStatus(QString());
}

bool QtLogView::FindNext(bool backward) {
  const QString needle = findBox_->text();
  // With an empty needle, F3 or a button opens the bar instead of searching.
  if (needle.isEmpty()) {
    OpenFind();
    return false;
  }
  // With no flags, QTextDocument searches forward and ignores case.
  const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  if (editor_->find(needle, flags)) {
    ShowStatus(QString());
    return true;
  }
  // Round the end once, as desktop viewers do.
  const QTextCursor kept = editor_->textCursor();
  // The cursor jumps to the far end in the search direction and the search is tried once more. If
  // that also fails, the saved cursor and its selection are restored, so the view does not move.
  QTextCursor from = kept;
  from.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
  editor_->setTextCursor(from);
  if (editor_->find(needle, flags)) {
    ShowStatus(backward ? QStringLiteral("末尾から検索しました。") : QStringLiteral("先頭から検索しました。"));
    return true;
  }
  editor_->setTextCursor(kept);
  ShowStatus(QStringLiteral("「%1」は見つかりません。").arg(needle));
  return false;
}

bool QtLogView::SaveAs() {
  // The dialog starts in the folder and with the name taken from the Windows form. A POSIX form
  // has no backslash, so cut is -1 and neither is set.
  const QString windows = WindowsForm(posixPath_);
  const qsizetype cut = windows.lastIndexOf(QLatin1Char('\\'));
  ClFileSaveOptions options;
  options.title = QtToCp932(QStringLiteral("名前を付けて保存"));
  options.filter = QtToCp932(QStringLiteral("テキスト ファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*||"));
  options.defaultExt = "txt";
  if (cut >= 0) {
    options.initialFolder = QtToCp932(windows.left(cut + 1));
    options.initialName = QtToCp932(windows.mid(cut + 1));
  }
  std::string chosen;
  if (!QtRunFileSaveDialog(this, options, &chosen)) return false;
  std::string mapped;
  const QString chosenText = QtFromCp932(chosen);
  const QString caption = QStringLiteral("ログ");
  // The chosen CP932 path must map to a POSIX path; otherwise the user is told and nothing is
  // written.
  if (!PlMapPath(chosen.c_str(), &mapped)) {
    QtShowMessageBox(this, QtToCp932(QStringLiteral("このパスはどのドライブにも割り当てられていません: ") + chosenText).c_str(),
                     QtToCp932(caption).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const QString target = QString::fromUtf8(mapped.data(), static_cast<qsizetype>(mapped.size()));
  // Picking the viewed file itself returns true without copying, because the removal below would
  // otherwise delete the source first.
  if (QFileInfo(target).absoluteFilePath() == QFileInfo(posixPath_).absoluteFilePath()) return true;
  if (QFileInfo::exists(target)) {
    const QString ask = chosenText + QStringLiteral(" は既に存在します。\n上書きしますか？");
    // kMbDefButton2 makes No the default, so Enter declines the replacement; any answer but Yes
    // returns false.
    if (QtShowMessageBox(this, QtToCp932(ask).c_str(), QtToCp932(caption).c_str(),
                         MB_YESNO | MB_ICONQUESTION | kMbDefButton2) != IDYES)
      return false;
    // QFile::copy does not overwrite an existing file, so the target is removed first.
    QFile::remove(target);
  }
  if (!QFile::copy(posixPath_, target)) {
    QtShowMessageBox(this, QtToCp932(QStringLiteral("保存できませんでした: ") + chosenText).c_str(),
                     QtToCp932(caption).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  ShowStatus(QStringLiteral("保存しました: ") + chosenText);
  return true;
}

bool QtLogView::HandleKey(QKeyEvent* event) {
  // The keypad flag is masked off, so keypad Enter counts as Enter with no modifier.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  if (key == Qt::Key_F && mods == Qt::ControlModifier) {
    OpenFind();
  } else if (key == Qt::Key_F3 && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
    FindNext(mods == Qt::ShiftModifier);
  } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && findBox_->hasFocus() &&
             (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
    FindNext(mods == Qt::ShiftModifier);
  } else if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
    // Esc first hides an open search bar and closes the window only when the bar is already
    // hidden.
    if (findBar_->isVisible()) {
      CloseFind();
    } else {
      close();
    }
  } else if (key == Qt::Key_W && mods == Qt::ControlModifier) {
    close();
  } else if (key == Qt::Key_S && mods == Qt::ControlModifier) {
    SaveAs();
  } else {
    // Unused keys return false, so eventFilter and keyPressEvent pass them on.
    return false;
  }
  return true;
}

bool QtLogView::eventFilter(QObject* watched, QEvent* event) {
  // A key press that HandleKey uses stops here and never reaches the child widget.
  if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
  // Keep Ctrl+F / Ctrl+W from being taken as shortcuts of the child widgets.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // F3 and Esc are claimed with any modifier. Accepting the override makes Qt send them on as
    // plain key presses, which the check above then catches.
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_F3 ||
        ((key->key() == Qt::Key_F || key->key() == Qt::Key_W || key->key() == Qt::Key_S) &&
         key->modifiers() == Qt::ControlModifier)) {
      event->accept();
      return false;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void QtLogView::keyPressEvent(QKeyEvent* event) {
  // Keys that reach the window itself take the same path, and unused ones go to QWidget.
  if (!HandleKey(event)) QWidget::keyPressEvent(event);
}
