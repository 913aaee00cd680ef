// The file-save dialog as a user sees it: Japanese stock texts, the drives
// in the side bar, the Windows form of the choice, and Windows paths typed
// into the name box.
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "qt_env.h"
#include "ui/qt/filesave.h"
#include "ui/qt/uisession.h"

namespace {

// Each row gives the dialog's folder, the text typed and the path expected. A null path means
// QtResolveTypedName must return false, which happens for a plain name, a POSIX path and an empty
// folder. Other rows show how names resolve. A drive-relative name joins the folder when the drive
// matches and the root otherwise, so "D:typed.csv" gives "D:\\typed.csv". A rooted name takes the
// folder's drive or share. ".." stops at the drive or share root, so "C:\\..\\..\\top.csv" gives
// "C:\\top.csv".
TEST(TypedNameTest, WindowsFormsGiveThePathMeant) {
  struct {
    const char* folder;
    const char* typed;
    const char* meant;  // null: left to the dialog
  } cases[] = {
      {"C:\\Export", "C:\\Export\\typed.csv", "C:\\Export\\typed.csv"},
      {"C:\\Export", "c:/Other/typed.csv", "C:\\Other\\typed.csv"},
      {"C:\\Export", "C:typed.csv", "C:\\Export\\typed.csv"},
      {"C:\\Export\\", "c:typed.csv", "C:\\Export\\typed.csv"},
      {"C:\\Export", "D:typed.csv", "D:\\typed.csv"},
      {"C:\\Export", "\\Other\\typed.csv", "C:\\Other\\typed.csv"},
      {"C:\\Export", "sub\\typed.csv", "C:\\Export\\sub\\typed.csv"},
      {"C:\\Export", "\\\\srv\\share\\a.csv", "\\\\srv\\share\\a.csv"},
      {"\\\\srv\\share\\x", "\\y\\a.csv", "\\\\srv\\share\\y\\a.csv"},
      {"\\\\srv\\share\\x", "sub\\a.csv", "\\\\srv\\share\\x\\sub\\a.csv"},
      {"C:\\Export", "..\\up.csv", "C:\\up.csv"},
      {"C:\\Export", "C:\\a\\.\\b\\..\\c.csv", "C:\\a\\c.csv"},
      {"C:\\Export", "C:\\..\\..\\top.csv", "C:\\top.csv"},
      {"\\\\srv\\share\\x", "..\\..\\a.csv", "\\\\srv\\share\\a.csv"},
      {"C:\\Export", "C:\\new\\", "C:\\new\\"},
      {"C:\\Export", "typed.csv", nullptr},
      {"C:\\Export", "/tmp/a.csv", nullptr},
      {"", "sub\\a.csv", nullptr},
  };
  for (const auto& t : cases) {
    // The output starts as a sentinel, so a row that expects false also proves the output was
    // never written.
    QString meant = QStringLiteral("unchanged");
    const bool resolved =
        QtResolveTypedName(QString::fromUtf8(t.typed), QString::fromUtf8(t.folder), &meant);
    // Streaming the typed text names the failing row in the report.
    EXPECT_EQ(resolved, t.meant != nullptr) << t.typed;
    EXPECT_EQ(meant, t.meant ? QString::fromUtf8(t.meant) : QStringLiteral("unchanged")) << t.typed;
  }
}

// Builds a home holding the folders behind C: (drive_c), D: (stick) and the share, plus a drives
// ini. That ini also lists E as noroot on a folder that is never made, F on a missing folder and Z
// as none, so the side bar test can show which entries are left out.
class FileSaveDialogTest : public TempHome {
 protected:
  void SetUp() override {
    // The base SetUp runs first because it makes home_, which MakeDir and the ini's %1 depend on.
    TempHome::SetUp();
    MakeDir(QStringLiteral("drive_c/Export"));
    MakeDir(QStringLiteral("stick"));
    MakeDir(QStringLiteral("share"));
    // F: is a stick that is not plugged in: its folder is missing.
    SetDrivesIni(QStringLiteral("[Drives]\nC=fixed,%1/drive_c\nD=removable,%1/stick\nE=noroot,%1/none\n"
                                "F=removable,%1/away\nZ=none\n"
                                "[Shares]\n\\\\srv\\share=%1/share\n")
                     .arg(home_));
  }
  // A save request as the program makes it: a pipe-separated filter ending in "||", and a default
  // extension the dialog appends in the case given. In the typed-path table, "D:\\新しい\\typed"
  // comes back with ".CSV". The initial folder ends in a backslash and the initial name is a
  // pattern.
  static ClFileSaveOptions Options() {
    ClFileSaveOptions o;
    o.title = Cp("保存ファイルを指定");
    o.filter = "CSV Files (*.csv)|*.csv||";
    o.defaultExt = "CSV";
    o.initialFolder = "C:\\Export\\";
    o.initialName = "*.csv";
    return o;
  }
  // Runs the real dialog; `user` plays the user once it is up.
  static bool Run(std::function<void(QFileDialog*)> user, std::string* path) {
    // Run blocks inside QtRunFileSaveDialog, so this zero-delay timer fires only once the dialog's
    // modal loop is running. That is why the active modal widget is the dialog.
    QTimer::singleShot(0, [user] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        // Without a dialog the failure is recorded and nothing is typed or pressed.
        ADD_FAILURE() << "no file dialog";
        return;
      }
      user(dialog);
    });
    // The result is true when the dialog is accepted and false when it is rejected. On acceptance
    // path receives the chosen Windows-form path.
    return QtRunFileSaveDialog(nullptr, Options(), path);
  }
  // Finds the name box by Qt's object name "fileNameEdit", sets its text and presses Return as a
  // user would to accept. If the box is missing, ASSERT_NE only leaves Type.
  static void Type(QFileDialog* dialog, const QString& text) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(text);
    QTest::keyClick(name, Qt::Key_Return);
  }
};

// Each row runs the whole dialog once from C:\Export. A bare name and "C:typed.csv" both land
// there. "D:\\新しい\\typed" gains the default extension.
TEST_F(FileSaveDialogTest, TypedPathsGiveThePathMeant) {
  struct {
    const char* typed;
    const char* path;
  } cases[] = {
      {"C:\\Export\\typed.csv", "C:\\Export\\typed.csv"},
      {"C:typed.csv", "C:\\Export\\typed.csv"},
      {"typed.csv", "C:\\Export\\typed.csv"},
      {"D:\\新しい\\typed", "D:\\新しい\\typed.CSV"},
      {"\\\\srv\\share\\a.csv", "\\\\srv\\share\\a.csv"},
      {"sub\\b.csv", "C:\\Export\\sub\\b.csv"},
  };
  for (const auto& t : cases) {
    std::string path;
    const QString typed = QString::fromUtf8(t.typed);
    EXPECT_TRUE(Run([&](QFileDialog* d) { Type(d, typed); }, &path)) << t.typed;
    EXPECT_EQ(path, Cp(t.path)) << t.typed;
  }
  // A typed Windows pattern filters its folder, and the dialog stays.
  std::string path;
  // A typed pattern does not accept the dialog. It moves the dialog to the folder mapped to D: and
  // makes the pattern the only name filter. The next name typed is then taken relative to D:\.
  EXPECT_TRUE(Run(
      [&](QFileDialog* d) {
        Type(d, QStringLiteral("D:\\*.txt"));
        EXPECT_EQ(d->directory().absolutePath(), home_ + QStringLiteral("/stick"));
        EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("*.txt")});
        Type(d, QStringLiteral("x.csv"));
      },
      &path));
  EXPECT_EQ(path, "D:\\x.csv");
}

// Translations must load before the dialog is built, or Qt's stock texts stay English. The user
// cancels with reject, so Run returns false.
TEST_F(FileSaveDialogTest, JapaneseTextsDrivesAndTheWindowsForm) {
  ASSERT_TRUE(QtLoadTranslations());
  std::string path;
  EXPECT_FALSE(Run(
      [&](QFileDialog* d) {
        // Qt's own texts, in Japanese.
        for (const auto& [object, english] :
             {std::pair{"fileNameLabel", "File &name:"}, std::pair{"lookInLabel", "Look in:"},
              std::pair{"fileTypeLabel", "Files of type:"}}) {
          auto* label = d->findChild<QLabel*>(QString::fromLatin1(object));
          ASSERT_NE(label, nullptr) << object;
          // Comparing with translate() avoids hard-coding the Japanese. The inequality proves that
          // a translation was really found.
          EXPECT_EQ(label->text(), QCoreApplication::translate("QFileDialog", english)) << object;
          EXPECT_NE(label->text(), QString::fromLatin1(english)) << object;
        }
        auto* buttons = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        for (QAbstractButton* b : buttons->buttons()) {
          EXPECT_FALSE(b->text().contains(QStringLiteral("Save"))) << b->text().toStdString();
          EXPECT_FALSE(b->text().contains(QStringLiteral("Cancel"))) << b->text().toStdString();
        }
        // The side bar: the drives by letter (none without a volume, none
        // whose folder is missing), then the share by its name; nothing else.
        auto* sidebar = d->findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_NE(sidebar, nullptr);
        QStringList labels;
        // Reads the display text of column 0 of every side bar row.
        for (int r = 0; r < sidebar->model()->rowCount(); ++r)
          labels << sidebar->model()->index(r, 0).data().toString();
        // C: is fixed and shown bare, and D: is removable and marked so. E:, F: and Z: are absent.
        // The share appears under its UNC name.
        EXPECT_EQ(labels, (QStringList{QStringLiteral("C:"), QStringLiteral("D: (リムーバブル)"),
                                       QStringLiteral("\\\\srv\\share")}));
        // It starts in the real folder of C:\Export, and shows the choice
        // in its Windows form as the name is typed.
        EXPECT_EQ(d->directory().absolutePath(), home_ + QStringLiteral("/drive_c/Export"));
        auto* where = d->findChild<QLabel*>(QStringLiteral("windowsPath"));
        ASSERT_NE(where, nullptr);
        EXPECT_EQ(where->text(), QStringLiteral("C:\\Export"));
        auto* lookIn = d->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        ASSERT_NE(lookIn, nullptr);
        EXPECT_EQ(lookIn->currentText(), QStringLiteral("C:\\Export"));
        // Only setText, with no Return: the windowsPath label follows each change of the name box.
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("固定資産.csv"));
        EXPECT_EQ(where->text(), QStringLiteral("C:\\Export\\固定資産.csv"));
        // The file is made while the dialog is open. The wait lets pending events run before the
        // window is grabbed.
        QFile earlier(home_ + QStringLiteral("/drive_c/Export/前回の出力.csv"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.close();
        d->resize(760, 440);
        QTest::qWait(300);
        EXPECT_TRUE(d->grab().save(ShotPath("file_dialog.png")));
        // A drive-relative name on another drive resolves against that drive's root, as in the
        // resolver table.
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("D:typed.csv"));
        EXPECT_EQ(where->text(), QStringLiteral("D:\\typed.csv"));
        d->reject();
      },
      &path));
}

}  // namespace
