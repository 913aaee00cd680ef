/*
 * Parses a decimal or JSON-number text into a signed count of ten-thousandths of a yen, using a
 * 128-bit unsigned accumulator instead of floating point. The sign, integer digits, optional
 * fraction and optional exponent are read in that order. The digit string is then scaled by ten to
 * the power (4 minus the value's fraction digits). The result is checked against the int64 bounds,
 * with one extra unit allowed for negatives.
 */
#include "hoststub/currency.h"

#include <cstdint>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

StHostStatus HostParseCurrency(std::string_view text, bool allowExponent, CY* out) {
  std::size_t i = 0, n = text.size();
  bool negative = false;
  if (i < n && text[i] == '-') {
    negative = true;
    ++i;
  }
  // Mantissa digits, with the count of those after the point.
  unsigned __int128 mantissa = 0;
  bool tooBig = false;
  int fracDigits = 0;
  auto addDigit = [&](char c) {
    mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
    // Past 2^100 no scaling can bring the value back into range, because the scale factor is never
    // below one. So later digits are skipped, which also keeps mantissa * 10 + 9 far from wrapping
    // the 128-bit type.
    if (mantissa > (static_cast<unsigned __int128>(1) << 100)) tooBig = true;
  };
  // Reads a run of digits into the mantissa; how many there were.
  auto digits = [&] {
    int count = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++count)
      if (!tooBig) addDigit(text[i]);
    return count;
  };
  const int intDigits = digits();
  if (intDigits == 0) return StHostStatus::Error("not a decimal number");
  if (i < n && text[i] == '.') {
    ++i;
    fracDigits = digits();
    if (fracDigits == 0)
      return StHostStatus::Error("not a decimal number (no digit after the point)");
  }
  long exponent = 0;
  if (allowExponent && i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    int expDigits = 0;
    while (i < n && IsDigit(text[i])) {
      // The exponent stops growing at 100000 but its digits are still consumed. A negative
      // exponent that large fails the four-digit check, and a positive one drives the scale loop
      // into tooBig.
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
      ++expDigits;
    }
    if (expDigits == 0)
      return StHostStatus::Error("not a decimal number (no digit in the exponent)");
    if (expNegative) exponent = -exponent;
  }
  if (i != n) return StHostStatus::Error("not a decimal number");
  // Example: "1.5e2" has fracDigits 1 and exponent 2, so fraction is -1. Mantissa 15 is multiplied
  // by 10^5 to 1500000, which is 150 yen.
  long fraction = fracDigits - exponent;  // fraction digits of the value
  if (fraction > 4) return StHostStatus::Error("more than four fraction digits");
  // Scale to ten-thousandths: multiply by 10^(4 - fraction).
  if (mantissa != 0) {
    for (long k = fraction; k < 4 && !tooBig; ++k) {
      mantissa *= 10;
      if (mantissa > (static_cast<unsigned __int128>(1) << 100)) tooBig = true;
    }
  }
  // Negatives may reach INT64_MAX + 1, which cannot be negated inside int64, hence the INT64_MIN
  // case below.
  const unsigned __int128 limit =
      static_cast<unsigned __int128>(INT64_MAX) + (negative ? 1 : 0);
  if (tooBig || mantissa > limit)
    return StHostStatus::Error("out of range (currency values hold about 922 trillion yen)");
  if (negative)
    *out = mantissa == limit ? INT64_MIN : -static_cast<std::int64_t>(mantissa);
  else
    *out = static_cast<std::int64_t>(mantissa);
  return StHostStatus::Ok();
}
