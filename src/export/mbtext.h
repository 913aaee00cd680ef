// Cuts of CP932 texts that never split a double-byte character, and the
// zero padding of codes.
//
// A CP932 text can only be read from its start (a trail byte can look like a
// lead or a single byte), so every cut walks the text from the front.
#ifndef QUILL_EXPORT_MBTEXT_H_
#define QUILL_EXPORT_MBTEXT_H_

#include <cstddef>
#include <cstring>
#include <string_view>

// Bytes in the longest head of s[0..n) made of whole characters that fits in
// k bytes (n when n <= k).
std::size_t HeadLength(const char* s, std::size_t n, std::size_t k);

// Offset where the longest tail of s[0..n) made of whole characters that fits
// in k bytes starts (0 when n <= k).
std::size_t TailStart(const char* s, std::size_t n, std::size_t k);

// Writes s[0..n) to out with "0" bytes in front until it is k bytes long (a
// text of k bytes or more is copied unchanged), then a NUL. Returns the
// length written. out must hold max(n, k) + 1 bytes.
std::size_t PadWithZeros(const char* s, std::size_t n, std::size_t k, char* out);

// The text of a fixed host field: up to its NUL, never past its size.
inline std::string_view FieldText(const char* field, std::size_t size) {
  return std::string_view(field, strnlen(field, size));
}

#endif  // QUILL_EXPORT_MBTEXT_H_
