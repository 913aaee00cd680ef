// PlFile: round trips in text and binary mode, line reading, open modes, and
// failures reported through the fault points.
#include "platform/file.h"

#include <errno.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/fault.h"
#include "temp_home.h"

namespace {

class PlFileTest : public PlHomeTest {
 protected:
  // Reads every line of a Windows path; lines joined by '|', then the result
  // of the last call.
  std::string Lines(const char* win, bool binary, std::size_t cap = 64) {
    PlFile f;
    if (!f.Open(win, PlOpen_Read)) return "<open failed>";
    f.SetBinary(binary);
    std::string out;
    std::string buf(cap, '\0');
    std::size_t len;
    PlReadResult r;
    while ((r = f.ReadLine(buf.data(), cap, &len)) == PlRead_Line)
      out += std::string(buf.c_str()) + "(" + std::to_string(len) + ")|";
    out += r == PlRead_End ? "end:" + std::string(buf.c_str()) : "error";
    EXPECT_TRUE(f.Close());
    return out;
  }
};

TEST_F(PlFileTest, TextAndBinaryRoundTrips) {
  PlFile f;
  ASSERT_TRUE(f.Open("C:\\t.txt", PlOpen_Write));
  EXPECT_FALSE(f.IsBinary());  // text mode after Open
  EXPECT_TRUE(f.Write("a\nbc\n\nd"));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(ReadFile("drive_c/t.txt"), "a\r\nbc\r\n\r\nd");

  ASSERT_TRUE(f.Open("C:\\b.bin", PlOpen_Write));
  f.SetBinary(true);
  EXPECT_TRUE(f.Write("a\nb\r\n"));
  EXPECT_TRUE(f.Put('\0'));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(ReadFile("drive_c/b.bin"), std::string("a\nb\r\n\0", 6));

  EXPECT_EQ(Lines("C:\\t.txt", false), "a(1)|bc(2)|(0)|end:d");
  EXPECT_EQ(Lines("C:\\t.txt", true), "a\r(2)|bc\r(3)|\r(1)|end:d");
  WriteFile("drive_c/mixed.txt", "x\ry\r\nlone\r\n\r");
  EXPECT_EQ(Lines("C:\\mixed.txt", false), "x\ry(3)|lone(4)|end:\r");
}

TEST_F(PlFileTest, LongLinesAreCutButConsumed) {
  WriteFile("drive_c/long.txt", "0123456789\r\nab\r\n");
  EXPECT_EQ(Lines("C:\\long.txt", false, 5), "0123(10)|ab(2)|end:");
  EXPECT_EQ(Lines("C:\\long.txt", false, 1), "(10)|(2)|end:");
}

TEST_F(PlFileTest, LargeDataAcrossTheBuffer) {
  // Lines whose CR and LF fall on both sides of a 64 KiB boundary, writes
  // larger than the buffer, and many small ones.
  std::string text(65535, 'x');
  text += '\n';
  std::string big(200000, 'y');
  PlFile f;
  ASSERT_TRUE(f.Open("C:\\big.txt", PlOpen_Write));
  ASSERT_TRUE(f.Write(text.data(), text.size()));
  ASSERT_TRUE(f.Write(big.data(), big.size()));
  for (int i = 0; i < 20000; ++i) ASSERT_TRUE(f.Write("z\n"));
  ASSERT_TRUE(f.Close());

  const std::string disk = ReadFile("drive_c/big.txt");
  ASSERT_EQ(disk.size(), 65537u + 200000u + 60000u);
  EXPECT_EQ(disk.substr(65534, 4), "x\r\ny");

  ASSERT_TRUE(f.Open("C:\\big.txt", PlOpen_Read));
  std::string buf(300000, '\0');
  std::size_t len;
  ASSERT_EQ(f.ReadLine(buf.data(), buf.size(), &len), PlRead_Line);
  EXPECT_EQ(len, 65535u);
  EXPECT_EQ(std::string(buf.c_str()), std::string(65535, 'x'));
  ASSERT_EQ(f.ReadLine(buf.data(), buf.size(), &len), PlRead_Line);
  EXPECT_EQ(len, 200001u);  // the y's and the first z
  int lines = 0;
  while (f.ReadLine(buf.data(), buf.size(), &len) == PlRead_Line) {
    ASSERT_EQ(std::string(buf.c_str()), "z");
    ++lines;
  }
  EXPECT_EQ(lines, 19999);
  EXPECT_TRUE(f.eof());
  EXPECT_TRUE(f.Close());

  ASSERT_TRUE(f.Open("C:\\big.bin", PlOpen_Write));
  f.SetBinary(true);
  for (std::size_t n = 1; n < 70000; n *= 3) ASSERT_TRUE(f.Write(big.data(), n));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(ReadFile("drive_c/big.bin").size(), 1u + 3 + 9 + 27 + 81 + 243 + 729 + 2187 + 6561 + 19683 + 59049);

  // Appended past several points where the disk is asked to start writing:
  // the file arrives whole, in order.
  ASSERT_TRUE(f.Open("C:\\big.bin", PlOpen_Write | PlOpen_Append));
  f.SetBinary(true);
  std::string block(1 << 20, '\0');
  for (int i = 0; i < 20; ++i) {
    block.assign(block.size(), static_cast<char>('a' + i));
    ASSERT_TRUE(f.Write(block.data(), block.size() - 1));
    ASSERT_TRUE(f.Put('\n'));
  }
  ASSERT_TRUE(f.Close());
  const std::string appended = ReadFile("drive_c/big.bin");
  ASSERT_EQ(appended.size(), 88573u + 20 * (1u << 20));
  for (int i = 0; i < 20; ++i) {
    const std::size_t at = 88573u + static_cast<std::size_t>(i) * (1u << 20);
    EXPECT_EQ(appended[at], 'a' + i);
    const std::string tail = std::string(1, static_cast<char>('a' + i)) + "\n";
    EXPECT_EQ(appended.substr(at + (1u << 20) - 2, 2), tail);
  }
}

TEST_F(PlFileTest, OpenModes) {
  PlFile f;
  EXPECT_FALSE(f.Open("C:\\missing.txt", PlOpen_Read));
  EXPECT_TRUE(f.fail());
  EXPECT_EQ(f.error(), ENOENT);
  EXPECT_FALSE(Exists("drive_c/missing.txt"));
  EXPECT_FALSE(f.Open("C:\\no\\such\\folder\\x.txt", PlOpen_Write));
  EXPECT_EQ(f.error(), ENOENT);
  EXPECT_FALSE(f.Open("C:\\windows", PlOpen_Read));
  EXPECT_EQ(f.error(), EISDIR);
  EXPECT_FALSE(f.Open("J:\\x.txt", PlOpen_Write));
  EXPECT_FALSE(f.Open("C:\\\x81", PlOpen_Write));
  EXPECT_EQ(f.error(), EILSEQ);

  WriteFile("drive_c/f.txt", "abcdef");
  ASSERT_TRUE(f.Open("C:\\F.TXT", PlOpen_Write | PlOpen_Append));
  EXPECT_TRUE(f.Write("gh"));
  EXPECT_FALSE(f.Open("C:\\other.txt", PlOpen_Write));  // already open
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(ReadFile("drive_c/f.txt"), "abcdefgh");
  ASSERT_TRUE(f.Open("C:\\f.txt", PlOpen_Write));
  EXPECT_TRUE(f.Write("XY"));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(ReadFile("drive_c/f.txt"), "XYcdefgh");
  ASSERT_TRUE(f.Open("C:\\f.txt", PlOpen_Write | PlOpen_Truncate));
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(ReadFile("drive_c/f.txt"), "");
  EXPECT_FALSE(f.Open("C:\\f.txt", PlOpen_Write | PlOpen_Exclusive));
  EXPECT_EQ(f.error(), EEXIST);
  ASSERT_TRUE(f.Open("C:\\new.txt", PlOpen_Write | PlOpen_Exclusive));
  ASSERT_TRUE(f.Close());
  EXPECT_FALSE(f.Close());  // not open

  // Writing to a stream opened for reading fails, and stays failed.
  ASSERT_TRUE(f.Open("C:\\new.txt", PlOpen_Read));
  EXPECT_FALSE(f.Write("x"));
  EXPECT_TRUE(f.fail());
  EXPECT_FALSE(f.Write("x"));
  EXPECT_TRUE(f.Close());
  // The same in binary mode, where small writes take the short way.
  ASSERT_TRUE(f.Open("C:\\new.txt", PlOpen_Read));
  f.SetBinary(true);
  EXPECT_FALSE(f.Write("x"));
  EXPECT_TRUE(f.fail());
  EXPECT_TRUE(f.Close());
}

TEST_F(PlFileTest, WriteFailureIsReported) {
  // A failing write of buffered data surfaces at Close.
  PlFile f;
  ASSERT_TRUE(f.Open("C:\\w.txt", PlOpen_Write));
  EXPECT_TRUE(f.Write("small"));
  PlFaultArm(PlFault_Write, 1);
  EXPECT_FALSE(f.Close());
  EXPECT_TRUE(f.fail());
  EXPECT_TRUE(f.bad());
  EXPECT_EQ(f.error(), ENOSPC);
  EXPECT_FALSE(f.IsOpen());

  // A write larger than the buffer fails at once, and later writes fail too.
  const std::string big(3 << 20, 'b');
  const std::string medium(100000, 'm');
  ASSERT_TRUE(f.Open("C:\\w.bin", PlOpen_Write));
  f.SetBinary(true);
  PlFaultArm(PlFault_Write, 1);
  EXPECT_FALSE(f.Write(big.data(), big.size()));
  EXPECT_FALSE(f.Write("x", 1));
  EXPECT_FALSE(f.Close());

  // Whichever write(2) fails, Close reports it; without a failure it succeeds.
  for (int n = 1;; ++n) {
    PlFaultReset();
    ASSERT_TRUE(f.Open("C:\\loop.txt", PlOpen_Write | PlOpen_Truncate));
    PlFaultArm(PlFault_Write, n);
    // Buffers handed to the writing thread, then one write straight through.
    for (int i = 0; i < 30; ++i) f.Write(medium.data(), medium.size());
    f.Write(big.data(), big.size());
    const bool closed = f.Close();
    if (!PlFaultFired(PlFault_Write)) {
      EXPECT_TRUE(closed);
      EXPECT_EQ(ReadFile("drive_c/loop.txt").size(), 30 * medium.size() + big.size());
      break;
    }
    EXPECT_FALSE(closed) << n;
    ASSERT_LT(n, 100);
  }
}

TEST_F(PlFileTest, SmallWritesOverManyBuffersArriveInOrder) {
  // The buffers written behind the writer reach the file in the order filled.
  std::string expected;
  PlFile f;
  ASSERT_TRUE(f.Open("C:\\order.bin", PlOpen_Write));
  f.SetBinary(true);
  char chunk[97];
  // About 24 MB: many buffers, and hints to the disk between them; one
  // write larger than a buffer goes straight through in the middle.
  const std::string direct(3 << 20, 'D');
  for (int i = 0; i < 220000; ++i) {
    std::memset(chunk, 'a' + i % 26, sizeof chunk);
    std::snprintf(chunk, sizeof chunk, "%d;", i);
    ASSERT_TRUE(f.Write(chunk, sizeof chunk));
    expected.append(chunk, sizeof chunk);
    if (i == 100000) {
      ASSERT_TRUE(f.Write(direct.data(), direct.size()));
      expected += direct;
    }
  }
  ASSERT_TRUE(f.Close());
  EXPECT_TRUE(ReadFile("drive_c/order.bin") == expected);
}

TEST_F(PlFileTest, SyncCloseOpenAndReadFailures) {
  PlFile f;
  ASSERT_TRUE(f.Open("C:\\s.txt", PlOpen_Write));
  EXPECT_TRUE(f.Write("data"));
  PlFaultArm(PlFault_Sync, 1);
  EXPECT_FALSE(f.Close());
  EXPECT_EQ(f.error(), EIO);
  EXPECT_FALSE(f.IsOpen());

  ASSERT_TRUE(f.Open("C:\\s.txt", PlOpen_Write));
  PlFaultArm(PlFault_Close, 1);
  EXPECT_FALSE(f.Close());
  EXPECT_FALSE(f.IsOpen());

  // A file only read is not synced.
  ASSERT_TRUE(f.Open("C:\\s.txt", PlOpen_Read));
  PlFaultArm(PlFault_Sync, 1);
  EXPECT_TRUE(f.Close());
  EXPECT_FALSE(PlFaultFired(PlFault_Sync));

  PlFaultArm(PlFault_Open, 1);
  EXPECT_FALSE(f.Open("C:\\s.txt", PlOpen_Read));
  EXPECT_EQ(f.error(), EIO);

  ASSERT_TRUE(f.Open("C:\\s.txt", PlOpen_Read));
  PlFaultArm(PlFault_Read, 1);
  char buf[16];
  std::size_t len;
  EXPECT_EQ(f.ReadLine(buf, sizeof buf, &len), PlRead_Error);
  EXPECT_TRUE(f.fail());
  EXPECT_TRUE(f.bad());
  EXPECT_EQ(f.error(), EIO);
  EXPECT_TRUE(f.Close());
}

}  // namespace
