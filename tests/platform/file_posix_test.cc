// The file stream on Linux: what the system's cache keeps of a large file.
#include "platform/file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "temp_home.h"

namespace {

class PlFilePosixTest : public PlHomeTest {};

// A large file streams through the system's cache: what reached the disk
// early is not kept cached while the rest is written.
TEST_F(PlFilePosixTest, LargeFileLeavesItsEarlyBytesUncached) {
  struct statfs fs;
  ASSERT_EQ(statfs(home_.c_str(), &fs), 0);
  if (fs.f_type == TMPFS_MAGIC) GTEST_SKIP() << "a file in memory has no disk to drop it to";
  const std::string block(1 << 20, 'c');
  PlFile f;
  ASSERT_TRUE(f.Open("C:\\stream.bin", PlOpen_Write));
  f.SetBinary(true);
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(f.Write(block.data(), block.size() - i));
  ASSERT_TRUE(f.Close());

  const int fd = open((home_ + "/drive_c/stream.bin").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const std::size_t head = 8 << 20;
  void* map = mmap(nullptr, head, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  ASSERT_NE(map, MAP_FAILED);
  const long page = sysconf(_SC_PAGESIZE);
  std::vector<unsigned char> resident(head / static_cast<std::size_t>(page));
  ASSERT_EQ(mincore(map, head, resident.data()), 0);
  munmap(map, head);
  std::size_t cached = 0;
  for (unsigned char r : resident) cached += r & 1;
  EXPECT_LT(cached, resident.size() / 2) << cached << " of " << resident.size() << " pages cached";
}

}  // namespace
