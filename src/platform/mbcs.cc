#include "platform/mbcs.h"

#include <errno.h>

#include "platform/sys.h"

namespace {

// One converter per direction and thread, opened on first use and kept: the
// conversions run for every file name and screen text.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(plsys::OpenConverter(to, from)) {}
  ~Converter() { plsys::CloseConverter(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in`. The output starts at in.size() * growth / per bytes
  // (plus a little slack) and grows while a text needs more, so a long text
  // of mostly two-byte characters does not hold room for its worst case.
  bool Run(std::string_view in, std::size_t growth, std::size_t per, std::string* out) {
    if (cd_ == nullptr) return false;
    plsys::ResetConverter(cd_);
    out->resize(in.size() * growth / per + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t used = 0;
    for (;;) {
      char* dst = out->data() + used;
      std::size_t dstLeft = out->size() - used;
      const int err = plsys::Convert(cd_, &src, &srcLeft, &dst, &dstLeft);
      used = out->size() - dstLeft;
      if (err == 0) break;
      if (err != E2BIG) {
        out->clear();
        return false;
      }
      // Room for the rest at the rate of two-byte characters again; a long
      // run of half-width katakana takes another round.
      out->resize(used + srcLeft * 3 / 2 + 16);
    }
    out->resize(used);
    return true;
  }

 private:
  plsys::Converter cd_;
};

}  // namespace

std::size_t PlFindLastChar(std::string_view text, char c) {
  std::size_t found = std::string_view::npos;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; i += PlCharLen(text.data(), i, n)) {
    if (text[i] == c) found = i;
  }
  return found;
}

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
  // A double-byte character becomes three UTF-8 bytes, ASCII one; a
  // single-byte half-width katakana becomes three, for which room is made
  // when it comes.
  thread_local Converter conv("UTF-8", "CP932");
  return conv.Run(cp932, 3, 2, out);
}

bool PlUtf8ToCp932(std::string_view utf8, std::string* out) {
  if (PlIsAscii(utf8)) {
    out->assign(utf8);
    return true;
  }
  thread_local Converter conv("CP932", "UTF-8");
  return conv.Run(utf8, 1, 1, out);
}
