// PlBigTable: a zeroed block for a large table that is read at random.
//
// A hash table of many megabytes that is probed at random positions misses
// the processor's address translation cache on almost every probe when it
// lies in small pages, and a probe then waits for a page walk before it can
// even wait for memory. The block is asked for in huge pages where the
// system grants them (large blocks only; smaller ones and systems without
// them get ordinary memory), so a probe costs one memory access. The bytes
// start zeroed and go back to the system when the block is released.
#ifndef QUILL_PLATFORM_BIGTABLE_H_
#define QUILL_PLATFORM_BIGTABLE_H_

#include <cstddef>

// A zeroed block of `bytes` bytes (more than 0); null when no memory.
void* PlBigTableAlloc(std::size_t bytes);
// Releases a block PlBigTableAlloc gave for `bytes`; null is allowed.
void PlBigTableFree(void* block, std::size_t bytes);
// Gives the memory of the block's first `upTo` bytes back to the system
// ahead of PlBigTableFree, as far as it lies in whole pages of its own: a
// table being copied into a larger one front to back need not hold both
// whole at once. The caller never reads those bytes again.
void PlBigTableTrim(void* block, std::size_t bytes, std::size_t upTo);

#endif  // QUILL_PLATFORM_BIGTABLE_H_
