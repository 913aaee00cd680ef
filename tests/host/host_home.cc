/*
 * Prepares and clears each host test. SetUp builds a fresh TempWorld, keeps its home path and
 * opens a ClHostAdmin on it. TearDown resets the host, deletes the admin and only then drops the
 * world. Ledger wraps asset and kind fragments in a ledger that has a fixed company and period.
 */
#include "host_home.h"

void HostHomeTest::SetUp() {
  world_ = std::make_unique<TempWorld>("host");
  ASSERT_TRUE(world_->ok());
  home_ = world_->home();
  admin_ = new ClHostAdmin(home_);
}

void HostHomeTest::TearDown() {
  HostReset();
  delete admin_;
  admin_ = nullptr;
  world_.reset();
}

void HostHomeTest::Import(const std::string& json) {
  StHostStatus s = admin_->ImportJson(json, "test.json");
  ASSERT_TRUE(s.ok()) << s.message();
}

std::string HostHomeTest::Listing() {
  std::string out;
  StHostStatus s = admin_->List(&out);
  EXPECT_TRUE(s.ok()) << s.message();
  return out;
}

std::string Ledger(int dataNo, const std::string& assets, const std::string& kinds) {
  return "{\"dataNo\": " + std::to_string(dataNo) +
         ", \"companyName\": \"Test Co\", \"periodStart\": 20230401, \"periodEnd\": 20240331,"
         " \"kinds\": [" + kinds + "], \"assets\": [" + assets + "]}";
}
