#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hoststub/currency.h"

namespace {

struct Case {
  const char* text;
  bool exponent;
  bool ok;
  CY value;  // when ok
};

TEST(CurrencyTest, ReadsExactly) {
  const Case cases[] = {
      {"0", true, true, 0},
      {"-0", true, true, 0},
      {"300000", true, true, 3000000000},
      {"1.5", true, true, 15000},
      {"0.1", true, true, 1000},
      {"0.0001", true, true, 1},
      {"-0.0001", true, true, -1},
      {"123456789012.5", false, true, 1234567890125000},
      {"300000.0000", false, true, 3000000000},
      {"1e3", true, true, 10000000},
      {"1.25E+2", true, true, 1250000},
      {"15e-4", true, true, 15},
      {"922337203685477.5807", false, true, INT64_MAX},
      {"-922337203685477.5808", false, true, INT64_MIN},
      {"00012.3400", false, true, 123400},
  };
  for (const Case& c : cases) {
    CY v = -42;
    const StHostStatus s = HostParseCurrency(c.text, c.exponent, &v);
    EXPECT_TRUE(s.ok()) << c.text << ": " << s.message();
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(CurrencyTest, RefusesWithReason) {
  const struct {
    const char* text;
    bool exponent;
    const char* why;
  } cases[] = {
      {"0.00001", true, "more than four fraction digits"},
      {"1.23456", false, "more than four fraction digits"},
      {"1e-5", true, "more than four fraction digits"},
      {"922337203685477.5808", false, "out of range"},
      {"-922337203685477.5809", false, "out of range"},
      {"1e30", true, "out of range"},
      {"99999999999999999999999999999999999", false, "out of range"},
      {"1e3", false, "not a decimal number"},
      {"", false, "not a decimal number"},
      {"-", false, "not a decimal number"},
      {".5", false, "not a decimal number"},
      {"5.", false, "no digit after the point"},
      {"+5", false, "not a decimal number"},
      {"1,000", false, "not a decimal number"},
      {" 1", false, "not a decimal number"},
      {"1e", true, "no digit in the exponent"},
  };
  for (const auto& c : cases) {
    CY v = 0;
    const StHostStatus s = HostParseCurrency(c.text, c.exponent, &v);
    EXPECT_FALSE(s.ok()) << c.text;
    EXPECT_NE(s.message().find(c.why), std::string::npos) << c.text << ": " << s.message();
  }
}

}  // namespace
