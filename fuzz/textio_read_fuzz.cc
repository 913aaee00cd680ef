// Record reading on arbitrary file bytes, in every mode.
//
// Input: byte 0 picks the column separation (and, outside 1..4, a refused
// setting), byte 1 the quoting and the flags (blanks inside fields, comment
// skipping, a comment mark, a column order), byte 2 the format table; the
// rest is the file. Every record of the file is read. Checked: Read gives
// only its documented results, stops at the end, and a stored record keeps
// every text slot NUL-terminated within its size.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "fuzz_world.h"
#include "textio/textaccessor.h"
#include "textio/textfile.h"

namespace {

// Every kind of slot: texts, signed and unsigned numbers of each size, a
// currency with four decimals and one with none, some required.
struct Mixed {
  char code[8];
  char name[24];
  std::int8_t s8;
  std::uint8_t u8;
  std::int16_t s16;
  std::uint16_t u16;
  std::int32_t s32;
  std::uint32_t u32;
  std::int64_t cy4;
  std::int64_t cy0;
  std::uint64_t u64;
  std::int64_t cy2;
};

const StTAFORMAT kMixed[] = {
    {"code", 7, 0, offsetof(Mixed, code), 8, 0, 1},
    {"name", 23, 0, offsetof(Mixed, name), 24, 0, 0},
    {"s8", 4, 0, offsetof(Mixed, s8), 1, 1, 0},
    {"u8", 3, 0, offsetof(Mixed, u8), 1, 2, 0},
    {"s16", 6, 0, offsetof(Mixed, s16), 2, 1, 1},
    {"u16", 5, 0, offsetof(Mixed, u16), 2, 2, 0},
    {"s32", 11, 0, offsetof(Mixed, s32), 4, 1, 0},
    {"u32", 10, 0, offsetof(Mixed, u32), 4, 2, 0},
    {"cy4", 26, 4, offsetof(Mixed, cy4), 8, 1, 1},
    {"cy0", 20, 0, offsetof(Mixed, cy0), 8, 1, 0},
    {"u64", 20, 0, offsetof(Mixed, u64), 8, 2, 0},
    {"cy2", 24, 2, offsetof(Mixed, cy2), 8, 1, 0},
};

// Texts only, narrow fixed widths.
struct Texts {
  char a[4];
  char b[2];
  char c[16];
};
const StTAFORMAT kTexts[] = {
    {"a", 3, 0, offsetof(Texts, a), 4, 0, 0},
    {"b", 1, 0, offsetof(Texts, b), 2, 0, 1},
    {"c", 15, 0, offsetof(Texts, c), 16, 0, 0},
};

// One currency column, for the number conversion alone.
struct OneNumber {
  std::int64_t v;
};
const StTAFORMAT kOneNumber[] = {
    {"v", 30, 4, 0, 8, 1, 1},
};

void CheckTexts(const StTAFORMAT* f, int n, const unsigned char* buf) {
  for (int i = 0; i < n; ++i) {
    if (f[i].kind != 0) continue;
    FuzzCheck(strnlen(reinterpret_cast<const char*>(buf + f[i].offset), f[i].size) <
                  static_cast<std::size_t>(f[i].size),
              "a text slot read is not NUL-terminated within its size");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = FuzzHome() + "/world/c/in.txt";
  if (size < 3) return 0;
  const int delimiter = data[0] % 6;  // 0 and 5 are refused
  const int quoteAndFlags = data[1];
  const int table = data[2] % 3;
  FuzzWriteFile(file, data + 3, size - 3);

  alignas(8) unsigned char buf[sizeof(Mixed)];
  std::memset(buf, 0, sizeof buf);
  const StTAFORMAT* formats = table == 0 ? kMixed : table == 1 ? kTexts : kOneNumber;
  const int count = table == 0 ? 12 : table == 1 ? 3 : 1;
  ClTextAccessor acc("FUZZ", formats, count, buf);
  const long set = acc.SetMode(static_cast<_Delimiter>(delimiter),
                               static_cast<_Quote>(quoteAndFlags % 4));
  FuzzCheck(set == 0 || set == -1003, "SetMode gave an undocumented result");
  acc.SetSpaceFlag((quoteAndFlags & 0x04) != 0);
  acc.SetCommentSkip((quoteAndFlags & 0x08) != 0);
  if (quoteAndFlags & 0x10) acc.SetCommentMark((quoteAndFlags & 0x20) ? "//" : ";");
  // A column order that leaves out the first column and turns the rest round.
  StTAORDER order[12];
  if ((quoteAndFlags & 0x40) && count > 1) {
    for (int i = 0; i < count - 1; ++i) order[i].index = count - 1 - i;
    acc.SetOrder(order, count - 1);
    acc.SetSelectFlag((quoteAndFlags & 0x80) != 0);
  }

  ClTextFile stream;
  FuzzCheck(stream.Open("C:\\in.txt", TFOpen_Read) == 0, "harness cannot open its input");
  FuzzCheck(stream.Attach(&acc) == 0, "harness cannot attach");
  char line[ClTextAccessor::kLineSize];
  // Each call consumes at least one line, so the file's size bounds the calls.
  for (std::size_t calls = 0; calls <= size + 1; ++calls) {
    const long r = acc.Read();
    FuzzCheck(r >= -1 && r <= 3, "Read gave an undocumented result");
    if (r == 0) CheckTexts(formats, count, buf);
    if (r == 1 || r == -1) break;
    acc.GetReadLine(line);
    FuzzCheck(calls < size + 1, "Read does not reach the end of the file");
  }
  FuzzCheck(acc.GetPhysicalLineNo() >= acc.GetLogicalLineNo(), "more records than lines");
  stream.Close();
  return 0;
}
