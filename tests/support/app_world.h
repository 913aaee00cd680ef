// AppWorld: the fixture of the application and reliability tests, built on a
// TempWorld: the default drive map (C is $QUILL_HOME/drive_c, Z is /), a fake
// text editor standing in for the log viewer, a fixed date, no message
// presenter, and a stand-in host the test lays out through its
// administration interface.
#ifndef QUILL_TESTS_SUPPORT_APP_WORLD_H_
#define QUILL_TESTS_SUPPORT_APP_WORLD_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/temp_world_test.h"

class AppWorld : public TempWorldTest {
 protected:
  AppWorld() : TempWorldTest("app", "20210405") {}

  void SetUp() override;
  void TearDown() override;

  // Replaces the drive map (the content of drives.ini; "" removes it).
  void SetDrives(const std::string& ini) { world_->SetDrives(ini); }
  // POSIX path of a name under the home folder.
  std::string HomePath(const std::string& rel) const { return world_->HomePath(rel); }
  std::string PosixOfWin(const std::string& winPath) const { return world_->PosixOfWin(winPath); }
  // Whole files through the platform layer, by Windows path.
  static void WriteWinFile(const char* winPath, const std::string& content);
  static std::string ReadWinFile(const char* winPath);
  static bool Exists(const char* winPath);
  static void MakeFolder(const char* winPath);

  // What the fake editor recorded: its arguments, one run a line, and "end"
  // once it finished ("" when it never ran).
  std::string EditorRecord() const {
    const std::string record = world_->ReadHomeFile("editor.txt");
    return record == "<missing>" ? "" : record;
  }
};

#endif  // QUILL_TESTS_SUPPORT_APP_WORLD_H_
