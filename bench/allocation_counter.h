#pragma once

#include <cstddef>

namespace zarvo::bench {

// Number of operator new calls in the whole process so far; the difference
// across a stretch of code tells whether it allocated.
std::size_t allocationCount();

} // namespace zarvo::bench
