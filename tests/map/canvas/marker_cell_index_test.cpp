#include "map/canvas/marker_cell_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

MapCanvasGeometry::GeoWindow window(double west, double east, double south, double north)
{
    MapCanvasGeometry::GeoWindow result;
    result.latitudeMin = south;
    result.latitudeMax = north;
    result.halfSpan = (east - west) / 2.0;
    result.longitudeCentre = west + result.halfSpan;
    return result;
}

// 200 x 200 markers 0.01 degrees apart, position = row * 200 + column.
MarkerCellIndex grid()
{
    MarkerCellIndex index;
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 200; ++column)
            index.insert({8.0 + column * 0.01, 47.0 + row * 0.01, std::nullopt}, row * 200 + column);
    }
    return index;
}

TEST(MarkerCellIndexTest, WindowReadsItsMarkersAndFewBeyond)
{
    const MarkerCellIndex index = grid();
    // Rows 100-102 and columns 50-52: 9 inside, the cells at the edges add
    // at most their neighbours.
    const std::vector<std::int32_t> near =
        *index.positionsNear(window(8.4995, 8.5205, 47.9995, 48.0205));
    for (const int row : {100, 101, 102}) {
        for (const int column : {50, 51, 52})
            EXPECT_TRUE(std::binary_search(near.begin(), near.end(), row * 200 + column));
    }
    EXPECT_LE(near.size(), 25u);
    EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
    EXPECT_TRUE(index.positionsNear(window(20.0, 20.1, 47.0, 47.1))->empty());
    // A window meeting more cells than hold markers leaves the reading to a
    // plain pass over the list.
    EXPECT_FALSE(index.positionsNear(window(0.0, 20.0, 40.0, 50.0)));
}

TEST(MarkerCellIndexTest, MovesRemovalsAndTheAntimeridian)
{
    MarkerCellIndex index;
    index.insert({179.999, 0.0, std::nullopt}, 0);
    index.insert({-179.999, 0.0, std::nullopt}, 1);
    index.insert({540.0005, 0.0, std::nullopt}, 2);   // 180.0005, wrapped
    index.insert({std::nan(""), 0.0, std::nullopt}, 3);
    // Markers elsewhere, so that the window meets fewer cells than hold markers.
    for (int i = 0; i < 100; ++i)
        index.insert({i * 0.01, 45.0, std::nullopt}, 4 + i);
    MapCanvasGeometry::GeoWindow across;
    across.latitudeMin = -0.01;
    across.latitudeMax = 0.01;
    across.longitudeCentre = 180.0;
    across.halfSpan = 0.01;
    EXPECT_EQ(*index.positionsNear(across), (std::vector<std::int32_t>{0, 1, 2}));
    index.remove({-179.999, 0.0, std::nullopt}, 1);
    index.remove({10.0, 0.0, std::nullopt}, 0);   // not where it is: stays
    EXPECT_EQ(*index.positionsNear(across), (std::vector<std::int32_t>{0, 2}));
    index.remove({179.999, 0.0, std::nullopt}, 0);
    index.insert({10.0, 0.0, std::nullopt}, 0);
    EXPECT_EQ(*index.positionsNear(across), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(*index.positionsNear(window(9.99, 10.01, -0.01, 0.01)), (std::vector<std::int32_t>{0}));
}

} // namespace
