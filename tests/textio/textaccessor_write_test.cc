// Writing records: column formatting, separators and quotes, masks, headings,
// column order and rotation, comment lines, stream failures.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "host/hostapi.h"
#include "textio_fixture.h"

namespace {

class TextAccessorWriteTest : public TextioTest {};

// One column of one kind, written alone.
struct ColumnCase {
  int kind, size, width, decimals;
  const char* text;     // kind 0: copied into the slot, without NUL when too long
  std::int64_t value;   // numbers: the slot's low `size` bytes
  _Delimiter delimiter;
  _Quote quote;
  const char* want;     // the line without CR LF
};

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

const ColumnCase kColumns[] = {
    // Text: cut at the width, filled in fixed mode, quotes around, nothing escaped.
    {0, 16, 5, 0, "abc", 0, Delimiter_Comma, Quote_None, "abc"},
    {0, 16, 3, 0, "abcdefg", 0, Delimiter_Comma, Quote_None, "abc"},
    {0, 16, 5, 0, "ab", 0, Delimiter_Fixed, Quote_None, "ab   "},
    {0, 16, 3, 0, "abcdefg", 0, Delimiter_Fixed, Quote_None, "abc"},
    {0, 16, 5, 0, "", 0, Delimiter_Comma, Quote_None, ""},
    {0, 16, 5, 0, "", 0, Delimiter_Comma, Quote_Double, "\"\""},
    {0, 16, 8, 0, "it's", 0, Delimiter_Comma, Quote_Single, "'it's'"},
    {0, 16, 8, 0, "a,\"b", 0, Delimiter_Comma, Quote_Double, "\"a,\"b\""},
    {0, 16, 5, 0, "a b", 0, Delimiter_Tab, Quote_Single, "'a b'"},
    {0, 16, 0, 0, "abc", 0, Delimiter_Comma, Quote_None, ""},
    // The cut may split a double-byte character.
    {0, 16, 3, 0, "\x82\xa0\x82\xa2", 0, Delimiter_Comma, Quote_None, "\x82\xa0\x82"},
    // A slot without its NUL is never read past its end.
    {0, 4, 10, 0, "abcdefgh", 0, Delimiter_Comma, Quote_None, "abcd"},
    {0, 4, 10, 0, "abcdefgh", 0, Delimiter_Fixed, Quote_None, "abcd      "},
    {0, 20, 32, 0, "abcdefghijklmnopqrstuvwxyz", 0, Delimiter_Comma, Quote_None,
     "abcdefghijklmnopqrst"},
    // Longer texts: the end or the cut anywhere in a run of eight bytes.
    {0, 32, 11, 0, "abcdefghijklmnopqrst", 0, Delimiter_Comma, Quote_None, "abcdefghijk"},
    {0, 32, 30, 0, "abcdefgh", 0, Delimiter_Comma, Quote_None, "abcdefgh"},
    {0, 32, 30, 0, "abcdefghijklmno", 0, Delimiter_Comma, Quote_Double, "\"abcdefghijklmno\""},
    {0, 32, 30, 0, "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x81\x80", 0, Delimiter_Comma,
     Quote_None, "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x81\x80"},
    {0, 32, 16, 0, "abcdefghij", 0, Delimiter_Fixed, Quote_None, "abcdefghij      "},
    // Signed integers: never quoted, right-aligned in fixed mode, a longer one whole.
    {1, 1, 4, 0, nullptr, -5, Delimiter_Comma, Quote_None, "-5"},
    {1, 1, 4, 0, nullptr, -128, Delimiter_Comma, Quote_None, "-128"},
    {1, 2, 0, 0, nullptr, -32768, Delimiter_Comma, Quote_None, "-32768"},
    {1, 4, 6, 0, nullptr, 123, Delimiter_Fixed, Quote_None, "   123"},
    {1, 4, 3, 0, nullptr, 1234567, Delimiter_Fixed, Quote_None, "1234567"},
    {1, 4, 6, 0, nullptr, -42, Delimiter_Comma, Quote_Double, "-42"},
    {1, 4, 0, 2, nullptr, 12345, Delimiter_Comma, Quote_None, "12345"},
    // Unsigned integers read the same bytes without a sign.
    {2, 1, 0, 0, nullptr, -1, Delimiter_Comma, Quote_None, "255"},
    {2, 2, 0, 0, nullptr, -1, Delimiter_Comma, Quote_None, "65535"},
    {2, 4, 0, 0, nullptr, -1, Delimiter_Comma, Quote_None, "4294967295"},
    {2, 4, 12, 0, nullptr, 7, Delimiter_Fixed, Quote_None, "           7"},
    // 64-bit values in ten-thousandths: decimals cut, never rounded; sign kept.
    {1, 8, 0, 2, nullptr, 12345, Delimiter_Comma, Quote_None, "1.23"},
    {1, 8, 0, 2, nullptr, 19999, Delimiter_Comma, Quote_Double, "1.99"},
    {1, 8, 0, 2, nullptr, -5000, Delimiter_Comma, Quote_None, "-0.50"},
    {1, 8, 0, 3, nullptr, 0, Delimiter_Comma, Quote_None, "0.000"},
    {1, 8, 0, 0, nullptr, 1230000, Delimiter_Comma, Quote_None, "123"},
    {1, 8, 0, 4, nullptr, -1, Delimiter_Comma, Quote_None, "-0.0001"},
    {1, 8, 0, 0, nullptr, -3, Delimiter_Comma, Quote_None, "-0"},
    {1, 8, 0, 4, nullptr, kMin, Delimiter_Comma, Quote_None, "-922337203685477.5808"},
    {1, 8, 0, 4, nullptr, kMax, Delimiter_Comma, Quote_None, "922337203685477.5807"},
    {1, 8, 6, 2, nullptr, 15000, Delimiter_Fixed, Quote_None, "  1.50"},
    {1, 8, 3, 2, nullptr, 15000, Delimiter_Fixed, Quote_None, "1.50"},
    {1, 8, 6, 0, nullptr, 15000, Delimiter_Fixed, Quote_None, "     1"},
    {1, 8, 8, 2, nullptr, -15000, Delimiter_Fixed, Quote_None, "   -1.50"},
    // Decimals outside 0..4 are held to that range.
    {1, 8, 0, 7, nullptr, 19999, Delimiter_Comma, Quote_None, "1.9999"},
    {1, 8, 0, -1, nullptr, 19999, Delimiter_Comma, Quote_None, "1"},
    // Combinations no table uses write nothing.
    {1, 3, 0, 0, nullptr, 5, Delimiter_Comma, Quote_None, ""},
    {3, 4, 0, 0, nullptr, 5, Delimiter_Comma, Quote_None, ""},
};

TEST_F(TextAccessorWriteTest, FormatsEachKindOfColumn) {
  for (const ColumnCase& c : kColumns) {
    unsigned char buf[32];
    std::memset(buf, 'Z', sizeof buf);
    if (c.kind == 0) {
      std::size_t n = std::strlen(c.text) + 1;
      std::memcpy(buf, c.text, n < static_cast<std::size_t>(c.size) ? n : c.size);
    } else {
      std::memcpy(buf, &c.value, c.size <= 8 ? c.size : 8);
    }
    const StTAFORMAT table[] = {{"c", c.width, c.decimals, 0, c.size, c.kind, 0}};
    ClTextAccessor acc("T", table, 1, buf);
    ASSERT_EQ(acc.SetMode(c.delimiter, c.quote), 0);
    std::string got = Written(acc, [&] { EXPECT_EQ(acc.Write(), 0); });
    EXPECT_EQ(got, std::string(c.want) + "\r\n")
        << "kind " << c.kind << " size " << c.size << " width " << c.width << " decimals "
        << c.decimals << " value " << c.value;
  }
}

// Three columns: a text, a 32-bit number and an amount with two decimals.
struct Row3 {
  char code[8];
  std::int32_t no;
  CY amount;
};
const StTAFORMAT kRow3[] = {
    {"Code", 3, 0, offsetof(Row3, code), 8, 0, 0},
    {"No", 4, 0, offsetof(Row3, no), 4, 1, 0},
    {"Amount", 6, 2, offsetof(Row3, amount), 8, 1, 0},
};

enum Call { kWrite, kWrite2, kHeading, kHeading2 };

struct LineCase {
  _Delimiter delimiter;
  _Quote quote;
  int mask[3];
  Call call;
  int m;
  const char* want;
};

const LineCase kLines[] = {
    // Separators; none after the last column.
    {Delimiter_Comma, Quote_None, {0, 0, 0}, kWrite, 0, "ab,12,1.50"},
    {Delimiter_Comma, Quote_Double, {0, 0, 0}, kWrite, 0, "\"ab\",12,1.50"},
    {Delimiter_Tab, Quote_Single, {0, 0, 0}, kWrite, 0, "'ab'\t12\t1.50"},
    {Delimiter_Space, Quote_None, {0, 0, 0}, kWrite, 0, "ab 12 1.50"},
    {Delimiter_Fixed, Quote_None, {0, 0, 0}, kWrite, 0, "ab   12  1.50"},
    // Empty leading columns, whatever the settings.
    {Delimiter_Comma, Quote_None, {0, 0, 0}, kWrite2, 0, "ab,12,1.50"},
    {Delimiter_Comma, Quote_None, {0, 0, 0}, kWrite2, -3, "ab,12,1.50"},
    {Delimiter_Comma, Quote_None, {0, 0, 0}, kWrite2, 2, "\"\",\"\",ab,12,1.50"},
    {Delimiter_Fixed, Quote_None, {0, 0, 0}, kWrite2, 1, "\"\",ab   12  1.50"},
    // Masks: 1 an empty column, 2 one space; fixed mode fills the width.
    {Delimiter_Comma, Quote_None, {1, 1, 1}, kWrite, 0, ",,"},
    {Delimiter_Comma, Quote_Double, {2, 2, 2}, kWrite, 0, " , , "},
    {Delimiter_Comma, Quote_Double, {0, 1, 0}, kWrite, 0, "\"ab\",,1.50"},
    {Delimiter_Comma, Quote_Double, {0, 2, 0}, kWrite, 0, "\"ab\", ,1.50"},
    {Delimiter_Comma, Quote_None, {3, 0, 0}, kWrite, 0, ",12,1.50"},
    {Delimiter_Fixed, Quote_None, {1, 1, 1}, kWrite, 0, "             "},
    {Delimiter_Fixed, Quote_None, {0, 2, 0}, kWrite, 0, "ab       1.50"},
    // Headings: two spaces between fixed-mode names, quotes as for text.
    {Delimiter_Comma, Quote_None, {0, 0, 0}, kHeading, 0, "Code,No,Amount"},
    {Delimiter_Comma, Quote_Double, {0, 0, 0}, kHeading, 0, "\"Code\",\"No\",\"Amount\""},
    {Delimiter_Fixed, Quote_None, {0, 0, 0}, kHeading, 0, "Code  No  Amount"},
    {Delimiter_Comma, Quote_Single, {0, 0, 0}, kHeading2, 1, "\"\",'Code','No','Amount'"},
    {Delimiter_Fixed, Quote_None, {0, 1, 0}, kHeading, 0, "Code    Amount"},
    {Delimiter_Comma, Quote_None, {2, 1, 0}, kHeading, 0, " ,,Amount"},
};

TEST_F(TextAccessorWriteTest, WritesLinesInEveryMode) {
  Row3 rec = {"ab", 12, 15000};
  for (const LineCase& c : kLines) {
    ClTextAccessor acc("ROW3", kRow3, 3, &rec);
    ASSERT_EQ(acc.SetMode(c.delimiter, c.quote), 0);
    for (int i = 0; i < 3; ++i) acc.SetMask(i, c.mask[i]);
    std::string got = Written(acc, [&] {
      switch (c.call) {
        case kWrite: EXPECT_EQ(acc.Write(), 0); break;
        case kWrite2: EXPECT_EQ(acc.Write2(c.m), 0); break;
        case kHeading: EXPECT_EQ(acc.ItemNameWrite(), 0); break;
        case kHeading2: EXPECT_EQ(acc.ItemNameWrite2(c.m), 0); break;
      }
    });
    EXPECT_EQ(got, std::string(c.want) + "\r\n") << c.want;
  }
}

TEST_F(TextAccessorWriteTest, SameRecordTwiceGivesTheSameLineAndLeavesTheBufferAlone) {
  Row3 rec = {"ab", -7, -5000};
  Row3 before = rec;
  ClTextAccessor acc("ROW3", kRow3, 3, &rec);
  acc.SetMode(Delimiter_Comma, Quote_None);
  std::string got = Written(acc, [&] {
    EXPECT_EQ(acc.Write(), 0);
    EXPECT_EQ(acc.Write(), 0);
  });
  EXPECT_EQ(got, "ab,-7,-0.50\r\nab,-7,-0.50\r\n");
  EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
}

TEST_F(TextAccessorWriteTest, ColumnOrderAppliesOnlyWithSelectFlagClear) {
  Row3 rec = {"ab", 12, 15000};
  StTAORDER twoOfThree[] = {{2}, {0}};
  StTAORDER withBadEntry[] = {{2}, {7}, {-1}, {0}};
  struct {
    bool select;
    StTAORDER* order;
    int count;
    const char* want;
  } cases[] = {
      {false, twoOfThree, 2, "1.50,ab\r\nAmount,Code\r\n"},
      {true, twoOfThree, 2, "ab,12,1.50\r\nCode,No,Amount\r\n"},
      {false, twoOfThree, 0, "ab,12,1.50\r\nCode,No,Amount\r\n"},
      // Entries that name no column give empty columns.
      {false, withBadEntry, 4, "1.50,,,ab\r\nAmount,,,Code\r\n"},
  };
  for (const auto& c : cases) {
    ClTextAccessor acc("ROW3", kRow3, 3, &rec);
    acc.SetMode(Delimiter_Comma, Quote_None);
    EXPECT_EQ(acc.SetOrder(c.order, c.count), 0);
    acc.SetSelectFlag(c.select);
    EXPECT_EQ(acc.GetOrder(), c.order);
    EXPECT_EQ(acc.GetOrderCount(), c.count);
    std::string got = Written(acc, [&] {
      EXPECT_EQ(acc.Write(), 0);
      EXPECT_EQ(acc.ItemNameWrite(), 0);
    });
    EXPECT_EQ(got, c.want);
  }
  // Fixed-mode headings space by position in the line, not by row.
  ClTextAccessor acc("ROW3", kRow3, 3, &rec);
  acc.SetOrder(twoOfThree, 2);
  acc.SetSelectFlag(false);
  EXPECT_EQ(Written(acc, [&] { acc.ItemNameWrite(); }), "Amount  Code\r\n");
}

// A table wider than the mask (rows from kMaskSize on cannot be masked) with
// texts long enough that a line outgrows the line buffer. Runs of empty
// columns of every length, starting anywhere, must give exactly their
// separators, also across a buffer boundary and in column order.
TEST_F(TextAccessorWriteTest, MaskedRunsInWideDelimitedLines) {
  constexpr int kRows = ClTextAccessor::kMaskSize + 30;
  constexpr int kSlot = 208;
  static char texts[kRows][kSlot];
  static StTAFORMAT table[kRows];
  for (int i = 0; i < kRows; ++i) {
    std::snprintf(texts[i], kSlot, "c%03d-%s", i, std::string(196, 'x').c_str());
    table[i] = {"h", 200, 0, i * kSlot, kSlot, 0, 0};
  }
  static StTAORDER reversed[kRows];
  for (int i = 0; i < kRows; ++i) reversed[i].index = kRows - 1 - i;

  struct {
    const char* name;
    unsigned char (*mask)(int row);
    _Delimiter delimiter;
    bool ordered;
  } cases[] = {
      {"all empty", [](int) -> unsigned char { return 1; }, Delimiter_Comma, false},
      {"runs of 1 to 16", [](int i) -> unsigned char { return i % 17 == 0 ? 0 : 1; },
       Delimiter_Comma, false},
      {"runs broken by other marks",
       [](int i) -> unsigned char {
         return i % 13 == 5 ? 2 : i % 11 == 3 ? 0 : i % 7 == 1 ? 9 : 1;
       },
       Delimiter_Tab, false},
      {"every other", [](int i) -> unsigned char { return i % 2; }, Delimiter_Space, false},
      {"in column order",
       [](int i) -> unsigned char { return i % 9 < 6 ? 1 : i % 9 == 6 ? 2 : 0; },
       Delimiter_Comma, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClTextAccessor acc("WIDE", table, kRows, texts);
    acc.SetMode(c.delimiter, Quote_None);
    if (c.ordered) {
      acc.SetOrder(reversed, kRows);
      acc.SetSelectFlag(false);
    }
    for (int i = 0; i < ClTextAccessor::kMaskSize; ++i) ASSERT_EQ(acc.SetMask(i, c.mask(i)), 0);

    const char separator = c.delimiter == Delimiter_Comma ? ','
                           : c.delimiter == Delimiter_Tab ? '\t'
                                                          : ' ';
    std::string line;
    for (int k = 0; k < kRows; ++k) {
      const int row = c.ordered ? reversed[k].index : k;
      const unsigned char m = row < ClTextAccessor::kMaskSize ? c.mask(row) : 0;
      if (k > 0) line += separator;
      if (m == 0) line += std::string(texts[row], 200);
      if (m == 2) line += ' ';
    }
    line += "\r\n";
    EXPECT_EQ(Written(acc, [&] {
                EXPECT_EQ(acc.Write(), 0);
                EXPECT_EQ(acc.Write2(1), 0);
              }),
              line + "\"\"," + line);
  }
}

// Four one-letter text columns K L M N, each in its own slot.
struct Row4 {
  char s[4][4];
};
const StTAFORMAT kRow4[] = {
    {"K", 1, 0, 0, 4, 0, 0},
    {"L", 1, 0, 4, 4, 0, 0},
    {"M", 1, 0, 8, 4, 0, 0},
    {"N", 1, 0, 12, 4, 0, 0},
};

TEST_F(TextAccessorWriteTest, RotateMovesBlocksWithTheirValues) {
  Row4 rec = {{"k", "l", "m", "n"}};
  struct {
    int start, to, count;
    long result;
    const char* want;  // headings, then values
  } cases[] = {
      {0, 2, 3, 0, "L,M,K,N\r\nl,m,k,n\r\n"},
      {1, 3, 3, 0, "K,M,N,L\r\nk,m,n,l\r\n"},
      {1, 1, 2, 0, "K,L,M,N\r\nk,l,m,n\r\n"},
      {3, 3, 1, 1, "K,L,M,N\r\nk,l,m,n\r\n"},   // start is the last row
      {1, 0, 2, 1, "K,L,M,N\r\nk,l,m,n\r\n"},   // target before the block
      {0, 3, 3, 1, "K,L,M,N\r\nk,l,m,n\r\n"},   // target past the block
      {2, 2, 3, 1, "K,L,M,N\r\nk,l,m,n\r\n"},   // block past the table
      {-1, 0, 2, 1, "K,L,M,N\r\nk,l,m,n\r\n"},  // negative start
      {0, 0, 0, 1, "K,L,M,N\r\nk,l,m,n\r\n"},   // empty block
  };
  for (const auto& c : cases) {
    ClTextAccessor acc("ROW4", kRow4, 4, &rec);
    acc.SetMode(Delimiter_Comma, Quote_None);
    EXPECT_EQ(acc.RotateFormat(c.start, c.to, c.count), c.result)
        << c.start << "," << c.to << "," << c.count;
    std::string got = Written(acc, [&] {
      acc.ItemNameWrite();
      acc.Write();
    });
    EXPECT_EQ(got, c.want) << c.start << "," << c.to << "," << c.count;
  }

  // The mask stays with the position; ResetRotate also undoes GetFormat edits.
  ClTextAccessor acc("ROW4", kRow4, 4, &rec);
  acc.SetMode(Delimiter_Comma, Quote_None);
  acc.SetMask(2, 1);
  ASSERT_EQ(acc.RotateFormat(0, 2, 3), 0);
  acc.GetFormat()[3].width = 0;
  std::string rotated = Written(acc, [&] { acc.Write(); });
  acc.ResetRotate();
  std::string reset = Written(acc, [&] { acc.Write(); });
  EXPECT_EQ(rotated, "l,m,,\r\n");
  EXPECT_EQ(reset, "k,l,,n\r\n");
  EXPECT_EQ(acc.GetFormatCount(), 4);
}

TEST_F(TextAccessorWriteTest, MaskIndexMustNameARow) {
  Row4 rec = {};
  ClTextAccessor acc("ROW4", kRow4, 4, &rec);
  EXPECT_EQ(acc.SetMask(-1, 1), -1);
  EXPECT_EQ(acc.SetMask(4, 1), -1);
  EXPECT_EQ(acc.GetMask(4), -1);
  EXPECT_EQ(acc.GetMask(-1), -1);
  EXPECT_EQ(acc.GetMask(0), 0);
  EXPECT_EQ(acc.SetMask(0, 0x102), 0);  // the low byte is kept
  EXPECT_EQ(acc.GetMask(0), 2);
  EXPECT_EQ(acc.SetMask(3, 255), 0);
  EXPECT_EQ(acc.GetMask(3), 255);
}

TEST_F(TextAccessorWriteTest, SetModeRefusesQuotedFixedWidthAndUnknownValues) {
  Row3 rec = {"ab", 12, 15000};
  struct {
    int delimiter, quote;
    long result;
  } cases[] = {
      {Delimiter_Fixed, Quote_None, 0},    {Delimiter_Comma, Quote_Double, 0},
      {Delimiter_Space, Quote_Single, 0},  {Delimiter_Fixed, Quote_Single, -1003},
      {Delimiter_Fixed, Quote_Double, -1003}, {0, Quote_None, -1003},
      {5, Quote_None, -1003},              {Delimiter_Comma, 3, -1003},
  };
  for (const auto& c : cases) {
    ClTextAccessor acc("ROW3", kRow3, 3, &rec);
    ASSERT_EQ(acc.SetMode(Delimiter_Tab, Quote_None), 0);
    EXPECT_EQ(acc.SetMode(static_cast<_Delimiter>(c.delimiter), static_cast<_Quote>(c.quote)),
              c.result);
    ClMsgMgr* msg = ClMsgMgr::Inst();
    EXPECT_EQ(msg->lastCode(), c.result);
    if (c.result == 0) {
      EXPECT_STREQ(msg->lastSource(), "");
      EXPECT_EQ(msg->lastLine(), 0u);
    } else {
      EXPECT_STREQ(msg->lastSource(), "textaccessor");
      EXPECT_GT(msg->lastLine(), 0u);
      // The earlier settings stay.
      EXPECT_EQ(Written(acc, [&] { acc.Write(); }), "ab\t12\t1.50\r\n");
      EXPECT_EQ(msg->lastCode(), 0);  // Attach records success
    }
  }
}

TEST_F(TextAccessorWriteTest, CommentLinesAreWrittenUnchanged) {
  Row3 rec = {};
  ClTextAccessor acc("ROW3", kRow3, 3, &rec);
  acc.SetMode(Delimiter_Comma, Quote_Double);
  std::string got = Written(acc, [&] {
    EXPECT_EQ(acc.CommentWrite("# a,b \"c\"  "), 0);
    EXPECT_EQ(acc.CommentWrite(""), 0);
  });
  EXPECT_EQ(got, "# a,b \"c\"  \r\n\r\n");
}

TEST_F(TextAccessorWriteTest, LinesLongerThanTheLineBufferArriveWhole) {
  // Ten fixed columns of 1,000 bytes: one line of 10,000 bytes.
  char texts[10][8];
  StTAFORMAT table[10];
  for (int i = 0; i < 10; ++i) {
    std::snprintf(texts[i], sizeof texts[i], "c%d", i);
    table[i] = {"x", 1000, 0, i * 8, 8, 0, 0};
  }
  ClTextAccessor acc("WIDE", table, 10, texts);
  std::string got = Written(acc, [&] {
    EXPECT_EQ(acc.Write(), 0);
    EXPECT_EQ(acc.Write2(3), 0);
  });
  std::string line;
  for (int i = 0; i < 10; ++i) line += std::string(texts[i]) + std::string(998, ' ');
  EXPECT_EQ(got, line + "\r\n" + "\"\",\"\",\"\"," + line + "\r\n");

  // Single columns wider than the line buffer.
  Row3 rec = {"ab", -12, 15000};
  const StTAFORMAT huge[] = {
      {"Code", 9000, 0, offsetof(Row3, code), 8, 0, 0},
      {"No", 9000, 0, offsetof(Row3, no), 4, 1, 0},
      {"Amount", 9000, 2, offsetof(Row3, amount), 8, 1, 0},
  };
  ClTextAccessor wide("HUGE", huge, 3, &rec);
  EXPECT_EQ(Written(wide, [&] { EXPECT_EQ(wide.Write(), 0); }),
            "ab" + std::string(8998, ' ') + std::string(8997, ' ') + "-12" +
                std::string(8996, ' ') + "1.50\r\n");
  wide.SetMode(Delimiter_Comma, Quote_Single);
  EXPECT_EQ(Written(wide, [&] { EXPECT_EQ(wide.Write(), 0); }), "'ab',-12,1.50\r\n");
}

TEST_F(TextAccessorWriteTest, WithoutAnOpenStreamEveryWriterFails) {
  Row3 rec = {"ab", 12, 15000};
  ClTextAccessor acc("ROW3", kRow3, 3, &rec);
  acc.SetMode(Delimiter_Comma, Quote_None);
  EXPECT_EQ(acc.Write(), -1);
  EXPECT_EQ(acc.Write2(1), -1);
  EXPECT_EQ(acc.ItemNameWrite(), -1);
  EXPECT_EQ(acc.ItemNameWrite2(1), -1);
  EXPECT_EQ(acc.CommentWrite("x"), -1);
  EXPECT_EQ(acc.Read(), -1);

  // A file that failed to open does not swallow lines as if written.
  ClTextFile file;
  EXPECT_EQ(file.Open("C:\\missing\\out.txt", TFOpen_Write | TFOpen_Overwrite), -1000);
  EXPECT_EQ(file.Attach(&acc), 0);
  EXPECT_EQ(acc.Write(), -1);
  EXPECT_EQ(acc.CommentWrite("x"), -1);
}

TEST_F(TextAccessorWriteTest, StreamFailureIsReportedByEveryLaterWrite) {
  char text[8] = "x";
  const StTAFORMAT table[] = {{"x", 1000, 0, 0, 8, 0, 0}};
  ClTextAccessor acc("WIDE", table, 1, text);
  ClTextFile file;
  ASSERT_EQ(file.Open("C:\\out.txt", TFOpen_Write | TFOpen_Overwrite), 0);
  file.Attach(&acc);
  PlFaultArm(PlFault_Write, 1);
  // About 5 MB: more than a stream buffers before it writes.
  int written = 0;
  while (written < 5000 && acc.Write() == 0) ++written;
  EXPECT_TRUE(PlFaultFired(PlFault_Write));
  EXPECT_LT(written, 5000);
  EXPECT_EQ(acc.Write(), -1);
  EXPECT_EQ(acc.ItemNameWrite(), -1);
  EXPECT_EQ(acc.CommentWrite("x"), -1);
  EXPECT_EQ(file.Close(), -1000);
}

// The file takes nothing more once its first buffer is handed to the
// writing thread (a file size limit, as a full disk would refuse it): the
// writer returns -1 from the first record after that write has failed, not
// a buffer later and not only at Close.
TEST_F(TextAccessorWriteTest, LostBufferStopsTheWriterBeforeTheNextHandOver) {
  struct Limit {
    rlimit old;
    void (*oldHandler)(int);
    Limit() {
      getrlimit(RLIMIT_FSIZE, &old);
      oldHandler = signal(SIGXFSZ, SIG_IGN);
      rlimit small = old;
      small.rlim_cur = 64 * 1024;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    ~Limit() {
      setrlimit(RLIMIT_FSIZE, &old);
      signal(SIGXFSZ, oldHandler);
    }
  };
  char text[24] = "abcdefghijklmnopqrs";
  const StTAFORMAT table[] = {{"x", 20, 0, 0, 24, 0, 0}};
  ClTextAccessor acc("LINE", table, 1, text);
  acc.SetMode(Delimiter_Comma, Quote_None);
  ClTextFile file;
  ASSERT_EQ(file.Open("C:\\out.txt", TFOpen_Write | TFOpen_Overwrite), 0);
  file.Attach(&acc);
  // Records of 21 bytes; the stream hands over a buffer at each MiB.
  const long handOver = (1L << 20) / 21;
  long written = 0;
  {
    Limit limit;
    // Past the first hand-over the writer waits a little after each record,
    // as a slow ledger would, so the failed write is surely known.
    while (written < handOver + 1000 && acc.Write() == 0) {
      if (++written > handOver) usleep(1000);
    }
  }
  EXPECT_GE(written, handOver - 1);
  EXPECT_LT(written, handOver + 1000);
  EXPECT_EQ(acc.Write(), -1);
  EXPECT_EQ(acc.ItemNameWrite(), -1);
  EXPECT_EQ(acc.CommentWrite("x"), -1);
  EXPECT_EQ(file.Close(), -1000);
}

TEST_F(TextAccessorWriteTest, ColumnOrderIsKeptInTheHostStore) {
  ASSERT_TRUE(ClHostAdmin(home_).Init(false).ok());
  Row3 rec = {};
  StTAORDER saved[] = {{2}, {0}};
  ClTextAccessor writer("ROW3", kRow3, 3, &rec);
  writer.SetOrder(saved, 2);
  EXPECT_EQ(writer.SaveOrder("1"), 0);

  StTAORDER loaded[256] = {{9}, {9}, {9}};
  ClTextAccessor reader("ROW3", kRow3, 3, &rec);
  reader.SetOrder(loaded, 3);
  EXPECT_EQ(reader.LoadOrder("1"), 0);
  EXPECT_EQ(reader.GetOrderCount(), 2);
  EXPECT_EQ(loaded[0].index, 2);
  EXPECT_EQ(loaded[1].index, 0);
  EXPECT_EQ(loaded[2].index, 9);

  // Another data set, or another table, has nothing stored: the order stays.
  EXPECT_EQ(reader.LoadOrder("2"), -1);
  ClTextAccessor other("OTHER", kRow3, 3, &rec);
  other.SetOrder(loaded, 3);
  EXPECT_EQ(other.LoadOrder("1"), -1);
  EXPECT_EQ(other.GetOrderCount(), 3);
  EXPECT_EQ(loaded[0].index, 2);

  // An order longer than the store holds is not saved.
  StTAORDER huge[257] = {};
  writer.SetOrder(huge, 257);
  EXPECT_EQ(writer.SaveOrder("1"), -1);
}

TEST_F(TextAccessorWriteTest, ColumnOrderFailsWithoutAHost) {
  Row3 rec = {};
  StTAORDER order[] = {{1}, {2}};
  ClTextAccessor acc("ROW3", kRow3, 3, &rec);
  acc.SetOrder(order, 2);
  EXPECT_EQ(acc.SaveOrder("1"), -1);
  EXPECT_EQ(acc.LoadOrder("1"), -1);
  EXPECT_EQ(acc.GetOrderCount(), 2);
  EXPECT_EQ(order[0].index, 1);
}

}  // namespace
