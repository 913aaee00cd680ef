// ClFixedDecimal: a signed decimal value with a 64-bit whole part and four
// fraction digits, for the ratio, rate, quantity and total columns.
//
// The value is sign x (whole + fraction / 10000). Conversions that can leave
// the range (FromReal, Add: a magnitude of 10^14 or more) report it by their
// result instead of producing a wrapped value; the caller decides what the
// column shows. Currency values (ten-thousandths) convert both ways exactly.
#ifndef QUILL_EXPORT_FIXEDDECIMAL_H_
#define QUILL_EXPORT_FIXEDDECIMAL_H_

#include <cstdint>

#include "host/records.h"

class ClFixedDecimal {
 public:
  // Magnitudes from this many units on cannot be held.
  static constexpr std::int64_t kLimitUnits = 100000000000000LL;  // 10^14

  ClFixedDecimal() = default;

  // sign -1 for negative values, else +1; whole and fraction from the
  // magnitude (also for the most negative currency value).
  static ClFixedDecimal FromCurrency(CY value);
  // A whole number: fraction 0.
  static ClFixedDecimal FromInt(std::int64_t n);
  // x rounded half up on the fifth fraction digit to four digits. False (and
  // *out unchanged) when |x| >= 10^14 or x is not a finite number.
  static bool FromReal(double x, ClFixedDecimal* out);
  // a + b. False (and *out unchanged) when |a + b| >= 10^14.
  static bool Add(const ClFixedDecimal& a, const ClFixedDecimal& b,
                  ClFixedDecimal* out);
  // a / b by long division, rounded half up to four fraction digits; a zero
  // result carries sign +1. b must not be zero.
  static ClFixedDecimal Divide(const ClFixedDecimal& a, const ClFixedDecimal& b);

  // sign x (whole x 10000 + fraction). The value must lie below 10^14 in
  // magnitude, as every value built by FromReal, Add and Divide of currency
  // values does.
  CY ToCurrency() const;

  std::int64_t whole() const { return whole_; }
  std::uint32_t fraction() const { return fraction_; }
  std::int16_t sign() const { return sign_; }

  // Rounds the fraction half up to two digits (a carry goes into whole).
  void RoundToHundredths();

 private:
  std::int64_t whole_ = 0;     // integer part of the magnitude, never negative
  std::uint32_t fraction_ = 0; // 0..9999
  std::int16_t sign_ = 1;      // +1 or -1
};

#endif  // QUILL_EXPORT_FIXEDDECIMAL_H_
