/*
 * Checks the arithmetic of tile addresses: cache costs, text keys, wrapped columns and ranges of
 * tiles.
 */
#include "maplib/map_tile_address.h"

#include <gtest/gtest.h>

namespace {

using namespace map_tile_address;

TEST(MapTileAddress, CostIsOneUnitPerStartedKibWithinItsBounds)
{
    // 1025 bytes start a second KiB and cost 2. Zero bytes still cost 1, and 2^40 bytes are capped
    // at 262144 units.
    const std::pair<qint64, int> cases[]{
        {0, 1}, {1, 1}, {1024, 1}, {1025, 2}, {10485760, 10240}, {qint64(1) << 40, 262144}};
    for (const auto& [bytes, cost] : cases)
        EXPECT_EQ(cacheCost(bytes), cost) << bytes;
}

TEST(MapTileAddress, CanonicalKeysRoundTripAndRejectOtherShapes)
{
    EXPECT_EQ(canonicalKey("openstreetmap", 3, 7, 2), "openstreetmap/3/7/2");
    TileKey tile;
    ASSERT_TRUE(parseCanonicalKey("osmcyclo/12/-3/40", &tile));
    EXPECT_EQ(tile.provider, "osmcyclo");
    EXPECT_EQ(tile.zoom, 12);
    EXPECT_EQ(tile.x, -3);
    EXPECT_EQ(tile.y, 40);
    for (const char* bad : {"/1/2/3", "a/1/2", "a/1/2/3/4", "a/1/x/3", "a/1/2/0x3"})
        EXPECT_FALSE(parseCanonicalKey(bad, &tile)) << bad;
}

TEST(MapTileAddress, WrapsColumnsAndSelectsRangesAcrossTheAntimeridian)
{
    EXPECT_EQ(wrapX(2, -1), 3);
    EXPECT_EQ(wrapX(2, 9), 1);
    EXPECT_EQ(wrapX(30, -1), (1 << 30) - 1);

    // Column -2 wraps to 6 at zoom 3, so the range covers 6, 7, 0 and 1.
    const TileRange crossing(3, -2, 1, 0, 7);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(crossing.containsColumn(x), x >= 6 || x <= 1) << x;
    EXPECT_FALSE(crossing.containsColumn(8));
    EXPECT_FALSE(crossing.containsColumn(-1));

    // Columns 5 to 12 are eight, the full width at zoom 3, and rows -4 to 100 are cut to 0 to 7.
    const TileRange everything(3, 5, 12, -4, 100);
    for (int x = 0; x < 8; ++x)
        EXPECT_TRUE(everything.containsColumn(x));
    EXPECT_TRUE(everything.containsRow(0));
    EXPECT_TRUE(everything.containsRow(7));
    EXPECT_FALSE(everything.containsRow(8));
    EXPECT_TRUE(TileRange(3, 0, 7, 8, 9).isEmpty());
}

} // namespace
