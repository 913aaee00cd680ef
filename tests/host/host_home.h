// A temporary QUILL_HOME for one test, with the host started afresh on it.
#ifndef QUILL_TESTS_HOST_HOST_HOME_H_
#define QUILL_TESTS_HOST_HOST_HOME_H_

#include <gtest/gtest.h>

#include <string>

#include "hoststub/admin.h"

class HostHomeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The CP932 form of a UTF-8 text.
  static std::string Sjis(const std::string& utf8);
  // Imports `json` (failing the test on error).
  void Import(const std::string& json);
  // The host database as "quill-host list" shows it: for comparing states.
  std::string Listing();

  std::string home_;
  ClHostAdmin* admin_ = nullptr;
};

// A ledger with `assets` spliced into the assets array and `kinds` into kinds.
std::string Ledger(int dataNo, const std::string& assets, const std::string& kinds = "");

#endif  // QUILL_TESTS_HOST_HOST_HOME_H_
