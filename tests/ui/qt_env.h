// Shared pieces of the Qt tests: the QApplication (offscreen unless a
// platform is chosen), a fresh QUILL_HOME per test, and CP932 literals.
#ifndef QUILL_TESTS_UI_QT_ENV_H_
#define QUILL_TESTS_UI_QT_ENV_H_

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>

#include "support/temp_world.h"

// CP932 bytes of a UTF-8 literal.
std::string Cp(const char* utf8);

// Where a test leaves a picture of a window: QUILL_SHOT_DIR when set (the
// unprivileged run points it at a folder of its own), else the build's
// screenshots folder.
QString ShotPath(const char* name);

// A temporary QUILL_HOME with the default drive map (C: its drive_c): a
// TempWorld under Qt's temporary folder, its home reached as a QString.
class TempHome : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Makes a folder (POSIX, below the home) and returns its path.
  QString MakeDir(const QString& rel);
  // Writes drives.ini (UTF-8 text) and reloads the drive map.
  void SetDrivesIni(const QString& ini);
  std::unique_ptr<TempWorld> world_;
  QString home_;
};

#endif  // QUILL_TESTS_UI_QT_ENV_H_
