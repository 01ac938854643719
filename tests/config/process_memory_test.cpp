#include "config/process_memory.h"

#include <gtest/gtest.h>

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
constexpr int kBlocks = 48;

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / double(kMiB);
}

std::vector<char*> touchedBlocks(bool pinned, std::vector<char*>* pins)
{
    std::vector<char*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
        std::memset(blocks.back(), 1, kBlock);
        // A small block after each keeps the freed ones from joining the top.
        if (pinned)
            pins->push_back(static_cast<char*>(std::malloc(64)));
    }
    return blocks;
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

// 192 MB let go at the top of the heap: all but the kept 64 MB go back.
TEST_F(ProcessMemory, FreedHeapBeyondTheBoundGoesBackByItself)
{
    std::vector<char*> blocks = touchedBlocks(false, nullptr);
    const double full = residentMiB();
    freeAll(blocks);
    EXPECT_GT(full - residentMiB(), 192.0 - 64.0 - 16.0);
}

// Freed blocks between live ones stay until an import or a run is over.
TEST_F(ProcessMemory, GivingBackReleasesFreedHolesInTheHeap)
{
    std::vector<char*> pins;
    std::vector<char*> blocks = touchedBlocks(true, &pins);
    const double full = residentMiB();
    freeAll(blocks);
    const double freed = residentMiB();
    EXPECT_LT(full - freed, 16.0) << "kept for reuse";
    giveBackFreedMemory();
    EXPECT_GT(freed - residentMiB(), 192.0 - 16.0);
    freeAll(pins);
}

} // namespace
#endif
