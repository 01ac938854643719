#pragma once

// Pool of fixed-size blocks from which many small records are taken and
// released all at once (quality segments).

#include <cstddef>
#include <memory>

namespace zarvo::engine {

inline constexpr std::size_t memoryBlockSize = 64000;

struct MemoryBlock {
    std::unique_ptr<MemoryBlock> next;
    alignas(std::max_align_t) unsigned char data[memoryBlockSize];
    unsigned char* freePointer = data;
    unsigned char* endPointer = data + memoryBlockSize;
};

struct MemoryPool {
    std::unique_ptr<MemoryBlock> first;
    MemoryBlock* current = nullptr;

    MemoryPool() = default;
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;
    ~MemoryPool();
};

using MemoryPoolPtr = std::unique_ptr<MemoryPool>;

// A pool with one empty block, or none when memory is short.
MemoryPoolPtr mempool_create();
// size rounded up to a multiple of 4; none when memory is short or the
// request exceeds a block.
void* mempool_alloc(MemoryPool* pool, std::size_t size);
// Makes every block free again; the blocks are kept for reuse.
void mempool_reset(MemoryPool* pool);
void mempool_delete(MemoryPoolPtr& pool);

} // namespace zarvo::engine
