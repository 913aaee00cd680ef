#include "export/fixeddecimal.h"

#include <cmath>

namespace {

constexpr std::uint64_t kScale = 10000;

}  // namespace

ClFixedDecimal ClFixedDecimal::FromCurrency(CY value) {
  ClFixedDecimal d;
  // The magnitude in unsigned arithmetic, so that the most negative value
  // does not overflow.
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    d.sign_ = -1;
    magnitude = ~magnitude + 1;
  }
  d.whole_ = static_cast<std::int64_t>(magnitude / kScale);
  d.fraction_ = static_cast<std::uint32_t>(magnitude % kScale);
  return d;
}

ClFixedDecimal ClFixedDecimal::FromInt(std::int64_t n) {
  ClFixedDecimal d;
  std::uint64_t magnitude = static_cast<std::uint64_t>(n);
  if (n < 0) {
    d.sign_ = -1;
    magnitude = ~magnitude + 1;
  }
  d.whole_ = static_cast<std::int64_t>(magnitude);
  return d;
}

bool ClFixedDecimal::FromReal(double x, ClFixedDecimal* out) {
  if (!std::isfinite(x)) return false;
  ClFixedDecimal d;
  if (x < 0) {
    d.sign_ = -1;
    x = -x;
  }
  if (x >= static_cast<double>(kLimitUnits)) return false;
  d.whole_ = static_cast<std::int64_t>(x);
  std::int64_t fifth = static_cast<std::int64_t>((x - static_cast<double>(d.whole_)) * 100000.0);
  std::int64_t f = (fifth + 5) / 10;
  if (f >= 10000) {
    f -= 10000;
    d.whole_ += 1;
  }
  d.fraction_ = static_cast<std::uint32_t>(f);
  *out = d;
  return true;
}

bool ClFixedDecimal::Add(const ClFixedDecimal& a, const ClFixedDecimal& b,
                         ClFixedDecimal* out) {
  // Each operand's scaled magnitude may reach 2^63 (the most negative
  // currency value), so the sum is taken in 128 bits.
  __int128 sa = static_cast<__int128>(a.whole_) * kScale + a.fraction_;
  __int128 sb = static_cast<__int128>(b.whole_) * kScale + b.fraction_;
  if (a.sign_ < 0) sa = -sa;
  if (b.sign_ < 0) sb = -sb;
  __int128 s = sa + sb;
  ClFixedDecimal d;
  if (s < 0) {
    d.sign_ = -1;
    s = -s;
  }
  if (s >= static_cast<__int128>(kLimitUnits) * kScale) return false;
  d.whole_ = static_cast<std::int64_t>(s / kScale);
  d.fraction_ = static_cast<std::uint32_t>(s % kScale);
  *out = d;
  return true;
}

ClFixedDecimal ClFixedDecimal::Divide(const ClFixedDecimal& a,
                                      const ClFixedDecimal& b) {
  std::uint64_t A = static_cast<std::uint64_t>(a.whole_) * kScale + a.fraction_;
  std::uint64_t B = static_cast<std::uint64_t>(b.whole_) * kScale + b.fraction_;
  ClFixedDecimal d;
  if (B == 0) return d;  // precondition broken: give zero rather than trap
  std::uint64_t q = A / B;
  // The remainder is below B; r x 10 is taken in 128 bits only when a
  // divisor near 2^64 could overflow it in 64.
  std::uint64_t t = 0;
  if (B <= UINT64_MAX / 10) {
    std::uint64_t r = A % B;
    for (int i = 0; i < 5; ++i) {
      r *= 10;
      t = t * 10 + r / B;
      r %= B;
    }
  } else {
    unsigned __int128 r = A % B;
    for (int i = 0; i < 5; ++i) {
      r *= 10;
      t = t * 10 + static_cast<std::uint64_t>(r / B);
      r %= B;
    }
  }
  std::uint64_t f = (t + 5) / 10;
  if (f >= 10000) {
    f -= 10000;
    q += 1;
  }
  d.whole_ = static_cast<std::int64_t>(q);
  d.fraction_ = static_cast<std::uint32_t>(f);
  d.sign_ = static_cast<std::int16_t>(a.sign_ * b.sign_);
  if (q == 0 && f == 0) d.sign_ = 1;
  return d;
}

CY ClFixedDecimal::ToCurrency() const {
  std::uint64_t magnitude = static_cast<std::uint64_t>(whole_) * kScale + fraction_;
  // Negated in unsigned arithmetic: the most negative value has no positive
  // counterpart.
  return static_cast<CY>(sign_ < 0 ? 0 - magnitude : magnitude);
}

void ClFixedDecimal::RoundToHundredths() {
  std::uint32_t f = ((fraction_ + 50) / 100) * 100;
  if (f >= 10000) {
    f -= 10000;
    whole_ += 1;
  }
  fraction_ = f;
}
