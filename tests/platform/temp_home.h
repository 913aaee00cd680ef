// A fresh QUILL_HOME for each test: a temporary folder that the drive map is
// reloaded from, removed again afterwards.
#ifndef QUILL_TESTS_PLATFORM_TEMP_HOME_H_
#define QUILL_TESTS_PLATFORM_TEMP_HOME_H_

#include <ftw.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/fault.h"
#include "platform/winworld.h"

// UTF-8 text in a source compiled with CP932 literals.
#define U8(s) reinterpret_cast<const char*>(u8##s)

class PlHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quill-platform-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    home_ = tmpl;
    setenv("QUILL_HOME", home_.c_str(), 1);
    unsetenv("QUILL_LOGVIEW");
    PlFaultReset();
    PlWorldReload();
  }

  void TearDown() override {
    PlFaultReset();
    nftw(home_.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
    unsetenv("QUILL_HOME");
    unsetenv("QUILL_LOGVIEW");
  }

  // Writes drives.ini (its text with @ standing for the home folder) and
  // reloads the drive map.
  void UseDrives(const std::string& text) {
    std::string t;
    for (char c : text) {
      if (c == '@')
        t += home_;
      else
        t += c;
    }
    WriteFile("drives.ini", t);
    PlWorldReload();
  }

  // A file below the home folder (POSIX, relative); its folders are made.
  void WriteFile(const std::string& rel, const std::string& content) {
    const std::string path = home_ + "/" + rel;
    MakeDirs(path.substr(0, path.rfind('/')));
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(content.data(), 1, content.size(), f);
    fclose(f);
  }

  std::string ReadFile(const std::string& rel) const {
    std::string out;
    FILE* f = fopen((home_ + "/" + rel).c_str(), "rb");
    if (f == nullptr) return "<missing>";
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
    return out;
  }

  void MakeDirs(const std::string& path) const {
    for (size_t i = 1; i <= path.size(); ++i)
      if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
  }

  bool IsDir(const std::string& rel) const {
    struct stat st;
    return stat((home_ + "/" + rel).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  bool Exists(const std::string& rel) const {
    struct stat st;
    return lstat((home_ + "/" + rel).c_str(), &st) == 0;
  }

  std::string home_;

 private:
  static int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
    ::remove(path);
    return 0;
  }
};

#endif  // QUILL_TESTS_PLATFORM_TEMP_HOME_H_
