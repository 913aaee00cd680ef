// CP932 (Windows Japanese, Shift-JIS) byte classes and character-set
// conversion.
//
// Every text inside the system is CP932 bytes. Scans that must not split a
// double-byte character use the byte classes below; conversion to and from
// UTF-8 happens only at the edges (file names on disk, the screen, the
// command line, JSON ledgers) and only where a text is not plain ASCII.
#ifndef QUILL_PLATFORM_MBCS_H_
#define QUILL_PLATFORM_MBCS_H_

#include <cstddef>
#include <string>
#include <string_view>

// Lead bytes of a double-byte character: 0x81-0x9F and 0xE0-0xFC.
inline bool PlIsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
// Second bytes of a double-byte character: 0x40-0x7E and 0x80-0xFC.
inline bool PlIsTrailByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Length in bytes of the character that starts at text[i] of a text of n
// bytes: 2 for a lead byte followed by a trail byte, else 1.
inline std::size_t PlCharLen(const char* text, std::size_t i, std::size_t n) {
  return (i + 1 < n && PlIsLeadByte(static_cast<unsigned char>(text[i])) &&
          PlIsTrailByte(static_cast<unsigned char>(text[i + 1])))
             ? 2
             : 1;
}

inline bool PlIsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Equality ignoring the case of single-byte letters; the second byte of a
// double-byte character is compared exactly.
bool PlEqualNoCase(std::string_view a, std::string_view b);

// Offset of the last single-byte character c of text (never the second byte
// of a double-byte character, which may have the same value), or npos.
std::size_t PlFindLastChar(std::string_view text, char c);

// Conversions. They return false (and leave *out unspecified) when the input
// holds a sequence that the other character set cannot represent.
bool PlCp932ToUtf8(std::string_view cp932, std::string* out);
bool PlUtf8ToCp932(std::string_view utf8, std::string* out);

#endif  // QUILL_PLATFORM_MBCS_H_
