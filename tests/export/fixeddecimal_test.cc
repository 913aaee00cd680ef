/*
 * Checks ClFixedDecimal, a sign with a 64-bit whole part and a fraction in ten-thousandths. The
 * tests cover conversion from double, int and CY, where CY counts ten-thousandths, and back, plus
 * division, addition and rounding to hundredths. Expected values are Fixed triples compared field
 * by field. In every case shown, zero carries sign +1, and a refused input leaves the output
 * untouched.
 */
#include "export/fixeddecimal.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

// sign is 1 or -1, whole is the magnitude's integer part, and fraction is its ten-thousandths,
// from 0 to 9999.
struct Fixed {
  std::int16_t sign;
  std::int64_t whole;
  std::uint32_t fraction;
};

void ExpectFixed(const ClFixedDecimal& d, Fixed want, const char* what) {
  EXPECT_EQ(d.sign(), want.sign) << what;
  EXPECT_EQ(d.whole(), want.whole) << what;
  EXPECT_EQ(d.fraction(), want.fraction) << what;
}

// FromReal rounds to the nearest ten-thousandth. For example, -1.23456 becomes sign -1 with
// 1.2346, and 0.99999 rounds to 1.0000 by carrying into whole. The widened 0.167f, which is
// 0.16699999..., still gives 1670.
TEST(FixedDecimalTest, FromReal) {
  struct Case {
    double x;
    Fixed want;
  } cases[] = {
      {0.125, {1, 0, 1250}},
      {static_cast<double>(0.167f), {1, 0, 1670}},  // 0.16699999570846558
      {static_cast<double>(0.058f), {1, 0, 580}},
      {2.5, {1, 2, 5000}},
      {-1.23456, {-1, 1, 2346}},
      {0.99999, {1, 1, 0}},  // the rounding carries into the whole part
      {0, {1, 0, 0}},
      {99999999999999.98, {1, 99999999999999, 9844}},
  };
  for (const Case& c : cases) {
    ClFixedDecimal d;
    ASSERT_TRUE(ClFixedDecimal::FromReal(c.x, &d)) << c.x;
    ExpectFixed(d, c.want, "FromReal");
  }
  // Magnitudes from 1e14 up, infinity and NaN are refused, while 99999999999999.98 just below the
  // limit is accepted.
  const double refused[] = {1e14, -1e14, 1e300, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  for (double x : refused) {
    // Preset to 7 so the test can see whether a refused conversion wrote to the output.
    ClFixedDecimal d = ClFixedDecimal::FromInt(7);
    EXPECT_FALSE(ClFixedDecimal::FromReal(x, &d)) << x;
    EXPECT_EQ(d.whole(), 7) << "left unchanged";
  }
}

// Quotients round to four places. For example, 2/3 gives 0.6667, -50/100 gives sign -1 with
// 0.5000, and -32768/100 gives 327.6800.
TEST(FixedDecimalTest, Divide) {
  struct Case {
    std::int64_t a, b;
    Fixed want;
  } cases[] = {
      {8050, 100, {1, 80, 5000}}, {1, 3, {1, 0, 3333}},  {2, 3, {1, 0, 6667}},
      {0, 100, {1, 0, 0}},        {-50, 100, {-1, 0, 5000}}, {3333, 100, {1, 33, 3300}},
      {10000, 100, {1, 100, 0}},  {-32768, 100, {-1, 327, 6800}},
  };
  for (const Case& c : cases) {
    ExpectFixed(ClFixedDecimal::Divide(ClFixedDecimal::FromInt(c.a), ClFixedDecimal::FromInt(c.b)),
                c.want, "Divide");
  }
  // Divisor with a fraction: 1 / 0.0003 = 3333.3333...
  ExpectFixed(ClFixedDecimal::Divide(ClFixedDecimal::FromInt(1), ClFixedDecimal::FromCurrency(3)),
              {1, 3333, 3333}, "fractional divisor");

  // Divisors on both sides of the largest whose remainder x 10 fits in 64
  // bits, and the widest operands there are.
  struct Wide {
    // Raw CY operands. For example, max/min is about -0.99999999999999999989 and rounds to
    // -1.0000, while 1/min rounds to zero with sign +1.
    CY a, b;
    Fixed want;
  } wide[] = {
      {614891469123651720, 1844674407370955161, {1, 0, 3333}},
      {614891469123651720, 1844674407370955162, {1, 0, 3333}},
      {1844674407370955160, 1844674407370955161, {1, 1, 0}},
      {1844674407370955161, 1844674407370955162, {1, 1, 0}},
      {std::numeric_limits<CY>::max(), std::numeric_limits<CY>::min(), {-1, 1, 0}},
      {std::numeric_limits<CY>::min(), 3074457345618258603, {-1, 3, 0}},
      {1, std::numeric_limits<CY>::min(), {1, 0, 0}},
  };
  for (const Wide& c : wide) {
    ExpectFixed(ClFixedDecimal::Divide(ClFixedDecimal::FromCurrency(c.a), ClFixedDecimal::FromCurrency(c.b)),
                c.want, "wide");
  }
}

TEST(FixedDecimalTest, WholeNumberOverAHundredIsExact) {
  // The business-use column relies on it: ratio / 100 is ratio x 100 in
  // ten-thousandths for every ratio the host can hold.
  for (int r = std::numeric_limits<std::int16_t>::min(); r <= std::numeric_limits<std::int16_t>::max(); ++r) {
    // Every int16 ratio r must give r x 100 ten-thousandths exactly. For example, -32768 gives
    // -3276800, which is -327.68.
    ASSERT_EQ(ClFixedDecimal::Divide(ClFixedDecimal::FromInt(r), ClFixedDecimal::FromInt(100)).ToCurrency(),
              static_cast<CY>(r) * 100)
        << r;
  }
}

TEST(FixedDecimalTest, AddIsExactAndRefusesTheLimit) {
  auto cy = ClFixedDecimal::FromCurrency;
  ClFixedDecimal d;
  // 1.5 + -1.5 gives zero with sign +1, not -1.
  ASSERT_TRUE(ClFixedDecimal::Add(cy(15000), cy(-15000), &d));
  ExpectFixed(d, {1, 0, 0}, "zero gets +1");
  ASSERT_TRUE(ClFixedDecimal::Add(cy(-5000), cy(2500), &d));
  ExpectFixed(d, {-1, 0, 2500}, "-0.5 + 0.25");
  ASSERT_TRUE(ClFixedDecimal::Add(cy(999999999999999999LL), cy(0), &d));
  EXPECT_EQ(d.ToCurrency(), 999999999999999999LL);
  // 999999999999999999, which is 99999999999999.9999, is the largest sum accepted, and one unit
  // more is refused.
  EXPECT_FALSE(ClFixedDecimal::Add(cy(999999999999999999LL), cy(1), &d));
  // Operands at the ends of the currency range do not wrap.
  constexpr CY kMin = std::numeric_limits<CY>::min();
  constexpr CY kMax = std::numeric_limits<CY>::max();
  EXPECT_FALSE(ClFixedDecimal::Add(cy(kMin), cy(kMin), &d));
  EXPECT_FALSE(ClFixedDecimal::Add(cy(kMax), cy(kMax), &d));
  // min + max is -1 exactly, since the operands' magnitudes differ by one.
  ASSERT_TRUE(ClFixedDecimal::Add(cy(kMin), cy(kMax), &d));
  EXPECT_EQ(d.ToCurrency(), -1);
}

TEST(FixedDecimalTest, CurrencyRoundTrip) {
  const CY values[] = {0, 1, -1, 15000, -5000, 12345678, std::numeric_limits<CY>::max(),
                       std::numeric_limits<CY>::min()};
  // Both int64 extremes are included, so the magnitude of min must survive the conversion.
  for (CY v : values) EXPECT_EQ(ClFixedDecimal::FromCurrency(v).ToCurrency(), v) << v;
  ExpectFixed(ClFixedDecimal::FromCurrency(-15000), {-1, 1, 5000}, "FromCurrency");
}

TEST(FixedDecimalTest, RoundToHundredths) {
  struct Case {
    CY in, out;
  } cases[] = {{123450, 123500}, {123449, 123400}, {99950, 100000}, {-99950, -100000}, {0, 0}};
  for (const Case& c : cases) {
    ClFixedDecimal d = ClFixedDecimal::FromCurrency(c.in);
    // Rounds half away from zero on the last two places. For example, 12.3450 becomes 12.35,
    // 12.3449 becomes 12.34, and -9.9950 carries to -10.00.
    d.RoundToHundredths();
    EXPECT_EQ(d.ToCurrency(), c.out) << c.in;
  }
}

}  // namespace
