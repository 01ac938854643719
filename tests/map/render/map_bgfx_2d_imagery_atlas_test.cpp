/*
 * Exercises the bookkeeping of the imagery atlas without a graphics device: tiles of one size
 * share a page, each in a cell one pixel larger on every side. The tests set up an atlas through
 * atlasOf, allocate by key, size and frame number, and look straight into pages and tileSlots. The
 * frame number is the clock for eviction: allocate and trim give up the tiles with the lowest
 * lastUsed, but spare those stamped with the current frame.
 */
#include "map/render/map_bgfx_2d_imagery_atlas.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace zarvo::test {
namespace {

using Atlas = MapBgfx2dImageryAtlas;

Atlas atlasOf(int side, int budget)
{
    Atlas atlas;
    atlas.reset(side, budget);
    return atlas;
}

std::vector<std::pair<int, int>> pageSizes(const Atlas& atlas)
{
    std::vector<std::pair<int, int>> sizes;
    for (const Atlas::Page& page : atlas.pages)
        sizes.emplace_back(page.width, page.height);
    return sizes;
}

TEST(MapImageryAtlas, PagesAreSizedToTheBudgetAndGrowOnlyWhenEveryTileIsInUse)
{
    struct Case {
        int side;
        int capacity;
        std::vector<std::pair<int, int>> pages;
    };
    // A cell is 256 + 2 = 258 wide and 2048 / 258 gives 7 whole cells, hence 7 * 258 = 1806.
    const std::pair<int, int> full2048{1806, 1806};
    const Case cases[] = {
        // 15 x 15 cells, then ceil((384 - 225) / 15) = 11 rows, then one row.
        {4096, 390, {{3870, 3870}, {3870, 2838}, {3870, 258}}},
        // Seven pages of 7 x 7, then ceil((384 - 343) / 7) = 6 rows, then one.
        {2048, 385, {full2048, full2048, full2048, full2048, full2048, full2048, full2048, {1806, 1548}, {1806, 258}}},
    };
    for (const Case& c : cases) {
        Atlas atlas = atlasOf(c.side, 384);
        for (quint64 key = 0; key < quint64(c.capacity); ++key)
            ASSERT_GE(atlas.allocate(key, 256, 256, 1).page, 0);
        // The last listed page must not exist yet: 225 + 11 * 15 = 390 tiles fit on two pages at
        // 4096, and 343 + 6 * 7 = 385 on eight at 2048.
        EXPECT_EQ(atlas.pageCount(), int(c.pages.size()) - 1) << c.side;

        // Over the budget with older tiles about: one of them gives way.
        const Atlas::Allocation reused = atlas.allocate(1000, 256, 256, 2);
        EXPECT_FALSE(reused.newPage);
        EXPECT_EQ(atlas.tileSlots.size(), c.capacity);

        // Every tile used in this frame: a page of one row is added.
        for (Atlas::Slot& slot : atlas.tileSlots)
            slot.lastUsed = 2;
        const Atlas::Allocation grown = atlas.allocate(1001, 256, 256, 2);
        EXPECT_TRUE(grown.newPage);
        EXPECT_EQ(pageSizes(atlas), c.pages) << c.side;
    }
}

TEST(MapImageryAtlas, ResetClampsSideAndBudget)
{
    Atlas big = atlasOf(100000, 384);
    EXPECT_EQ(big.pageSide, 4096);
    EXPECT_EQ(big.tileBudget, 384);

    Atlas tiny = atlasOf(3, 0);
    EXPECT_EQ(tiny.pageSide, 6);
    EXPECT_EQ(tiny.tileBudget, 1);
    // A 256-pixel tile needs a 258-pixel cell, which a 6-pixel page cannot hold. The refusal is
    // reported as -1 and must leave no slot or page behind.
    const Atlas::Allocation refused = tiny.allocate(7, 256, 256, 1);
    EXPECT_EQ(refused.page, -1);
    EXPECT_EQ(refused.cell, -1);
    EXPECT_TRUE(tiny.tileSlots.isEmpty());
    EXPECT_TRUE(tiny.pages.isEmpty());
}

TEST(MapImageryAtlas, CellsAreHandedOutInOrderAndAFreedCellComesBackFirst)
{
    Atlas atlas = atlasOf(4096, 384);
    // Cell n of the first row starts at 258 * n; the origin skips its one-pixel border, so cell 2
    // gives 516 + 1 = 517.
    const QPoint origins[] = {{1, 1}, {259, 1}, {517, 1}};
    for (int cell = 0; cell < 3; ++cell) {
        const Atlas::Allocation allocation = atlas.allocate(quint64(cell), 256, 256, 1);
        EXPECT_EQ(allocation.cell, cell);
        EXPECT_EQ(allocation.newPage, cell == 0);
        EXPECT_EQ(atlas.tileOrigin(*atlas.slot(quint64(cell))), origins[cell]);
    }
    const Atlas::Slot first = *atlas.slot(0);
    EXPECT_DOUBLE_EQ(atlas.atlasU(first, 0.0), 1.0 / 3870);
    EXPECT_DOUBLE_EQ(atlas.atlasU(first, 1.0), 257.0 / 3870);
    EXPECT_DOUBLE_EQ(atlas.atlasV(first, 0.5), 129.0 / 3870);

    atlas.remove(1);
    EXPECT_EQ(atlas.pages[0].usedCells, 2);
    EXPECT_EQ(atlas.allocate(9, 256, 256, 1).cell, 1);
}

TEST(MapImageryAtlas, ReallocatingAResidentKeyRefreshesOrMovesIt)
{
    Atlas atlas = atlasOf(4096, 384);
    const Atlas::Allocation placed = atlas.allocate(5, 256, 256, 1);
    atlas.allocate(6, 256, 256, 1);

    const Atlas::Allocation again = atlas.allocate(5, 256, 256, 4);
    EXPECT_EQ(std::make_pair(again.page, again.cell), std::make_pair(placed.page, placed.cell));
    EXPECT_FALSE(again.newPage);
    EXPECT_EQ(atlas.slot(5)->lastUsed, 4u);
    EXPECT_EQ(atlas.pages[0].usedCells, 2);

    // A page has one cell size, so key 5 cannot stay in place with a new tile size. It moves to a
    // new page and its old cell goes to the end of freeCells, where the next cell is taken from.
    const Atlas::Allocation resized = atlas.allocate(5, 128, 128, 5);
    EXPECT_EQ(resized.page, 1);
    EXPECT_TRUE(resized.newPage);
    EXPECT_EQ(atlas.pages[0].usedCells, 1);
    EXPECT_EQ(atlas.pages[0].freeCells.last(), placed.cell);
    EXPECT_EQ(atlas.tileSlots.size(), 2);
}

TEST(MapImageryAtlas, AtTheBudgetTheOldestSameSizeTileGivesWayButNeverOneOfThisFrame)
{
    // 8-pixel tiles on a 20-pixel page: 2 x 2 cells, exactly the budget.
    Atlas atlas = atlasOf(20, 4);
    const std::pair<quint64, quint64> stamps[] = {{1, 3}, {2, 1}, {3, 2}, {4, 5}};
    for (const auto& [key, frame] : stamps)
        atlas.allocate(key, 8, 8, frame);
    // Older than all of them, but of another size.
    atlas.allocate(9, 4, 4, 0);
    const int victimCell = atlas.slot(2)->cell;

    // Five tiles are resident against a budget of 4, and page 0 is full. Of its tiles stamped 3,
    // 1, 2 and 5, key 2 is the oldest; key 9 is older still, but its smaller cell could not take
    // an 8-pixel tile.
    const Atlas::Allocation reused = atlas.allocate(5, 8, 8, 5);
    EXPECT_EQ(reused.page, 0);
    EXPECT_EQ(reused.cell, victimCell);
    EXPECT_FALSE(reused.newPage);
    EXPECT_EQ(atlas.slot(2), nullptr);
    EXPECT_NE(atlas.slot(9), nullptr);

    // Keys 4 and 5 carry stamp 5 already, so now no 8-pixel tile may be evicted and the atlas has
    // to exceed its budget with another page.
    for (const quint64 key : {1, 3})
        atlas.slot(key)->lastUsed = 5;
    const Atlas::Allocation grown = atlas.allocate(6, 8, 8, 5);
    EXPECT_TRUE(grown.newPage);
    EXPECT_EQ(atlas.tileSlots.size(), 6);
}

TEST(MapImageryAtlas, TrimEvictsOldestFirstTiesBySmallerKeyAndSparesThisFrame)
{
    Atlas atlas = atlasOf(4096, 384);
    const quint64 now = 10;
    for (quint64 key = 0; key < 390; ++key)
        atlas.allocate(key, 1, 1, now);
    const quint64 oldStamps[] = {3, 1, 2, 1, 5, 4, 2, 3, 1, 6};
    for (quint64 i = 0; i < 10; ++i)
        atlas.allocate(1000 + i, 1, 1, oldStamps[i]);

    EXPECT_TRUE(atlas.trim(395, now).isEmpty());
    ASSERT_EQ(atlas.tileSlots.size(), 395);
    // Stamp 1: keys 1001, 1003, 1008; stamp 2: 1002, then 1006.
    for (const quint64 gone : {1001, 1003, 1008, 1002, 1006})
        EXPECT_EQ(atlas.slot(gone), nullptr) << gone;
    EXPECT_NE(atlas.slot(1000), nullptr);

    // The five remaining old tiles go, then trim stops at 390, above the requested 384, since the
    // rest are in use at frame 10.
    atlas.trim(384, now);
    EXPECT_EQ(atlas.tileSlots.size(), 390);
    EXPECT_EQ(atlas.tilesUsedIn(now), 390);
    EXPECT_EQ(atlas.pages[0].usedCells, 390);
}

TEST(MapImageryAtlas, EmptiedPageLivesUntilTheNextTrimThenItsIndexIsReused)
{
    Atlas atlas = atlasOf(4096, 384);
    atlas.allocate(1, 8, 8, 1);
    atlas.allocate(2, 4, 4, 1);
    atlas.remove(1);
    EXPECT_EQ(atlas.pageCount(), 2);
    EXPECT_TRUE(atlas.pages[0].alive);

    // Trim returns the indices of the pages it retires. Page 1 keeps its index, because the slot
    // of key 2 refers to it by number.
    EXPECT_EQ(atlas.trim(384, 2), QList<int>({0}));
    EXPECT_EQ(atlas.pageCount(), 1);
    EXPECT_FALSE(atlas.pages[0].alive);
    EXPECT_EQ(atlas.slot(2)->page, 1);

    const Atlas::Allocation reused = atlas.allocate(3, 16, 16, 2);
    EXPECT_EQ(reused.page, 0);
    EXPECT_TRUE(reused.newPage);
    EXPECT_EQ(atlas.pages[0].cellWidth, 16);
}

} // namespace
} // namespace zarvo::test
