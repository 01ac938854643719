/*
 * Hands out memory blocks as plain Memory pointers, each of which is the base of a Block that
 * either owns its bytes or refers to the caller's. A block must go back through releaseMemory()
 * exactly once.
 */
#include "map/render/gfx/zgfx_memory.h"

#include <cstring>
#include <memory>

namespace zgfx::detail {
namespace {

struct Block : Memory {
    std::unique_ptr<uint8_t[]> storage;
    ReleaseFn releaseFn = nullptr;
    void* userData = nullptr;
};

} // namespace

const Memory* allocMemory(uint32_t size)
{
    auto* block = new Block;
    block->storage = std::make_unique<uint8_t[]>(size);
    block->data = block->storage.get();
    block->size = size;
    return block;
}

const Memory* copyMemory(const void* data, uint32_t size)
{
    const Memory* memory = allocMemory(size);
    if (size > 0)
        std::memcpy(memory->data, data, size);
    return memory;
}

const Memory* referenceMemory(const void* data, uint32_t size, ReleaseFn releaseFn, void* userData)
{
    auto* block = new Block;
    block->data = static_cast<uint8_t*>(const_cast<void*>(data));
    block->size = size;
    block->releaseFn = releaseFn;
    block->userData = userData;
    return block;
}

void releaseMemory(const Memory* memory)
{
    if (!memory)
        return;
    // This cast holds only for pointers made by the functions above.
    const auto* block = static_cast<const Block*>(memory);
    if (block->releaseFn)
        block->releaseFn(block->data, block->userData);
    // Owned storage goes with the block; for referenced memory storage is null.
    delete block;
}

} // namespace zgfx::detail
