/*
 * Tests HostParseCurrency, which reads decimal text into a CY, a signed 64-bit count of
 * ten-thousandths, so "1.5" gives 15000 and "0.0001" gives 1. The exponent flag decides whether
 * e-notation is accepted. One table lists texts that must parse to an exact value. The other lists
 * texts that must be refused with a message containing a given reason.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hoststub/currency.h"

namespace {

struct Case {
  const char* text;
  bool exponent;
  bool ok;
  // Expected value in ten-thousandths, for example "1.25E+2" is 125, stored as 1250000, and
  // "15e-4" is 0.0015, stored as 15.
  CY value;  // when ok
};

TEST(CurrencyTest, ReadsExactly) {
  const Case cases[] = {
      {.text = "0", .exponent = true, .ok = true, .value = 0},
      {.text = "-0", .exponent = true, .ok = true, .value = 0},
      {.text = "300000", .exponent = true, .ok = true, .value = 3000000000},
      {.text = "1.5", .exponent = true, .ok = true, .value = 15000},
      {.text = "0.1", .exponent = true, .ok = true, .value = 1000},
      {.text = "0.0001", .exponent = true, .ok = true, .value = 1},
      {.text = "-0.0001", .exponent = true, .ok = true, .value = -1},
      {.text = "123456789012.5", .exponent = false, .ok = true, .value = 1234567890125000},
      {.text = "300000.0000", .exponent = false, .ok = true, .value = 3000000000},
      {.text = "1e3", .exponent = true, .ok = true, .value = 10000000},
      {.text = "1.25E+2", .exponent = true, .ok = true, .value = 1250000},
      {.text = "15e-4", .exponent = true, .ok = true, .value = 15},
      {.text = "922337203685477.5807", .exponent = false, .ok = true, .value = INT64_MAX},
      {.text = "-922337203685477.5808", .exponent = false, .ok = true, .value = INT64_MIN},
      {.text = "00012.3400", .exponent = false, .ok = true, .value = 123400},
  };
  for (const Case& c : cases) {
    // v starts at -42, which no case expects, so a parse that reports success without writing the
    // output fails the comparison.
    CY v = -42;
    const StHostStatus s = HostParseCurrency(c.text, c.exponent, &v);
    EXPECT_TRUE(s.ok()) << c.text << ": " << s.message();
    EXPECT_EQ(v, c.value) << c.text;
  }
}

// "1e-5" is refused for its fraction digits only after the exponent is applied. With exponent
// false, "1e3" is not a decimal number at all, and "5." gets its own reason.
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
    // Only a fragment of the message is matched, so its surrounding wording can change without
    // breaking the test.
    EXPECT_NE(s.message().find(c.why), std::string::npos) << c.text << ": " << s.message();
  }
}

}  // namespace
