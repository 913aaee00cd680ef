// Internal to the record library: what the writer, the reader and the
// settings of ClTextAccessor share. Not for use outside src/textio.
#ifndef QUILL_TEXTIO_TEXTACCESSOR_INTERNAL_H_
#define QUILL_TEXTIO_TEXTACCESSOR_INTERNAL_H_

#include <cstdint>

#include "textio/textaccessor.h"

namespace textaccessor_internal {

// The byte that encloses text columns for a quoting setting, 0 for none.
inline char QuoteChar(_Quote quote) {
  switch (quote) {
    case Quote_Single:
      return '\'';
    case Quote_Double:
      return '"';
    default:
      return 0;
  }
}

}  // namespace textaccessor_internal

// Column selection, on the hot path of both writing and reading.
inline long ClTextAccessor::_GetItemNum() const {
  if (!selectFlag && orderCount > 0 && order != nullptr) return orderCount;
  return formatCount;
}

// The working row at position `pos` of a line, or -1 when an order entry
// names no row (such a column is written empty and ignored when read).
inline std::int32_t ClTextAccessor::_GetItemNo(std::int32_t pos) const {
  if (!selectFlag && orderCount > 0 && order != nullptr) {
    std::int32_t row = order[pos].index;
    return row >= 0 && row < formatCount ? row : -1;
  }
  return pos;
}

#endif  // QUILL_TEXTIO_TEXTACCESSOR_INTERNAL_H_
