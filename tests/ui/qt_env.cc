#include "qt_env.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "platform/mbcs.h"
#include "platform/winworld.h"

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "quill-ui-tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

std::unique_ptr<QTemporaryDir>& HomeDir() {
  static std::unique_ptr<QTemporaryDir> dir;
  return dir;
}

}  // namespace

std::string Cp(const char* utf8) {
  std::string out;
  EXPECT_TRUE(PlUtf8ToCp932(utf8, &out)) << utf8;
  return out;
}

void TempHome::SetUp() {
  HomeDir() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quill-ui-XXXXXX"));
  ASSERT_TRUE(HomeDir()->isValid());
  home_ = HomeDir()->path();
  setenv("QUILL_HOME", home_.toUtf8().constData(), 1);
  PlWorldReload();
}

void TempHome::TearDown() {
  unsetenv("QUILL_HOME");
  HomeDir().reset();
}

void TempHome::SetDrivesIni(const QString& ini) {
  QFile f(home_ + QStringLiteral("/drives.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(ini.toUtf8());
  f.close();
  PlWorldReload();
}

QString TempHome::MakeDir(const QString& rel) {
  const QString path = home_ + QStringLiteral("/") + rel;
  EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
  return path;
}

QString ShotPath(const char* name) {
  const QByteArray dir = qgetenv("QUILL_SHOT_DIR");
  return (dir.isEmpty() ? QStringLiteral(QUILL_UI_SHOT_DIR) : QString::fromLocal8Bit(dir)) + QLatin1Char('/') +
         QString::fromUtf8(name);
}
