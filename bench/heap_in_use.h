#pragma once

#include <cstddef>

namespace zarvo::bench {

// Bytes the C library's allocator has handed out and not yet taken back,
// from operator new and malloc alike (Qt's containers use the latter); 0
// where the library cannot tell.
std::size_t heapBytesInUse();

} // namespace zarvo::bench
