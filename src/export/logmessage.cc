/*
 * Fills a catalogue template in one pass: literal runs are copied, and each conversion (optional 0
 * flag, width, precision, letter) takes the next argument, turns it into text and pads it on the
 * left to the width. Every write goes through Sink, which cuts at the capacity, so a long result
 * is truncated rather than running past out.
 */
#include "export/logmessage.h"

#include <charconv>
#include <cstring>

namespace {

// Output with a hard end: bytes beyond the capacity are dropped.
struct Sink {
  char* p;
  std::size_t len;
  std::size_t room;  // bytes available before the NUL

  void Put(const char* s, std::size_t n) {
    // len never exceeds room, so room - len cannot wrap; a write past the end is shortened to what
    // still fits.
    if (n > room - len) n = room - len;
    std::memcpy(p + len, s, n);
    len += n;
  }
  void Fill(char c, std::size_t n) {
    if (n > room - len) n = room - len;
    std::memset(p + len, c, n);
    len += n;
  }
};

}  // namespace

std::size_t FormatLogMessage(char* out, std::size_t cap, const char* format,
                             std::initializer_list<StLogArg> args) {
  if (cap == 0) return 0;
  // One byte is held back for the NUL written at the end.
  Sink sink{out, 0, cap - 1};
  const StLogArg* arg = args.begin();
  const char* f = format;
  while (*f) {
    if (*f != '%') {
      const char* run = f;
      while (*f && *f != '%') ++f;
      sink.Put(run, static_cast<std::size_t>(f - run));
      continue;
    }
    ++f;
    if (*f == '%') {
      sink.Put("%", 1);
      ++f;
      continue;
    }
    bool zero = false;
    if (*f == '0') {
      zero = true;
      ++f;
    }
    std::size_t width = 0;
    while (*f >= '0' && *f <= '9') width = width * 10 + static_cast<std::size_t>(*f++ - '0');
    int precision = -1;
    if (*f == '.') {
      ++f;
      precision = 0;
      while (*f >= '0' && *f <= '9') precision = precision * 10 + (*f++ - '0');
    }
    char conv = *f;
    // A template ending inside a conversion stops here without taking an argument.
    if (conv == '\0') break;
    ++f;
    if (arg == args.end()) continue;
    const StLogArg& a = *arg++;
    char num[64];
    const char* text = num;
    std::size_t n = 0;
    if (conv == 's') {
      // An argument of the wrong kind prints as empty text, or as 0 for 'd' and 'f'.
      text = a.kind == StLogArg::Text ? a.text : "";
      n = a.kind != StLogArg::Text ? 0 : a.length == StLogArg::kNul ? std::strlen(text) : a.length;
    } else if (conv == 'd') {
      std::int64_t v = a.kind == StLogArg::Integer ? a.integer : 0;
      n = static_cast<std::size_t>(std::to_chars(num, num + sizeof num, v).ptr - num);
    } else if (conv == 'f') {
      double v = a.kind == StLogArg::Real ? a.real : 0.0;
      auto r = std::to_chars(num, num + sizeof num, v, std::chars_format::fixed,
                             precision < 0 ? 6 : precision);
      // A value too long for the buffer (beyond 10^50) is not written.
      n = r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - num) : 0;
    }
    // Example: "%08s" with "1234" gives n 4, so four '0' bytes come before the text: "00001234". A
    // precision is used only by 'f', and an unknown letter takes its argument but writes only the
    // padding.
    if (n < width) sink.Fill(zero ? '0' : ' ', width - n);
    sink.Put(text, n);
  }
  out[sink.len] = '\0';
  return sink.len;
}
