// The fixture of the platform tests: a TempWorld for each test, reached by
// paths under its home folder (TempWorldTest, plus POSIX-side file helpers).
#ifndef QUILL_TESTS_PLATFORM_TEMP_HOME_H_
#define QUILL_TESTS_PLATFORM_TEMP_HOME_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/fault.h"
#include "platform/winworld.h"
#include "support/temp_world_test.h"

// UTF-8 text in a source compiled with CP932 literals.
#define U8(s) reinterpret_cast<const char*>(u8##s)

class PlHomeTest : public TempWorldTest {
 protected:
  PlHomeTest() : TempWorldTest("platform") {}

  // Writes drives.ini (its text with @ standing for the home folder) and
  // reloads the drive map.
  void UseDrives(const std::string& text) { world_->SetDrives(text); }
  // A file below the home folder (POSIX, relative); its folders are made.
  void WriteFile(const std::string& rel, const std::string& content) {
    ASSERT_TRUE(world_->WriteHomeFile(rel, content)) << rel;
  }
  std::string ReadFile(const std::string& rel) const { return world_->ReadHomeFile(rel); }
  // A folder and its parents, by absolute POSIX path.
  void MakeDirs(const std::string& path) const {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
  }
  bool IsDir(const std::string& rel) const {
    std::error_code ec;
    return std::filesystem::is_directory(world_->HomePath(rel), ec);
  }
  bool Exists(const std::string& rel) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(world_->HomePath(rel), ec));
  }
};

#endif  // QUILL_TESTS_PLATFORM_TEMP_HOME_H_
