/*
 * Provides the shared Qt test setup. A global gtest environment creates one QApplication before
 * all tests and destroys it after them, using the offscreen platform unless one is chosen. The
 * file also holds the CP932 helper, the per-test TempHome fixture and the screenshot path lookup.
 */
#include "qt_env.h"

#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <memory>

#include "platform/mbcs.h"
#include "platform/winworld.h"

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Only an empty or unset variable is replaced, so a platform set by the caller wins; it must
    // be set before QApplication is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  // argc_ and argv_ are members because QApplication keeps referring to them for as long as it
  // lives.
  int argc_ = 1;
  char name_[16] = "quill-ui-tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// Registration runs during static initialization, and gtest takes ownership of the environment.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

std::string Cp(const char* utf8) {
  std::string out;
  EXPECT_TRUE(PlUtf8ToCp932(utf8, &out)) << utf8;
  return out;
}

void TempHome::SetUp() {
  world_ = std::make_unique<TempWorld>("ui", nullptr, QDir::tempPath().toStdString());
  ASSERT_TRUE(world_->ok());
  home_ = QString::fromStdString(world_->home());
}

void TempHome::TearDown() {
  world_.reset();
  // Removes QUILL_HOME so the next test does not start with this test's home.
  unsetenv("QUILL_HOME");
}

void TempHome::SetDrivesIni(const QString& ini) {
  const QByteArray text = ini.toUtf8();
  ASSERT_TRUE(world_->WriteHomeFile("drives.ini", text.toStdString()));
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
