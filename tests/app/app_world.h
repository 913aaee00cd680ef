// A throw-away world for the application tests: a temporary QUILL_HOME with
// the default drive map (C is $QUILL_HOME/drive_c, Z is /), a fake text
// editor standing in for the log viewer, a fixed date, and a stand-in host
// laid out through its administration interface.
#ifndef QUILL_TESTS_APP_APP_WORLD_H_
#define QUILL_TESTS_APP_APP_WORLD_H_

#include <gtest/gtest.h>

#include <string>

class AppWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the drive map (the content of drives.ini; "" removes it).
  void SetDrives(const std::string& ini);
  // POSIX path of a name under the home folder.
  std::string Posix(const std::string& rel) const { return home_ + "/" + rel; }
  // Whole files through the platform layer, by Windows path.
  static void WriteWinFile(const char* winPath, const std::string& content);
  static std::string ReadWinFile(const char* winPath);
  static bool Exists(const char* winPath);
  static void MakeFolder(const char* winPath);

  // What the fake editor recorded: its arguments, one run a line, and "end"
  // once it finished.
  std::string EditorRecord() const;

  std::string home_;
};

#endif  // QUILL_TESTS_APP_APP_WORLD_H_
