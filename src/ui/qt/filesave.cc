#include "ui/qt/filesave.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>
#include <QUrl>
#include <optional>

#include "platform/winworld.h"
#include "ui/qt/answers.h"
#include "ui/qt/cp932text.h"
#include "ui/qt/uisession.h"

namespace {

// The POSIX directory to open in: the initial folder when it maps to one,
// else the current folder; an existing ancestor when the folder itself is
// missing.
QString StartDirectory(const std::string& initialFolder) {
  std::string posix;
  bool mapped = !initialFolder.empty() && PlMapPath(initialFolder.c_str(), &posix);
  if (!mapped) {
    char current[MAX_PATH + 1] = {};
    mapped = PlGetCurrentFolder(current, sizeof current) > 0 && PlMapPath(current, &posix);
  }
  QString dir = mapped ? QString::fromUtf8(posix.data(), static_cast<qsizetype>(posix.size()))
                       : QDir::currentPath();
  QFileInfo info(dir);
  while (!info.isDir() && !info.absolutePath().isEmpty() && info.absoluteFilePath() != QStringLiteral("/"))
    info.setFile(info.absolutePath());
  return info.isDir() ? info.absoluteFilePath() : QDir::currentPath();
}

bool HasWildcard(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

bool IsDriveForm(const QString& s) {
  return s.size() >= 2 && s[1] == QLatin1Char(':') && s[0].unicode() < 0x80 && s[0].isLetter();
}

const QChar kBackslash = QLatin1Char('\\');

QString Join(const QString& folder, const QString& rest) {
  return folder.endsWith(kBackslash) ? folder + rest : folder + kBackslash + rest;
}

// "C:" of "C:\x", "\\srv\share" of "\\srv\share\x".
QString RootOf(const QString& folder) {
  if (!folder.startsWith(QStringLiteral("\\\\"))) return folder.left(2);
  const qsizetype share = folder.indexOf(kBackslash, 2);
  if (share < 0) return folder;
  const qsizetype end = folder.indexOf(kBackslash, share + 1);
  return end < 0 ? folder : folder.left(end);
}

// Takes "." and ".." out of a full Windows path, as Windows does with a typed
// path; ".." never climbs above the drive or share.
QString Normalized(const QString& path) {
  const QString root = RootOf(path);
  QStringList kept;
  for (const QString& part : path.mid(root.size()).split(kBackslash)) {
    if (part == QStringLiteral(".")) continue;
    if (part == QStringLiteral("..")) {
      if (!kept.isEmpty()) kept.removeLast();
      continue;
    }
    if (!part.isEmpty() || kept.isEmpty()) kept << part;
  }
  if (path.endsWith(kBackslash) && !kept.isEmpty() && !kept.last().isEmpty()) kept << QString();
  QString out = root + kept.join(kBackslash);
  if (!out.startsWith(root + kBackslash)) out.insert(root.size(), kBackslash);
  return out;
}

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The Windows form of a POSIX path, empty when no drive holds it.
QString WindowsFormOf(const QString& posix) {
  const QByteArray utf8 = posix.toUtf8();
  std::string windows;
  if (!PlToWindowsPath(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())), &windows))
    return QString();
  return QtFromCp932(windows);
}

// The POSIX path of a Windows path, empty when it is not mapped.
QString PosixFormOf(const QString& windows) {
  std::string posix;
  if (!QtFitsCp932(windows, nullptr) || !PlMapPath(QtToCp932(windows).c_str(), &posix)) return QString();
  return FromUtf8(posix);
}

QString DriveTypeNote(UINT type) {
  switch (type) {
    case DRIVE_REMOVABLE: return QStringLiteral(" (リムーバブル)");
    case DRIVE_REMOTE: return QStringLiteral(" (ネットワーク)");
    case DRIVE_CDROM: return QStringLiteral(" (CD-ROM)");
    case DRIVE_RAMDISK: return QStringLiteral(" (RAM ディスク)");
    default: return QString();
  }
}

// The share names of drives.ini's [Shares] section, as written there.
QStringList ShareNames() {
  QFile file(FromUtf8(PlQuillHome()) + QStringLiteral("/drives.ini"));
  QStringList names;
  if (!file.open(QIODevice::ReadOnly)) return names;
  bool inShares = false;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inShares = line.compare(QStringLiteral("[Shares]"), Qt::CaseInsensitive) == 0;
    } else if (inShares && line.startsWith(QStringLiteral("\\\\"))) {
      const qsizetype eq = line.indexOf(QLatin1Char('='));
      if (eq > 0) names << line.left(eq).trimmed();
    }
  }
  return names;
}

// Qt's file dialog with the drive side bar, the Windows form of the choice
// under the name box, and typed Windows paths taken as meant.
class WinFileDialog : public QFileDialog {
 public:
  WinFileDialog(QWidget* parent, const QString& title) : QFileDialog(parent, title) {
    setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    nameEdit_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
      auto* caption = new QLabel(QStringLiteral("保存先:"), this);
      where_ = new QLabel(this);
      where_->setObjectName(QStringLiteral("windowsPath"));
      where_->setTextInteractionFlags(Qt::TextSelectableByMouse);
      const int row = grid->rowCount();
      grid->addWidget(caption, row, 0);
      grid->addWidget(where_, row, 1, 1, grid->columnCount() - 1);
    }
    connect(this, &QFileDialog::directoryEntered, this, [this] {
      ShowWhere();
      LabelLookIn();
    });
    if (auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"))) splitter->setSizes({150, 600});
    lookIn_ = findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    if (lookIn_ != nullptr && lookIn_->model() != nullptr) {
      // The folders of the "look in" list are named in their Windows form.
      connect(lookIn_->model(), &QAbstractItemModel::dataChanged, this, [this] { LabelLookIn(); });
      connect(lookIn_->model(), &QAbstractItemModel::rowsInserted, this, [this] { LabelLookIn(); });
    }
    if (nameEdit_ != nullptr) connect(nameEdit_, &QLineEdit::textChanged, this, [this] { ShowWhere(); });
  }

  void SetDrivePlaces() {
    places_ = QtDrivePlaces();
    QList<QUrl> urls;
    for (const StSIDEPLACE& p : places_) urls << QUrl::fromLocalFile(p.posix);
    setSidebarUrls(urls);
    sidebar_ = findChild<QListView*>(QStringLiteral("sidebar"));
    if (sidebar_ == nullptr || sidebar_->model() == nullptr) return;
    LabelPlaces();
    // The side bar's model names a place after its folder again whenever
    // that folder changes; the letters are put back each time.
    connect(sidebar_->model(), &QAbstractItemModel::dataChanged, this, [this] { LabelPlaces(); });
  }

  // The Windows path of a typed Windows path, once accepted with one.
  const std::optional<QString>& typedPath() const { return typed_; }

  // The text shown under the name box.
  QString where() const { return where_ != nullptr ? where_->text() : QString(); }

  void ShowWhere() {
    if (where_ == nullptr) return;
    const QString folder = WindowsFormOf(directory().absolutePath());
    const QString name = nameEdit_ != nullptr ? nameEdit_->text().trimmed() : QString();
    QString shown;
    if (!QtResolveTypedName(name, folder, &shown))
      shown = folder.isEmpty() || name.isEmpty() ? folder : Join(folder, name);
    where_->setText(shown);
  }

  void accept() override {
    typed_.reset();
    const QString text = nameEdit_ != nullptr ? nameEdit_->text().trimmed() : QString();
    QString windows;
    if (!QtResolveTypedName(text, WindowsFormOf(directory().absolutePath()), &windows)) {
      QFileDialog::accept();
      return;
    }
    const qsizetype cut = windows.lastIndexOf(kBackslash);
    const QString folder = windows.left(cut + 1);
    const QString name = windows.mid(cut + 1);
    if (HasWildcard(name) || name.isEmpty()) {
      // A pattern, or a folder: show that folder (filtered), as file
      // dialogs do, and stay for a real name.
      const QString posix = PosixFormOf(folder);
      if (!posix.isEmpty() && QFileInfo(posix).isDir()) setDirectory(posix);
      if (HasWildcard(name)) setNameFilter(name);
      nameEdit_->clear();
      ShowWhere();
      return;
    }
    // The default extension goes on a name without one, as for any name
    // typed here. The folder need not exist: the destination checks that
    // follow offer to create it.
    if (!name.contains(QLatin1Char('.')) && !defaultSuffix().isEmpty())
      windows += QLatin1Char('.') + defaultSuffix();
    typed_ = windows;
    QDialog::accept();
  }

  void LabelLookIn() {
    if (labelling_ || lookIn_ == nullptr) return;
    labelling_ = true;
    QAbstractItemModel* model = lookIn_->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      const QUrl url = model->data(index, kUrlRole).toUrl();
      if (!url.isLocalFile()) continue;
      const QString windows = WindowsFormOf(url.toLocalFile());
      if (!windows.isEmpty() && model->data(index, Qt::DisplayRole).toString() != windows)
        model->setData(index, windows, Qt::DisplayRole);
    }
    labelling_ = false;
    lookIn_->update();
  }

 private:
  void LabelPlaces() {
    if (labelling_ || sidebar_ == nullptr) return;
    labelling_ = true;
    // By folder, not by row: the side bar leaves out a folder that does not
    // exist (a drive whose medium is away).
    QAbstractItemModel* model = sidebar_->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      const QString folder = QDir::cleanPath(model->data(index, kUrlRole).toUrl().toLocalFile());
      for (const StSIDEPLACE& place : places_) {
        if (QDir::cleanPath(place.posix) != folder) continue;
        if (model->data(index, Qt::DisplayRole).toString() != place.label)
          model->setData(index, place.label, Qt::DisplayRole);
        break;
      }
    }
    labelling_ = false;
  }

  // Where the side bar's and the "look in" list's models keep each
  // folder's URL.
  static constexpr int kUrlRole = Qt::UserRole + 1;

  QComboBox* lookIn_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  QLabel* where_ = nullptr;
  QListView* sidebar_ = nullptr;
  std::vector<StSIDEPLACE> places_;
  std::optional<QString> typed_;
  bool labelling_ = false;
};

}  // namespace

std::vector<StSIDEPLACE> QtDrivePlaces() {
  std::vector<StSIDEPLACE> places;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char root[4] = {letter, ':', '\\', '\0'};
    const UINT type = GetDriveTypeA(root);
    if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR) continue;
    std::string posix;
    // A drive whose folder is missing (a stick not plugged in) offers
    // nothing to save into.
    if (!PlMapPath(root, &posix) || !QFileInfo(FromUtf8(posix)).isDir()) continue;
    places.push_back({QString(QLatin1Char(letter)) + QStringLiteral(":") + DriveTypeNote(type), FromUtf8(posix)});
  }
  for (const QString& share : ShareNames()) {
    const QString posix = PosixFormOf(share);
    if (!posix.isEmpty() && QFileInfo(posix).isDir()) places.push_back({share, posix});
  }
  return places;
}

namespace {

bool ResolveTyped(const QString& typed, const QString& folder, QString* winPath) {
  if (typed.startsWith(QStringLiteral("\\\\"))) {
    *winPath = typed;
    return true;
  }
  if (IsDriveForm(typed)) {
    QString t = typed;
    t.replace(QLatin1Char('/'), kBackslash);
    t[0] = t[0].toUpper();
    if (t.size() >= 3 && t[2] == kBackslash) {
      *winPath = t;
    } else if (IsDriveForm(folder) && folder[0].toUpper() == t[0]) {
      *winPath = Join(folder, t.mid(2));
    } else {
      *winPath = t.left(2) + kBackslash + t.mid(2);
    }
    return true;
  }
  if (folder.isEmpty()) return false;
  if (typed.startsWith(kBackslash)) {
    *winPath = RootOf(folder) + typed;
    return true;
  }
  if (typed.contains(kBackslash)) {
    *winPath = Join(folder, typed);
    return true;
  }
  return false;
}

}  // namespace

QStringList QtNameFilters(const std::string& filter) {
  const QStringList parts = QtFromCp932(filter).split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    if (description.isEmpty()) break;
    const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
    const QString suffix = QStringLiteral("(") + patterns + QStringLiteral(")");
    out << (description.trimmed().endsWith(suffix) ? description
                                                   : description + QStringLiteral(" ") + suffix);
  }
  return out;
}

bool QtRunFileSaveDialog(QWidget* parent, const ClFileSaveOptions& options, std::string* path) {
  QtLoadTranslations();
  // The overwrite question belongs to the destination checks that follow,
  // so the dialog itself asks nothing. A file that must exist makes no sense
  // when saving (the export creates it), so only an existing folder is
  // required, which the save mode checks anyway.
  WinFileDialog dialog(parent, QtFromCp932(options.title));
  dialog.SetDrivePlaces();
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = QtNameFilters(options.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (!options.defaultExt.empty()) dialog.setDefaultSuffix(QtFromCp932(options.defaultExt));
  dialog.setDirectory(StartDirectory(options.initialFolder));
  // A pattern such as "*.csv" (what a first run proposes) is no file name:
  // the name box starts empty and the filter already shows those files.
  const QString initialName = QtFromCp932(options.initialName);
  if (!initialName.isEmpty() && !HasWildcard(initialName)) dialog.selectFile(initialName);
  dialog.ShowWhere();
  dialog.LabelLookIn();

  std::optional<QString> chosen;
  for (;;) {
    if (!QtAnswerScript::TakeFileSave(dialog, &chosen)) {
      chosen.reset();
      const bool accepted = dialog.exec() == QDialog::Accepted;
      if (accepted && dialog.typedPath()) {
        if (!QtFitsCp932(*dialog.typedPath(), nullptr)) return false;
        *path = QtToCp932(*dialog.typedPath());
        return true;
      }
      if (accepted && !dialog.selectedFiles().isEmpty()) chosen = dialog.selectedFiles().first();
    }
    if (!chosen || chosen->isEmpty()) return false;
    const QFileInfo info(*chosen);
    if (!HasWildcard(info.fileName())) break;
    // A typed pattern filters the list, as file dialogs have always done,
    // and the dialog stays for a real name.
    dialog.setDirectory(info.absolutePath());
    dialog.setNameFilter(info.fileName());
    dialog.selectFile(QString());
  }
  const QByteArray utf8 = QFileInfo(*chosen).absoluteFilePath().toUtf8();
  std::string windows;
  if (!PlToWindowsPath(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())), &windows))
    return false;
  *path = std::move(windows);
  return true;
}

bool QtResolveTypedName(const QString& typed, const QString& folder, QString* winPath) {
  QString resolved;
  if (!ResolveTyped(typed, folder, &resolved)) return false;
  *winPath = Normalized(resolved);
  return true;
}
