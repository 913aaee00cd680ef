// The fixture of the export tests: a TempWorld with the default drive map
// (C: is its drive_c), an empty host database and a fixed date.
#ifndef QUILL_TESTS_EXPORT_EXPORT_WORLD_H_
#define QUILL_TESTS_EXPORT_EXPORT_WORLD_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/temp_world_test.h"
#include "support/texts.h"

class ExportWorld : public TempWorldTest {
 protected:
  ExportWorld() : TempWorldTest("export", "20210405") {}

  void SetUp() override {
    TempWorldTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string why = world_->InitHost();
    ASSERT_EQ(why, "");
  }
  const std::string& home() const { return world_->home(); }
  std::string PosixOfWin(const std::string& winPath) { return world_->PosixOfWin(winPath); }
  void MakeFolder(const std::string& winPath) { ASSERT_TRUE(world_->MakeWinFolder(winPath)) << winPath; }
  void WriteWinFile(const std::string& winPath, const std::string& content) {
    ASSERT_TRUE(world_->WriteWinFile(winPath, content)) << winPath;
  }
  std::string ReadWinFile(const std::string& winPath) { return world_->ReadWinFile(winPath); }
  std::vector<std::string> ListFolder(const std::string& winPath) { return world_->ListWinFolder(winPath); }

  // Imports a ledger file of tests/export/data and logs user "tester" in
  // with that data set selected.
  void ImportLedger(const std::string& fileName, int dataNo) {
    const std::string why = world_->ImportAndLogin(SourcePath("tests/export/data/" + fileName), dataNo);
    ASSERT_EQ(why, "");
  }
};

// The contents of a file of tests/export/data, byte for byte.
inline std::string ReadDataFile(const std::string& name) {
  return ReadSourceFile("tests/export/data/" + name);
}

#endif  // QUILL_TESTS_EXPORT_EXPORT_WORLD_H_
