/*
 * Checks the memory pool through pointer distances and its block list: sizes rounded to 4 bytes,
 * the step to a new block and the reuse of blocks after a reset.
 */
#include "engine/mempool.h"

#include <gtest/gtest.h>

using namespace zarvo::engine;

namespace {

// Void pointers cannot be subtracted, so distances are taken in bytes.
unsigned char* at(void* p) { return static_cast<unsigned char*>(p); }

TEST(MemoryPool, SizesRoundUpToFourBytes)
{
    MemoryPoolPtr pool = mempool_create();
    ASSERT_TRUE(pool);
    void* first = mempool_alloc(pool.get(), 1);
    void* second = mempool_alloc(pool.get(), 5);
    void* third = mempool_alloc(pool.get(), 8);
    EXPECT_EQ(at(second) - at(first), 4);
    EXPECT_EQ(at(third) - at(second), 8);
}

TEST(MemoryPool, AllocationEndingAtTheBlockEndTakesTheNextBlock)
{
    MemoryPoolPtr pool = mempool_create();
    void* start = mempool_alloc(pool.get(), 4);
    // Leaves exactly 64000 - 4 - 63992 = 4 bytes in the first block.
    void* filler = mempool_alloc(pool.get(), 63992);
    EXPECT_EQ(at(filler) - at(start), 4);
    // A request that would exactly fill the block already moves on, so the last 4 bytes stay
    // unused.
    void* last = mempool_alloc(pool.get(), 4);
    EXPECT_EQ(pool->current, pool->first->next.get());
    EXPECT_EQ(at(last), pool->first->next->data);
}

TEST(MemoryPool, ResetReusesTheBlocks)
{
    MemoryPoolPtr pool = mempool_create();
    void* first = mempool_alloc(pool.get(), 40000);
    // 40000 + 40000 exceeds the 64000 bytes of a block, which forces a second one.
    void* second = mempool_alloc(pool.get(), 40000);
    MemoryBlock* secondBlock = pool->first->next.get();
    ASSERT_NE(secondBlock, nullptr);
    mempool_reset(pool.get());
    EXPECT_EQ(mempool_alloc(pool.get(), 40000), first);
    EXPECT_EQ(mempool_alloc(pool.get(), 40000), second);
    EXPECT_EQ(pool->first->next.get(), secondBlock) << "no new block after a reset";
    // No block can hold more than 64000 bytes.
    EXPECT_EQ(mempool_alloc(pool.get(), 64001), nullptr);
    mempool_delete(pool);
    EXPECT_FALSE(pool);
}

} // namespace
