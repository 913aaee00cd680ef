#include "platform/bigtable.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

// Below this a table fits the translation cache anyway, and a block of its
// own in the mapping would only cost a system call.
constexpr std::size_t kMappedMin = std::size_t{4} << 20;

}  // namespace

void* PlBigTableAlloc(std::size_t bytes) {
  if (bytes < kMappedMin) return std::calloc(1, bytes);
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  // Only advice: where it is refused the table works in small pages.
  madvise(p, bytes, MADV_HUGEPAGE);
#endif
  return p;
}

void PlBigTableFree(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (bytes < kMappedMin) {
    std::free(block);
    return;
  }
  munmap(block, bytes);
}
