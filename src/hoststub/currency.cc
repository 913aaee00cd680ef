#include "hoststub/currency.h"

#include <cstdint>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool HostParseCurrency(std::string_view text, bool allowExponent, CY* out, std::string* why) {
  std::size_t i = 0, n = text.size();
  bool negative = false;
  if (i < n && text[i] == '-') {
    negative = true;
    ++i;
  }
  // Mantissa digits, with the count of those after the point.
  unsigned __int128 mantissa = 0;
  bool tooBig = false;
  int intDigits = 0, fracDigits = 0;
  auto addDigit = [&](char c) {
    mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
    if (mantissa > (static_cast<unsigned __int128>(1) << 100)) tooBig = true;
  };
  while (i < n && IsDigit(text[i])) {
    if (!tooBig) addDigit(text[i]);
    ++i;
    ++intDigits;
  }
  if (intDigits == 0) {
    *why = "not a decimal number";
    return false;
  }
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) {
      if (!tooBig) addDigit(text[i]);
      ++i;
      ++fracDigits;
    }
    if (fracDigits == 0) {
      *why = "not a decimal number (no digit after the point)";
      return false;
    }
  }
  long exponent = 0;
  if (allowExponent && i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    int expDigits = 0;
    while (i < n && IsDigit(text[i])) {
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
      ++expDigits;
    }
    if (expDigits == 0) {
      *why = "not a decimal number (no digit in the exponent)";
      return false;
    }
    if (expNegative) exponent = -exponent;
  }
  if (i != n) {
    *why = "not a decimal number";
    return false;
  }
  long fraction = fracDigits - exponent;  // fraction digits of the value
  if (fraction > 4) {
    *why = "more than four fraction digits";
    return false;
  }
  // Scale to ten-thousandths: multiply by 10^(4 - fraction).
  if (mantissa != 0) {
    for (long k = fraction; k < 4 && !tooBig; ++k) {
      mantissa *= 10;
      if (mantissa > (static_cast<unsigned __int128>(1) << 100)) tooBig = true;
    }
  }
  const unsigned __int128 limit =
      static_cast<unsigned __int128>(INT64_MAX) + (negative ? 1 : 0);
  if (tooBig || mantissa > limit) {
    *why = "out of range (currency values hold about 922 trillion yen)";
    return false;
  }
  if (negative)
    *out = mantissa == limit ? INT64_MIN : -static_cast<std::int64_t>(mantissa);
  else
    *out = static_cast<std::int64_t>(mantissa);
  return true;
}
