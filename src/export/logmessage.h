// Filling a log message template with its arguments.
//
// The catalogue's templates use four conversions: "%s" (a text), "%d" (an
// integer), "%.2f" (a real with two decimals) and "%08s" (a text padded on the
// left with "0" to 8 bytes). They are filled here without the runtime's
// printf so that the result never depends on the process locale (the decimal
// point stays ".") and nothing is allocated.
#ifndef QUILL_EXPORT_LOGMESSAGE_H_
#define QUILL_EXPORT_LOGMESSAGE_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

struct StLogArg {
  enum Kind { Text, Integer, Real };
  static constexpr std::size_t kNul = static_cast<std::size_t>(-1);
  StLogArg(const char* t) : kind(Text), text(t ? t : "") {}  // NOLINT: implicit on purpose
  StLogArg(std::string_view t) : kind(Text), text(t.data()), length(t.size()) {}  // NOLINT
  StLogArg(std::int64_t n) : kind(Integer), integer(n) {}  // NOLINT
  StLogArg(int n) : kind(Integer), integer(n) {}  // NOLINT
  StLogArg(double x) : kind(Real), real(x) {}  // NOLINT

  Kind kind;
  const char* text = "";
  std::size_t length = kNul;  // kNul: the text ends at its NUL
  std::int64_t integer = 0;
  double real = 0;
};

// Writes the filled template to out (NUL-terminated, at most cap - 1 bytes;
// a longer result is cut) and returns its length. Conversions are taken in
// order from args; a conversion without an argument writes nothing.
std::size_t FormatLogMessage(char* out, std::size_t cap, const char* format,
                             std::initializer_list<StLogArg> args);

#endif  // QUILL_EXPORT_LOGMESSAGE_H_
