// Writing records: column formatting, separators and quotes, masks, headings,
// column order and rotation, comment lines, stream failures.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "host/hostapi.h"
#include "support/pause.h"
#include "support/size_limit.h"
#include "textio_fixture.h"

namespace {

// Fixture for the writing tests; each test builds its own ClTextAccessor over a record buffer and
// a column table, and reads output back as the string that Written returns.
class TextAccessorWriteTest : public TextioTest {};

// One column of one kind, written alone.
struct ColumnCase {
  // kind 0 is text, 1 a signed number and 2 an unsigned number; a kind of 3, or a signed size of
  // 3, is expected to write nothing. width is the column width and decimals the digits after the
  // point for 8-byte numbers.
  int kind, size, width, decimals;
  const char* text;     // kind 0: copied into the slot, without NUL when too long
  std::int64_t value;   // numbers: the slot's low `size` bytes
  // The mode passed to SetMode; each case is written with this delimiter and quote.
  _Delimiter delimiter;
  _Quote quote;
  const char* want;     // the line without CR LF
};

// The two 64-bit extremes test the full range of amounts in ten-thousandths: kMin must print as
// -922337203685477.5808 and kMax as 922337203685477.5807, with no overflow on negation.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Each case is written as a one-column record, so no separator appears and only the cell itself
// plus CR LF is compared.
const ColumnCase kColumns[] = {
    // Text: cut at the width, filled in fixed mode, quotes around, nothing escaped.
    {.kind = 0, .size = 16, .width = 5, .decimals = 0, .text = "abc",
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "abc"},
    {.kind = 0, .size = 16, .width = 3, .decimals = 0, .text = "abcdefg",
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "abc"},
    {.kind = 0, .size = 16, .width = 5, .decimals = 0, .text = "ab",
     .value = 0, .delimiter = Delimiter_Fixed, .quote = Quote_None, .want = "ab   "},
    {.kind = 0, .size = 16, .width = 3, .decimals = 0, .text = "abcdefg",
     .value = 0, .delimiter = Delimiter_Fixed, .quote = Quote_None, .want = "abc"},
    {.kind = 0, .size = 16, .width = 5, .decimals = 0, .text = "",
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = ""},
    {.kind = 0, .size = 16, .width = 5, .decimals = 0, .text = "",
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_Double, .want = "\"\""},
    {.kind = 0, .size = 16, .width = 8, .decimals = 0, .text = "it's",
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_Single, .want = "'it's'"},
    {.kind = 0, .size = 16, .width = 8, .decimals = 0, .text = "a,\"b",
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_Double, .want = "\"a,\"b\""},
    {.kind = 0, .size = 16, .width = 5, .decimals = 0, .text = "a b",
     .value = 0, .delimiter = Delimiter_Tab, .quote = Quote_Single, .want = "'a b'"},
    {.kind = 0, .size = 16, .width = 0, .decimals = 0, .text = "abc",
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = ""},
    // The cut may split a double-byte character.
    {.kind = 0, .size = 16, .width = 3, .decimals = 0, .text = "\x82\xa0\x82\xa2",
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "\x82\xa0\x82"},
    // A slot without its NUL is never read past its end.
    {.kind = 0, .size = 4, .width = 10, .decimals = 0, .text = "abcdefgh",
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "abcd"},
    {.kind = 0, .size = 4, .width = 10, .decimals = 0, .text = "abcdefgh",
     .value = 0, .delimiter = Delimiter_Fixed, .quote = Quote_None, .want = "abcd      "},
    {.kind = 0, .size = 20, .width = 32, .decimals = 0, .text = "abcdefghijklmnopqrstuvwxyz",
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "abcdefghijklmnopqrst"},
    // Longer texts: the end or the cut anywhere in a run of eight bytes.
    {.kind = 0, .size = 32, .width = 11, .decimals = 0, .text = "abcdefghijklmnopqrst",
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "abcdefghijk"},
    {.kind = 0, .size = 32, .width = 30, .decimals = 0, .text = "abcdefgh",
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "abcdefgh"},
    {.kind = 0, .size = 32, .width = 30, .decimals = 0, .text = "abcdefghijklmno",
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_Double, .want = "\"abcdefghijklmno\""},
    {.kind = 0, .size = 32, .width = 30, .decimals = 0,
     .text = "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x81\x80", .value = 0, .delimiter = Delimiter_Comma,
     .quote = Quote_None, .want = "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x81\x80"},
    {.kind = 0, .size = 32, .width = 16, .decimals = 0, .text = "abcdefghij",
     .value = 0, .delimiter = Delimiter_Fixed, .quote = Quote_None, .want = "abcdefghij      "},
    // Signed integers: never quoted, right-aligned in fixed mode, a longer one whole.
    {.kind = 1, .size = 1, .width = 4, .decimals = 0, .text = nullptr,
     .value = -5, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "-5"},
    {.kind = 1, .size = 1, .width = 4, .decimals = 0, .text = nullptr,
     .value = -128, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "-128"},
    {.kind = 1, .size = 2, .width = 0, .decimals = 0, .text = nullptr,
     .value = -32768, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "-32768"},
    {.kind = 1, .size = 4, .width = 6, .decimals = 0, .text = nullptr,
     .value = 123, .delimiter = Delimiter_Fixed, .quote = Quote_None, .want = "   123"},
    {.kind = 1, .size = 4, .width = 3, .decimals = 0, .text = nullptr,
     .value = 1234567, .delimiter = Delimiter_Fixed, .quote = Quote_None, .want = "1234567"},
    {.kind = 1, .size = 4, .width = 6, .decimals = 0, .text = nullptr,
     .value = -42, .delimiter = Delimiter_Comma, .quote = Quote_Double, .want = "-42"},
    {.kind = 1, .size = 4, .width = 0, .decimals = 2, .text = nullptr,
     .value = 12345, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "12345"},
    // Unsigned integers read the same bytes without a sign.
    {.kind = 2, .size = 1, .width = 0, .decimals = 0, .text = nullptr,
     .value = -1, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "255"},
    {.kind = 2, .size = 2, .width = 0, .decimals = 0, .text = nullptr,
     .value = -1, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "65535"},
    {.kind = 2, .size = 4, .width = 0, .decimals = 0, .text = nullptr,
     .value = -1, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "4294967295"},
    {.kind = 2, .size = 4, .width = 12, .decimals = 0, .text = nullptr,
     .value = 7, .delimiter = Delimiter_Fixed, .quote = Quote_None, .want = "           7"},
    // 64-bit values in ten-thousandths: decimals cut, never rounded; sign kept.
    {.kind = 1, .size = 8, .width = 0, .decimals = 2, .text = nullptr,
     .value = 12345, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "1.23"},
    {.kind = 1, .size = 8, .width = 0, .decimals = 2, .text = nullptr,
     .value = 19999, .delimiter = Delimiter_Comma, .quote = Quote_Double, .want = "1.99"},
    {.kind = 1, .size = 8, .width = 0, .decimals = 2, .text = nullptr,
     .value = -5000, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "-0.50"},
    {.kind = 1, .size = 8, .width = 0, .decimals = 3, .text = nullptr,
     .value = 0, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "0.000"},
    {.kind = 1, .size = 8, .width = 0, .decimals = 0, .text = nullptr,
     .value = 1230000, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "123"},
    {.kind = 1, .size = 8, .width = 0, .decimals = 4, .text = nullptr,
     .value = -1, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "-0.0001"},
    {.kind = 1, .size = 8, .width = 0, .decimals = 0, .text = nullptr,
     .value = -3, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "-0"},
    {.kind = 1, .size = 8, .width = 0, .decimals = 4, .text = nullptr,
     .value = kMin, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "-922337203685477.5808"},
    {.kind = 1, .size = 8, .width = 0, .decimals = 4, .text = nullptr,
     .value = kMax, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "922337203685477.5807"},
    {.kind = 1, .size = 8, .width = 6, .decimals = 2, .text = nullptr,
     .value = 15000, .delimiter = Delimiter_Fixed, .quote = Quote_None, .want = "  1.50"},
    {.kind = 1, .size = 8, .width = 3, .decimals = 2, .text = nullptr,
     .value = 15000, .delimiter = Delimiter_Fixed, .quote = Quote_None, .want = "1.50"},
    {.kind = 1, .size = 8, .width = 6, .decimals = 0, .text = nullptr,
     .value = 15000, .delimiter = Delimiter_Fixed, .quote = Quote_None, .want = "     1"},
    {.kind = 1, .size = 8, .width = 8, .decimals = 2, .text = nullptr,
     .value = -15000, .delimiter = Delimiter_Fixed, .quote = Quote_None, .want = "   -1.50"},
    // Decimals outside 0..4 are held to that range.
    {.kind = 1, .size = 8, .width = 0, .decimals = 7, .text = nullptr,
     .value = 19999, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "1.9999"},
    {.kind = 1, .size = 8, .width = 0, .decimals = -1, .text = nullptr,
     .value = 19999, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = "1"},
    // Combinations no table uses write nothing.
    {.kind = 1, .size = 3, .width = 0, .decimals = 0, .text = nullptr,
     .value = 5, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = ""},
    {.kind = 3, .size = 4, .width = 0, .decimals = 0, .text = nullptr,
     .value = 5, .delimiter = Delimiter_Comma, .quote = Quote_None, .want = ""},
};

// Runs every kColumns case through Write and compares the single line it produces.
TEST_F(TextAccessorWriteTest, FormatsEachKindOfColumn) {
  for (const ColumnCase& c : kColumns) {
    unsigned char buf[32];
    // Filling with 'Z' first makes any read past the copied bytes show up in the output, which is
    // how the cases with a slot lacking its NUL prove the writer stops at the slot's end.
    std::memset(buf, 'Z', sizeof buf);
    if (c.kind == 0) {
      std::size_t n = std::strlen(c.text) + 1;
      // Copies the text with its NUL, but at most size bytes; "abcdefgh" into a 4-byte slot copies
      // "abcd" with no NUL, followed by 'Z' bytes.
      std::memcpy(buf, c.text, n < static_cast<std::size_t>(c.size) ? n : c.size);
    } else {
      // Copies the first size bytes of value, at most 8; the expectations, such as 255 for -1 in
      // one byte and 65535 in two, take these to be its low bytes.
      std::memcpy(buf, &c.value, c.size <= 8 ? c.size : 8);
    }
    // One column at offset 0 over buf, taking width, decimals, size and kind from the case.
    const StTAFORMAT table[] = {
        {.name = "c", .width = c.width, .decimals = c.decimals,
         .offset = 0, .size = c.size, .kind = c.kind, .required = 0},
    };
    ClTextAccessor acc("T", table, 1, buf);
    // SetMode returns 0 for every mode used in kColumns; a fixed width with quotes would be
    // refused, so no case combines them.
    ASSERT_EQ(acc.SetMode(c.delimiter, c.quote), 0);
    std::string got = Written(acc, [&] { EXPECT_EQ(acc.Write(), 0); });
    // Each line ends in CR LF. The streamed details name the failing case, since the loop runs all
    // cases in one test.
    EXPECT_EQ(got, std::string(c.want) + "\r\n")
        << "kind " << c.kind << " size " << c.size << " width " << c.width << " decimals "
        << c.decimals << " value " << c.value;
  }
}

// Three columns: a text, a 32-bit number and an amount with two decimals.
struct Row3 {
  // Eight bytes for Code, but its width of 3 means at most three characters are written.
  char code[8];
  std::int32_t no;
  // An amount in ten-thousandths: 15000 is written as 1.50 with two decimals.
  CY amount;
};
// Column table for Row3; offsetof places each column on its field, so the table and the struct
// must change together.
const StTAFORMAT kRow3[] = {
    {.name = "Code", .width = 3, .decimals = 0,
     .offset = offsetof(Row3, code), .size = 8, .kind = 0, .required = 0},
    {.name = "No", .width = 4, .decimals = 0,
     .offset = offsetof(Row3, no), .size = 4, .kind = 1, .required = 0},
    {.name = "Amount", .width = 6, .decimals = 2,
     .offset = offsetof(Row3, amount), .size = 8, .kind = 1, .required = 0},
};

// Selects which writer a LineCase calls: a record or a heading, each with or without leading empty
// columns.
enum Call { kWrite, kWrite2, kHeading, kHeading2 };

struct LineCase {
  _Delimiter delimiter;
  _Quote quote;
  // Per-column mask, set with SetMask before writing: 0 writes the value, 1 an empty column, 2 one
  // space.
  int mask[3];
  Call call;
  // Number of leading empty columns for Write2 and ItemNameWrite2; other calls ignore it.
  int m;
  const char* want;
};

// All cases write the record {"ab", 12, 15000}. In fixed mode there is no separator: "ab " (width
// 3) + "  12" (width 4, right-aligned) + "  1.50" (width 6) gives "ab   12  1.50".
const LineCase kLines[] = {
    // Separators; none after the last column.
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .mask = {0, 0, 0},
     .call = kWrite, .m = 0, .want = "ab,12,1.50"},
    {.delimiter = Delimiter_Comma, .quote = Quote_Double, .mask = {0, 0, 0},
     .call = kWrite, .m = 0, .want = "\"ab\",12,1.50"},
    {.delimiter = Delimiter_Tab, .quote = Quote_Single, .mask = {0, 0, 0},
     .call = kWrite, .m = 0, .want = "'ab'\t12\t1.50"},
    {.delimiter = Delimiter_Space, .quote = Quote_None, .mask = {0, 0, 0},
     .call = kWrite, .m = 0, .want = "ab 12 1.50"},
    {.delimiter = Delimiter_Fixed, .quote = Quote_None, .mask = {0, 0, 0},
     .call = kWrite, .m = 0, .want = "ab   12  1.50"},
    // Empty leading columns, whatever the settings.
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .mask = {0, 0, 0},
     .call = kWrite2, .m = 0, .want = "ab,12,1.50"},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .mask = {0, 0, 0},
     .call = kWrite2, .m = -3, .want = "ab,12,1.50"},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .mask = {0, 0, 0},
     .call = kWrite2, .m = 2, .want = "\"\",\"\",ab,12,1.50"},
    {.delimiter = Delimiter_Fixed, .quote = Quote_None, .mask = {0, 0, 0},
     .call = kWrite2, .m = 1, .want = "\"\",ab   12  1.50"},
    // Masks: 1 an empty column, 2 one space; fixed mode fills the width.
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .mask = {1, 1, 1},
     .call = kWrite, .m = 0, .want = ",,"},
    {.delimiter = Delimiter_Comma, .quote = Quote_Double, .mask = {2, 2, 2},
     .call = kWrite, .m = 0, .want = " , , "},
    {.delimiter = Delimiter_Comma, .quote = Quote_Double, .mask = {0, 1, 0},
     .call = kWrite, .m = 0, .want = "\"ab\",,1.50"},
    {.delimiter = Delimiter_Comma, .quote = Quote_Double, .mask = {0, 2, 0},
     .call = kWrite, .m = 0, .want = "\"ab\", ,1.50"},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .mask = {3, 0, 0},
     .call = kWrite, .m = 0, .want = ",12,1.50"},
    {.delimiter = Delimiter_Fixed, .quote = Quote_None, .mask = {1, 1, 1},
     .call = kWrite, .m = 0, .want = "             "},
    {.delimiter = Delimiter_Fixed, .quote = Quote_None, .mask = {0, 2, 0},
     .call = kWrite, .m = 0, .want = "ab       1.50"},
    // Headings: two spaces between fixed-mode names, quotes as for text.
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .mask = {0, 0, 0},
     .call = kHeading, .m = 0, .want = "Code,No,Amount"},
    {.delimiter = Delimiter_Comma, .quote = Quote_Double, .mask = {0, 0, 0},
     .call = kHeading, .m = 0, .want = "\"Code\",\"No\",\"Amount\""},
    {.delimiter = Delimiter_Fixed, .quote = Quote_None, .mask = {0, 0, 0},
     .call = kHeading, .m = 0, .want = "Code  No  Amount"},
    {.delimiter = Delimiter_Comma, .quote = Quote_Single, .mask = {0, 0, 0},
     .call = kHeading2, .m = 1, .want = "\"\",'Code','No','Amount'"},
    {.delimiter = Delimiter_Fixed, .quote = Quote_None, .mask = {0, 1, 0},
     .call = kHeading, .m = 0, .want = "Code    Amount"},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .mask = {2, 1, 0},
     .call = kHeading, .m = 0, .want = " ,,Amount"},
};

// Runs every kLines case on a fresh accessor so that masks and modes never carry over between
// cases.
TEST_F(TextAccessorWriteTest, WritesLinesInEveryMode) {
  // Code "ab", No 12, Amount 15000 ten-thousandths, which is 1.50.
  Row3 rec = {"ab", 12, 15000};
  for (const LineCase& c : kLines) {
    ClTextAccessor acc("ROW3", kRow3, 3, &rec);
    ASSERT_EQ(acc.SetMode(c.delimiter, c.quote), 0);
    // The mask is set after SetMode; the cases expect it to apply to both records and headings.
    for (int i = 0; i < 3; ++i) acc.SetMask(i, c.mask[i]);
    std::string got = Written(acc, [&] {
      switch (c.call) {
        case kWrite: EXPECT_EQ(acc.Write(), 0); break;
        // Write2(m) puts m columns of "" and a comma before the record, even in fixed mode and
        // with no quote set; m of 0 or below adds none.
        case kWrite2: EXPECT_EQ(acc.Write2(c.m), 0); break;
        case kHeading: EXPECT_EQ(acc.ItemNameWrite(), 0); break;
        // Same leading "" columns before the names; they stay double-quoted even when the names
        // use single quotes.
        case kHeading2: EXPECT_EQ(acc.ItemNameWrite2(c.m), 0); break;
      }
    });
    EXPECT_EQ(got, std::string(c.want) + "\r\n") << c.want;
  }
}

// Writing is expected to read the record only: two writes give identical lines and the buffer
// bytes stay as they were.
TEST_F(TextAccessorWriteTest, SameRecordTwiceGivesTheSameLineAndLeavesTheBufferAlone) {
  // A negative amount of -5000 must print as -0.50, keeping the sign although the whole part is
  // zero.
  Row3 rec = {"ab", -7, -5000};
  Row3 before = rec;
  ClTextAccessor acc("ROW3", kRow3, 3, &rec);
  acc.SetMode(Delimiter_Comma, Quote_None);
  std::string got = Written(acc, [&] {
    EXPECT_EQ(acc.Write(), 0);
    EXPECT_EQ(acc.Write(), 0);
  });
  EXPECT_EQ(got, "ab,-7,-0.50\r\nab,-7,-0.50\r\n");
  // Compares the whole struct bytewise, padding included, which is valid because rec was copied
  // into before and only read since.
  EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
}

// SetOrder picks columns by index, but only while the select flag is clear; with the flag set, or
// a count of 0, all columns are written in table order.
TEST_F(TextAccessorWriteTest, ColumnOrderAppliesOnlyWithSelectFlagClear) {
  Row3 rec = {"ab", 12, 15000};
  // Column 2 (Amount) then column 0 (Code); No is left out.
  StTAORDER twoOfThree[] = {{2}, {0}};
  // Entries 7 and -1 name no column and are expected to give an empty column each, so the line has
  // four columns.
  StTAORDER withBadEntry[] = {{2}, {7}, {-1}, {0}};
  struct {
    bool select;
    StTAORDER* order;
    int count;
    const char* want;
  } cases[] = {
      {.select = false, .order = twoOfThree, .count = 2, .want = "1.50,ab\r\nAmount,Code\r\n"},
      {.select = true, .order = twoOfThree, .count = 2, .want = "ab,12,1.50\r\nCode,No,Amount\r\n"},
      {.select = false, .order = twoOfThree, .count = 0, .want = "ab,12,1.50\r\nCode,No,Amount\r\n"},
      // Entries that name no column give empty columns.
      {.select = false, .order = withBadEntry, .count = 4, .want = "1.50,,,ab\r\nAmount,,,Code\r\n"},
  };
  for (const auto& c : cases) {
    ClTextAccessor acc("ROW3", kRow3, 3, &rec);
    acc.SetMode(Delimiter_Comma, Quote_None);
    EXPECT_EQ(acc.SetOrder(c.order, c.count), 0);
    acc.SetSelectFlag(c.select);
    // GetOrder returns the caller's array itself, not a copy, and GetOrderCount the count as
    // given.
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
  // No SetMode call, so the accessor writes in its default mode, which these expectations show is
  // fixed width.
  acc.SetOrder(twoOfThree, 2);
  acc.SetSelectFlag(false);
  // Fixed-mode names join with two spaces by their place in the line, so Amount then Code gives
  // "Amount  Code".
  EXPECT_EQ(Written(acc, [&] { acc.ItemNameWrite(); }), "Amount  Code\r\n");
}

// A table wider than the mask (rows from kMaskSize on cannot be masked) with
// texts long enough that a line outgrows the line buffer. Runs of empty
// columns of every length, starting anywhere, must give exactly their
// separators, also across a buffer boundary and in column order.
TEST_F(TextAccessorWriteTest, MaskedRunsInWideDelimitedLines) {
  // Thirty rows beyond kMaskSize, which SetMask cannot reach, so those rows are always written in
  // full.
  constexpr int kRows = ClTextAccessor::kMaskSize + 30;
  // Each slot holds "c" plus a three-digit row number, a dash and 196 x's, within 208 bytes; width
  // 200 cuts it to 200 characters.
  constexpr int kSlot = 208;
  // static keeps the large arrays out of the stack frame; each case rebuilds nothing, since the
  // lambdas only read them.
  static char texts[kRows][kSlot];
  static StTAFORMAT table[kRows];
  for (int i = 0; i < kRows; ++i) {
    std::snprintf(texts[i], kSlot, "c%03d-%s", i, std::string(196, 'x').c_str());
    // Each row points at its own slot in texts; all rows share the name "h", since only values are
    // written here.
    table[i] = {.name = "h", .width = 200, .decimals = 0, .offset = i * kSlot, .size = kSlot, .kind = 0,
                .required = 0};
  }
  static StTAORDER reversed[kRows];
  // Reversed order: position k writes row kRows-1-k, so masked rows from kMaskSize down are the
  // last ones written.
  for (int i = 0; i < kRows; ++i) reversed[i].index = kRows - 1 - i;

  struct {
    const char* name;
    // Captureless lambdas convert to this function pointer. Mark 9 in one case is neither 0 nor 2,
    // and the expected line gives it an empty column, as mark 1.
    unsigned char (*mask)(int row);
    _Delimiter delimiter;
    bool ordered;
  } cases[] = {
      {.name = "all empty", .mask = [](int) -> unsigned char { return 1; },
       .delimiter = Delimiter_Comma, .ordered = false},
      {.name = "runs of 1 to 16", .mask = [](int i) -> unsigned char { return i % 17 == 0 ? 0 : 1; },
       .delimiter = Delimiter_Comma, .ordered = false},
      {.name = "runs broken by other marks",
       .mask = [](int i) -> unsigned char { return i % 13 == 5 ? 2 : i % 11 == 3 ? 0 : i % 7 == 1 ? 9 : 1; },
       .delimiter = Delimiter_Tab, .ordered = false},
      {.name = "every other", .mask = [](int i) -> unsigned char { return i % 2; },
       .delimiter = Delimiter_Space, .ordered = false},
      {.name = "in column order",
       .mask = [](int i) -> unsigned char { return i % 9 < 6 ? 1 : i % 9 == 6 ? 2 : 0; },
       .delimiter = Delimiter_Comma, .ordered = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClTextAccessor acc("WIDE", table, kRows, texts);
    acc.SetMode(c.delimiter, Quote_None);
    if (c.ordered) {
      acc.SetOrder(reversed, kRows);
      acc.SetSelectFlag(false);
    }
    // Sets a mark for every row SetMask accepts; each must return 0.
    for (int i = 0; i < ClTextAccessor::kMaskSize; ++i) ASSERT_EQ(acc.SetMask(i, c.mask(i)), 0);

    // Space mode separates with one space; fixed mode is not used here because masked runs are
    // checked by their separators.
    const char separator = c.delimiter == Delimiter_Comma ? ','
                           : c.delimiter == Delimiter_Tab ? '\t'
                                                          : ' ';
    std::string line;
    // Builds the expected line independently: a separator before every column but the first, the
    // 200-character cut text for mark 0, one space for mark 2, and nothing otherwise.
    for (int k = 0; k < kRows; ++k) {
      const int row = c.ordered ? reversed[k].index : k;
      // Rows at or past kMaskSize cannot be masked, so they count as mark 0.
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
  // Four 4-byte slots; each one-letter value and its NUL fit one slot.
  char s[4][4];
};
// Each column has width 1, so text is cut to one character, and a distinct name for checking the
// headings.
const StTAFORMAT kRow4[] = {
    {.name = "K", .width = 1, .decimals = 0, .offset = 0, .size = 4, .kind = 0, .required = 0},
    {.name = "L", .width = 1, .decimals = 0, .offset = 4, .size = 4, .kind = 0, .required = 0},
    {.name = "M", .width = 1, .decimals = 0, .offset = 8, .size = 4, .kind = 0, .required = 0},
    {.name = "N", .width = 1, .decimals = 0, .offset = 12, .size = 4, .kind = 0, .required = 0},
};

// RotateFormat moves columns by changing their table positions; a heading and its value must move
// together, so each case writes names, then values.
TEST_F(TextAccessorWriteTest, RotateMovesBlocksWithTheirValues) {
  Row4 rec = {{"k", "l", "m", "n"}};
  struct {
    int start, to, count;
    long result;
    const char* want;  // headings, then values
  } cases[] = {
      {.start = 0, .to = 2, .count = 3, .result = 0, .want = "L,M,K,N\r\nl,m,k,n\r\n"},
      {.start = 1, .to = 3, .count = 3, .result = 0, .want = "K,M,N,L\r\nk,m,n,l\r\n"},
      {.start = 1, .to = 1, .count = 2, .result = 0, .want = "K,L,M,N\r\nk,l,m,n\r\n"},
      // start is the last row
      {.start = 3, .to = 3, .count = 1, .result = 1, .want = "K,L,M,N\r\nk,l,m,n\r\n"},
      // target before the block
      {.start = 1, .to = 0, .count = 2, .result = 1, .want = "K,L,M,N\r\nk,l,m,n\r\n"},
      // target past the block
      {.start = 0, .to = 3, .count = 3, .result = 1, .want = "K,L,M,N\r\nk,l,m,n\r\n"},
      // block past the table
      {.start = 2, .to = 2, .count = 3, .result = 1, .want = "K,L,M,N\r\nk,l,m,n\r\n"},
      {.start = -1, .to = 0, .count = 2, .result = 1, .want = "K,L,M,N\r\nk,l,m,n\r\n"},  // negative start
      {.start = 0, .to = 0, .count = 0, .result = 1, .want = "K,L,M,N\r\nk,l,m,n\r\n"},  // empty block
  };
  for (const auto& c : cases) {
    ClTextAccessor acc("ROW4", kRow4, 4, &rec);
    acc.SetMode(Delimiter_Comma, Quote_None);
    // Result is 0 when the rotation is done and 1 when it is refused; the streamed values name the
    // case.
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
  // Masks row position 2 before rotating; the expectations show the mask stays at position 2
  // instead of following the column.
  acc.SetMask(2, 1);
  ASSERT_EQ(acc.RotateFormat(0, 2, 3), 0);
  // GetFormat gives write access to the accessor's working table; width 0 makes the column at
  // position 3 (N after rotation) write empty.
  acc.GetFormat()[3].width = 0;
  // After rotation the order is L,M,K,N; position 2 is masked and position 3 has width 0, so
  // "l,m,,".
  std::string rotated = Written(acc, [&] { acc.Write(); });
  // ResetRotate restores table order and, as the expected "k,l,,n" shows, the width of N; only the
  // mask at position 2 remains.
  acc.ResetRotate();
  std::string reset = Written(acc, [&] { acc.Write(); });
  EXPECT_EQ(rotated, "l,m,,\r\n");
  EXPECT_EQ(reset, "k,l,,n\r\n");
  // Rotation and reset keep the count of columns at 4.
  EXPECT_EQ(acc.GetFormatCount(), 4);
}

// SetMask and GetMask accept only row indexes 0 to 3 for this four-row table and return -1
// otherwise; a fresh mask reads 0.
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

// Fixed width with any quote, a delimiter of 0 or 5, and a quote of 3 are refused with -1003; the
// accessor is set to tab mode first so the test can show a refusal leaves it unchanged.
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
    // The message manager keeps the last result code with its source and line, which this test
    // checks after each SetMode.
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

// Comment lines bypass quoting and separators: a line with commas, quotes and trailing spaces is
// written byte for byte, and an empty one as a bare CR LF.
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

// Output of one line may exceed the writer's line buffer; each test line here must still come out
// in one piece and in order.
TEST_F(TextAccessorWriteTest, LinesLongerThanTheLineBufferArriveWhole) {
  // Ten fixed columns of 1,000 bytes: one line of 10,000 bytes.
  char texts[10][8];
  StTAFORMAT table[10];
  for (int i = 0; i < 10; ++i) {
    // Texts "c0" to "c9", two characters each, so each 1000-wide fixed column adds 998 spaces.
    std::snprintf(texts[i], sizeof texts[i], "c%d", i);
    table[i] = {.name = "x", .width = 1000, .decimals = 0, .offset = i * 8, .size = 8, .kind = 0,
                .required = 0};
  }
  ClTextAccessor acc("WIDE", table, 10, texts);
  std::string got = Written(acc, [&] {
    EXPECT_EQ(acc.Write(), 0);
    // Three leading "" columns before the second line, with commas even in fixed mode.
    EXPECT_EQ(acc.Write2(3), 0);
  });
  std::string line;
  for (int i = 0; i < 10; ++i) line += std::string(texts[i]) + std::string(998, ' ');
  EXPECT_EQ(got, line + "\r\n" + "\"\",\"\",\"\"," + line + "\r\n");

  // Single columns wider than the line buffer.
  Row3 rec = {"ab", -12, 15000};
  // Three columns of width 9000, each far past the line buffer on its own.
  const StTAFORMAT huge[] = {
      {.name = "Code", .width = 9000, .decimals = 0,
       .offset = offsetof(Row3, code), .size = 8, .kind = 0, .required = 0},
      {.name = "No", .width = 9000, .decimals = 0,
       .offset = offsetof(Row3, no), .size = 4, .kind = 1, .required = 0},
      {.name = "Amount", .width = 9000, .decimals = 2,
       .offset = offsetof(Row3, amount), .size = 8, .kind = 1, .required = 0},
  };
  ClTextAccessor wide("HUGE", huge, 3, &rec);
  // Text is left-aligned and numbers right-aligned: "ab" then 8998 spaces, 8997 spaces then "-12",
  // 8996 spaces then "1.50".
  EXPECT_EQ(Written(wide, [&] { EXPECT_EQ(wide.Write(), 0); }),
            "ab" + std::string(8998, ' ') + std::string(8997, ' ') + "-12" +
                std::string(8996, ' ') + "1.50\r\n");
  wide.SetMode(Delimiter_Comma, Quote_Single);
  // In delimited mode width only cuts text and pads nothing, so the same columns give a short
  // line.
  EXPECT_EQ(Written(wide, [&] { EXPECT_EQ(wide.Write(), 0); }), "'ab',-12,1.50\r\n");
}

// With no stream attached, every writer, and Read too, returns -1.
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
  // Open on this path fails with -1000, yet Attach still returns 0.
  EXPECT_EQ(file.Open("C:\\missing\\out.txt", TFOpen_Write | TFOpen_Overwrite), -1000);
  EXPECT_EQ(file.Attach(&acc), 0);
  // The failed file must not report lines as written.
  EXPECT_EQ(acc.Write(), -1);
  EXPECT_EQ(acc.CommentWrite("x"), -1);
}

TEST_F(TextAccessorWriteTest, StreamFailureIsReportedByEveryLaterWrite) {
  char text[8] = "x";
  const StTAFORMAT table[] = {
      {.name = "x", .width = 1000, .decimals = 0, .offset = 0, .size = 8, .kind = 0, .required = 0},
  };
  // A 1000-wide column in the default fixed mode makes each record about 1002 bytes with CR LF.
  ClTextAccessor acc("WIDE", table, 1, text);
  ClTextFile file;
  ASSERT_EQ(file.Open("C:\\out.txt", TFOpen_Write | TFOpen_Overwrite), 0);
  file.Attach(&acc);
  // Arms the write fault so that the underlying write fails once the stream flushes.
  PlFaultArm(PlFault_Write, 1);
  // About 5 MB: more than a stream buffers before it writes.
  int written = 0;
  while (written < 5000 && acc.Write() == 0) ++written;
  // The fault must have fired, and the writer must have noticed it before all 5000 records were
  // accepted.
  EXPECT_TRUE(PlFaultFired(PlFault_Write));
  EXPECT_LT(written, 5000);
  // Once failed, every later write fails, whatever the writer, and Close reports -1000.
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
  // Nineteen letters in a 24-byte slot, cut to width 20, so each record is 19 characters plus CR
  // LF.
  char text[24] = "abcdefghijklmnopqrs";
  const StTAFORMAT table[] = {
      {.name = "x", .width = 20, .decimals = 0, .offset = 0, .size = 24, .kind = 0, .required = 0},
  };
  ClTextAccessor acc("LINE", table, 1, text);
  acc.SetMode(Delimiter_Comma, Quote_None);
  ClTextFile file;
  ASSERT_EQ(file.Open("C:\\out.txt", TFOpen_Write | TFOpen_Overwrite), 0);
  file.Attach(&acc);
  // Records of 21 bytes; the stream hands over a buffer at each MiB.
  const long handOver = (1L << 20) / 21;
  long written = 0;
  {
    // Caps the file at 64 KiB for this scope, so the first buffer handed over cannot be written in
    // full.
    FileSizeLimit limit(64 * 1024);
    if (!limit.active()) GTEST_SKIP() << "no file size limit on this system";
    // Past the first hand-over the writer waits a little after each record,
    // as a slow ledger would, so the failed write is surely known.
    while (written < handOver + 1000 && acc.Write() == 0) {
      // The pause starts after handOver records, giving the writing thread time to report its
      // failure before the limit of handOver + 1000 is reached.
      if (++written > handOver) PauseMs(1);
    }
  }
  // The writer must accept about one buffer of records before failing, and must fail within 1000
  // records after the hand-over.
  EXPECT_GE(written, handOver - 1);
  EXPECT_LT(written, handOver + 1000);
  EXPECT_EQ(acc.Write(), -1);
  EXPECT_EQ(acc.ItemNameWrite(), -1);
  EXPECT_EQ(acc.CommentWrite("x"), -1);
  EXPECT_EQ(file.Close(), -1000);
}

// SaveOrder and LoadOrder keep a column order under the table name and a data-set key once the
// host is set up by Init.
TEST_F(TextAccessorWriteTest, ColumnOrderIsKeptInTheHostStore) {
  // Sets up the host store under the fixture's home_ before any order is saved.
  ASSERT_TRUE(ClHostAdmin(home_).Init(false).ok());
  Row3 rec = {};
  StTAORDER saved[] = {{2}, {0}};
  ClTextAccessor writer("ROW3", kRow3, 3, &rec);
  writer.SetOrder(saved, 2);
  EXPECT_EQ(writer.SaveOrder("1"), 0);

  // Filled with 9 so that entries LoadOrder does not touch can be seen; the first three are set,
  // the rest zero.
  StTAORDER loaded[256] = {{9}, {9}, {9}};
  ClTextAccessor reader("ROW3", kRow3, 3, &rec);
  // LoadOrder writes into the array given to SetOrder and replaces its count.
  reader.SetOrder(loaded, 3);
  EXPECT_EQ(reader.LoadOrder("1"), 0);
  EXPECT_EQ(reader.GetOrderCount(), 2);
  EXPECT_EQ(loaded[0].index, 2);
  EXPECT_EQ(loaded[1].index, 0);
  // Only the two saved entries are written; the third keeps its 9.
  EXPECT_EQ(loaded[2].index, 9);

  // Another data set, or another table, has nothing stored: the order stays.
  EXPECT_EQ(reader.LoadOrder("2"), -1);
  ClTextAccessor other("OTHER", kRow3, 3, &rec);
  other.SetOrder(loaded, 3);
  // Table "OTHER" has nothing stored under key "1"; the count and the array stay as set.
  EXPECT_EQ(other.LoadOrder("1"), -1);
  EXPECT_EQ(other.GetOrderCount(), 3);
  EXPECT_EQ(loaded[0].index, 2);

  // An order longer than the store holds is not saved.
  StTAORDER huge[257] = {};
  // An order of 257 entries is refused by SaveOrder.
  writer.SetOrder(huge, 257);
  EXPECT_EQ(writer.SaveOrder("1"), -1);
}

// Without Init there is no host store: both calls return -1, and the order and its count stay as
// set.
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
