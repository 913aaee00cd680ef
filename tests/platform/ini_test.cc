// Reading INI values with the private-profile rules.
#include "platform/wintypes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "temp_home.h"

namespace {

TEST_F(PlHomeTest, PrivateProfileValues) {
  // The file mixes CRLF and LF lines and has a comment line, spaces around a key and its value, a
  // repeated key, and a padded double-byte section name.
  WriteFile("drive_c/Prog/VuzuroduDef.ini",
            "; settings\r\n"
            "[ProgramLevel]\r\n"
            "  GK13 =  3  \r\n"
            "Empty=\r\n"
            "Quoted=\" padded \"\r\n"
            "Long=0123456789ABCDEFGHIJ\r\n"
            "GK13=second\r\n"
            "[ 設定 ]\n"
            "名前=値\n"
            "[Other]\n"
            "GK13=9\n");
  // The path differs in case from "Prog/VuzuroduDef.ini" on disk, so the file lookup ignores case.
  const char* file = "C:\\prog\\vuzurodudef.ini";
  // Spaces around keys, values and section names are trimmed, and the first GK13 wins over
  // "second". Quotes are removed but the spaces inside them stay. A value or default is cut to
  // size - 1 bytes: 16 gives 15 characters, 1 gives only the terminator, and "defaultvalue" with 5
  // gives "defa". A null default acts as empty, and "名" does not match the key "名前".
  const struct {
    const char* section;
    const char* key;
    const char* def;
    DWORD size;
    const char* text;
  } cases[] = {
      {.section = "ProgramLevel", .key = "GK13", .def = "1", .size = 16, .text = "3"},
      {.section = "programlevel", .key = "gk13", .def = "1", .size = 16, .text = "3"},  // names ignore case
      {.section = "ProgramLevel", .key = "Missing", .def = "1", .size = 16, .text = "1"},
      {.section = "NoSection", .key = "GK13", .def = "1", .size = 16, .text = "1"},
      // an empty value is not the default
      {.section = "ProgramLevel", .key = "Empty", .def = "1", .size = 16, .text = ""},
      {.section = "ProgramLevel", .key = "Quoted", .def = "", .size = 16, .text = " padded "},
      // size - 1 bytes
      {.section = "ProgramLevel", .key = "Long", .def = "", .size = 16, .text = "0123456789ABCDE"},
      {.section = "ProgramLevel", .key = "Long", .def = "", .size = 1, .text = ""},
      {.section = "ProgramLevel", .key = "Missing", .def = "defaultvalue", .size = 5, .text = "defa"},
      {.section = "ProgramLevel", .key = "Missing", .def = nullptr, .size = 16, .text = ""},
      {.section = "Other", .key = "GK13", .def = "1", .size = 16, .text = "9"},
      {.section = "設定", .key = "名前", .def = "", .size = 16, .text = "値"},
      {.section = "設定", .key = "名", .def = "none", .size = 16, .text = "none"},
  };
  for (const auto& c : cases) {
    char buf[64];
    // Filling with 'x' makes a missing terminator or a write past the text show up as a wrong
    // string.
    std::memset(buf, 'x', sizeof buf);
    const DWORD n = GetPrivateProfileStringA(c.section, c.key, c.def, buf, c.size, file);
    EXPECT_STREQ(buf, c.text) << c.section << "/" << c.key;
    // The count excludes the terminator, so it equals the length of the text copied, after any
    // cut.
    EXPECT_EQ(n, std::strlen(c.text)) << c.section << "/" << c.key;
  }

  char buf[16] = "x";
  EXPECT_EQ(GetPrivateProfileStringA("ProgramLevel", "GK13", "1", buf, sizeof buf, "C:\\none.ini"), 1u);
  EXPECT_STREQ(buf, "1");  // a missing file gives the default
  // A null key gives 0 and an empty buffer, not the default.
  EXPECT_EQ(GetPrivateProfileStringA("ProgramLevel", nullptr, "1", buf, sizeof buf, file), 0u);
  EXPECT_STREQ(buf, "");

  // A bare file name is looked for in the Windows folder.
  WriteFile("drive_c/windows/quill.ini", "[a]\nb=c\n");
  // Section "A" and key "B" match "a" and "b" in the file, because names ignore case.
  EXPECT_EQ(GetPrivateProfileStringA("A", "B", "", buf, sizeof buf, "quill.ini"), 1u);
  EXPECT_STREQ(buf, "c");
}

}  // namespace

namespace {

// A pipe or a device at the file's name reads as a missing file, at once.
TEST_F(PlHomeTest, PrivateProfileOnlyFromRegularFiles) {
  MakeDirs(home_ + "/drive_c/prog");
  // Opening a pipe with no writer for reading would wait; the call must give the default instead.
  ASSERT_EQ(mkfifo((home_ + "/drive_c/prog/pipe.ini").c_str(), 0644), 0);
  // /dev/zero never ends; it is reached through a link, so the check applies to what the link
  // points at.
  ASSERT_EQ(symlink("/dev/zero", (home_ + "/drive_c/prog/zero.ini").c_str()), 0);
  for (const char* file : {"C:\\prog\\pipe.ini", "C:\\prog\\zero.ini"}) {
    char buf[16] = "x";
    EXPECT_EQ(GetPrivateProfileStringA("ProgramLevel", "GK13", "none", buf, sizeof buf, file), 4u) << file;
    EXPECT_STREQ(buf, "none") << file;
  }
}

}  // namespace
