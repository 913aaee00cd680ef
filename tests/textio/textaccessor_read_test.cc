// Reading records: the four splitters, quotes and blanks, absent and required
// fields, number conversion, comment lines and line counters, over-long
// lines, and write-then-read round trips in every mode.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "textio_fixture.h"

namespace {

// Adds nothing to TextioTest: each test builds its own accessor, record and stream, so no state
// passes from one test or table row to the next.
class TextAccessorReadTest : public TextioTest {};

// The largest number a 64-bit slot holds; the conversion table and the round trip probe both ends
// of the range with it.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Three text columns of up to 15 bytes.
struct Texts {
  // Each row takes 15 text bytes and a NUL, matching width 15, size 16 and the offsets 0, 16 and
  // 32 in kTexts.
  char s[3][16];
};
const StTAFORMAT kTexts[] = {
    {.name = "a", .width = 15, .decimals = 0, .offset = 0, .size = 16, .kind = 0, .required = 0},
    {.name = "b", .width = 15, .decimals = 0, .offset = 16, .size = 16, .kind = 0, .required = 0},
    {.name = "c", .width = 15, .decimals = 0, .offset = 32, .size = 16, .kind = 0, .required = 0},
};

// Joins the first cols slots with "|" to match SplitCase::fields; an absent field adds nothing
// between its bars, so three absent fields give "||" and one gives "".
std::string Joined(const Texts& t, int cols) {
  std::string s;
  for (int i = 0; i < cols; ++i) s += (i ? "|" : "") + std::string(t.s[i]);
  return s;
}

// One splitter row: result is what Read returns, 0 when the record is taken and 2 when the line is
// refused, and fields is compared only when it is 0.
struct SplitCase {
  _Delimiter delimiter;
  _Quote quote;
  bool spaceFlag;
  int cols;
  const char* line;
  long result;
  const char* fields;  // joined by "|" when the result is 0
};

// Rows cover the Comma, Tab and Space splitters. With Quote_None either mark opens a quoted field,
// as 'x y' and "p,q" show; a named quote leaves the other mark unprotected, and a field starting
// with it is refused, as 'a' under Quote_Double shows. A doubled quote is no escape, so "a""b" is
// refused. Blanks around a quoted field are dropped even next to a tab, as in the fourth row.
const SplitCase kSplits[] = {
    // Comma lines: quotes protect separators; either quote without a choice.
    {.delimiter = Delimiter_Comma, .quote = Quote_Double, .spaceFlag = false,
     .cols = 2, .line = "\"a,b\",12", .result = 0, .fields = "a,b|12"},
    {.delimiter = Delimiter_Comma, .quote = Quote_Single, .spaceFlag = false,
     .cols = 2, .line = "\"a,b\",12", .result = 2, .fields = ""},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = false,
     .cols = 2, .line = "'x y',\"p,q\"", .result = 0, .fields = "x y|p,q"},
    {.delimiter = Delimiter_Comma, .quote = Quote_Double, .spaceFlag = false,
     .cols = 2, .line = "\"a\tb\" ,\t c", .result = 0, .fields = "a\tb|c"},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = false,
     .cols = 1, .line = "\"x\"  ", .result = 0, .fields = "x"},
    // Blanks around fields are skipped; inside them only with spaceFlag.
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = false,
     .cols = 3, .line = "x, y ,z", .result = 0, .fields = "x|y|z"},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = false,
     .cols = 2, .line = "x y,z", .result = 2, .fields = ""},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = true,
     .cols = 2, .line = "x y,z", .result = 0, .fields = "x y|z"},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = true,
     .cols = 2, .line = " x  y  , z \t", .result = 0, .fields = "x  y|z"},
    // Absent fields: between separators, after a final one, an empty line.
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = false,
     .cols = 3, .line = "a,,c", .result = 0, .fields = "a||c"},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = false,
     .cols = 3, .line = "a,b,", .result = 0, .fields = "a|b|"},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = false,
     .cols = 2, .line = ",", .result = 0, .fields = "|"},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = false,
     .cols = 1, .line = "", .result = 0, .fields = ""},
    {.delimiter = Delimiter_Comma, .quote = Quote_Double, .spaceFlag = false,
     .cols = 2, .line = "\"\",x", .result = 0, .fields = "|x"},
    // One field more or fewer than the columns.
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = false,
     .cols = 2, .line = "a,b,c", .result = 2, .fields = ""},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = false,
     .cols = 3, .line = "a,b", .result = 2, .fields = ""},
    // Quotes out of place, never escaped.
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = false,
     .cols = 2, .line = "a\"b,c", .result = 2, .fields = ""},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = false,
     .cols = 2, .line = "\"a\"b,c", .result = 2, .fields = ""},
    {.delimiter = Delimiter_Comma, .quote = Quote_None, .spaceFlag = false,
     .cols = 1, .line = "\"ab", .result = 2, .fields = ""},
    {.delimiter = Delimiter_Comma, .quote = Quote_Double, .spaceFlag = false,
     .cols = 1, .line = "\"a\"\"b\"", .result = 2, .fields = ""},
    // TAB lines: spaces end unquoted fields whatever spaceFlag says.
    {.delimiter = Delimiter_Tab, .quote = Quote_None, .spaceFlag = false,
     .cols = 3, .line = "a\tb\tc", .result = 0, .fields = "a|b|c"},
    {.delimiter = Delimiter_Tab, .quote = Quote_None, .spaceFlag = true,
     .cols = 2, .line = "a b\tc", .result = 2, .fields = ""},
    {.delimiter = Delimiter_Tab, .quote = Quote_None, .spaceFlag = false,
     .cols = 2, .line = "a \t b", .result = 0, .fields = "a|b"},
    {.delimiter = Delimiter_Tab, .quote = Quote_None, .spaceFlag = false,
     .cols = 3, .line = "\t\t", .result = 0, .fields = "||"},
    {.delimiter = Delimiter_Tab, .quote = Quote_Single, .spaceFlag = false,
     .cols = 2, .line = "'x y'\tz", .result = 0, .fields = "x y|z"},
    {.delimiter = Delimiter_Tab, .quote = Quote_None, .spaceFlag = false,
     .cols = 1, .line = "a,b", .result = 0, .fields = "a,b"},
    {.delimiter = Delimiter_Tab, .quote = Quote_Double, .spaceFlag = false,
     .cols = 1, .line = "'a'", .result = 2, .fields = ""},
    // Space lines: runs of blanks separate; an empty line is one absent field.
    {.delimiter = Delimiter_Space, .quote = Quote_None, .spaceFlag = false,
     .cols = 3, .line = "  a  b\tc ", .result = 0, .fields = "a|b|c"},
    {.delimiter = Delimiter_Space, .quote = Quote_None, .spaceFlag = false,
     .cols = 1, .line = "", .result = 0, .fields = ""},
    {.delimiter = Delimiter_Space, .quote = Quote_None, .spaceFlag = false,
     .cols = 1, .line = " \t ", .result = 0, .fields = ""},
    {.delimiter = Delimiter_Space, .quote = Quote_None, .spaceFlag = false,
     .cols = 2, .line = "", .result = 2, .fields = ""},
    {.delimiter = Delimiter_Space, .quote = Quote_Double, .spaceFlag = false,
     .cols = 2, .line = "\"x y\" z", .result = 0, .fields = "x y|z"},
    {.delimiter = Delimiter_Space, .quote = Quote_None, .spaceFlag = false,
     .cols = 2, .line = "a\"b c", .result = 2, .fields = ""},
    {.delimiter = Delimiter_Space, .quote = Quote_Double, .spaceFlag = false,
     .cols = 2, .line = "'a' b", .result = 2, .fields = ""},
    {.delimiter = Delimiter_Space, .quote = Quote_None, .spaceFlag = false,
     .cols = 1, .line = "\"a b", .result = 2, .fields = ""},
};

// Every row gets a zeroed record and a new accessor and stream, so nothing of an earlier row shows
// through; the bracketed line in each message names the failing row.
TEST_F(TextAccessorReadTest, SplitsDelimitedLines) {
  for (const SplitCase& c : kSplits) {
    Texts rec;
    std::memset(&rec, 0, sizeof rec);
    ClTextAccessor acc("TEXTS", kTexts, c.cols, &rec);
    // Every pair in the table must be accepted; ASSERT ends the test at the first that is not,
    // since the rows after it would mean nothing.
    ASSERT_EQ(acc.SetMode(c.delimiter, c.quote), 0);
    acc.SetSpaceFlag(c.spaceFlag);
    ClTextFile file;
    // Each line gets its newline here, so the empty-line rows read one empty line rather than no
    // line at all.
    ReadFrom(file, acc, std::string(c.line) + "\n");
    EXPECT_EQ(acc.Read(), c.result) << "[" << c.line << "]";
    if (c.result == 0) {
      EXPECT_EQ(Joined(rec, c.cols), c.fields) << "[" << c.line << "]";
    }
  }
}

// No SetMode call: the accessor splits by width here, 3 bytes for t and then 2 for n, so the line
// must be exactly 5 bytes long.
TEST_F(TextAccessorReadTest, SplitsFixedWidthLines) {
  struct Fixed {
    char text[8];
    CY number;
  };
  const StTAFORMAT table[] = {
      {.name = "t", .width = 3, .decimals = 0,
       .offset = offsetof(Fixed, text), .size = 8, .kind = 0, .required = 0},
      {.name = "n", .width = 2, .decimals = 0,
       .offset = offsetof(Fixed, number), .size = 8, .kind = 1, .required = 0},
  };
  // "ab 1" is a byte short and "ab 123" a byte long; both give 2, as the empty line does.
  struct {
    const char* line;
    long result;
  } cases[] = {{"ab 12", 0}, {"ab 1", 2}, {"ab 123", 2}, {"", 2}};
  for (const auto& c : cases) {
    Fixed rec = {};
    ClTextAccessor acc("FIXED", table, 2, &rec);
    ClTextFile file;
    ReadFrom(file, acc, std::string(c.line) + "\n");
    EXPECT_EQ(acc.Read(), c.result) << c.line;
    if (c.result == 0) {
      EXPECT_STREQ(rec.text, "ab ");  // the fill stays part of the text
      // The number slot holds ten-thousandths even with decimals 0: the text 12 is stored as 12 ×
      // 10000 = 120000.
      EXPECT_EQ(rec.number, 120000);
    }
  }
  // Only the selected columns take part.
  Fixed rec = {};
  // An order of column 1 alone, with the select flag off, makes "42" the number column's whole
  // line; the zeroed text slot stays empty.
  StTAORDER second[] = {{1}};
  ClTextAccessor acc("FIXED", table, 2, &rec);
  acc.SetOrder(second, 1);
  acc.SetSelectFlag(false);
  ClTextFile file;
  ReadFrom(file, acc, "42\n");
  EXPECT_EQ(acc.Read(), 0);
  EXPECT_EQ(rec.number, 420000);
  EXPECT_STREQ(rec.text, "");
}

// Only the text column is required; an absent one refuses the line and, as the first row checks,
// leaves the number at 777 even though 5 was given.
TEST_F(TextAccessorReadTest, AbsentFieldsAndRequiredColumns) {
  struct Rec {
    char text[8];
    CY number;
  };
  const StTAFORMAT table[] = {
      {.name = "t", .width = 7, .decimals = 0,
       .offset = offsetof(Rec, text), .size = 8, .kind = 0, .required = 1},
      {.name = "n", .width = 9, .decimals = 0,
       .offset = offsetof(Rec, number), .size = 8, .kind = 1, .required = 0},
  };
  struct {
    const char* line;
    long result;
    const char* text;
    CY number;
  } cases[] = {
      {.line = ",5", .result = 2, .text = "old", .number = 777},  // the required text is absent
      {.line = "\"\",5", .result = 0, .text = "", .number = 50000},  // a quoted empty text is present
      {.line = "x,", .result = 0, .text = "x", .number = 777},  // an absent number leaves the slot alone
      {.line = "x,  ", .result = 0, .text = "x", .number = 777},
      {.line = "x,\" \"", .result = 0, .text = "x", .number = 777},  // so does a blank one
  };
  for (const auto& c : cases) {
    // Pre-filled with "old" and 777 so each row can show whether Read wrote a slot.
    Rec rec = {"old", 777};
    ClTextAccessor acc("REQ", table, 2, &rec);
    acc.SetMode(Delimiter_Comma, Quote_Double);
    ClTextFile file;
    ReadFrom(file, acc, std::string(c.line) + "\n");
    EXPECT_EQ(acc.Read(), c.result) << c.line;
    EXPECT_STREQ(rec.text, c.text) << c.line;
    EXPECT_EQ(rec.number, c.number) << c.line;
  }
}

// Values are ten-thousandths: "1,234.5" is 1234.5 × 10000 = 12345000 and "-0.0001" is -1. Commas
// are skipped, one sign may lead, and a blank inside, a trailing sign, a second sign or a second
// point refuse the text.
TEST_F(TextAccessorReadTest, ConvertsNumberTexts) {
  struct {
    const char* text;
    long result;
    CY value;
  } cases[] = {
      {"1,234.5", 0, 12345000},
      {".5", 0, 5000},
      {"1.23456", 0, 12345},  // digits after the fourth are dropped
      {"12X", 0, 120000},     // other bytes are ignored
      {"-1.5", 0, -15000},
      {"+7", 0, 70000},
      {"-0.0001", 0, -1},
      {"  42  ", 0, 420000},
      {"\t-3\t", 0, -30000},
      {"1,2.3,4", 0, 123400},
      {"", 0, 777},    // empty: unchanged
      {"  ", 0, 777},  // blank: unchanged
      {"1 2", 2, 777},
      {"1-", 2, 777},
      {"--1", 2, 777},
      {"1.2.3", 2, 777},
      {"922337203685477.5807", 0, kMax},
      {"-922337203685477.5807", 0, -kMax},
      {"-922337203685477.5808", 0, -kMax - 1},  // the writer's text of the minimum
      {"-922337203685477.5809", 2, 777},
      // Beyond the 64-bit range of ten-thousandths: refused, not wrapped.
      {"922337203685477.5808", 2, 777},
      {"99999999999999999999", 2, 777},
  };
  // Width 30 leaves room for the longest texts; the last rows check that 922337203685477.5807 is
  // exactly kMax, that the negative side reaches one further, to -kMax - 1, and that a step beyond
  // either end is refused with 777 left in place.
  const StTAFORMAT table[] = {
      {.name = "n", .width = 30, .decimals = 4, .offset = 0, .size = 8, .kind = 1, .required = 0},
  };
  for (const auto& c : cases) {
    // 777 stands for "not written"; refused, empty and blank rows all expect it back.
    CY value = 777;
    ClTextAccessor acc("NUM", table, 1, &value);
    acc.SetMode(Delimiter_Comma, Quote_Double);
    ClTextFile file;
    // The quotes carry leading and trailing blanks and commas into the field unchanged, so the
    // converter sees them.
    ReadFrom(file, acc, "\"" + std::string(c.text) + "\"\n");
    EXPECT_EQ(acc.Read(), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// Kind 1 slots take negatives and kind 2 refuse them; kind 0 is text needing room for its NUL.
// Fractions are cut toward zero, as "-1.9" becoming -1 (0xffffffff in four bytes) shows, and kind
// 2 in eight bytes stores 123456 for "123456.78", not ten-thousandths. Size 3 and kind 3 give 0
// but store nothing.
TEST_F(TextAccessorReadTest, StoresIntoSlotsOfEverySize) {
  struct {
    int kind, size;
    const char* text;
    long result;
    std::uint64_t bytes;  // the slot's low `size` bytes afterwards
  } cases[] = {
      {.kind = 1, .size = 1, .text = "-1", .result = 0, .bytes = 0xff},
      {.kind = 1, .size = 1, .text = "-128", .result = 0, .bytes = 0x80},
      // out of range: refused, not wrapped
      {.kind = 1, .size = 1, .text = "128", .result = 2, .bytes = 0xaa},
      {.kind = 2, .size = 1, .text = "255", .result = 0, .bytes = 0xff},
      {.kind = 2, .size = 1, .text = "300", .result = 2, .bytes = 0xaa},
      {.kind = 1, .size = 2, .text = "-32768", .result = 0, .bytes = 0x8000},
      {.kind = 1, .size = 2, .text = "70000", .result = 2, .bytes = 0xaaaa},
      {.kind = 2, .size = 2, .text = "65535.9", .result = 0, .bytes = 0xffff},  // cut toward zero
      {.kind = 1, .size = 4, .text = "-1.9", .result = 0, .bytes = 0xffffffff},
      {.kind = 1, .size = 4, .text = "2147483648", .result = 2, .bytes = 0xaaaaaaaa},
      {.kind = 2, .size = 4, .text = "4294967295", .result = 0, .bytes = 0xffffffff},
      // no negatives in unsigned slots
      {.kind = 2, .size = 4, .text = "-1", .result = 2, .bytes = 0xaaaaaaaa},
      {.kind = 2, .size = 8, .text = "123456.78", .result = 0, .bytes = 123456},
      {.kind = 2, .size = 2, .text = "abc", .result = 0, .bytes = 0},
      {.kind = 1, .size = 3, .text = "5", .result = 0, .bytes = 0xaaaaaa},  // no such slot: unchanged
      {.kind = 3, .size = 4, .text = "5", .result = 0, .bytes = 0xaaaaaaaa},
      {.kind = 0, .size = 4, .text = "abc", .result = 0, .bytes = 0x00636261},
      {.kind = 0, .size = 4, .text = "abcd", .result = 2, .bytes = 0xaaaaaaaa},  // no room for the NUL
  };
  for (const auto& c : cases) {
    unsigned char slot[16];
    // 0xaa marks bytes Read never wrote; the byte at slot[size] must keep it, so nothing lands
    // past the slot.
    std::memset(slot, 0xaa, sizeof slot);
    const StTAFORMAT table[] = {
        {.name = "v", .width = 9, .decimals = 0, .offset = 0, .size = c.size, .kind = c.kind, .required = 0},
    };
    ClTextAccessor acc("SLOT", table, 1, slot);
    acc.SetMode(Delimiter_Comma, Quote_None);
    ClTextFile file;
    ReadFrom(file, acc, std::string(c.text) + "\n");
    EXPECT_EQ(acc.Read(), c.result) << c.kind << "/" << c.size << " " << c.text;
    std::uint64_t got = 0;
    // Only the low size bytes are compared; the expected values put the first slot byte lowest, as
    // a little-endian host reads them, e.g. 0x8000 for -32768 in two bytes.
    std::memcpy(&got, slot, c.size);
    EXPECT_EQ(got, c.bytes) << c.kind << "/" << c.size << " " << c.text;
    EXPECT_EQ(slot[c.size], 0xaa);
  }
}

// Two text columns of up to 7 bytes, read from comma lines without quotes:
// the record, its accessor and the stream it reads.
const StTAFORMAT kTwo[] = {
    {.name = "a", .width = 7, .decimals = 0, .offset = 0, .size = 8, .kind = 0, .required = 0},
    {.name = "b", .width = 7, .decimals = 0, .offset = 8, .size = 8, .kind = 0, .required = 0},
};
// Members are built in declaration order, so rec exists before acc takes its address, and SetMode
// runs once both are built: comma lines, no quotes, two 8-byte text slots.
struct TwoColumns {
  struct {
    char a[8];
    char b[8];
  } rec = {};
  ClTextAccessor acc{"TWO", kTwo, 2, &rec};
  ClTextFile file;
  TwoColumns() { acc.SetMode(Delimiter_Comma, Quote_None); }
};

TEST_F(TextAccessorReadTest, CommentLinesAndLineCounters) {
  const std::string text = "#x\n#y\n1,2\n#z\n3,4\n";

  {  // Skipped.
    // Skipping is on without a SetCommentSkip call: Read returns only data lines, the physical
    // counter counts every line and the logical one only data lines.
    TwoColumns r;
    r.acc.SetCommentMark("#");
    ReadFrom(r.file, r.acc, text);
    EXPECT_EQ(r.acc.Read(), 0);
    EXPECT_STREQ(r.rec.a, "1");
    EXPECT_EQ(r.acc.GetPhysicalLineNo(), 3);
    EXPECT_EQ(r.acc.GetLogicalLineNo(), 1);
    EXPECT_EQ(r.acc.Read(), 0);
    EXPECT_STREQ(r.rec.a, "3");
    EXPECT_EQ(r.acc.GetPhysicalLineNo(), 5);
    EXPECT_EQ(r.acc.GetLogicalLineNo(), 2);
    // 1 marks the end of the data after the last line.
    EXPECT_EQ(r.acc.Read(), 1);
  }
  {  // Reported, one by one.
    TwoColumns r;
    r.acc.SetCommentMark("#");
    // With skipping off each comment is its own Read returning 3, and GetReadLine gives the line
    // without its newline; the comments still count only physically.
    r.acc.SetCommentSkip(false);
    ReadFrom(r.file, r.acc, text);
    char line[ClTextAccessor::kLineSize];
    EXPECT_EQ(r.acc.Read(), 3);
    r.acc.GetReadLine(line);
    EXPECT_STREQ(line, "#x");
    EXPECT_EQ(r.acc.Read(), 3);
    EXPECT_EQ(r.acc.Read(), 0);
    EXPECT_EQ(r.acc.GetPhysicalLineNo(), 3);
    EXPECT_EQ(r.acc.GetLogicalLineNo(), 1);
  }
  {  // Without a mark the logical number follows the physical one.
    TwoColumns r;
    ReadFrom(r.file, r.acc, "1,2\n#x\n");
    EXPECT_EQ(r.acc.Read(), 0);
    EXPECT_EQ(r.acc.Read(), 2);  // "#x" is one field
    EXPECT_EQ(r.acc.GetPhysicalLineNo(), 2);
    EXPECT_EQ(r.acc.GetLogicalLineNo(), 2);
  }
  {  // An empty mark makes every line a comment.
    TwoColumns r;
    // An empty mark matches every line, so both are comments and the first Read already reaches
    // the end after passing two physical lines.
    r.acc.SetCommentMark("");
    ReadFrom(r.file, r.acc, "1,2\n3,4\n");
    EXPECT_EQ(r.acc.Read(), 1);
    EXPECT_EQ(r.acc.GetPhysicalLineNo(), 2);
  }
}

TEST_F(TextAccessorReadTest, LineEndsAndTheLastLine) {
  TwoColumns r;
  // CR LF arrives as a bare line end; a last line without one still counts.
  ReadFrom(r.file, r.acc, "1,2\r\n3,4");
  EXPECT_EQ(r.acc.Read(), 0);
  // The CR does not end up in the field: b reads "2", not "2\r".
  EXPECT_STREQ(r.rec.b, "2");
  EXPECT_EQ(r.acc.Read(), 0);
  EXPECT_STREQ(r.rec.a, "3");
  EXPECT_STREQ(r.rec.b, "4");
  EXPECT_EQ(r.acc.Read(), 1);
  // A second Read at the end returns 1 again and does not move the physical counter past 2.
  EXPECT_EQ(r.acc.Read(), 1);
  EXPECT_EQ(r.acc.GetPhysicalLineNo(), 2);
}

TEST_F(TextAccessorReadTest, OverlongLinesAreRefusedWhole) {
  TwoColumns r;
  // 1,023 bytes fit; 1,024 do not, and their tail is not a second record.
  const std::string fits = "a," + std::string(1021, 'b');
  const std::string tooLong = "c," + std::string(1020, 'd') + ",e,f";
  ReadFrom(r.file, r.acc, fits + "\n" + tooLong + "\n5,6\n");
  EXPECT_EQ(r.acc.Read(), 2);  // "b..." is longer than its slot, but the line is whole
  char line[ClTextAccessor::kLineSize];
  r.acc.GetReadLine(line);
  EXPECT_EQ(std::string(line), fits);
  EXPECT_EQ(r.acc.Read(), 2);
  r.acc.GetReadLine(line);
  EXPECT_EQ(std::string(line), tooLong.substr(0, 1023));
  EXPECT_EQ(r.acc.GetPhysicalLineNo(), 2);
  EXPECT_EQ(r.acc.Read(), 0);
  EXPECT_STREQ(r.rec.a, "5");
  // A shorter line leaves nothing of the longer one behind.
  r.acc.GetReadLine(line);
  EXPECT_EQ(std::string(line, 4), std::string("5,6\0", 4));
  // line[1000] held a 'd' from the long line; finding '\0' there shows the copy zero-fills past
  // the short line.
  EXPECT_EQ(line[1000], '\0');
  EXPECT_EQ(r.acc.GetPhysicalLineNo(), 3);
}

TEST_F(TextAccessorReadTest, AtMostOneHundredFields) {
  char slots[100][2];
  StTAFORMAT table[100];
  // Positional fields in StTAFORMAT order: 1-byte text columns, each a 2-byte slot (digit and NUL)
  // at offset i * 2 in slots.
  for (int i = 0; i < 100; ++i) table[i] = {"f", 1, 0, i * 2, 2, 0, 0};
  std::string hundred = "0";
  // Field i holds the digit i % 10, as in "0,1,...,9,0,...", so slot 99 ends as "9".
  for (int i = 1; i < 100; ++i) hundred += "," + std::to_string(i % 10);
  for (_Delimiter d : {Delimiter_Comma, Delimiter_Space}) {
    std::string line = hundred;
    if (d == Delimiter_Space) {
      for (char& ch : line) ch = ch == ',' ? ' ' : ch;
    }
    // The second line adds one more field after this separator, and its 101 fields are refused
    // with 2 in both modes.
    const char sep = d == Delimiter_Space ? ' ' : ',';
    ClTextAccessor acc("WIDE", table, 100, slots);
    acc.SetMode(d, Quote_None);
    ClTextFile file;
    ReadFrom(file, acc, line + "\n" + line + sep + "x\n");
    EXPECT_EQ(acc.Read(), 0);
    EXPECT_STREQ(slots[99], "9");
    EXPECT_EQ(acc.Read(), 2);  // 101 fields
  }
}

TEST_F(TextAccessorReadTest, ReadFailsOnAStreamThatCannotRead) {
  char slot[8];
  const StTAFORMAT table[] = {
      {.name = "a", .width = 7, .decimals = 0, .offset = 0, .size = 8, .kind = 0, .required = 0},
  };
  ClTextAccessor acc("ONE", table, 1, slot);
  ClTextFile file;
  // Opened for writing only, then attached to a reader.
  ASSERT_EQ(file.Open("C:\\out.txt", TFOpen_Write), 0);
  file.Attach(&acc);
  // -1 is kept apart from the 1 of end of data; the failed Read counts no line.
  EXPECT_EQ(acc.Read(), -1);
  EXPECT_EQ(acc.GetPhysicalLineNo(), 0);
}

// Every kind of column, written and read back in every mode.
struct Asset {
  // Holds the 10-byte codes below plus a NUL, with one byte to spare.
  char code[12];
  std::int16_t no;
  std::uint8_t flag;
  CY amount;
  std::int32_t date;
};
// Code and No are required; each width fits the longest text its slot is written with here: 6 for
// -32768, 3 for 255, 21 for the amount, enough for kMax's 20 characters and a sign.
const StTAFORMAT kAsset[] = {
    {.name = "Code", .width = 10, .decimals = 0,
     .offset = offsetof(Asset, code), .size = 12, .kind = 0, .required = 1},
    {.name = "No", .width = 6, .decimals = 0,
     .offset = offsetof(Asset, no), .size = 2, .kind = 1, .required = 1},
    {.name = "Flag", .width = 3, .decimals = 0,
     .offset = offsetof(Asset, flag), .size = 1, .kind = 2, .required = 0},
    {.name = "Amount", .width = 21, .decimals = 4,
     .offset = offsetof(Asset, amount), .size = 8, .kind = 1, .required = 0},
    {.name = "Date", .width = 8, .decimals = 0,
     .offset = offsetof(Asset, date), .size = 4, .kind = 1, .required = 0},
};

TEST_F(TextAccessorReadTest, RoundTripInEveryMode) {
  // The records hit the ends of each slot: 32767 and -32768 in No, 0 and 255 in Flag, kMax and -1
  // in Amount, and codes of the full width 10.
  const Asset records[] = {
      {.code = "A-01-00001", .no = -12, .flag = 200, .amount = -1234567, .date = 20240131},
      {.code = "ZZZZZZZZZZ", .no = 32767, .flag = 0, .amount = kMax, .date = 0},
      {.code = "0000000000", .no = -32768, .flag = 255, .amount = -1, .date = -1},
  };
  // Fixed is tried only without quotes; every other splitter is tried with at least one quote
  // setting beside none.
  struct {
    _Delimiter delimiter;
    _Quote quote;
  } modes[] = {
      {Delimiter_Fixed, Quote_None},  {Delimiter_Comma, Quote_None},
      {Delimiter_Comma, Quote_Single}, {Delimiter_Comma, Quote_Double},
      {Delimiter_Tab, Quote_None},    {Delimiter_Tab, Quote_Double},
      {Delimiter_Space, Quote_None},  {Delimiter_Space, Quote_Single},
  };
  for (const auto& m : modes) {
    Asset rec;
    ClTextAccessor writer("ASSET", kAsset, 5, &rec);
    ASSERT_EQ(writer.SetMode(m.delimiter, m.quote), 0);
    // The reader below opens C:\out.txt, where this comment line and the three records are
    // expected to have been written.
    Written(writer, [&] {
      EXPECT_EQ(writer.CommentWrite("#assets"), 0);
      for (const Asset& r : records) {
        rec = r;
        EXPECT_EQ(writer.Write(), 0);
      }
    });

    Asset back;
    // Zeroed so a field that was never read cannot match by leftover stack bytes.
    std::memset(&back, 0, sizeof back);
    ClTextAccessor reader("ASSET", kAsset, 5, &back);
    reader.SetMode(m.delimiter, m.quote);
    reader.SetCommentMark("#");
    ClTextFile file;
    ASSERT_EQ(file.Open("C:\\out.txt", TFOpen_Read), 0);
    file.Attach(&reader);
    for (const Asset& r : records) {
      ASSERT_EQ(reader.Read(), 0) << m.delimiter << "/" << m.quote;
      EXPECT_STREQ(back.code, r.code);
      EXPECT_EQ(back.no, r.no);
      EXPECT_EQ(back.flag, r.flag);
      EXPECT_EQ(back.amount, r.amount);
      EXPECT_EQ(back.date, r.date);
    }
    // Four physical lines, the comment and three records, but three logical ones, in every mode.
    EXPECT_EQ(reader.Read(), 1);
    EXPECT_EQ(reader.GetPhysicalLineNo(), 4);
    EXPECT_EQ(reader.GetLogicalLineNo(), 3);
  }
}

}  // namespace
