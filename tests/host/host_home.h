// The fixture of the host tests: a TempWorld with the host started afresh on
// it and its administration interface.
#ifndef QUILL_TESTS_HOST_HOST_HOME_H_
#define QUILL_TESTS_HOST_HOST_HOME_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hoststub/admin.h"
#include "support/temp_world.h"
#include "support/texts.h"

class HostHomeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Imports `json` (failing the test on error).
  void Import(const std::string& json);
  // The host database as "quill-host list" shows it: for comparing states.
  std::string Listing();

  std::unique_ptr<TempWorld> world_;
  std::string home_;
  ClHostAdmin* admin_ = nullptr;
};

// A ledger with `assets` spliced into the assets array and `kinds` into kinds.
std::string Ledger(int dataNo, const std::string& assets, const std::string& kinds = "");

#endif  // QUILL_TESTS_HOST_HOST_HOME_H_
