#include "host_home.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/mbcs.h"
#include "platform/winworld.h"

void HostHomeTest::SetUp() {
  char tmpl[] = "/tmp/quill-host-test-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  home_ = tmpl;
  setenv("QUILL_HOME", home_.c_str(), 1);
  PlWorldReload();
  HostReset();
  admin_ = new ClHostAdmin(home_);
}

void HostHomeTest::TearDown() {
  HostReset();
  delete admin_;
  std::filesystem::remove_all(home_);
}

std::string HostHomeTest::Sjis(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(PlUtf8ToCp932(utf8, &out)) << utf8;
  return out;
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
