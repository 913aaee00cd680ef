// TempWorldTest: the GoogleTest fixture base over TempWorld, a fresh
// throw-away world for each test of a fixture.
//
// SetUp makes the world (tagged for its folder under /tmp, with a fixed
// QUILL_TODAY when one is given) and stops the test when the folder cannot
// be made; TearDown removes it. A folder's fixture derives from this and
// adds only its own layout (drive map, host database, files) in its SetUp
// after calling this one. Header only: the support library itself needs no
// GoogleTest.
#ifndef QUILL_TESTS_SUPPORT_TEMP_WORLD_TEST_H_
#define QUILL_TESTS_SUPPORT_TEMP_WORLD_TEST_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/temp_world.h"

class TempWorldTest : public ::testing::Test {
 protected:
  explicit TempWorldTest(const char* tag, const char* today = nullptr) : tag_(tag), today_(today) {}

  void SetUp() override {
    world_ = std::make_unique<TempWorld>(tag_, today_);
    ASSERT_TRUE(world_->ok());
    home_ = world_->home();
  }
  void TearDown() override { world_.reset(); }

  std::unique_ptr<TempWorld> world_;
  std::string home_;  // the world's home folder (QUILL_HOME)

 private:
  const char* tag_;
  const char* today_;
};

#endif  // QUILL_TESTS_SUPPORT_TEMP_WORLD_TEST_H_
