// The benchmarks run under the memory policy the application sets at start-up.

#include "config/process_memory.h"

namespace {

const bool memoryPolicySet = (keepFreedMemoryForReuse(), true);

} // namespace
