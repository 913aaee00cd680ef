#include "platform/mbcs.h"

#include <errno.h>
#include <iconv.h>

namespace {

// One converter per direction and thread, opened on first use and kept: the
// conversions run for every file name and screen text.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in`; the output never exceeds in.size() * growth bytes
  // (a little slack is given all the same).
  bool Run(std::string_view in, std::size_t growth, std::string* out) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    out->resize(in.size() * growth + 4);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out->data();
    std::size_t dstLeft = out->size();
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) ||
        srcLeft != 0) {
      out->clear();
      return false;
    }
    out->resize(out->size() - dstLeft);
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

bool PlEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const std::size_t n = a.size();
  for (std::size_t i = 0; i < n;) {
    const std::size_t len = PlCharLen(a.data(), i, n);
    if (len == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else {
      unsigned char x = static_cast<unsigned char>(a[i]);
      unsigned char y = static_cast<unsigned char>(b[i]);
      if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
      if (x != y) return false;
    }
    i += len;
  }
  return true;
}

bool PlCp932ToUtf8(std::string_view cp932, std::string* out) {
  if (PlIsAscii(cp932)) {
    out->assign(cp932);
    return true;
  }
  // A single byte (half-width katakana) may become three UTF-8 bytes.
  thread_local Converter conv("UTF-8", "CP932");
  return conv.Run(cp932, 3, out);
}

bool PlUtf8ToCp932(std::string_view utf8, std::string* out) {
  if (PlIsAscii(utf8)) {
    out->assign(utf8);
    return true;
  }
  thread_local Converter conv("CP932", "UTF-8");
  return conv.Run(utf8, 1, out);
}
