// The installation compatibility check reads "VuzuroduDef.ini" in the current
// folder and lets only level 3 through.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/levelcheck.h"
#include "support/app_world.h"
#include "dialog/messages.h"
#include "dialog/scripted_frame.h"
#include "platform/fileapi.h"
#include "platform/msgbox.h"
#include "platform/winworld.h"

namespace {

class LevelCheck : public AppWorld {};

// A catalogue text as the stand-in host shows it: its package name token
// replaced by the host's display name.
std::string AsShownByHost(_MessageId id) {
  std::string text = MessageText(id);
  const std::string token = "ES_APRPACKAGENAME";
  for (std::size_t at; (at = text.find(token)) != std::string::npos;) {
    text.replace(at, token.size(), "Quill ホスト");
  }
  return text;
}

TEST_F(LevelCheck, LevelCodesAndMessages) {
  struct Case {
    const char* ini;  // null: no file
    int code;
    _MessageId message;  // Message_None: passes silently
  } cases[] = {
      {nullptr, -1, Message_LevelBroken},
      {"[Other]\r\nGK13=3\r\n", 1, Message_LevelHostOld},           // no section: default "1"
      {"[ProgramLevel]\r\nGK12=3\r\n", 1, Message_LevelHostOld},    // no key: default "1"
      {"[ProgramLevel]\r\nGK13=3\r\n", 0, Message_None},
      {"[programlevel]\r\ngk13 = 3\r\n", 0, Message_None},          // names ignore case
      {"[ProgramLevel]\r\nGK13=4\r\n", 2, Message_LevelProgramOld},
      {"[ProgramLevel]\r\nGK13=2\r\n", 1, Message_LevelHostOld},
      {"[ProgramLevel]\r\nGK13=\r\n", -1, Message_LevelBroken},     // empty value
      {"[ProgramLevel]\r\nGK13=abc\r\n", 1, Message_LevelHostOld},  // no digits reads as 0
      {"[ProgramLevel]\r\nGK13=3rd\r\n", 0, Message_None},          // leading digits count
  };
  MakeFolder("C:\\prog");
  ASSERT_EQ(PlSetCurrentFolder("C:\\prog"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini ? c.ini : "(no file)");
    if (c.ini) {
      WriteWinFile("C:\\prog\\VuzuroduDef.ini", c.ini);
    } else if (Exists("C:\\prog\\VuzuroduDef.ini")) {
      ASSERT_EQ(PlRemove("C:\\prog\\VuzuroduDef.ini"), 0);
    }
    ClScriptedMessages shown;
    PlSetMessagePresenter(&shown);
    EXPECT_EQ(ReadProgramLevelCode(), c.code);
    EXPECT_EQ(CheckProgramLevel(1), c.message != Message_None ? 0 : 1);
    EXPECT_EQ(CheckProgramLevel(0), c.message != Message_None ? 0 : 1);  // silent without showMessage
    PlSetMessagePresenter(nullptr);
    if (c.message != Message_None) {
      ASSERT_EQ(shown.shown().size(), 1u);
      EXPECT_EQ(shown.shown()[0].text, AsShownByHost(c.message));
      EXPECT_EQ(shown.shown()[0].caption, kMessageCaption);
      EXPECT_EQ(shown.shown()[0].style, MB_OK | MB_ICONEXCLAMATION);
    } else {
      EXPECT_TRUE(shown.shown().empty());
    }
  }
}

TEST_F(LevelCheck, DriveRootAsCurrentFolderGetsNoSecondBackslash) {
  WriteWinFile("C:\\VuzuroduDef.ini", "[ProgramLevel]\r\nGK13=3\r\n");
  ASSERT_EQ(PlSetCurrentFolder("C:\\"), 0);
  EXPECT_EQ(ReadProgramLevelCode(), 0);
}

TEST_F(LevelCheck, FolderEndingInDoubleByteBackslashGetsItsSeparator) {
  // 表 is 0x95 0x5C: its second byte is not a separator.
  MakeFolder("C:\\表");
  WriteWinFile("C:\\表\\VuzuroduDef.ini", "[ProgramLevel]\r\nGK13=4\r\n");
  ASSERT_EQ(PlSetCurrentFolder("C:\\表"), 0);
  EXPECT_EQ(ReadProgramLevelCode(), 2);
}

// Batch mode also says why, in this system's terms: the file looked for, by
// its Windows and its POSIX path, or that the programs' folder is on no drive.
TEST_F(LevelCheck, FailureIsExplainedWhereAsked) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "the explanation names the drive map";
  const std::string prog = HomePath("drive_c/prog/VuzuroduDef.ini");
  const std::string head = "P: compatibility check failed: ";
  const struct {
    const char* drives;  // null: the default map
    const char* ini;     // null: no file
    std::string said;
  } cases[] = {
      {nullptr, nullptr,
       head + "VuzuroduDef.ini was looked for at C:\\prog\\VuzuroduDef.ini (" + prog +
           ") and is not there\n"},
      {nullptr, "[ProgramLevel]\r\nGK13=4\r\n",
       head + "C:\\prog\\VuzuroduDef.ini (" + prog +
           ") states interface level 4 ([ProgramLevel] GK13); this program needs level 3\n"},
      {nullptr, "[ProgramLevel]\r\nGK13=\r\n",
       head + "C:\\prog\\VuzuroduDef.ini (" + prog +
           ") gives no value for GK13 in section [ProgramLevel]\n"},
      {nullptr, "[Other]\r\nGK13=3\r\n",
       head + "C:\\prog\\VuzuroduDef.ini (" + prog +
           ") has no GK13 in section [ProgramLevel], which counts as level 1; this program needs level 3\n"},
      {nullptr, "[ProgramLevel]\r\nGK13=3\r\n", ""},
      {"[Drives]\nZ=none\n", nullptr,
       head + "the programs' folder " + PlProgramFolder() + " lies on no drive of the drive map (" +
           home_ + "/drives.ini), so the current folder was searched instead; "
           "VuzuroduDef.ini was looked for at C:\\prog\\VuzuroduDef.ini (" + prog +
           ") and is not there\n"},
  };
  MakeFolder("C:\\prog");
  ClScriptedMessages shown;
  PlSetMessagePresenter(&shown);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    SetDrives(c.drives ? c.drives : "");
    ASSERT_EQ(PlSetCurrentFolder("C:\\prog"), 0);
    if (c.ini) {
      WriteWinFile("C:\\prog\\VuzuroduDef.ini", c.ini);
    } else if (Exists("C:\\prog\\VuzuroduDef.ini")) {
      ASSERT_EQ(PlRemove("C:\\prog\\VuzuroduDef.ini"), 0);
    }
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    SetProgramLevelExplanation(out, "P");
    CheckProgramLevel(1);
    SetProgramLevelExplanation(nullptr, nullptr);
    std::rewind(out);
    std::string said;
    char buf[1024];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) said.append(buf, n);
    std::fclose(out);
    EXPECT_EQ(said, c.said);
  }
  PlSetMessagePresenter(nullptr);
}

}  // namespace
