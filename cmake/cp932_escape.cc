// Rewrites a UTF-8 C++ source so that clang compiles it as g++ does with
// -fexec-charset=CP932: every non-ASCII character becomes the octal escapes
// of its CP932 bytes. Clang knows no execution character set but UTF-8, and
// a CP932 second byte can be 0x5C, so the bytes cannot be left raw either.
// Octal escapes end after three digits, so a following digit or letter never
// joins them. Characters outside CP932 (only in comments) stay as they are.
//
// Usage: cp932_escape IN OUT
#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

int Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cp932_escape IN OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cp932_escape: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("cp932_escape: iconv_open");
    return 1;
  }
  std::string out;
  out.reserve(src.size() * 2);
  for (std::size_t i = 0; i < src.size();) {
    const unsigned char c = static_cast<unsigned char>(src[i]);
    if (c < 0x80) {
      out += src[i++];
      continue;
    }
    std::size_t n = static_cast<std::size_t>(Utf8Length(c));
    if (i + n > src.size()) n = src.size() - i;
    char in_buf[4];
    char out_buf[8];
    src.copy(in_buf, n, i);
    char* ip = in_buf;
    char* op = out_buf;
    std::size_t il = n, ol = sizeof out_buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) {
      out.append(src, i, n);
    } else {
      for (char* p = out_buf; p < op; ++p) {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\%03o", static_cast<unsigned char>(*p));
        out += esc;
      }
    }
    i += n;
  }
  iconv_close(cd);
  std::ofstream o(argv[2], std::ios::binary | std::ios::trunc);
  o << out;
  return o ? 0 : 1;
}
