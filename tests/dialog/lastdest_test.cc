// The remembered destination file: keys at line starts, moving a saved line
// to the end, large files, and saves that fail part-way.
#include "dialog/lastdest.h"

#include <gtest/gtest.h>

#include <string>

#include "dialog_world.h"
#include "platform/fault.h"

namespace {

const char kFile[] = "C:\\env\\T.env";

class LastDest : public DialogWorld {
 protected:
  void SetUp() override {
    DialogWorld::SetUp();
    MakeFolder("C:\\env");
  }
};

TEST(DestinationKey, IsBuiltInFull) {
  EXPECT_EQ(MakeDestinationKey("demo", 1, 7), "demo/1/7:");
  EXPECT_EQ(MakeDestinationKey("", -1, -2147483647 - 1), "/-1/-2147483648:");
  const std::string user(64, 'u');
  EXPECT_EQ(MakeDestinationKey(user, 2147483647, 2147483647), user + "/2147483647/2147483647:");
}

TEST_F(LastDest, FirstSaveThenResaveMovesTheLineToTheEnd) {
  EXPECT_EQ(SaveDestinationLine(kFile, "u/1/2:", "C:\\out\\a.csv"), 1);
  EXPECT_EQ(ReadWinFile(kFile), "u/1/2:C:\\out\\a.csv\n");
  EXPECT_EQ(SaveDestinationLine(kFile, "v/1/2:", "C:\\v.csv"), 1);
  EXPECT_EQ(SaveDestinationLine(kFile, "u/1/2:", "C:\\表\\b.csv"), 1);
  EXPECT_EQ(ReadWinFile(kFile), "v/1/2:C:\\v.csv\nu/1/2:C:\\表\\b.csv\n");
  EXPECT_FALSE(Exists("C:\\env\\T.env.tmp"));

  std::string path;
  EXPECT_EQ(LoadDestinationLine(kFile, "u/1/2:", &path), 1);
  EXPECT_EQ(path, "C:\\表\\b.csv");
  EXPECT_EQ(LoadDestinationLine(kFile, "u/1/3:", &path), 0);
  EXPECT_EQ(LoadDestinationLine("C:\\env\\none.env", "u/1/2:", &path), 0);
}

TEST_F(LastDest, KeysMatchOnlyAtLineStarts) {
  // "xadmin/1/2:" ends with "admin/1/2:"; a path may hold a key's text too.
  WriteWinFile(kFile, "xadmin/1/2:C:\\x.csv\nbob/1/1:C:\\admin/1/2:\n");
  std::string path = "unchanged";
  EXPECT_EQ(LoadDestinationLine(kFile, "admin/1/2:", &path), 0);
  EXPECT_EQ(path, "unchanged");
  EXPECT_EQ(SaveDestinationLine(kFile, "admin/1/2:", "C:\\a.csv"), 1);
  EXPECT_EQ(ReadWinFile(kFile),
            "xadmin/1/2:C:\\x.csv\nbob/1/1:C:\\admin/1/2:\nadmin/1/2:C:\\a.csv\n");
  EXPECT_EQ(LoadDestinationLine(kFile, "admin/1/2:", &path), 1);
  EXPECT_EQ(path, "C:\\a.csv");
}

TEST_F(LastDest, OddContentIsKeptAndReadAsLines) {
  // A last line without LF, a CR, an empty line: other lines stay as they
  // were (the unterminated one gets its LF).
  WriteWinFile(kFile, "a/1/1:C:\\a.csv\r\n\nb/1/1:C:\\b.csv");
  std::string path;
  EXPECT_EQ(LoadDestinationLine(kFile, "b/1/1:", &path), 1);
  EXPECT_EQ(path, "C:\\b.csv");
  EXPECT_EQ(SaveDestinationLine(kFile, "c/1/1:", "C:\\c.csv"), 1);
  EXPECT_EQ(ReadWinFile(kFile), "a/1/1:C:\\a.csv\r\n\nb/1/1:C:\\b.csv\nc/1/1:C:\\c.csv\n");
}

TEST_F(LastDest, FilesAboveThirtyTwoKilobytes) {
  std::string before;
  std::string after;
  for (int i = 0; i < 800; ++i) {
    before += "user" + std::to_string(i) + "/1/1:C:\\some\\longer\\folder\\name\\out.csv\n";
    after += "late" + std::to_string(i) + "/1/1:C:\\other\\folder\\out.csv\n";
  }
  ASSERT_GT(before.size() + after.size(), 65536u);
  WriteWinFile(kFile, before + "me/1/1:C:\\mine.csv\n" + after);
  std::string path;
  EXPECT_EQ(LoadDestinationLine(kFile, "me/1/1:", &path), 1);
  EXPECT_EQ(path, "C:\\mine.csv");
  EXPECT_EQ(SaveDestinationLine(kFile, "me/1/1:", "C:\\new.csv"), 1);
  EXPECT_EQ(ReadWinFile(kFile), before + after + "me/1/1:C:\\new.csv\n");
}

TEST_F(LastDest, FailedSaveLeavesTheOldFileWhole) {
  const std::string old = "a/1/1:C:\\a.csv\nme/1/1:C:\\mine.csv\n";
  const std::string updated = "a/1/1:C:\\a.csv\nme/1/1:C:\\new.csv\n";
  WriteWinFile(kFile, old);
  PlFaultArm(PlFault_Write, 1);
  EXPECT_EQ(SaveDestinationLine(kFile, "me/1/1:", "C:\\new.csv"), 0);
  PlFaultReset();
  EXPECT_EQ(ReadWinFile(kFile), old);

  // Every file operation failing in turn: the file is the old one or the new
  // one, never a mixture, no temporary file stays, and success is reported
  // only with the new content in place.
  for (PlFaultPoint point : {PlFault_Open, PlFault_Read, PlFault_Write, PlFault_Sync,
                             PlFault_Close, PlFault_Rename}) {
    for (int n = 1;; ++n) {
      WriteWinFile(kFile, old);
      PlFaultArm(point, n);
      const int saved = SaveDestinationLine(kFile, "me/1/1:", "C:\\new.csv");
      const bool fired = PlFaultFired(point);
      PlFaultReset();
      const std::string now = ReadWinFile(kFile);
      EXPECT_TRUE(now == old || now == updated) << point << "/" << n << ": " << now;
      if (saved) {
        EXPECT_EQ(now, updated) << point << "/" << n;
      }
      EXPECT_FALSE(Exists("C:\\env\\T.env.tmp")) << point << "/" << n;
      if (!fired) {
        EXPECT_EQ(saved, 1) << point << "/" << n;
        break;
      }
    }
  }
  // A failed first save leaves no file behind.
  PlFaultArm(PlFault_Write, 1);
  EXPECT_EQ(SaveDestinationLine("C:\\env\\new.env", "me/1/1:", "C:\\new.csv"), 0);
  PlFaultReset();
  EXPECT_FALSE(Exists("C:\\env\\new.env"));
  EXPECT_FALSE(Exists("C:\\env\\new.env.tmp"));
}

}  // namespace
