// A throw-away Windows world for the export tests: a temporary QUILL_HOME
// with the default drive map (C: is its drive_c), an empty host database, and
// helpers to read and write files by Windows path.
#ifndef QUILL_TESTS_EXPORT_EXPORT_WORLD_H_
#define QUILL_TESTS_EXPORT_EXPORT_WORLD_H_

#include <string>
#include <vector>

#include <gtest/gtest.h>

class ExportWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& home() const { return home_; }
  // The POSIX path of a Windows path ("" when it does not map).
  std::string Posix(const std::string& winPath);
  // Creates a folder (and its parents) by Windows path.
  void MakeFolder(const std::string& winPath);
  void WriteWinFile(const std::string& winPath, const std::string& content);
  // The whole file, or "<missing>".
  std::string ReadWinFile(const std::string& winPath);
  // Names in a folder (CP932), sorted.
  std::vector<std::string> ListFolder(const std::string& winPath);

  // Imports a ledger file of tests/export/data and logs user "tester" in
  // with that data set selected.
  void ImportLedger(const std::string& fileName, int dataNo);

 private:
  std::string home_;
};

// The contents of a file of tests/export/data, byte for byte.
std::string ReadDataFile(const std::string& name);
// Turns CP932 text into UTF-8 for readable failure messages.
std::string Utf8(const std::string& cp932);
// Splits a line (without its CR LF) at every ",".
std::vector<std::string> SplitFields(const std::string& line);
// The lines of a file, each without its CR LF.
std::vector<std::string> SplitLines(const std::string& text);

#endif  // QUILL_TESTS_EXPORT_EXPORT_WORLD_H_
