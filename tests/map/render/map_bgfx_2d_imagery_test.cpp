/*
 * Tests buildLayout, which turns a camera, a level range and a callback telling which tiles are
 * resident into quads to draw and tiles to request. The callbacks here play the part of the tile
 * store, and some count or inspect the lookups as well. Camera positions are fractions of the
 * world, so multiplying by 2^level gives tile coordinates; the expected cells follow from that,
 * with one extra cell on each side of the viewport where the world has one.
 */
#include "map/render/map_bgfx_2d_imagery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <tuple>

namespace zarvo::test {
namespace {

using namespace MapBgfx2dImagery;

bool everything(const TileId&)
{
    return true;
}

bool nothing(const TileId&)
{
    return false;
}

std::tuple<int, int, int> fields(const TileId& tile)
{
    return {tile.z, tile.x, tile.y};
}

TEST(MapImageryLayout, LevelFollowsRoundedZoomWithinBoundsAndSetsTileSize)
{
    struct Case {
        double zoom;
        int level;
        double tilePixels;
        bool childLookups;
    };
    // Tile size 256 * 2^(zoom - level).
    const Case cases[] = {
        {12.5, 13, 256.0 * std::pow(2.0, -0.5), true},
        {12.49, 12, 359.54, true},
        {0.2, 1, 147.03, true},
        {21.0, 19, 1024.0, false},
    };
    // Zoom 0.2 rounds to 0 and is raised to level 1, giving 256 * 2^-0.8 = 147.03; zoom 21 is held
    // at 19, giving 256 * 4 = 1024.
    for (const Case& c : cases) {
        const Camera camera{0.3, 0.4, c.zoom, 800, 600};
        const Layout resident = buildLayout(camera, 1, 19, everything);
        EXPECT_EQ(resident.zoom, c.level) << c.zoom;
        ASSERT_FALSE(resident.quads.empty());
        EXPECT_NEAR(resident.quads[0].right - resident.quads[0].left, c.tilePixels, 0.01) << c.zoom;

        bool finerAsked = false;
        // Finer tiles are asked for when a cell is missing, hence a callback that denies
        // everything. At level 19, the top of the range, no such lookup may happen.
        buildLayout(camera, 1, 19, [&](const TileId& tile) {
            finerAsked = finerAsked || tile.z > c.level;
            return false;
        });
        EXPECT_EQ(finerAsked, c.childLookups) << c.zoom;
    }
}

TEST(MapImageryLayout, NothingResidentRequestsEveryVisibleCellCentreFirst)
{
    const Camera camera{0.3, 0.6, 12.49, 1000, 800};
    const Layout layout = buildLayout(camera, 1, 19, nothing);
    EXPECT_EQ(layout.zoom, 12);
    EXPECT_EQ(layout.signature, 6302748911540067872ull);
    EXPECT_TRUE(layout.quads.empty());
    ASSERT_EQ(layout.requests.size(), 30u);

    std::set<std::tuple<int, int, int>> requested;
    for (const Request& request : layout.requests)
        requested.insert(fields(request.tile));
    std::set<std::tuple<int, int, int>> visible;
    // Horizontally the centre is 0.3 * 4096 = 1228.8 and half the view 500 / 359.54 = 1.39 tiles,
    // so columns 1227 to 1230 are touched; the margin makes them 1226 to 1231. Rows follow
    // likewise from 2457.6 and 1.11, and 6 * 5 gives the 30 requests.
    for (int x = 1226; x <= 1231; ++x) {
        for (int y = 2455; y <= 2459; ++y)
            visible.insert({12, x, y});
    }
    EXPECT_EQ(requested, visible);

    const TileId first[] = {{12, 1228, 2457}, {12, 1228, 2456}, {12, 1227, 2457}, {12, 1229, 2457},
                            {12, 1228, 2458}};
    const int priorities[] = {0, 1, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(layout.requests[i].tile, first[i]) << i;
        EXPECT_EQ(layout.requests[i].priority, priorities[i]) << i;
    }
    for (size_t i = 1; i < layout.requests.size(); ++i)
        EXPECT_LE(layout.requests[i - 1].priority, layout.requests[i].priority);
}

TEST(MapImageryLayout, SignatureDependsOnLevelAndRangeOnly)
{
    const Layout a = buildLayout({0.3, 0.6, 12.49, 1000, 800}, 1, 19, nothing);
    // 1e-6 of the world is 0.004 tiles at level 12 and zoom 12.45 still rounds to 12, so the range
    // stays put; the 0.001 below is 4.1 tiles and shifts it.
    const Layout nearby = buildLayout({0.3 + 1e-6, 0.6 - 1e-6, 12.45, 1000, 800}, 1, 19, nothing);
    const Layout moved = buildLayout({0.301, 0.6, 12.49, 1000, 800}, 1, 19, nothing);
    EXPECT_EQ(a.signature, nearby.signature);
    EXPECT_NE(a.signature, moved.signature);
}

TEST(MapImageryLayout, OneTileWideViewportCountsTheRightEdgeColumn)
{
    const int k = 5;
    const Layout layout = buildLayout({(k + 0.5) / 8.0, 0.5, 3.0, 256, 256}, 1, 19, everything);
    std::set<int> columns;
    for (const Quad& quad : layout.quads)
        columns.insert(quad.tile.x);
    // The view spans tile coordinates 5.0 to 6.0. Its right edge falls on the start of column 6,
    // which counts as touched, so columns 5 and 6 plus the margin give 4 to 7.
    EXPECT_EQ(columns, std::set<int>({k - 1, k, k + 1, k + 2}));
}

TEST(MapImageryLayout, ColumnsWrapAcrossTheAntimeridianAndRowsStayInTheWorld)
{
    // Level 2, centre on the antimeridian at the northern edge: one tile
    // each side of the centre plus the margin.
    const Layout layout = buildLayout({0.0, 0.0, 2.0, 256, 256}, 1, 19, everything);
    // Columns -2 to 1 wrap to 2, 3, 0 and 1; of rows -2 to 1 just 0 and 1 exist. That makes 4 * 2
    // quads.
    ASSERT_EQ(layout.quads.size(), 8u);
    for (const Quad& quad : layout.quads) {
        EXPECT_GE(quad.top, 128.0) << "nothing above the northern edge";
        // The world's western edge lies at screen x 128.
        if (quad.tile.x >= 2)
            EXPECT_LE(quad.right, 128.0) << quad.tile.x;
        else
            EXPECT_GE(quad.left, 128.0) << quad.tile.x;
    }
}

TEST(MapImageryLayout, MissingTileFallsBackToNearestAncestorThenResidentChildren)
{
    // Level 4, a tiny viewport on tile (5, 10): the cells around it are
    // resident; (5, 10) is missing, its level-1 and level-2 ancestors and
    // two of its children are resident.
    const TileId missing{4, 5, 10};
    const TileId upperRight{5, 11, 20};
    const TileId lowerLeft{5, 10, 21};
    const auto hasTile = [&](const TileId& tile) {
        if (tile.z == 4)
            return !(tile == missing);
        return tile == TileId{2, 1, 2} || tile == TileId{1, 0, 1} || tile == upperRight || tile == lowerLeft;
    };
    const Layout layout = buildLayout({5.5 / 16, 10.5 / 16, 4.0, 1, 1}, 1, 19, hasTile);
    // The view and its margin cover 3 x 3 cells: eight exact tiles, and for the missing one an
    // ancestor and two children.
    ASSERT_EQ(layout.quads.size(), 11u);
    ASSERT_EQ(layout.requests.size(), 1u);
    EXPECT_EQ(layout.requests[0].tile, missing);

    // Cell (5, 10) spans -127.5 .. 128.5 both ways.
    const Quad& ancestor = layout.quads[0];
    // Level 2 wins over the coarser level 1: 5 >> 2 = 1 and 10 >> 2 = 2.
    EXPECT_EQ(ancestor.tile, (TileId{2, 1, 2}));
    EXPECT_EQ(std::tie(ancestor.left, ancestor.top, ancestor.right, ancestor.bottom),
              std::make_tuple(-127.5, -127.5, 128.5, 128.5));
    // Column 5 = 0b01 and row 10 = 0b10 below the ancestor.
    EXPECT_EQ(std::tie(ancestor.uMin, ancestor.vMin, ancestor.uMax, ancestor.vMax),
              std::make_tuple(0.25, 0.5, 0.5, 0.75));

    const Quad& first = layout.quads[1];
    EXPECT_EQ(first.tile, upperRight);
    // The children split the cell at its middle, -127.5 + 128 = 0.5.
    EXPECT_EQ(std::tie(first.left, first.top, first.right, first.bottom), std::make_tuple(0.5, -127.5, 128.5, 0.5));
    const Quad& second = layout.quads[2];
    EXPECT_EQ(second.tile, lowerLeft);
    EXPECT_EQ(std::tie(second.left, second.top, second.right, second.bottom),
              std::make_tuple(-127.5, 0.5, 0.5, 128.5));
    for (const Quad& child : {first, second})
        EXPECT_EQ(std::tie(child.uMin, child.vMin, child.uMax, child.vMax), std::make_tuple(0.0, 0.0, 1.0, 1.0));
    for (size_t i = 3; i < layout.quads.size(); ++i)
        EXPECT_EQ(layout.quads[i].tile.z, 4) << "exact tiles come last";
}

TEST(MapImageryLayout, AtTheTopLevelNoChildIsLookedFor)
{
    int finer = 0;
    buildLayout({0.5, 0.5, 4.0, 300, 300}, 1, 4, [&](const TileId& tile) {
        finer += tile.z > 4;
        return false;
    });
    EXPECT_EQ(finer, 0);
}

TEST(MapImageryLayout, InvalidCameraGivesEmptyLayoutWithoutCallbacks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Camera cameras[] = {
        {nan, 0.5, 10, 800, 600}, {0.5, nan, 10, 800, 600}, {0.5, 0.5, inf, 800, 600},
        {0.5, 0.5, 10, 0, 600},   {0.5, 0.5, 10, 800, -1},
    };
    for (const Camera& camera : cameras) {
        int calls = 0;
        const Layout layout = buildLayout(camera, 1, 19, [&](const TileId&) {
            ++calls;
            return true;
        });
        // Zoom 0 lies below the lowest allowed level 1, so an empty layout cannot be taken for a
        // real one.
        EXPECT_EQ(layout.zoom, 0);
        EXPECT_EQ(layout.signature, 0u);
        EXPECT_TRUE(layout.quads.empty());
        EXPECT_TRUE(layout.requests.empty());
        EXPECT_EQ(calls, 0);
    }
}

} // namespace
} // namespace zarvo::test
