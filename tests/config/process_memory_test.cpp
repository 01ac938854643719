#include "config/process_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#if defined(__GLIBC__) && defined(__linux__)
#include <unistd.h>

namespace {

constexpr size_t kMiB = 1024 * 1024;
// Heap blocks: below the map threshold, so freed ones stay with the process.
constexpr size_t kBlock = 4 * kMiB;

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / double(kMiB);
}

std::vector<char*> touchedBlocks(int count)
{
    std::vector<char*> blocks;
    blocks.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
        std::memset(blocks.back(), 1, kBlock);
    }
    return blocks;
}

// Every second block from the first on; the last one stays.
void freeEverySecond(std::vector<char*>& blocks)
{
    for (size_t i = 0; i + 1 < blocks.size(); i += 2) {
        std::free(blocks[i]);
        blocks[i] = nullptr;
    }
}

void freeAll(std::vector<char*>& blocks)
{
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        std::free(*block);
    blocks.clear();
}

class ProcessMemory : public ::testing::Test {
protected:
    void SetUp() override { keepFreedMemoryForReuse(); }
};

// 384 MB let go at the top of the heap: no more than 256 MB of it stays.
TEST_F(ProcessMemory, FreedHeapBeyondTheBoundGoesBackByItself)
{
    const double before = residentMiB();
    std::vector<char*> blocks = touchedBlocks(96);
    // Only blocks that end the heap join its top when freed.
    if (static_cast<char*>(sbrk(0)) - (blocks.back() + kBlock) > std::ptrdiff_t(kMiB)) {
        freeAll(blocks);
        GTEST_SKIP() << "an earlier test left the heap's top above these blocks";
    }
    EXPECT_GT(residentMiB() - before, 384.0 - 256.0 - 16.0);
    freeAll(blocks);
    EXPECT_LT(residentMiB() - before, 256.0 + 16.0);
}

// Freed blocks between live ones stay until an import or a run is over.
TEST_F(ProcessMemory, GivingBackReleasesFreedHolesInTheHeap)
{
    std::vector<char*> blocks = touchedBlocks(48);
    const double full = residentMiB();
    freeEverySecond(blocks);
    const double freed = residentMiB();
    EXPECT_LT(full - freed, 16.0) << "kept for reuse";
    giveBackFreedMemory();
    EXPECT_GT(freed - residentMiB(), 96.0 - 16.0);
    freeAll(blocks);
}

} // namespace
#endif
