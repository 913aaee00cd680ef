// Ledgers the host refuses: each error names the file and the place (data
// set, asset or kind, and key), and the database stays exactly as it was.
#include <gtest/gtest.h>

#include <string>

#include "support/app_world.h"
#include "hoststub/admin.h"

namespace {

// The ledger files are UTF-8; this file's literals are CP932, so texts
// beyond ASCII are written as escapes here.
std::string Asset(const std::string& members) {
  return R"({"dataNo": 2, "assets": [ {"assetCode": "A1")" + members + "} ] }";
}

TEST_F(AppWorld, RefusedLedgersNameThePlaceAndChangeNothing) {
  ClHostAdmin admin(home_);
  ASSERT_TRUE(admin.Init(true).ok());
  ASSERT_TRUE(admin.ImportJson(R"({"dataNo": 2, "companyName": "old",
      "kinds": [ {"kindNo": 1, "kindName": "k"} ],
      "assets": [ {"assetCode": "OLD", "acquisitionCost": 5} ] })", "good.json").ok());
  ASSERT_TRUE(admin.Login("u", 2).ok());
  std::string before;
  ASSERT_TRUE(admin.List(&before).ok());

  std::string a128;
  for (int i = 0; i < 128; ++i) a128 += "\\u3042";
  struct Case {
    std::string json;
    const char* message;  // the whole error after "bad.json: "
  } cases[] = {
      // Texts CP932 cannot hold, and texts too long for their field.
      {R"({"dataNo": 2, "companyName": "\ud83d\ude00"})",
       "companyName: the character \"\xf0\x9f\x98\x80\" (U+1F600) at character 1 cannot be stored in CP932"},
      {R"({"dataNo": 2, "kinds": [ {"kindNo": 4, "kindName": "k\u00e9"} ]})",
       "kinds[0] (kindNo 4): kindName: the character \"\xc3\xa9\" (U+00E9) at character 2 cannot be stored in CP932"},
      {Asset(R"(, "memo": ")" + a128 + "\""),
       "assets[0] (assetCode \"A1\"): memo: too long: 256 bytes in CP932, at most 255"},
      {Asset(R"(, "method": 4, "items": [ {"itemNo": "1", "itemName": ")" + a128 + "\"} ]"),
       "assets[0] (assetCode \"A1\"): items[0]: itemName: too long: 256 bytes in CP932, at most 255"},
      // Integers beyond their field.
      {Asset(R"(, "usefulLife": -32769)"),
       "assets[0] (assetCode \"A1\"): usefulLife: -32769 is out of range (-32768 to 32767)"},
      {R"({"dataNo": 2, "businessForm": -1})", "businessForm: -1 is out of range (0 to 255)"},
      {R"({"dataNo": 2, "periodEnd": 2147483648})",
       "periodEnd: 2147483648 is out of range (-2147483648 to 2147483647)"},
      // Currency: a fifth decimal, and beyond the 64-bit count of
      // ten-thousandths either way, as a number and as a string.
      {Asset(R"(, "acquisitionCost": "-0.00001")"),
       "assets[0] (assetCode \"A1\"): acquisitionCost: \"-0.00001\": more than four fraction digits"},
      {Asset(R"(, "method": 4, "items": [ {"itemNo": "1", "itemAcquisitionCost": 0.12345} ])"),
       "assets[0] (assetCode \"A1\"): items[0]: itemAcquisitionCost: \"0.12345\": more than four fraction digits"},
      {Asset(R"(, "closingBookValue": "922337203685477.5808")"), nullptr},
      {Asset(R"(, "closingBookValue": -922337203685477.5809)"), nullptr},
      {Asset(R"(, "sgaAmount": 1e300)"), nullptr},
  };
  for (const Case& c : cases) {
    const StHostStatus s = admin.ImportJson(c.json, "bad.json");
    ASSERT_FALSE(s.ok()) << c.json;
    if (c.message != nullptr) {
      EXPECT_EQ(s.message(), std::string("bad.json: ") + c.message) << c.json;
    } else {
      EXPECT_EQ(s.message().rfind("bad.json: assets[0] (assetCode \"A1\"): ", 0), 0u) << s.message();
    }
    std::string now;
    ASSERT_TRUE(admin.List(&now).ok());
    EXPECT_EQ(now, before) << c.json;
  }

  // Not JSON at all: the file and the byte where reading stopped.
  for (const char* json : {"", "{\"dataNo\": 2, \"companyName\": \"abc", "{\"dataNo\": 2} x",
                           "{\"dataNo\": 2, \"companyName\": \"\xff\"}",
                           "{\"dataNo\": 2, \"companyName\": \"\\ud800\"}"}) {
    const StHostStatus s = admin.ImportJson(json, "bad.json");
    ASSERT_FALSE(s.ok()) << json;
    EXPECT_EQ(s.message().rfind("bad.json: ", 0), 0u) << s.message();
    std::string now;
    ASSERT_TRUE(admin.List(&now).ok());
    EXPECT_EQ(now, before) << json;
  }
}

}  // namespace
