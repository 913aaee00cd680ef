#include "platform/bigtable.h"

#include <cstdint>
#include <cstdlib>

#include "platform/sys.h"

namespace {

// Below this a table fits the translation cache anyway, and a block of its
// own in the mapping would only cost a system call.
constexpr std::size_t kMappedMin = std::size_t{4} << 20;

}  // namespace

void* PlBigTableAlloc(std::size_t bytes) {
  if (bytes < kMappedMin) return std::calloc(1, bytes);
  return plsys::MapMemory(bytes);
}

void PlBigTableTrim(void* block, std::size_t bytes, std::size_t upTo) {
  if (block == nullptr || bytes < kMappedMin) return;
  // Whole huge pages only: releasing part of one would split it.
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t from = (start + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t to = (start + (upTo < bytes ? upTo : bytes)) & ~(kHuge - 1);
  if (to > from) plsys::DiscardMemory(reinterpret_cast<void*>(from), to - from);
}

void PlBigTableFree(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (bytes < kMappedMin) {
    std::free(block);
    return;
  }
  plsys::UnmapMemory(block, bytes);
}
