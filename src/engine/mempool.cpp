/*
 * Hands out pieces of large blocks by moving a pointer along a chain, where the current block is
 * the one being filled. A reset rewinds to the first block, and later blocks are emptied when
 * advance reaches them again.
 */
#include "mempool.h"

#include <new>

namespace zarvo::engine {
namespace {

std::unique_ptr<MemoryBlock> newBlock()
{
    return std::unique_ptr<MemoryBlock>(new (std::nothrow) MemoryBlock);
}

void empty(MemoryBlock* block)
{
    block->freePointer = block->data;
}

// The block after the current one, emptied when reused, created otherwise.
MemoryBlock* advance(MemoryPool* pool)
{
    MemoryBlock* current = pool->current;
    if (current->next) {
        empty(current->next.get());
    } else {
        current->next = newBlock();
        // current has not moved yet, so smaller requests can still be met from it after this
        // failure.
        if (!current->next) return nullptr;
    }
    pool->current = current->next.get();
    return pool->current;
}

} // namespace

MemoryPoolPtr mempool_create()
{
    MemoryPoolPtr pool(new (std::nothrow) MemoryPool);
    if (!pool) return nullptr;
    pool->first = newBlock();
    if (!pool->first) return nullptr;
    pool->current = pool->first.get();
    return pool;
}

void* mempool_alloc(MemoryPool* pool, std::size_t size)
{
    // For example, 5 becomes (5 + 3) / 4 * 4 = 8.
    size = (size + 3) / 4 * 4;
    if (size > memoryBlockSize) return nullptr;
    MemoryBlock* block = pool->current;
    // A request equal to the space left also moves on: with 8 bytes left, asking for 8 takes the
    // next block.
    if (static_cast<std::size_t>(block->endPointer - block->freePointer) <= size) {
        block = advance(pool);
        if (block == nullptr) return nullptr;
    }
    void* memory = block->freePointer;
    block->freePointer += size;
    return memory;
}

void mempool_reset(MemoryPool* pool)
{
    // Pieces handed out before are given out again from here on, so pointers to them must no
    // longer be used.
    pool->current = pool->first.get();
    empty(pool->current);
}

MemoryPool::~MemoryPool()
{
    // Unlink the blocks one by one so a long chain is not freed recursively.
    while (first) first = std::move(first->next);
}

void mempool_delete(MemoryPoolPtr& pool)
{
    pool.reset();
}

} // namespace zarvo::engine
