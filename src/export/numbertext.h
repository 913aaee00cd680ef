// Number reading and writing for the export's columns and log entries,
// independent of the process locale.
#ifndef QUILL_EXPORT_NUMBERTEXT_H_
#define QUILL_EXPORT_NUMBERTEXT_H_

#include <cstddef>
#include <cstdint>

// Reads a number at the start of s[0..n) as the runtime's atof does: leading
// white space, an optional sign, digits with an optional point, an optional
// exponent; reading stops at the first byte that does not fit, and a text
// without a number gives 0. A value too large for a double gives infinity.
double ParseLeadingReal(const char* s, std::size_t n);

// Reads an integer at the start of s[0..n) as the runtime's atoi does:
// leading white space, an optional sign, digits up to the first non-digit;
// no digits read as 0. Saturates instead of overflowing.
std::int64_t ParseLeadingInt(const char* s, std::size_t n);

// v as "%02d" (at least two digits, "-" for negatives) into out (room for 12
// bytes), cut to its first two characters as a two-byte column shows it.
// Returns the length (at most 2).
std::size_t FormatTwoDigits(std::int32_t v, char* out);

// The decimal text of v ("-" for negatives) into out (room for 41 bytes),
// NUL-terminated. Returns the length.
std::size_t FormatInt128(__int128 v, char* out);

// The decimal text of v ("-" for negatives) into out (room for 21 bytes),
// NUL-terminated. Returns the length.
std::size_t FormatInt64(std::int64_t v, char* out);

#endif  // QUILL_EXPORT_NUMBERTEXT_H_
