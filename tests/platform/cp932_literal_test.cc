// The system's own code is compiled with CP932 as its execution character
// set: Japanese literals written in UTF-8 sources arrive as CP932 bytes.
#include <gtest/gtest.h>

#include <string>

TEST(Cp932Literal, JapaneseLiteralIsCp932Bytes) {
  const std::string s = "減価償却";
  EXPECT_EQ(s, std::string("\x8C\xB8\x89\xBF\x8F\x9E\x8B\x70"));
  // 表 has a backslash byte as its second byte; ～ is the full-width tilde.
  EXPECT_EQ(std::string("表～"), std::string("\x95\x5C\x81\x60"));
  EXPECT_EQ(std::string("｢･｣"), std::string("\xA2\xA5\xA3"));
}
