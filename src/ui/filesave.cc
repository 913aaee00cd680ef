#include "ui/filesave.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <optional>

#include "platform/winworld.h"
#include "ui/answers.h"
#include "ui/cp932text.h"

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
  QFileDialog dialog(parent, QtFromCp932(options.title));
  // The overwrite question belongs to the destination checks that follow,
  // so the dialog itself asks nothing. A file that must exist makes no sense
  // when saving (the export creates it), so only an existing folder is
  // required, which the save mode checks anyway.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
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

  std::optional<QString> chosen;
  for (;;) {
    if (!QtAnswerScript::TakeFileSave(dialog, &chosen)) {
      chosen.reset();
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().first();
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
