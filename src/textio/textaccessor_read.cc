// ClTextAccessor's reader: Read and the splitting and storing of the fields
// of one line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/file.h"
#include "textio/textaccessor.h"
#include "textio/textaccessor_internal.h"

using textaccessor_internal::QuoteChar;

namespace {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsQuoteChar(char c) { return c == '\'' || c == '"'; }

template <typename T>
void StoreSlot(unsigned char* slot, T v) {
  std::memcpy(slot, &v, sizeof v);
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
