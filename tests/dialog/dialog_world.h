// The fixture of the dialog tests: a TempWorld with a drive map of every drive type, two network shares (one backed by a
// folder, one by a missing folder) and a host database whose folders point
// at drive C.
#ifndef QUILL_TESTS_DIALOG_DIALOG_WORLD_H_
#define QUILL_TESTS_DIALOG_DIALOG_WORLD_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/temp_world_test.h"

class DialogWorld : public TempWorldTest {
 protected:
  DialogWorld() : TempWorldTest("dialog") {}

  void SetUp() override;

  // POSIX path of a name under the home folder.
  std::string HomePath(const std::string& rel) const { return world_->HomePath(rel); }

  // Files and folders by Windows path, through the platform layer.
  static void WriteWinFile(const char* winPath, const std::string& content);
  static std::string ReadWinFile(const char* winPath);
  static bool IsFolder(const char* winPath);
  static bool Exists(const char* winPath);
  static void MakeFolder(const char* winPath);
};

#endif  // QUILL_TESTS_DIALOG_DIALOG_WORLD_H_
