#include "textio/textaccessor.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

#include "host/hostapi.h"
#include "platform/file.h"
#include "textio/digitpairs.h"

namespace {

const char kSourceName[] = "textaccessor";

// Result of a refused setting.
constexpr long kErrRefused = -1003;

// Bytes of the saved order's name field, NUL included.
constexpr std::size_t kSavedNameSize = sizeof(StTEXTIOSAVEINFO{}.formatName);
// Entries of the saved order.
constexpr int kSavedOrderSize =
    static_cast<int>(sizeof(StTEXTIOSAVEINFO{}.order) / sizeof(std::int32_t));

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsQuoteChar(char c) { return c == '\'' || c == '"'; }

char QuoteChar(_Quote quote) {
  switch (quote) {
    case Quote_Single:
      return '\'';
    case Quote_Double:
      return '"';
    default:
      return 0;
  }
}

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

template <typename T>
void StoreSlot(unsigned char* slot, T v) {
  std::memcpy(slot, &v, sizeof v);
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

// The values an integer slot of `kind` (1 signed, 2 unsigned) and `size`
// holds; false for a slot that holds no integer.
bool SlotRange(std::int32_t kind, std::int32_t size, std::int64_t* lo, std::int64_t* hi) {
  const bool sign = kind == 1;
  switch (size) {
    case 1:
      *lo = sign ? INT8_MIN : 0;
      *hi = sign ? INT8_MAX : UINT8_MAX;
      return true;
    case 2:
      *lo = sign ? INT16_MIN : 0;
      *hi = sign ? INT16_MAX : UINT16_MAX;
      return true;
    case 4:
      *lo = sign ? INT32_MIN : 0;
      *hi = sign ? INT32_MAX : UINT32_MAX;
      return true;
    case 8:
      if (sign) return false;  // signed 8-byte slots hold ten-thousandths
      *lo = 0;
      *hi = INT64_MAX;
      return true;
    default:
      return false;
  }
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
// Column selection

long ClTextAccessor::_GetItemNum() const {
  if (!selectFlag && orderCount > 0 && order != nullptr) return orderCount;
  return formatCount;
}

// The working row at position `pos` of a line, or -1 when an order entry
// names no row (such a column is written empty and ignored when read).
std::int32_t ClTextAccessor::_GetItemNo(std::int32_t pos) const {
  if (!selectFlag && orderCount > 0 && order != nullptr) {
    std::int32_t row = order[pos].index;
    return row >= 0 && row < formatCount ? row : -1;
  }
  return pos;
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

// ---------------------------------------------------------------------------
// The column order in the host's settings store

namespace {

// The host's settings store opened on `dataId`, with `info` cleared and
// named after `formatName` (the key of the saved order); null when the
// store cannot be reached.
std::unique_ptr<ClSaveTextIO> OpenOrderStore(const char* dataId, const char* formatName,
                                             StTEXTIOSAVEINFO* info) {
  std::unique_ptr<ClSaveTextIO> store(new (std::nothrow) ClSaveTextIO);
  if (store == nullptr || store->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr()) != 0 ||
      store->SetCurDataID(dataId) != 0) {
    return nullptr;
  }
  std::memset(info, 0, sizeof *info);
  if (formatName != nullptr) std::strncpy(info->formatName, formatName, kSavedNameSize - 1);
  return store;
}

}  // namespace

long ClTextAccessor::SaveOrder(const char* dataId) {
  // The store holds at most kSavedOrderSize entries; a longer order would
  // not come back whole, so it is not saved at all.
  if (orderCount > kSavedOrderSize || (orderCount > 0 && order == nullptr)) {
    return -1;
  }
  StTEXTIOSAVEINFO info;
  std::unique_ptr<ClSaveTextIO> store = OpenOrderStore(dataId, formatName, &info);
  if (store == nullptr) return -1;
  const std::int32_t count = orderCount > 0 ? orderCount : 0;
  info.orderCount = static_cast<std::int16_t>(count);
  for (std::int32_t i = 0; i < count; ++i) info.order[i] = order[i].index;
  return store->SetData(&info) == 0 ? 0 : -1;
}

long ClTextAccessor::LoadOrder(const char* dataId) {
  StTEXTIOSAVEINFO info;
  std::unique_ptr<ClSaveTextIO> store = OpenOrderStore(dataId, formatName, &info);
  if (store == nullptr) return -1;
  // The entries go into the caller's array: without one, or with a count
  // the record cannot hold, nothing is taken over.
  if (store->GetData(&info) != 0 || order == nullptr || info.orderCount < 0 ||
      info.orderCount > kSavedOrderSize) {
    return -1;
  }
  orderCount = info.orderCount;
  for (std::int32_t i = 0; i < orderCount; ++i) order[i].index = info.order[i];
  return 0;
}

// ---------------------------------------------------------------------------
// Reading

long ClTextAccessor::Read() {
  if (stream == nullptr || noRows_) return -1;
  char line[kLineSize];
  long r = _RdNextRow(line, sizeof line);
  if (r != 0) return r;
  r = _RdCmntRow(line, sizeof line);
  if (r != 0) return r;
  // An over-long line is refused whole; its tail was consumed with it.
  if (lineTooLong_) return 2;

  StREADOFFSETINFO ofs[kMaxReadFields];
  switch (delimiter) {
    case Delimiter_Fixed:
      r = _InitOfs_Fixed(line, lineLen_, ofs);
      break;
    case Delimiter_Comma:
      r = _InitOfs_Comma(line, lineLen_, ofs);
      break;
    case Delimiter_Tab:
      r = _InitOfs_Tab(line, lineLen_, ofs);
      break;
    default:
      r = _InitOfs_Space(line, lineLen_, ofs);
      break;
  }
  if (r != 0) return r;

  const long n = _GetItemNum();
  for (long k = 0; k < n; ++k) {
    const std::int32_t pos = static_cast<std::int32_t>(k);
    r = ReadItem(pos, _GetItemNo(pos), ofs[k].start, ofs[k].length);
    if (r != 0) return r;
  }
  return 0;
}

void ClTextAccessor::GetReadLine(char* dest) { std::memcpy(dest, readLine, kLineSize); }
long ClTextAccessor::GetPhysicalLineNo() { return physicalLineNo; }
long ClTextAccessor::GetLogicalLineNo() { return logicalLineNo; }

long ClTextAccessor::_RdNextRow(char* buf, std::size_t size) {
  std::size_t len = 0;
  const PlReadResult r = stream->ReadLine(buf, size, &len);
  if (r == PlRead_Error) return -1;
  // A last line without its line end is still a line: only an end of the
  // stream with nothing before it ends the reading.
  if (r == PlRead_End && len == 0) return 1;
  ++physicalLineNo;
  lineTooLong_ = len > size - 1;
  lineLen_ = lineTooLong_ ? size - 1 : len;
  std::memset(readLine, 0, sizeof readLine);
  std::memcpy(readLine, buf, lineLen_);
  return 0;
}

long ClTextAccessor::_RdCmntRow(char* buf, std::size_t size) {
  if (commentMark == nullptr) {
    logicalLineNo = physicalLineNo;
    return 0;
  }
  if (commentSkip) {
    while (_CheckIsCmntRow(buf)) {
      long r = _RdNextRow(buf, size);
      if (r != 0) return r;
    }
    ++logicalLineNo;
    return 0;
  }
  if (_CheckIsCmntRow(buf)) return 3;
  ++logicalLineNo;
  return 0;
}

bool ClTextAccessor::_CheckIsCmntRow(const char* line) const {
  const std::size_t n = std::strlen(commentMark);
  return n <= lineLen_ && std::memcmp(line, commentMark, n) == 0;
}

long ClTextAccessor::_InitOfs_Fixed(const char* line, std::size_t len,
                                    StREADOFFSETINFO* ofs) {
  const long n = _GetItemNum();
  if (n > kMaxReadFields) return 2;
  std::size_t pos = 0;
  for (long k = 0; k < n; ++k) {
    const std::int32_t row = _GetItemNo(static_cast<std::int32_t>(k));
    const std::int32_t width = row >= 0 ? formats[row].width : 0;
    if (width < 0 || static_cast<std::size_t>(width) > len - pos) return 2;
    ofs[k].start = line + pos;
    ofs[k].length = width;
    pos += static_cast<std::size_t>(width);
  }
  return pos == len ? 0 : 2;
}

long ClTextAccessor::_InitOfs_Comma(const char* line, std::size_t len,
                                    StREADOFFSETINFO* ofs) {
  return _SplitDelimited(line, len, ofs, ',');
}

long ClTextAccessor::_InitOfs_Tab(const char* line, std::size_t len,
                                  StREADOFFSETINFO* ofs) {
  return _SplitDelimited(line, len, ofs, '\t');
}

// Comma and TAB lines. Between and after fields blanks are skipped (in TAB
// lines only spaces). An unquoted field ends at the separator, or at a blank
// unless blanks may stand inside fields (comma lines with spaceFlag set; the
// blanks before the separator or the line end are then dropped). A quoted
// field runs to its closing quote, separators and blanks included.
long ClTextAccessor::_SplitDelimited(const char* line, std::size_t len,
                                     StREADOFFSETINFO* ofs, char separator) {
  enum State { kBetween, kQuoted, kField, kAfter };
  const bool tab = separator == '\t';
  const bool innerBlanks = !tab && spaceFlag;
  const char expected = QuoteChar(quote);
  State state = kBetween;
  int count = 0;
  const char* fieldStart = nullptr;
  std::size_t trailing = 0;
  char closing = 0;

  auto add = [&](const char* start, std::size_t length) {
    if (count == kMaxReadFields) return false;
    ofs[count].start = start;
    ofs[count].length = static_cast<std::int32_t>(length);
    ++count;
    return true;
  };
  auto skippable = [&](char c) { return tab ? c == ' ' : IsBlank(c); };

  for (std::size_t i = 0;; ++i) {
    const bool eol = i == len;
    const char c = eol ? 0 : line[i];
    switch (state) {
      case kBetween:
        if (eol) {
          if (!add(nullptr, 0)) return 2;
          goto finish;
        }
        if (skippable(c)) break;
        if (c == separator) {
          if (!add(nullptr, 0)) return 2;
          break;
        }
        if (IsQuoteChar(c)) {
          if (expected != 0 && c != expected) return 2;
          closing = c;
          fieldStart = line + i + 1;
          state = kQuoted;
          break;
        }
        fieldStart = line + i;
        trailing = 0;
        state = kField;
        break;
      case kQuoted:
        if (eol) return 2;
        if (c == closing) {
          if (!add(fieldStart, static_cast<std::size_t>(line + i - fieldStart))) return 2;
          state = kAfter;
        }
        break;
      case kField:
        if (eol || c == separator) {
          const std::size_t n = static_cast<std::size_t>(line + i - fieldStart);
          if (!add(fieldStart, n - trailing)) return 2;
          if (eol) goto finish;
          state = kBetween;
          break;
        }
        if (IsQuoteChar(c)) return 2;
        if (c == ' ' || (!tab && c == '\t')) {
          if (innerBlanks) {
            ++trailing;
            break;
          }
          if (!add(fieldStart, static_cast<std::size_t>(line + i - fieldStart))) return 2;
          state = kAfter;
          break;
        }
        trailing = 0;
        break;
      case kAfter:
        if (eol) goto finish;
        if (skippable(c)) break;
        if (c == separator) {
          state = kBetween;
          break;
        }
        return 2;
    }
  }
finish:
  return count == _GetItemNum() ? 0 : 2;
}

// Fields separated by runs of blanks; a field is quoted or a run of
// non-blank bytes. An empty or all-blank line is one absent field.
long ClTextAccessor::_InitOfs_Space(const char* line, std::size_t len,
                                    StREADOFFSETINFO* ofs) {
  const char expected = QuoteChar(quote);
  int count = 0;
  std::size_t i = 0;
  while (i < len && IsBlank(line[i])) ++i;
  if (i == len) {
    ofs[0].start = nullptr;
    ofs[0].length = 0;
    count = 1;
  }
  while (i < len) {
    if (count == kMaxReadFields) return 2;
    const char c = line[i];
    std::size_t start;
    std::size_t end;
    if (IsQuoteChar(c)) {
      if (expected != 0 && c != expected) return 2;
      start = ++i;
      while (i < len && line[i] != c) ++i;
      if (i == len) return 2;
      end = i++;
    } else {
      start = i;
      while (i < len && !IsBlank(line[i])) {
        if (IsQuoteChar(line[i])) return 2;
        ++i;
      }
      end = i;
    }
    ofs[count].start = line + start;
    ofs[count].length = static_cast<std::int32_t>(end - start);
    ++count;
    while (i < len && IsBlank(line[i])) ++i;
  }
  return count == _GetItemNum() ? 0 : 2;
}

long ClTextAccessor::ReadItem(std::int32_t pos, std::int32_t row,
                              const char* start, std::int32_t length) {
  (void)pos;
  if (row < 0) return 0;
  const StTAFORMAT& f = formats[row];
  if (start == nullptr && f.required != 0) return 2;

  char work[kLineSize];
  std::size_t n = 0;
  if (start != nullptr && length > 0) {
    n = static_cast<std::size_t>(length);
    if (n > sizeof work - 1) n = sizeof work - 1;
    std::memcpy(work, start, n);
  }
  work[n] = '\0';

  unsigned char* slot = static_cast<unsigned char*>(recordBuffer) + f.offset;
  switch (f.kind) {
    case 0:
      if (f.size <= 0 || n > static_cast<std::size_t>(f.size) - 1) return 2;
      std::memcpy(slot, work, n + 1);
      return 0;
    case 1:
    case 2: {
      CY v = 0;
      const long r = CheckNumeric(work, &v);
      if (r == 2) return 2;
      if (r == 1) return 0;
      if (f.kind == 1 && f.size == 8) {
        StoreSlot<CY>(slot, v);
        return 0;
      }
      // The integer part, cut toward zero. A value outside the slot's range
      // does not fit: keeping only its low bytes would store another number.
      const std::int64_t whole = v / 10000;
      std::int64_t lo, hi;
      if (!SlotRange(f.kind, f.size, &lo, &hi)) return 0;  // no such slot
      if (whole < lo || whole > hi) return 2;
      switch (f.size) {
        case 1:
          StoreSlot<std::uint8_t>(slot, static_cast<std::uint8_t>(whole));
          break;
        case 2:
          StoreSlot<std::uint16_t>(slot, static_cast<std::uint16_t>(whole));
          break;
        case 4:
          StoreSlot<std::uint32_t>(slot, static_cast<std::uint32_t>(whole));
          break;
        default:
          StoreSlot<std::uint64_t>(slot, static_cast<std::uint64_t>(whole));
          break;
      }
      return 0;
    }
    default:
      return 0;
  }
}

// A number text: optional sign first, digits with "," grouping ignored, at
// most one point, fraction digits beyond the fourth dropped; trailing blanks
// only. 0 a number, 1 empty or blank (result untouched), 2 not a number,
// also when the value lies outside the 64-bit range of ten-thousandths.
long ClTextAccessor::CheckNumeric(const char* text, CY* result) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  if (*p == '\0') return 1;

  // Largest integer part that still fits when multiplied by 10000.
  constexpr std::uint64_t kMaxWhole =
      static_cast<std::uint64_t>(std::numeric_limits<CY>::max()) / 10000;
  const char* s = p;
  bool negative = false;
  bool inFraction = false;
  std::uint64_t whole = 0;
  unsigned fraction = 0;
  int fractionDigits = 0;
  for (; *p != '\0'; ++p) {
    const char c = *p;
    if (c == '+' || c == '-') {
      if (p != s) return 2;
      negative = c == '-';
    } else if (c == '.') {
      if (inFraction) return 2;
      inFraction = true;
    } else if (c == ',') {
      // digit grouping
    } else if (c >= '0' && c <= '9') {
      const unsigned d = static_cast<unsigned>(c - '0');
      if (inFraction) {
        if (fractionDigits < 4) {
          fraction = fraction * 10 + d;
          ++fractionDigits;
        }
      } else {
        if (whole > (kMaxWhole - d) / 10) return 2;
        whole = whole * 10 + d;
      }
    } else if (IsBlank(c)) {
      for (++p; *p != '\0'; ++p) {
        if (!IsBlank(*p)) return 2;
      }
      break;
    }
    // any other byte is ignored
  }
  for (; fractionDigits < 4; ++fractionDigits) fraction *= 10;
  // A negative value reaches one further than a positive one: the smallest
  // 64-bit value, which the writer produces, reads back as itself.
  const std::uint64_t value = whole * 10000 + fraction;
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<CY>::max()) + (negative ? 1 : 0);
  if (value > limit) return 2;
  *result = negative ? static_cast<CY>(0 - value) : static_cast<CY>(value);
  return 0;
}
