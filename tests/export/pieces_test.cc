// The small pieces under the writer: CP932 cuts, number reading, message
// filling, output paths, the written-codes index and the row's held entries.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/assetrecord.h"
#include "export/codeindex.h"
#include "export/logcatalog.h"
#include "export/logmessage.h"
#include "export/mbtext.h"
#include "export/numbertext.h"
#include "export/outputpaths.h"
#include "support/sample_records.h"

namespace {

// "表" is 0x95 0x5C in CP932: its second byte is a backslash.
const std::string kHyo = "表";
const std::string kA = "あ";

TEST(MbTextTest, HeadAndTailNeverSplitACharacter) {
  struct Case {
    std::string text;
    std::size_t k, head, tailStart;
  } cases[] = {
      {.text = "abc", .k = 5, .head = 3, .tailStart = 0},
      {.text = "abcdefg", .k = 6, .head = 6, .tailStart = 1},
      {.text = kA + "abcde", .k = 6, .head = 6, .tailStart = 2},  // tail: the 5 letters only
      {.text = "abcde" + kA, .k = 6, .head = 5, .tailStart = 1},  // tail: 4 letters and the character
      {.text = "a" + kA + kA, .k = 4, .head = 3, .tailStart = 1},  // head stops before the second character
      {.text = kA + kA, .k = 3, .head = 2, .tailStart = 2},
      {.text = "", .k = 2, .head = 0, .tailStart = 0},
      // a lead byte without its trail is one byte
      {.text = std::string("\x81", 1) + "01", .k = 2, .head = 2, .tailStart = 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeadLength(c.text.data(), c.text.size(), c.k), c.head) << c.text << " " << c.k;
    EXPECT_EQ(TailStart(c.text.data(), c.text.size(), c.k), c.tailStart) << c.text << " " << c.k;
  }
  char out[16];
  EXPECT_EQ(PadWithZeros("AB12", 4, 6, out), 6u);
  EXPECT_STREQ(out, "00AB12");
  EXPECT_EQ(PadWithZeros("1234567", 7, 6, out), 7u);
  EXPECT_STREQ(out, "1234567");
  EXPECT_EQ(PadWithZeros("", 0, 2, out), 2u);
  EXPECT_STREQ(out, "00");
}

TEST(NumberTextTest, ParseLeadingRealReadsLikeAtof) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"10", 10},       {"  -3", -3},     {"+2.5", 2.5},     {"12.345", 12.345},
      {".5", 0.5},      {"5.", 5},        {"1e3", 1000},     {"1e", 1},
      {"1e+", 1},       {"2E-2x", 0.02},  {"m2", 0},         {"", 0},
      {"-", 0},         {".", 0},         {"inf", 0},        {"nan", 0},
      {"0x10", 0},      {"12abc", 12},    {"1.2.3", 1.2},    {"\t7", 7},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ParseLeadingReal(c.text, std::strlen(c.text)), c.want) << c.text;
  EXPECT_TRUE(std::isinf(ParseLeadingReal("1e999", 5)));
  EXPECT_EQ(ParseLeadingReal("1e-999", 6), 0.0);
}

TEST(NumberTextTest, ParseLeadingRealIsCorrectlyRounded) {
  // Quantity texts of every length around the fifteen digits a double holds
  // exactly, with and without a point, read bit for bit as from_chars does.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 18);
    const int point = static_cast<int>(rng() % (digits + 2)) - 1;  // -1: none
    std::string text = rng() % 4 == 0 ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + rng() % 10);
    }
    if (point == digits) text += '.';
    const std::size_t start = text[0] == '-' ? 1 : 0;
    double want = 0;
    std::from_chars(text.data() + start, text.data() + text.size(), want);
    if (start == 1) want = -want;
    const double got = ParseLeadingReal(text.data(), text.size());
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << text;
  }
}

TEST(NumberTextTest, IntegersAndTwoDigitCodes) {
  struct Case {
    const char* text;
    std::int64_t want;
  } ints[] = {{"01", 1}, {"00", 0}, {" 7", 7}, {"-1", -1}, {"A1", 0}, {"1A", 1}, {"", 0},
              {"99999999999999999999", INT64_MAX}};
  for (const Case& c : ints) EXPECT_EQ(ParseLeadingInt(c.text, std::strlen(c.text)), c.want) << c.text;

  struct Code {
    std::int32_t v;
    const char* want;
  } codes[] = {{7, "07"}, {0, "00"}, {12, "12"}, {123, "12"}, {-1, "-1"}, {-100, "-1"}};
  char out[16];
  for (const Code& c : codes) {
    FormatTwoDigits(c.v, out);
    EXPECT_STREQ(out, c.want) << c.v;
  }
  char wide[48];
  FormatInt128(static_cast<__int128>(INT64_MIN) * 3, wide);
  EXPECT_STREQ(wide, "-27670116110564327424");
  FormatInt128(static_cast<__int128>(INT64_MAX) + 1, wide);
  EXPECT_STREQ(wide, "9223372036854775808");

  std::vector<std::int64_t> values = {0, 7, -7, 1234567, 99999999999, -9999999999,
                                      INT64_MAX, INT64_MIN, INT64_MIN + 1};
  for (std::int64_t p = 10;; p *= 10) {  // every digit count, up to 10^18
    for (std::int64_t v : {p - 1, p, p + 1}) {
      values.push_back(v);
      values.push_back(-v);
    }
    if (p > INT64_MAX / 10) break;
  }
  for (std::int64_t v : values) {
    char want[24];
    *std::to_chars(want, want + sizeof want, v).ptr = '\0';
    char out[24];
    EXPECT_EQ(FormatInt64(v, out), std::strlen(want)) << want;
    EXPECT_STREQ(out, want);
    EXPECT_EQ(FormatInt128(v, wide), std::strlen(want)) << want;
    EXPECT_STREQ(wide, want);
  }
}

TEST(LogMessageTest, FillsTheCatalogueConversions) {
  char out[128];
  EXPECT_EQ(FormatLogMessage(out, sizeof out, "[%s]", {"abc"}), 5u);
  EXPECT_STREQ(out, "[abc]");
  FormatLogMessage(out, sizeof out, "[%08s]", {"0123"});
  EXPECT_STREQ(out, "[00000123]");
  FormatLogMessage(out, sizeof out, "[%08s]", {"123456789"});
  EXPECT_STREQ(out, "[123456789]");
  FormatLogMessage(out, sizeof out, "[%d|%d]", {-100, std::int64_t{1} << 40});
  EXPECT_STREQ(out, "[-100|1099511627776]");
  FormatLogMessage(out, sizeof out, "[%.2f|%.2f|%.2f]", {1500000.0, 999999.999, 0.005});
  EXPECT_STREQ(out, "[1500000.00|1000000.00|0.01]");
  FormatLogMessage(out, sizeof out, "[%s%s]", {std::string_view("abcdef", 2), "z"});
  EXPECT_STREQ(out, "[abz]");
  FormatLogMessage(out, sizeof out, "100%%", {});
  EXPECT_STREQ(out, "100%");
  // A result longer than the room is cut, never overrun.
  char small[6];
  EXPECT_EQ(FormatLogMessage(small, sizeof small, "%s", {"abcdefgh"}), 5u);
  EXPECT_STREQ(small, "abcde");
}

TEST(OutputPathsTest, FolderOfTheDataFile) {
  struct Case {
    std::string data, kind, log;
  } cases[] = {
      {"C:\\out\\a.csv", "C:\\out\\syurui.SSC", "C:\\out\\QuillTalSysErr.txt"},
      {"C:\\a.csv", "C:\\syurui.SSC", "C:\\QuillTalSysErr.txt"},
      {"C:out.csv", "C:syurui.SSC", "C:QuillTalSysErr.txt"},
      {"out.csv", "syurui.SSC", "QuillTalSysErr.txt"},
      {"\\\\srv\\share\\x.csv", "\\\\srv\\share\\syurui.SSC", "\\\\srv\\share\\QuillTalSysErr.txt"},
      // The second byte of 表 is not a separator.
      {"C:\\" + kHyo + "\\" + kHyo + ".csv", "C:\\" + kHyo + "\\syurui.SSC",
       "C:\\" + kHyo + "\\QuillTalSysErr.txt"},
      {"C:\\" + kHyo + ".csv", "C:\\syurui.SSC", "C:\\QuillTalSysErr.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutputPath(OutFile_Data, c.data.c_str(), "QuillTalSysErr.txt"), c.data);
    EXPECT_EQ(OutputPath(OutFile_Ssc, c.data.c_str(), "QuillTalSysErr.txt"), c.kind) << c.data;
    EXPECT_EQ(OutputPath(OutFile_Log, c.data.c_str(), "QuillTalSysErr.txt"), c.log) << c.data;
  }
}

// The answers of the written-codes list as a plain walk in insertion order.
class OrderedCodes {
 public:
  int Check(const std::string& code) {
    for (const std::string& e : list_) {
      if (e == code) return 1;
      if (code.size() > 6 && e == code.substr(0, 6)) return 2;
    }
    list_.push_back(code);
    return 0;
  }

 private:
  std::vector<std::string> list_;
};

TEST(CodeIndexTest, AnswersAsTheOrderedList) {
  struct Step {
    const char* code;
    int want;
  } steps[] = {
      {"000123", 0},   {"000123", 1},   {"00012301", 2},  // prefix written before
      {"00099901", 0}, {"000999", 0},                      // an asset after its items: no error
      {"00099901", 1}, {"00099902", 2},                    // the prefix entry decides
      {"000555", 0},   {"00055501", 2},
      {"00088801", 0}, {"00088802", 0}, {"000888", 0}, {"00088803", 2},  // a prefix recorded late
      {"ABC", 0},      {"abc", 0},                         // case-sensitive
      {"", 0},         {"", 1},
      {"123456789", 0}, {"123456789", 1}, {"12345678", 0}, {"123456", 0}, {"1234567890", 2},
  };
  ClCodeIndex index;
  for (const Step& s : steps) EXPECT_EQ(index.Check(s.code, std::strlen(s.code)), s.want) << s.code;
}

TEST(CodeIndexTest, MatchesTheOrderedListOnRandomCodes) {
  // Small alphabets make equal codes and equal prefixes frequent, with the
  // prefix entry sometimes before and sometimes after the equal one.
  std::mt19937 rng(20240401);
  ClCodeIndex index;
  index.Reserve(10);  // grows past it on the way
  OrderedCodes reference;
  for (int i = 0; i < 5000; ++i) {
    std::string code;
    // Mostly codes of the export's lengths, some longer ones kept out of line.
    std::size_t n = rng() % 3 == 0 ? 6 : rng() % 5 == 0 ? 9 + rng() % 10 : 8;
    for (std::size_t k = 0; k < n; ++k) code += static_cast<char>('0' + rng() % 3);
    ASSERT_EQ(index.Check(code.data(), code.size()), reference.Check(code)) << i << " " << code;
  }
}

TEST(CodeIndexTest, KeepsEveryCodeThroughGrowthInLargeTables) {
  // Tables of many megabytes, given back to the system as they are copied
  // into larger ones: every code recorded on the way is still found, first
  // as equal, then through its prefix.
  ClCodeIndex index;
  constexpr int kCodes = 700000;
  char code[16];
  for (int i = 0; i < kCodes; ++i) {
    std::snprintf(code, sizeof code, "%08d", i * 7);
    ASSERT_EQ(index.Check(code, 8), ClCodeIndex::kNew) << code;
  }
  EXPECT_EQ(index.size(), static_cast<std::size_t>(kCodes));
  for (int i = 0; i < kCodes; ++i) {
    std::snprintf(code, sizeof code, "%08d", i * 7);
    ASSERT_EQ(index.Check(code, 8), ClCodeIndex::kDuplicate) << code;
    std::snprintf(code, sizeof code, "%08d", i * 7 + 1);
    if (i % 7 == 0) {
      ASSERT_EQ(index.Check(code, 8), ClCodeIndex::kNew) << code;
    }
  }
  EXPECT_EQ(index.Check("999999", 6), ClCodeIndex::kNew);
  EXPECT_EQ(index.Check("999999AB", 8), ClCodeIndex::kPrefix);
}

}  // namespace

// Reaches the record's log, to hold back more entries than a row raises.
class ClAssetRecordPeer {
 public:
  static void Log(ClAssetRecord& row, const char* format, std::initializer_list<StLogArg> args) {
    row.Log(format, args);
  }
};

namespace {

struct EntryList : ClRowLog {
  void LogEntry(const char* text, std::size_t n) override { entries.emplace_back(text, n); }
  std::vector<std::string> entries;
};

std::string Formed(const char* format, std::initializer_list<StLogArg> args) {
  char text[2048];
  return std::string(text, FormatLogMessage(text, sizeof text, format, args));
}

TEST(AssetRecordTest, HeldEntriesBeyondTheHoldReachTheLogWholeAndInOrder) {
  ClDataRecord record;
  ClCodeIndex codes;
  EntryList log;
  ClAssetRecord row(record, codes, log);
  StKOTEISHISANINFO asset = ExampleAsset();
  StKOTEINENINFO year;
  StIKKATSUINFO item;
  std::memset(&year, 0, sizeof year);
  std::memset(&item, 0, sizeof item);
  ASSERT_TRUE(row.Build(asset, year, item));
  row.Finish();
  ASSERT_TRUE(log.entries.empty());

  // The second row's duplicate check is pending while the entries arrive, so
  // they are held; far more arrive than the hold takes at once.
  ASSERT_TRUE(row.Build(asset, year, item));
  std::vector<std::string> want = {Formed(ErrAssetCodeDuplicate, {"123"})};
  for (int i = 0; i < 100; ++i) {
    const std::string number = std::to_string(100000000000LL + i);
    ClAssetRecordPeer::Log(row, ErrAmountOverflow, {number.c_str()});
    want.push_back(Formed(ErrAmountOverflow, {number.c_str()}));
  }
  row.Finish();
  ASSERT_EQ(log.entries.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(log.entries[i], want[i]) << "entry " << i;
}

}  // namespace
