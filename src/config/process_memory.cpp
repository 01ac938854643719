#include "config/process_memory.h"

// Any C library header tells whether this is glibc.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>

namespace {

// The largest threshold glibc accepts on 64-bit systems: blocks below it
// come from the heap, whose freed memory is kept up to the trim threshold.
constexpr int kLargestMapThreshold = 32 * 1024 * 1024;
// Twice the map threshold, as glibc pairs them itself: room for the largest
// heap lists of a run without keeping what a whole import let go.
constexpr int kKeptFreeMemory = 2 * kLargestMapThreshold;

} // namespace
#endif

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kLargestMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
#endif
}

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(kKeptFreeMemory);
#endif
}
