// CP932 byte classes, comparison ignoring case, and conversion to and from
// UTF-8.
#include "platform/mbcs.h"

#include <gtest/gtest.h>

#include <string>

#define U8(s) reinterpret_cast<const char*>(u8##s)

namespace {

TEST(PlMbcs, ByteClassesAndCharLength) {
  for (int c = 0; c < 256; ++c) {
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    const bool trail = (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
    EXPECT_EQ(PlIsLeadByte(static_cast<unsigned char>(c)), lead) << c;
    EXPECT_EQ(PlIsTrailByte(static_cast<unsigned char>(c)), trail) << c;
  }
  const char text[] = "a表\x81";  // a, then 0x95 0x5C, then a lone lead byte
  EXPECT_EQ(PlCharLen(text, 0, 4), 1u);
  EXPECT_EQ(PlCharLen(text, 1, 4), 2u);
  EXPECT_EQ(PlCharLen(text, 3, 4), 1u);
  EXPECT_EQ(PlCharLen("\x81\x20", 0, 2), 1u);  // 0x20 is no second byte
}

TEST(PlMbcs, EqualNoCase) {
  EXPECT_TRUE(PlEqualNoCase("ProgramLevel", "PROGRAMlevel"));
  EXPECT_TRUE(PlEqualNoCase("表a", "表A"));
  EXPECT_FALSE(PlEqualNoCase("ab", "abc"));
  // The second byte of a double-byte character is never folded: 0x83 0x41
  // and 0x83 0x61 are different characters.
  EXPECT_FALSE(PlEqualNoCase("\x83\x41", "\x83\x61"));
  EXPECT_TRUE(PlEqualNoCase("\x83\x41", "\x83\x41"));
}

TEST(PlMbcs, FindLastChar) {
  constexpr std::size_t npos = std::string_view::npos;
  EXPECT_EQ(PlFindLastChar("C:\\a\\b.csv", '\\'), 4u);
  EXPECT_EQ(PlFindLastChar("C:b.csv", '\\'), npos);
  EXPECT_EQ(PlFindLastChar("", '\\'), npos);
  // The second byte of 表 (0x95 0x5C) is no backslash.
  EXPECT_EQ(PlFindLastChar("C:\\表", '\\'), 2u);
  EXPECT_EQ(PlFindLastChar("表", '\\'), npos);
  EXPECT_EQ(PlFindLastChar("C:\\表\\", '\\'), 5u);
}

TEST(PlMbcs, Conversion) {
  const struct {
    const char* cp932;
    const char* utf8;
  } cases[] = {
      {"", ""},
      {"plain ascii \\ ~", "plain ascii \\ ~"},
      {"減価償却", U8("減価償却")},
      {"表～", U8("表～")},
      {"｢ｱｲｳ｣", U8("｢ｱｲｳ｣")},     // half-width: one byte each in CP932
      {"\x87\x40", U8("①")},        // NEC special characters
      {"C:\\表\\x", U8("C:\\表\\x")},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(PlCp932ToUtf8(c.cp932, &out)) << c.utf8;
    EXPECT_EQ(out, c.utf8);
    ASSERT_TRUE(PlUtf8ToCp932(c.utf8, &out)) << c.utf8;
    EXPECT_EQ(out, c.cp932);
  }
  // Long texts whose UTF-8 form is three times as long (half-width
  // katakana), with the invalid byte far into the text too.
  for (int n : {1, 7, 1000, 100000}) {
    std::string cp932, utf8;
    for (int i = 0; i < n; ++i) {
      cp932 += i % 3 == 0 ? "\xB1" : i % 3 == 1 ? "\x95\x5C" : "a";
      utf8 += i % 3 == 0 ? U8("ｱ") : i % 3 == 1 ? U8("表") : "a";
    }
    cp932.insert(0, 50, '\xB2');
    for (int i = 0; i < 50; ++i) utf8.insert(0, U8("ｲ"));
    std::string out;
    ASSERT_TRUE(PlCp932ToUtf8(cp932, &out)) << n;
    EXPECT_EQ(out, utf8) << n;
    ASSERT_TRUE(PlUtf8ToCp932(utf8, &out)) << n;
    EXPECT_EQ(out, cp932) << n;
    EXPECT_FALSE(PlCp932ToUtf8(cp932 + "\x81", &out)) << n;
    EXPECT_TRUE(out.empty());
  }
  std::string out;
  for (const char* bad : {"\x81", "a\x81", "\x81\x20", "\x80", "\xA0", "\xFD", "\xFF"})
    EXPECT_FALSE(PlCp932ToUtf8(bad, &out)) << static_cast<int>(static_cast<unsigned char>(bad[0]));
  EXPECT_FALSE(PlUtf8ToCp932(U8("caf\u00e9"), &out));   // é is not in CP932
  EXPECT_FALSE(PlUtf8ToCp932("\xE8\xA1", &out));        // cut UTF-8 sequence
  EXPECT_FALSE(PlUtf8ToCp932(U8("\U0001F600"), &out));  // beyond the BMP
}

// Characters that have a CP932 form only by one-way mapping, and the private
// characters Windows' own table alone gives single bytes: a ledger's text
// becomes the same bytes on every system, or is refused on every system.
TEST(PlMbcs, OneWayMappingsAreTheSameOnEverySystem) {
  const struct {
    const char* utf8;
    const char* cp932;  // null: refused
  } cases[] = {
      {U8("\u00A2"), "\x81\x91"},  // cent sign, as the full-width one
      {U8("\u00A3"), "\x81\x92"},  // pound sign
      {U8("\u00A5"), "\x5C"},       // yen sign, as the one-byte yen
      {U8("\u00AC"), "\x81\xCA"},  // not sign
      {U8("\u2014"), "\x81\x5C"},  // em dash, as the horizontal bar
      {U8("\u2016"), "\x81\x61"},  // double vertical line, as the parallel sign
      {U8("\u203E"), "\x7E"},       // overline, as the tilde byte
      {U8("\u2212"), "\x81\x7C"},  // minus sign, as the full-width hyphen-minus
      {U8("\u301C"), "\x81\x60"},  // wave dash, as the full-width tilde
      {U8("\u0080"), nullptr},
      {U8("\uF8F0"), nullptr},
      {U8("\uF8F3"), nullptr},
  };
  for (const auto& c : cases) {
    std::string out;
    if (c.cp932 == nullptr) {
      EXPECT_FALSE(PlUtf8ToCp932(c.utf8, &out)) << c.utf8;
    } else {
      ASSERT_TRUE(PlUtf8ToCp932(c.utf8, &out)) << c.utf8;
      EXPECT_EQ(out, c.cp932) << c.utf8;
    }
  }
}

}  // namespace
