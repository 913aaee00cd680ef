// Text files: open modes, closing, binding accessors, and what is recorded
// with the message manager.
#include <string>

#include "host/hostapi.h"
#include "platform/fault.h"
#include "textio_fixture.h"

namespace {

// Gives each test one accessor layout: a one-entry table over the eight-byte text_ buffer, which
// starts as "new", so one Write adds the line new followed by CRLF, as the expectations below
// show.
class TextFileTest : public TextioTest {
 protected:
  // One text column holding "new", written comma-separated.
  struct Accessor : ClTextAccessor {
    // Passes the name "T", the one-entry table and text as the record buffer, then sets
    // comma-separated, unquoted output at once, so every instance writes the same way.
    Accessor(const StTAFORMAT* table, char* text) : ClTextAccessor("T", table, 1, text) {
      SetMode(Delimiter_Comma, Quote_None);
    }
  };
  char text_[8] = "new";
  const StTAFORMAT table_[1] = {{"t", 7, 0, 0, 8, 0, 0}};
};

// Each case starts from a known C:\f.txt, either holding "old" or removed, opens it in one mode,
// writes one record only if a write open succeeded, closes, and compares the bytes left on disk. A
// refused open must leave its code, source "TextFile" and a positive line with the message
// manager; a successful one leaves code 0 and an empty source.
TEST_F(TextFileTest, OpenModes) {
  struct {
    int mode;
    bool exists;       // C:\f.txt holds "old\r\n" before the open
    long result;
    const char* after;  // the file after writing one record and closing; null: absent
  } cases[] = {
      {.mode = TFOpen_Write, .exists = false, .result = 0, .after = "new\r\n"},
      {.mode = TFOpen_Write, .exists = true, .result = -1000, .after = "old\r\n"},  // refused, untouched
      {.mode = TFOpen_Write | TFOpen_Overwrite, .exists = true, .result = 0, .after = "new\r\n"},
      {.mode = TFOpen_Write | TFOpen_Append, .exists = true, .result = 0, .after = "old\r\nnew\r\n"},
      {.mode = TFOpen_Write | TFOpen_Append, .exists = false, .result = 0, .after = "new\r\n"},
      {.mode = TFOpen_Write | TFOpen_Append | TFOpen_Overwrite,
       .exists = true, .result = 0, .after = "new\r\n"},
      {.mode = TFOpen_Read | TFOpen_Write, .exists = false, .result = 0, .after = "new\r\n"},  // writing wins
      {.mode = TFOpen_Read, .exists = false, .result = -1000, .after = nullptr},  // nothing created
      {.mode = TFOpen_Read, .exists = true, .result = 0, .after = "old\r\n"},
      // neither read nor write
      {.mode = TFOpen_Overwrite, .exists = true, .result = -1000, .after = "old\r\n"},
      {.mode = 0, .exists = false, .result = -1000, .after = nullptr},
  };
  for (const auto& c : cases) {
    if (c.exists) {
      Put("f.txt", "old\r\n");
    } else {
      // Removing the file makes the absent cases real even when an earlier case has just created
      // it.
      std::filesystem::remove(OnDisk("f.txt"));
    }
    {
      // Scoping the accessor and file to one case gives each case a fresh pair and ends both
      // before the file is read back.
      Accessor acc(table_, text_);
      ClTextFile file;
      EXPECT_EQ(file.Open("C:\\f.txt", c.mode), c.result) << "mode " << c.mode;
      ClMsgMgr* msg = ClMsgMgr::Inst();
      EXPECT_EQ(msg->lastCode(), c.result);
      EXPECT_STREQ(msg->lastSource(), c.result ? "TextFile" : "");
      EXPECT_EQ(msg->lastLine() > 0, c.result != 0);
      // Only a successful open that includes writing gets a record; Close must still return 0
      // after a refused or read-only open.
      if (c.result == 0 && (c.mode & TFOpen_Write)) {
        file.Attach(&acc);
        EXPECT_EQ(acc.Write(), 0);
      }
      EXPECT_EQ(file.Close(), 0);
    }
    if (c.after == nullptr) {
      EXPECT_FALSE(Exists("f.txt")) << "mode " << c.mode;
    } else {
      EXPECT_EQ(Slurp("f.txt"), c.after) << "mode " << c.mode;
    }
  }
}

// Each open is refused with -1000: a folder that does not exist on drive C, a path on drive Q, and
// a null path.
TEST_F(TextFileTest, OpenFailsForAPathThatCannotBeCreated) {
  ClTextFile file;
  EXPECT_EQ(file.Open("C:\\no such folder\\f.txt", TFOpen_Write | TFOpen_Overwrite), -1000);
  EXPECT_EQ(file.Open("Q:\\f.txt", TFOpen_Write | TFOpen_Overwrite), -1000);
  EXPECT_EQ(file.Open(nullptr, TFOpen_Write), -1000);
}

TEST_F(TextFileTest, ASecondOpenIsRefusedAndTheFirstFileStaysUsable) {
  Accessor acc(table_, text_);
  ClTextFile file;
  ASSERT_EQ(file.Open("C:\\a.txt", TFOpen_Write | TFOpen_Overwrite), 0);
  file.Attach(&acc);
  EXPECT_EQ(acc.Write(), 0);
  // The refused second open must not disturb the first: the next Write still lands in a.txt, which
  // ends with two lines, and b.txt is never created.
  EXPECT_EQ(file.Open("C:\\b.txt", TFOpen_Write | TFOpen_Overwrite), -1000);
  EXPECT_EQ(acc.Write(), 0);
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(Slurp("a.txt"), "new\r\nnew\r\n");
  EXPECT_FALSE(Exists("b.txt"));
}

TEST_F(TextFileTest, CloseAndDestroy) {
  {  // Never opened, or closed twice: nothing to close.
    ClTextFile file;
    // A stale error is set first so the check below shows that closing a never-opened file resets
    // the recorded code from -5 to 0.
    ClMsgMgr::Inst()->SetLastError(-5, "x", 9);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(ClMsgMgr::Inst()->lastCode(), 0);
    ASSERT_EQ(file.Open("C:\\c.txt", TFOpen_Write), 0);
    EXPECT_EQ(file.Close(), 0);
    // A second Close after a successful one finds nothing open and still returns 0.
    EXPECT_EQ(file.Close(), 0);
  }
  {  // Destroying an open file writes out what it holds.
    // acc is declared before file, so file is destroyed first while the accessor it holds still
    // exists; d.txt then holds the record although Close was never called.
    Accessor acc(table_, text_);
    ClTextFile file;
    ASSERT_EQ(file.Open("C:\\d.txt", TFOpen_Write), 0);
    file.Attach(&acc);
    acc.Write();
  }
  EXPECT_EQ(Slurp("d.txt"), "new\r\n");
  {  // A closed file can be opened again.
    ClTextFile file;
    ASSERT_EQ(file.Open("C:\\d.txt", TFOpen_Read), 0);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(file.Open("C:\\d.txt", TFOpen_Write | TFOpen_Append), 0);
    EXPECT_EQ(file.Close(), 0);
  }
}

// For each fault point, a record already accepted by Write fails on its way to the disk. Close
// must report -1000 under source "TextFile" and the armed point must have fired; PlFaultReset
// clears the arming before the next point.
TEST_F(TextFileTest, CloseReportsDataThatDidNotReachTheDisk) {
  for (PlFaultPoint point : {PlFault_Write, PlFault_Sync, PlFault_Close}) {
    Accessor acc(table_, text_);
    ClTextFile file;
    ASSERT_EQ(file.Open("C:\\e.txt", TFOpen_Write | TFOpen_Overwrite), 0);
    file.Attach(&acc);
    EXPECT_EQ(acc.Write(), 0);
    PlFaultArm(point, 1);
    EXPECT_EQ(file.Close(), -1000) << point;
    EXPECT_TRUE(PlFaultFired(point));
    EXPECT_EQ(ClMsgMgr::Inst()->lastCode(), -1000);
    EXPECT_STREQ(ClMsgMgr::Inst()->lastSource(), "TextFile");
    PlFaultReset();
  }
}

// Attaching null is refused with -1003 and a recorded line, even on a file that has never been
// opened.
TEST_F(TextFileTest, AttachNeedsAnAccessor) {
  ClTextFile file;
  EXPECT_EQ(file.Attach(nullptr), -1003);
  EXPECT_EQ(ClMsgMgr::Inst()->lastCode(), -1003);
  EXPECT_STREQ(ClMsgMgr::Inst()->lastSource(), "TextFile");
  EXPECT_GT(ClMsgMgr::Inst()->lastLine(), 0u);

  // Two accessors on one file write whole lines in turn.
  char other[8] = "other";
  Accessor a(table_, text_);
  Accessor b(table_, other);
  ASSERT_EQ(file.Open("C:\\g.txt", TFOpen_Write), 0);
  EXPECT_EQ(file.Attach(&a), 0);
  EXPECT_EQ(ClMsgMgr::Inst()->lastCode(), 0);
  // A file may hold more than one accessor; each Write adds its own complete line in call order,
  // so a, b, a gives three lines.
  EXPECT_EQ(file.Attach(&b), 0);
  a.Write();
  b.Write();
  a.Write();
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(Slurp("g.txt"), "new\r\nother\r\nnew\r\n");
}

}  // namespace
