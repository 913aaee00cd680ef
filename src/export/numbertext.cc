/*
 * Reads leading numbers from host texts bounded by a length rather than a NUL, and writes integers
 * as decimal text. The parsers skip leading white space, take an optional sign, stop at the first
 * byte that cannot continue the number and return 0 when no digit is found. The writers fill a
 * caller buffer and return the length without the NUL.
 */
#include "export/numbertext.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "textio/digitpairs.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double ParseLeadingReal(const char* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n && IsSpace(s[i])) ++i;
  bool negative = false;
  // The sign is kept apart and applied at the end, so from_chars below only ever sees an unsigned
  // text.
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t start = i;
  std::size_t digits = 0;
  while (i < n && IsDigit(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && IsDigit(s[i])) ++i, ++digits;
  }
  // A bare sign or a lone "." has no digits and yields 0.0.
  if (digits == 0) return 0.0;
  // Up to 15 digits and no exponent: the digits as an integer are exact in a
  // double, and so is the power of ten that places the point, so one
  // division gives the correctly rounded value that from_chars would.
  if (digits <= 15 && (i == n || (s[i] != 'e' && s[i] != 'E'))) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t m = 0;
    std::size_t fraction = 0;
    bool point = false;
    for (std::size_t j = start; j < i; ++j) {
      if (s[j] == '.') {
        point = true;
        continue;
      }
      m = m * 10 + static_cast<std::uint64_t>(s[j] - '0');
      if (point) ++fraction;
    }
    // Example: "12.50" gives m 1250 and fraction 2, so 1250 / 100 = 12.5.
    const double x = static_cast<double>(m) / kPowers[fraction];
    return negative ? -x : x;
  }
  bool negativeExponent = false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool minus = false;
    if (j < n && (s[j] == '+' || s[j] == '-')) minus = s[j++] == '-';
    // The exponent is taken only when at least one digit follows; otherwise i stays on the 'e',
    // and "3e" reads as 3.
    if (j < n && IsDigit(s[j])) {
      while (j < n && IsDigit(s[j])) ++j;
      i = j;
      negativeExponent = minus;
    }
  }
  double x = 0;
  auto r = std::from_chars(s + start, s + i, x, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: a text of host length overflows only
    // through a positive exponent and underflows only through a negative one.
    x = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (r.ec != std::errc()) {
    // Any other failure leaves the result 0.
    x = 0;
  }
  return negative ? -x : x;
}

std::int64_t ParseLeadingInt(const char* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::int64_t v = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (; i < n && IsDigit(s[i]); ++i) {
    int d = s[i] - '0';
    // Saturates instead of overflowing: once another digit would pass INT64_MAX the value stays at
    // INT64_MAX, and a minus sign then gives -INT64_MAX.
    v = v > (kMax - d) / 10 ? kMax : v * 10 + d;
  }
  return negative ? -v : v;
}

std::size_t FormatTwoDigits(std::int32_t v, char* out) {
  char text[16];
  char* end = std::to_chars(text, text + sizeof text, v).ptr;
  std::size_t n = static_cast<std::size_t>(end - text);
  // A one-character text gets a leading '0', so 7 gives "07"; a longer one keeps its first two
  // characters, so 123 gives "12".
  if (n == 1) {
    out[0] = '0';
    out[1] = text[0];
  } else {
    out[0] = text[0];
    out[1] = text[1];
  }
  out[2] = '\0';
  return 2;
}

std::size_t FormatInt64(std::int64_t v, char* out) {
  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  static constexpr std::uint64_t kPowers[] = {
      1ULL,          10ULL,          100ULL,          1000ULL,          10000ULL,
      100000ULL,     1000000ULL,     10000000ULL,     100000000ULL,     1000000000ULL,
      10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL, 100000000000000ULL,
      1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL, 1000000000000000000ULL,
      10000000000000000000ULL};
  // Negating in unsigned arithmetic also gives the magnitude of INT64_MIN, which signed negation
  // cannot hold.
  std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  // The digit count from the bit width (log10 2 is about 1233 / 4096), one
  // more when the estimate falls short; then the digits are written from the
  // end, two at a time.
  std::size_t digits = (static_cast<std::size_t>(std::bit_width(m)) * 1233) >> 12;
  // Example: m 1000 has bit width 10, and 10 x 1233 >> 12 = 3; since 1000 >= 10^3 the count rises
  // to 4. For 0 both steps give 0, which is set to 1 below.
  if (m >= kPowers[digits]) ++digits;
  if (digits == 0) digits = 1;
  std::size_t n = 0;
  if (v < 0) out[n++] = '-';
  n += digits;
  out[n] = '\0';
  // p starts at the NUL and moves back, so the last digit written lands exactly where the count
  // placed the start.
  char* p = out + n;
  while (m >= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (m % 100), 2);
    m /= 100;
  }
  if (m >= 10) {
    std::memcpy(p - 2, kDigitPairs + 2 * m, 2);
  } else {
    p[-1] = static_cast<char>('0' + m);
  }
  return n;
}

std::size_t FormatInt128(__int128 v, char* out) {
  // Values within int64 take the faster path; only wider ones are divided one digit at a time.
  if (v >= INT64_MIN && v <= INT64_MAX) return FormatInt64(static_cast<std::int64_t>(v), out);
  char digits[48];
  std::size_t n = 0;
  // Unsigned negation again, so even the most negative __int128 has a magnitude; its 39 digits fit
  // in digits.
  unsigned __int128 m = v < 0 ? static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(v)
                              : static_cast<unsigned __int128>(v);
  do {
    digits[n++] = static_cast<char>('0' + static_cast<int>(m % 10));
    m /= 10;
  } while (m != 0);
  std::size_t k = 0;
  if (v < 0) out[k++] = '-';
  while (n > 0) out[k++] = digits[--n];
  out[k] = '\0';
  return k;
}
