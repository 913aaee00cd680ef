// ClTextAccessor: construction, settings and the writer. The reader is in
// textaccessor_read.cc, the column order kept in the host's settings store in
// textaccessor_order.cc, and what they share in textaccessor_internal.h.
#include "textio/textaccessor.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "host/hostapi.h"
#include "platform/file.h"
#include "textio/digitpairs.h"
#include "textio/textaccessor_internal.h"

using textaccessor_internal::QuoteChar;

namespace {

const char kSourceName[] = "textaccessor";

// Result of a refused setting.
constexpr long kErrRefused = -1003;

char Separator(_Delimiter delimiter) {
  switch (delimiter) {
    case Delimiter_Comma:
      return ',';
    case Delimiter_Tab:
      return '\t';
    case Delimiter_Space:
      return ' ';
    default:
      return 0;
  }
}

template <typename T>
T LoadSlot(const unsigned char* slot) {
  T v;
  std::memcpy(&v, slot, sizeof v);
  return v;
}

// The number of text bytes a column writes at most: its width, and never
// more than its slot holds.
inline std::size_t TextLimit(std::int32_t size, std::size_t width) {
  if (size <= 0) return 0;
  return static_cast<std::size_t>(size) < width ? static_cast<std::size_t>(size) : width;
}

// The helpers below write one column's value at p, where the caller has made
// room for the column's width plus kNumberRoom bytes, and return the end.

// Copies a text up to its NUL but at most `limit` bytes to p and returns the
// bytes copied. Neither side is touched beyond `limit` bytes.
inline std::size_t CopyText(char* p, const char* text, std::size_t limit) {
  std::size_t len = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time; the lowest flagged byte is the first NUL.
    constexpr std::uint64_t kLow = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    while (limit - len >= 8) {
      std::uint64_t w;
      std::memcpy(&w, text + len, sizeof w);
      const std::uint64_t nul = (w - kLow) & ~w & kHigh;
      std::memcpy(p + len, &w, sizeof w);
      if (nul != 0) return len + static_cast<std::size_t>(std::countr_zero(nul) / 8);
      len += 8;
    }
  }
  while (len < limit && text[len] != '\0') {
    p[len] = text[len];
    ++len;
  }
  return len;
}

// A text, cut after `limit` bytes (possibly inside a double-byte character);
// fixed: left-aligned and filled with spaces to the width; otherwise between
// quote characters q (none when q is 0), nothing escaped.
[[gnu::always_inline]] inline char* PutText(char* p, const char* text, std::size_t limit,
                                            std::size_t width, bool fixed, char q) {
  if (q != 0) *p++ = q;
  const std::size_t len = CopyText(p, text, limit);
  p += len;
  if (q != 0) *p++ = q;
  if (fixed && width > len) {
    std::memset(p, ' ', width - len);
    p += width - len;
  }
  return p;
}

// Decimal digits, 32-bit arithmetic when the value allows it.
inline char* PutDigits(char* p, std::uint64_t v) {
  if (v <= UINT32_MAX) return std::to_chars(p, p + 20, static_cast<std::uint32_t>(v)).ptr;
  return std::to_chars(p, p + 20, v).ptr;
}

// An integer: "-" when negative; fixed: right-aligned to the width, a longer
// number whole.
[[gnu::always_inline]] inline char* PutMagnitude(char* p, std::uint64_t magnitude, bool negative,
                          std::size_t width, bool fixed) {
  if (!fixed) {
    if (negative) *p++ = '-';
    return PutDigits(p, magnitude);
  }
  char num[24];
  char* end = num;
  if (negative) *end++ = '-';
  end = PutDigits(end, magnitude);
  const std::size_t len = static_cast<std::size_t>(end - num);
  if (width > len) {
    std::memset(p, ' ', width - len);
    p += width - len;
  }
  std::memcpy(p, num, len);
  return p + len;
}

template <typename T>
inline char* PutInteger(char* p, T v, std::size_t width, bool fixed) {
  const std::int64_t wide = v;
  const bool negative = wide < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(wide)
                                           : static_cast<std::uint64_t>(wide);
  return PutMagnitude(p, magnitude, negative, width, fixed);
}

inline int ClampDecimals(std::int32_t decimals) {
  return decimals < 0 ? 0 : decimals > 4 ? 4 : decimals;
}

// A 64-bit value in ten-thousandths: the sign, the integer part, then the
// first `decimals` fraction digits, cut, never rounded. Fixed: the integer
// text is right-aligned to what the fraction leaves of the width.
[[gnu::always_inline]] inline char* PutCurrency(char* p, CY v, std::int32_t decimals, std::size_t width,
                         bool fixed) {
  const int d = ClampDecimals(decimals);
  const bool negative = v < 0;
  const std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(v)
                                   : static_cast<std::uint64_t>(v);
  const std::uint64_t whole = a / 10000;
  const unsigned fraction = static_cast<unsigned>(a - whole * 10000);
  const std::size_t room = d > 0 ? static_cast<std::size_t>(d) + 1 : 0;
  p = PutMagnitude(p, whole, negative, width > room ? width - room : 0, fixed);
  if (d > 0) {
    *p++ = '.';
    std::memcpy(p, kDigitPairs + 2 * (fraction / 100), 2);
    std::memcpy(p + 2, kDigitPairs + 2 * (fraction % 100), 2);
    p += d;  // the four digits fit; only `d` of them count
  }
  return p;
}

// The number of mask entries from `from` on, before `end`, that hold 1.
inline std::size_t MaskRun(const unsigned char* mask, std::size_t from, std::size_t end) {
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight entries at a time: the first byte that is not 1 ends the run.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    while (end - i >= 8) {
      std::uint64_t w;
      std::memcpy(&w, mask + i, sizeof w);
      w ^= kOnes;
      if (w != 0) return i - from + static_cast<std::size_t>(std::countr_zero(w) / 8);
      i += 8;
    }
  }
  while (i < end && mask[i] == 1) ++i;
  return i - from;
}

// An integer slot of one signedness by its size: 1, 2 and 4 bytes as
// integers; 8 bytes as ten-thousandths when signed, a plain count when not.
// Nothing for any other size.
template <bool Signed>
[[gnu::always_inline]] inline char* PutSlotNumber(char* p, const StTAFORMAT& f, const unsigned char* slot,
                                                  std::size_t width, bool fixed) {
  using I8 = std::conditional_t<Signed, std::int8_t, std::uint8_t>;
  using I16 = std::conditional_t<Signed, std::int16_t, std::uint16_t>;
  using I32 = std::conditional_t<Signed, std::int32_t, std::uint32_t>;
  switch (f.size) {
    case 1:
      return PutInteger(p, LoadSlot<I8>(slot), width, fixed);
    case 2:
      return PutInteger(p, LoadSlot<I16>(slot), width, fixed);
    case 4:
      return PutInteger(p, LoadSlot<I32>(slot), width, fixed);
    case 8:
      if constexpr (Signed) {
        return PutCurrency(p, LoadSlot<CY>(slot), f.decimals, width, fixed);
      } else {
        return PutMagnitude(p, LoadSlot<std::uint64_t>(slot), false, width, fixed);
      }
    default:
      return p;
  }
}

// A number column by its kind (1 signed, 2 unsigned) and slot size; nothing
// for a combination that holds no number.
[[gnu::always_inline]] inline char* PutNumber(char* p, const StTAFORMAT& f, const unsigned char* slot,
                       std::size_t width, bool fixed) {
  if (f.kind == 1) return PutSlotNumber<true>(p, f, slot, width, fixed);
  if (f.kind == 2) return PutSlotNumber<false>(p, f, slot, width, fixed);
  return p;
}

}  // namespace

ClTextAccessor::ClTextAccessor(const char* formatName, const StTAFORMAT* formats,
                               std::int32_t formatCount, void* recordBuffer)
    : recordBuffer(recordBuffer),
      formatName(formatName),
      baseFormats(formats),
      formatCount(formats != nullptr && formatCount > 0 ? formatCount : 0) {
  if (this->formatCount > 0) {
    this->formats = new (std::nothrow) StTAFORMAT[this->formatCount];
    if (this->formats == nullptr) {
      this->formatCount = 0;
      noRows_ = true;
    } else {
      std::memcpy(this->formats, formats,
                  sizeof(StTAFORMAT) * static_cast<std::size_t>(this->formatCount));
    }
  }
}

ClTextAccessor::~ClTextAccessor() { delete[] formats; }

long ClTextAccessor::SetMode(_Delimiter delimiter, _Quote quote) {
  // Quotes have no place in fixed-width columns; values outside the
  // enumerations would leave the writer without a separator to use.
  if (delimiter < Delimiter_Fixed || delimiter > Delimiter_Space ||
      quote < Quote_None || quote > Quote_Double) {
    return ClMsgMgr::Inst()->SetLastError(kErrRefused, kSourceName, __LINE__);
  }
  if (delimiter == Delimiter_Fixed && quote != Quote_None) {
    return ClMsgMgr::Inst()->SetLastError(kErrRefused, kSourceName, __LINE__);
  }
  this->delimiter = delimiter;
  this->quote = quote;
  quoteChar_ = QuoteChar(quote);
  return ClMsgMgr::Inst()->SetLastError(0, nullptr, 0);
}

long ClTextAccessor::Attach(PlFile* stream) {
  this->stream = stream;
  return ClMsgMgr::Inst()->SetLastError(0, nullptr, 0);
}

// ---------------------------------------------------------------------------
// Line assembly

inline void ClTextAccessor::_Put(const char* p, std::size_t n) {
  if (n <= kOutSize - outPos_) {
    std::memcpy(out_ + outPos_, p, n);
    outPos_ += n;
    return;
  }
  _PutSlow(p, n);
}

// Room for n more bytes of the line, draining what was gathered when needed;
// null when n exceeds the whole buffer.
inline char* ClTextAccessor::_Reserve(std::size_t n) {
  if (n <= kOutSize - outPos_) return out_ + outPos_;
  _Drain();
  return n <= kOutSize ? out_ : nullptr;
}

void ClTextAccessor::_PutSlow(const char* p, std::size_t n) {
  _Drain();
  if (n > kOutSize) {
    if (!stream->Write(p, n)) outFailed_ = true;
    return;
  }
  std::memcpy(out_, p, n);
  outPos_ = n;
}

void ClTextAccessor::_Fill(char c, std::size_t n) {
  while (n > 0) {
    if (outPos_ == kOutSize) _Drain();
    std::size_t k = kOutSize - outPos_;
    if (k > n) k = n;
    std::memset(out_ + outPos_, c, k);
    outPos_ += k;
    n -= k;
  }
}

// Hands the assembled bytes to the stream. False once a Write has failed.
bool ClTextAccessor::_Drain() {
  if (outPos_ > 0) {
    if (!stream->Write(out_, outPos_)) outFailed_ = true;
    outPos_ = 0;
  }
  return !outFailed_;
}

bool ClTextAccessor::_StreamFailed() const {
  return outFailed_ || stream->fail() || stream->bad();
}

// ---------------------------------------------------------------------------
// Writing

long ClTextAccessor::Write() { return _WriteLine(0, false); }
long ClTextAccessor::Write2(std::int32_t m) { return _WriteLine(m, false); }
long ClTextAccessor::ItemNameWrite() { return _WriteLine(0, true); }
long ClTextAccessor::ItemNameWrite2(std::int32_t m) { return _WriteLine(m, true); }

long ClTextAccessor::_WriteLine(std::int32_t emptyLeading, bool headings) {
  // A stream that is not open would take the bytes into its buffer and drop
  // them: that is a failure, not a line written.
  if (stream == nullptr || !stream->IsOpen() || noRows_) return -1;
  if (stream->fail() || stream->bad()) return -1;
  stream->SetBinary(true);
  outPos_ = 0;
  outFailed_ = false;
  for (std::int32_t i = 0; i < emptyLeading; ++i) _Put("\"\",", 3);

  const long n = _GetItemNum();
  const bool ordered = !selectFlag && orderCount > 0 && order != nullptr;
  if (!headings && delimiter != Delimiter_Fixed) {
    if (!_FormatDelimited(n, ordered)) return -1;
    _Put("\r\n", 2);
    if (!_Drain()) return -1;
    return _StreamFailed() ? -1 : 0;
  }
  const char separator = Separator(delimiter);
  for (long k = 0; k < n; ++k) {
    const std::int32_t pos = static_cast<std::int32_t>(k);
    const std::int32_t row = ordered ? _GetItemNo(pos) : pos;
    if (headings) {
      _FormatItemName(row, pos);
    } else {
      _FormatItem(row);
    }
    // The stream's state changes only when gathered bytes are handed over.
    if (outFailed_) return -1;
    if (k != n - 1 && separator != 0) _Put(&separator, 1);
  }
  _Put("\r\n", 2);
  if (!_Drain()) return -1;
  return _StreamFailed() ? -1 : 0;
}

// The columns of a record in a delimited mode, in one pass over the line
// buffer. A masked column costs a mask test and its separator; a value is
// formatted in place. Every column is followed by its separator and the last
// one is taken back at the end, which keeps the test for the last column out
// of the loop. False once handing the gathered bytes to the stream failed.
bool ClTextAccessor::_FormatDelimited(long n, bool ordered) {
  const char separator = Separator(delimiter);
  const std::uint64_t separators =
      0x0101010101010101u * static_cast<unsigned char>(separator);
  const char q = quoteChar_;
  const unsigned char* const base = static_cast<const unsigned char*>(recordBuffer);
  // Kept in locals: the bytes stored into the line could, as far as the
  // compiler knows, change the members.
  const StTAFORMAT* const rows = formats;
  const unsigned char* const masks = mask;
  // Rows beyond the mask are never masked.
  const long masked = n < kMaskSize ? n : kMaskSize;
  char* p = out_ + outPos_;
  char* const limit = out_ + kOutSize;
  // Makes room for `need` more bytes; false when the stream failed.
  auto room = [&](std::size_t need) {
    if (static_cast<std::size_t>(limit - p) >= need) return true;
    outPos_ = static_cast<std::size_t>(p - out_);
    if (!_Drain()) return false;
    p = out_;
    return true;
  };
  for (long k = 0; k < n;) {
    std::int32_t row;
    unsigned char m;
    if (ordered) {
      row = _GetItemNo(static_cast<std::int32_t>(k));
      // A column whose order entry names no row is written empty.
      m = row < 0 ? 1 : row < kMaskSize ? masks[row] : 0;
    } else {
      row = static_cast<std::int32_t>(k);
      m = k < masked ? masks[k] : 0;
      if (m == 1) {
        // In table order a run of empty columns is a run of separators.
        const std::size_t run = MaskRun(masks, static_cast<std::size_t>(k),
                                        static_cast<std::size_t>(masked));
        // Eight separators at a time; what lands beyond the run is
        // overwritten by the rest of the line or never handed over.
        if (!room(run + 8)) return false;
        for (std::size_t i = 0; i < run; i += 8) std::memcpy(p + i, &separators, 8);
        p += run;
        k += static_cast<long>(run);
        continue;
      }
    }
    ++k;
    if (m != 0) {
      if (!room(2)) return false;
      if (m == 2) *p++ = ' ';
      *p++ = separator;
      continue;
    }
    const StTAFORMAT& f = rows[row];
    const std::size_t width = f.width > 0 ? static_cast<std::size_t>(f.width) : 0;
    const unsigned char* const slot = base + f.offset;
    // The value, its quotes and its separator.
    const std::size_t need = width + kNumberRoom + 3;
    if (!room(need)) return false;
    if (need > kOutSize) {
      outPos_ = 0;
      _FormatWide(f, slot, width, false, q);
      _Put(&separator, 1);
      if (outFailed_) return false;
      p = out_ + outPos_;
      continue;
    }
    p = f.kind == 0 ? PutText(p, reinterpret_cast<const char*>(slot), TextLimit(f.size, width),
                              width, false, q)
                    : PutNumber(p, f, slot, width, false);
    *p++ = separator;
  }
  // The last column's separator is always still in the buffer: nothing is
  // drained after it was written.
  if (n > 0) --p;
  outPos_ = static_cast<std::size_t>(p - out_);
  return true;
}

long ClTextAccessor::WriteItem(std::int32_t row) {
  if (stream == nullptr || !stream->IsOpen() || noRows_) return -1;
  stream->SetBinary(true);
  outPos_ = 0;
  outFailed_ = false;
  _FormatItem(row);
  _Drain();
  return _StreamFailed() ? -1 : 0;
}

long ClTextAccessor::WriteItemName(std::int32_t row, std::int32_t pos) {
  if (stream == nullptr || !stream->IsOpen() || noRows_) return -1;
  stream->SetBinary(true);
  outPos_ = 0;
  outFailed_ = false;
  _FormatItemName(row, pos);
  _Drain();
  return _StreamFailed() ? -1 : 0;
}

void ClTextAccessor::_FormatItem(std::int32_t row) {
  if (row < 0) return;
  const StTAFORMAT& f = formats[row];
  const bool fixed = delimiter == Delimiter_Fixed;
  const std::size_t width = f.width > 0 ? static_cast<std::size_t>(f.width) : 0;

  const unsigned char m = row < kMaskSize ? mask[row] : 0;
  if (m != 0) {
    if (fixed) {
      _Fill(' ', width);
    } else if (m == 2) {
      _Put(" ", 1);
    }
    return;
  }

  const unsigned char* slot =
      static_cast<const unsigned char*>(recordBuffer) + f.offset;
  const char q = fixed ? 0 : quoteChar_;
  // Every column but an absurdly wide one is formatted in place.
  char* const begin = _Reserve(width + kNumberRoom + 2);
  if (begin == nullptr) {
    _FormatWide(f, slot, width, fixed, q);
    return;
  }
  char* const end =
      f.kind == 0
          ? PutText(begin, reinterpret_cast<const char*>(slot), TextLimit(f.size, width),
                    width, fixed, q)
          : PutNumber(begin, f, slot, width, fixed);
  outPos_ += static_cast<std::size_t>(end - begin);
}

// A column wider than the line buffer (fixed mode with a huge width): the
// value is formatted without its fill, and the fill goes out in pieces.
void ClTextAccessor::_FormatWide(const StTAFORMAT& f, const unsigned char* slot,
                                 std::size_t width, bool fixed, char q) {
  if (f.kind == 0) {
    const char* text = reinterpret_cast<const char*>(slot);
    const std::size_t len = strnlen(text, TextLimit(f.size, width));
    if (q != 0) _Put(&q, 1);
    _Put(text, len);
    if (q != 0) _Put(&q, 1);
    if (fixed) _Fill(' ', width - len);
    return;
  }
  char num[kNumberRoom];
  const std::size_t len = static_cast<std::size_t>(PutNumber(num, f, slot, 0, false) - num);
  // A number's text fits kNumberRoom; saying so keeps an optimising compiler
  // from seeing the buffered copy in _Put read past num.
  if (len > sizeof num) __builtin_unreachable();
  // Aligning the integer text to what the fraction leaves of the width is
  // aligning the whole number to the width.
  if (fixed && width > len) _Fill(' ', width - len);
  _Put(num, len);
}

void ClTextAccessor::_FormatItemName(std::int32_t row, std::int32_t pos) {
  if (row < 0) return;
  const StTAFORMAT& f = formats[row];
  const bool fixed = delimiter == Delimiter_Fixed;
  const std::size_t len = strnlen(f.name, sizeof f.name);
  const unsigned char m = row < kMaskSize ? mask[row] : 0;
  if (m != 0) {
    if (fixed) {
      _Fill(' ', len);
    } else if (m == 2) {
      _Put(" ", 1);
    }
    return;
  }
  if (fixed) {
    if (pos > 0) _Put("  ", 2);
    _Put(f.name, len);
    return;
  }
  const char q = QuoteChar(quote);
  if (q != 0) _Put(&q, 1);
  _Put(f.name, len);
  if (q != 0) _Put(&q, 1);
}

int ClTextAccessor::CommentWrite(const char* text) {
  if (stream == nullptr || !stream->IsOpen()) return -1;
  stream->SetBinary(true);
  if (text != nullptr) stream->Write(text, std::strlen(text));
  stream->Write("\r\n", 2);
  return stream->fail() || stream->bad() ? -1 : 0;
}

// ---------------------------------------------------------------------------
// Settings

long ClTextAccessor::GetFormatCount() { return formatCount; }
StTAFORMAT* ClTextAccessor::GetFormat() { return formats; }

long ClTextAccessor::SetOrder(StTAORDER* order, std::int32_t count) {
  this->order = order;
  orderCount = count;
  return 0;
}

StTAORDER* ClTextAccessor::GetOrder() { return order; }
long ClTextAccessor::GetOrderCount() { return orderCount; }

long ClTextAccessor::SetMask(std::int32_t index, std::int32_t value) {
  if (index < 0 || index >= formatCount || index >= kMaskSize) return -1;
  mask[index] = static_cast<unsigned char>(value & 0xff);
  return 0;
}

long ClTextAccessor::GetMask(std::int32_t index) {
  if (index < 0 || index >= formatCount || index >= kMaskSize) return -1;
  return mask[index];
}

long ClTextAccessor::RotateFormat(std::int32_t start, std::int32_t to,
                                  std::int32_t count) {
  // Computed in 64 bits so that no argument can overflow the checks; a
  // negative start would move rows outside the table.
  const std::int64_t s = start, t = to, c = count, n = formatCount;
  if (s < 0 || s + 1 >= n || s + c > n || t < s || t >= s + c) return 1;
  StTAFORMAT* copy = new (std::nothrow) StTAFORMAT[formatCount];
  if (copy == nullptr) return 1;
  std::memcpy(copy, formats, sizeof(StTAFORMAT) * static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < c; ++i) {
    std::int64_t p = t + i;
    if (p >= s + c) p -= c;
    formats[p] = copy[s + i];
  }
  delete[] copy;
  return 0;
}

void ClTextAccessor::ResetRotate() {
  if (formats == nullptr) return;
  std::memcpy(formats, baseFormats,
              sizeof(StTAFORMAT) * static_cast<std::size_t>(formatCount));
}

void ClTextAccessor::SetSelectFlag(bool flag) { selectFlag = flag; }
void ClTextAccessor::SetSpaceFlag(bool flag) { spaceFlag = flag; }
void ClTextAccessor::SetCommentSkip(bool flag) { commentSkip = flag; }
void ClTextAccessor::SetCommentMark(const char* mark) { commentMark = mark; }
