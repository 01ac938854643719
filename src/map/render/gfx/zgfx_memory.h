#pragma once

#include "map/render/gfx/zgfx_types.h"

namespace zgfx::detail {

const Memory* allocMemory(uint32_t size);
const Memory* copyMemory(const void* data, uint32_t size);
const Memory* referenceMemory(const void* data, uint32_t size, ReleaseFn releaseFn, void* userData);
// Frees the block, running its release callback.
void releaseMemory(const Memory* memory);

} // namespace zgfx::detail
