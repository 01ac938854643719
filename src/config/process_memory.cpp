#include "config/process_memory.h"

// Any C library header tells whether this is glibc.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>

namespace {

// The largest threshold glibc accepts on 64-bit systems: blocks below it
// come from the heap, whose freed memory is kept up to the trim threshold.
constexpr int kLargestMapThreshold = 32 * 1024 * 1024;
// Room for what a run of a day of a 10 000-node network lets go and the next
// run takes again (fewer would fault it in anew each run); more than that
// goes back at once.
constexpr int kKeptFreeMemory = 256 * 1024 * 1024;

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
    malloc_trim(0);
#endif
}
