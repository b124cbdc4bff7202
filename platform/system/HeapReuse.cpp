#include "platform/system/HeapReuse.h"

#include <malloc.h>

namespace platform {

void keepFreedMemoryForReuse()
{
    // The largest threshold the allocator takes; beyond it a block is mapped on its own still.
    constexpr int largestHeapBlock = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

} // namespace platform
