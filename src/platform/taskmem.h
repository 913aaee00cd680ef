// Task memory: blocks that one side allocates and the other frees, as the
// host does with the asset kind list.
#ifndef QUILL_PLATFORM_TASKMEM_H_
#define QUILL_PLATFORM_TASKMEM_H_

#include <cstddef>

void* CoTaskMemAlloc(std::size_t size);  // null when no memory
void CoTaskMemFree(void* block);         // null is allowed

#endif  // QUILL_PLATFORM_TASKMEM_H_
