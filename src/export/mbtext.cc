/*
 * Cuts byte texts on character boundaries and pads codes with zeros. Both cuts step forward from
 * byte 0 with PlCharLen, since only a walk from the start shows where characters begin.
 */
#include "export/mbtext.h"

#include <cstring>

#include "platform/mbcs.h"

std::size_t HeadLength(const char* s, std::size_t n, std::size_t k) {
  if (n <= k) return n;
  std::size_t i = 0;
  while (i < n) {
    std::size_t len = PlCharLen(s, i, n);
    if (i + len > k) break;
    i += len;
  }
  return i;
}

std::size_t TailStart(const char* s, std::size_t n, std::size_t k) {
  if (n <= k) return 0;
  std::size_t first = n - k;
  std::size_t i = 0;
  while (i < first) i += PlCharLen(s, i, n);
  return i;
}

std::size_t PadWithZeros(const char* s, std::size_t n, std::size_t k, char* out) {
  std::size_t pad = n < k ? k - n : 0;
  std::memset(out, '0', pad);
  std::memcpy(out + pad, s, n);
  out[pad + n] = '\0';
  return pad + n;
}
