// The fixture of the text record tests: a TempWorld, so "C:\x.txt" is
// $QUILL_HOME/drive_c/x.txt.
#ifndef QUILL_TESTS_TEXTIO_TEXTIO_FIXTURE_H_
#define QUILL_TESTS_TEXTIO_TEXTIO_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "hoststub/admin.h"
#include "platform/fault.h"
#include "platform/winworld.h"
#include "support/temp_world_test.h"
#include "textio/textaccessor.h"
#include "textio/textfile.h"

class TextioTest : public TempWorldTest {
 protected:
  TextioTest() : TempWorldTest("textio") {}

  void SetUp() override {
    TempWorldTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(world_->MakeHomeFolder("drive_c"));
  }

  // The system's path of a file in the root of drive C.
  std::string OnDisk(const std::string& name) const { return world_->PosixOfWin("C:\\" + name); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(OnDisk(name)); }

  std::string Slurp(const std::string& name) const {
    std::ifstream in(OnDisk(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream out(OnDisk(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Runs `body` with `acc` attached to a fresh C:\out.txt and returns the
  // bytes that reached the file.
  template <typename F>
  std::string Written(ClTextAccessor& acc, F&& body) {
    ClTextFile file;
    EXPECT_EQ(file.Open("C:\\out.txt", TFOpen_Write | TFOpen_Overwrite), 0);
    EXPECT_EQ(file.Attach(&acc), 0);
    body();
    EXPECT_EQ(file.Close(), 0);
    return Slurp("out.txt");
  }

  // Puts `bytes` into C:\in.txt and attaches `acc` to it for reading.
  void ReadFrom(ClTextFile& file, ClTextAccessor& acc, const std::string& bytes) {
    Put("in.txt", bytes);
    ASSERT_EQ(file.Open("C:\\in.txt", TFOpen_Read), 0);
    ASSERT_EQ(file.Attach(&acc), 0);
  }
};

#endif  // QUILL_TESTS_TEXTIO_TEXTIO_FIXTURE_H_
