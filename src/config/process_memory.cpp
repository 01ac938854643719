#include "config/process_memory.h"

// Any C library header tells whether this is glibc.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // The largest threshold glibc accepts on 64-bit systems: blocks below it
    // come from the heap, whose freed memory is kept up to the trim threshold.
    constexpr int kLargestMapThreshold = 32 * 1024 * 1024;
    constexpr int kKeptFreeMemory = 1024 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargestMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
#endif
}
