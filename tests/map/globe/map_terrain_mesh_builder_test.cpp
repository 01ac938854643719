/*
 * Builds synthetic 65 x 65 terrain tiles, wraps them in mesh requests and checks what
 * buildTerrainMeshResult makes of them. Most heights come from a tilted plane, so the expected
 * value at any grid point can be worked out by hand. Vertices are stored relative to the request's
 * render origin, so the helpers add that origin back and convert to geodetic height before
 * comparing. The checks rely on one vertex layout: (q + 1) x (q + 1) grid vertices row by row from
 * the north, then four skirt strips of q + 1 vertices each.
 */
#include "map/globe/map_terrain_mesh_builder.h"

#include "config/geo_web_mercator.h"
#include "config/geo_wgs84_ellipsoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using GeoWgs84Ellipsoid::EcefPositionD;

namespace {

// Marks a hole in the samples. NaN compares unequal to itself, so holes have to be found with
// std::isnan.
constexpr float kNoData = std::numeric_limits<float>::quiet_NaN();

// A full terrain tile whose sample (column, row) is height(column, row).
MapTerrainTile terrainTile(int zoom, unsigned x, unsigned y,
                           const std::function<float(int, int)>& height)
{
    // Positional initialisation, so the values must keep the order of the tile's fields. The
    // sample list starts empty and is filled below.
    MapTerrainTile tile{{zoom, x, y}, "copernicus-glo30", 30.0, 3, 0.0, 0.0, {}};
    tile.minimumElevationM = std::numeric_limits<double>::infinity();
    tile.maximumElevationM = -std::numeric_limits<double>::infinity();
    // 65 samples span 64 intervals. With the column in the inner loop, sample (column, row) lands
    // at index row * 65 + column, which the tests rely on.
    for (int row = 0; row < 65; ++row) {
        for (int column = 0; column < 65; ++column) {
            const float h = height(column, row);
            tile.elevationsM.append(h);
            // Holes do not count towards the range. A tile made only of holes keeps +infinity as
            // its minimum and -infinity as its maximum.
            if (!std::isnan(h)) {
                tile.minimumElevationM = std::min(tile.minimumElevationM, double(h));
                tile.maximumElevationM = std::max(tile.maximumElevationM, double(h));
            }
        }
    }
    return tile;
}

// 100 m at the north-west sample, 3 m up per sample east, 2 m down per
// sample south.
float plane(double column, double row)
{
    // Linear in both directions, so interpolating between samples gives the plane's own value and
    // the tests can also predict heights between samples. Example: column 64, row 0 gives 292, and
    // column 0, row 64 gives -28.
    return float(100.0 + 3.0 * column - 2.0 * row);
}

MapTerrainTile planeTile(int zoom, unsigned x, unsigned y)
{
    return terrainTile(zoom, x, y, [](int c, int r) { return plane(c, r); });
}

// A request for a window tile at its own terrain zoom, with the render origin
// at the tile's north-west corner.
MapTerrainMeshRequest request(int zoom, int x, int y, const MapTerrainTile& tile, int cells)
{
    MapTerrainMeshRequest r;
    r.requestId = 7;
    r.terrainKey = "terrain/v1/copernicus-glo30/key";
    r.terrainTile = tile;
    // 4225 is 65 * 65. A default-constructed tile has no samples, so its request is marked as
    // having no full terrain.
    r.hasFullTerrainTile = tile.elevationsM.size() == 4225;
    r.x = r.wrappedX = x;
    r.y = y;
    r.zoom = zoom;
    // Taken from the tile, so a test that pairs a window tile with terrain of another zoom must
    // overwrite it afterwards.
    r.terrainZoom = tile.address.zoom;
    r.cellCount = cells;
    r.renderOrigin = GeoWgs84Ellipsoid::geodeticToEcefD(GeoWebMercator::tileXToLon(x, zoom),
                                                        GeoWebMercator::tileYToLat(y, zoom), 0.0);
    return r;
}

// Vertex coordinates are offsets from the render origin. Adding them to the double origin gives
// the earth-centred position.
EcefPositionD absolute(const MapTerrainMeshRequest& r, const MapTerrainMeshVertex& v)
{
    return {r.renderOrigin.x + v.x, r.renderOrigin.y + v.y, r.renderOrigin.z + v.z};
}

// Geodetic height of a vertex in metres. It uses EXPECT_TRUE because the fatal ASSERT macros
// cannot be used in a function that returns a value.
double heightOf(const MapTerrainMeshRequest& r, const MapTerrainMeshVertex& v)
{
    double lon = 0.0;
    double lat = 0.0;
    double height = 0.0;
    EXPECT_TRUE(GeoWgs84Ellipsoid::ecefToGeodetic(absolute(r, v), &lon, &lat, &height));
    return height;
}

QVector3D position(const MapTerrainMeshVertex& v)
{
    return {v.x, v.y, v.z};
}

TEST(MapTerrainMeshBuilder, CellCountIsClampedToTheTerrainIntervalsOverTheTile)
{
    struct Case {
        int zoom;
        int terrainZoom;
        int cellCount;
        int cells;
    };
    // A tile n zooms below its terrain covers 64 >> n intervals, and the count is held between 1
    // and that number. Zoom 12 over terrain 9 gives 64 >> 3 = 8. Zoom 15 over terrain 8 gives 64
    // >> 7 = 0, raised to 1.
    const Case cases[] = {{12, 9, 64, 8}, {12, 12, 0, 1}, {12, 12, 200, 64}, {15, 8, 64, 1}};
    for (const Case& c : cases) {
        const int shift = c.zoom - 12;
        MapTerrainMeshRequest r =
            request(c.zoom, 2200 << shift, 1300 << shift, MapTerrainTile{}, c.cellCount);
        r.terrainZoom = c.terrainZoom;
        const MapTerrainMeshResult result = buildTerrainMeshResult(r);
        EXPECT_EQ(result.cellCount, c.cells);
        // Grid plus skirts: (q + 1)² + 4 (q + 1) = (q + 1)(q + 5), so 8 cells make 9 * 13 = 117
        // vertices.
        EXPECT_EQ(result.vertices.size(), (c.cells + 1) * (c.cells + 5));
        EXPECT_FALSE(result.hasTerrain);
        EXPECT_EQ(result.requestId, 7U);
    }
    // Coarser than its terrain: nothing to mesh.
    MapTerrainMeshRequest r = request(11, 1100, 650, planeTile(12, 2200, 1300), 8);
    const MapTerrainMeshResult empty = buildTerrainMeshResult(r);
    EXPECT_TRUE(empty.vertices.isEmpty());
    EXPECT_EQ(empty.cellCount, 0);
    EXPECT_TRUE(empty.hasTerrain);
}

TEST(MapTerrainMeshBuilder, GridVerticesLieOnTheExaggeratedTerrainPlane)
{
    // The tile itself, then a zoom-14 descendant that covers a quarter-by-
    // quarter part (column 1, row 2) of the same terrain tile.
    struct Case {
        int zoom;
        int x;
        int y;
        int cells;
        double column0;
        double row0;
        double span;
    };
    // The last three values place the window tile inside the terrain tile, in samples. Two zooms
    // down, a tile spans 64 / 4 = 16 samples, so column 1 starts at sample 16 and row 2 at sample
    // 32.
    const Case cases[] = {{12, 2200, 1300, 16, 0.0, 0.0, 64.0},
                          {14, 4 * 2200 + 1, 4 * 1300 + 2, 16, 16.0, 32.0, 16.0}};
    for (const Case& c : cases) {
        MapTerrainMeshRequest r = request(c.zoom, c.x, c.y, planeTile(12, 2200, 1300), c.cells);
        r.verticalExaggeration = 2.5;
        const MapTerrainMeshResult result = buildTerrainMeshResult(r);
        ASSERT_EQ(result.cellCount, c.cells);
        EXPECT_TRUE(result.hasTerrain);
        for (int i = 0; i <= c.cells; ++i) {
            for (int j = 0; j <= c.cells; ++j) {
                const MapTerrainMeshVertex& v = result.vertices[i * (c.cells + 1) + j];
                // Exaggeration scales the whole height, not just the relief. The descendant's
                // north-east corner is at column 32, row 32: plane 132, expected 330 m.
                const double expected = 2.5 * plane(c.column0 + c.span * j / c.cells,
                                                    c.row0 + c.span * i / c.cells);
                EXPECT_NEAR(heightOf(r, v), expected, 0.01) << c.zoom << " " << i << " " << j;
                EXPECT_FLOAT_EQ(v.u, float(j) / c.cells);
                EXPECT_FLOAT_EQ(v.v, float(i) / c.cells);
            }
        }
        double lon = 0.0;
        double lat = 0.0;
        // The last grid vertex, just before the skirts. It must fall on the corner where the next
        // tile to the south-east begins, or neighbouring tiles would not meet.
        const qsizetype southEast = (c.cells + 1) * (c.cells + 1) - 1;
        ASSERT_TRUE(GeoWgs84Ellipsoid::ecefToGeodetic(absolute(r, result.vertices[southEast]), &lon,
                                                      &lat, nullptr));
        EXPECT_NEAR(lon, GeoWebMercator::tileXToLon(c.x + 1, c.zoom), 1e-7);
        EXPECT_NEAR(lat, GeoWebMercator::tileYToLat(c.y + 1, c.zoom), 1e-7);
    }
}

TEST(MapTerrainMeshBuilder, SkirtsHangFromTheEdgesInTheirOrder)
{
    const int q = 4;
    MapTerrainMeshRequest r = request(12, 2200, 1300, planeTile(12, 2200, 1300), q);
    const MapTerrainMeshResult result = buildTerrainMeshResult(r);
    ASSERT_EQ(result.vertices.size(), 45);
    // The plane's relief is 292 - (-28) = 320 m. With only 4 cells at this zoom, a cell is about
    // 1.4 km wide, so the cell width sets the depth here and not 20 m plus relief.
    const double depth = mapGlobeTileSkirtDepthM(12, 1300, q, 1.0, 3.0 * 64 + 2.0 * 64);
    const auto grid = [&](int row, int column) { return result.vertices[row * (q + 1) + column]; };
    for (int k = 0; k <= q; ++k) {
        // The strips follow the grid in the order north, south, west, east. The first two run west
        // to east, the last two north to south.
        const MapTerrainMeshVertex edges[] = {grid(0, k), grid(q, k), grid(k, 0), grid(k, q)};
        for (int strip = 0; strip < 4; ++strip) {
            const MapTerrainMeshVertex& skirt = result.vertices[25 + strip * 5 + k];
            const MapTerrainMeshVertex& edge = edges[strip];
            EXPECT_NEAR((position(edge) - position(skirt)).length(), depth, 0.01);
            // The distance above says nothing about direction. This requires at least 99 % of the
            // drop to be a loss of height, so the skirt hangs down and not sideways.
            EXPECT_LT(heightOf(r, skirt), heightOf(r, edge) - 0.99 * depth);
            EXPECT_EQ(skirt.u, edge.u);
            EXPECT_EQ(skirt.v, edge.v);
        }
    }
}

TEST(MapTerrainMeshBuilder, StitchedEdgeFollowsTheCoarserNeighbourSegments)
{
    // A spike under fine vertex 2 of the north edge.
    const MapTerrainTile spiked = terrainTile(
        12, 2200, 1300, [](int c, int r) { return c == 8 && r == 0 ? 500.0F : 100.0F; });
    const MapTerrainMeshRequest plain = request(12, 2200, 1300, spiked, 16);
    MapTerrainMeshRequest stitched = plain;
    // 16 fine cells against 4 coarse ones: every fourth edge vertex is shared and stays put, and
    // the three between move onto the straight line joining their shared neighbours.
    stitched.stitchCellCountNorth = 4;
    const MapTerrainMeshResult normal = buildTerrainMeshResult(plain);
    const MapTerrainMeshResult bent = buildTerrainMeshResult(stitched);
    EXPECT_EQ(bent.stitchCellCountNorth, 4);
    for (int k : {0, 4, 8, 12, 16})
        EXPECT_EQ(position(bent.vertices[k]), position(normal.vertices[k])) << k;
    const QVector3D midpoint =
        (position(bent.vertices[0]) + position(bent.vertices[4])) / 2.0F;
    EXPECT_LT((position(bent.vertices[2]) - midpoint).length(), 0.001);
    // Shows that the spike does reach vertex 2 without stitching (sample 8 at 4 samples per cell),
    // so the midpoint check above is not met by flat terrain.
    EXPECT_GT(heightOf(plain, normal.vertices[2]), 450.0);
    // Index 17 starts the second row. Stitching the north edge must leave every other grid row
    // untouched.
    for (qsizetype i = 17; i < 17 * 17; ++i)
        EXPECT_EQ(position(bent.vertices[i]), position(normal.vertices[i])) << i;

    // 16 is not a multiple of 6, so the coarse vertices would not coincide with fine ones. The
    // request is ignored and reported back as 0.
    stitched.stitchCellCountNorth = 6;
    const MapTerrainMeshResult ignored = buildTerrainMeshResult(stitched);
    EXPECT_EQ(ignored.stitchCellCountNorth, 0);
    EXPECT_EQ(position(ignored.vertices[2]), position(normal.vertices[2]));
}

TEST(MapTerrainMeshBuilder, OnlyTheOutermostRowsMeetThePolesAtHeightZero)
{
    const int last = (1 << 12) - 1;
    struct Case {
        int y;
        int flatRow; // -1: none
    };
    // Only row 0 of the first tile row and row 4 of the last one are flattened. Tile row 1 shows
    // that a neighbour of the outermost row keeps its terrain.
    for (const Case c : {Case{0, 0}, Case{1, -1}, Case{last, 4}}) {
        const MapTerrainMeshRequest r = request(12, 2200, c.y, planeTile(12, 2200, c.y), 4);
        const MapTerrainMeshResult result = buildTerrainMeshResult(r);
        for (int row = 0; row <= 4; ++row) {
            // Column 2 of 4 is sample column 32, where the plane runs from 196 m in the north to
            // 68 m in the south. A bound of 50 m therefore tells terrain from a flattened row.
            const double h = heightOf(r, result.vertices[row * 5 + 2]);
            if (row == c.flatRow)
                EXPECT_NEAR(h, 0.0, 0.01) << c.y;
            else
                EXPECT_GT(h, 50.0) << c.y << " row " << row;
        }
    }
}

TEST(MapTerrainMeshBuilder, HolesTakeTheNearestValidSampleRingByRing)
{
    // No data except one sample two columns east of (10, 10) and one three
    // rows north of it.
    const MapTerrainTile holes = terrainTile(12, 2200, 1300, [](int c, int r) {
        if (c == 12 && r == 10)
            return 777.0F;
        if (c == 10 && r == 7)
            return 555.0F;
        return kNoData;
    });
    const MapTerrainMeshRequest r = request(12, 2200, 1300, holes, 64);
    const MapTerrainMeshResult result = buildTerrainMeshResult(r);
    // With 64 cells each vertex sits on one sample. From (10, 10) the 777 sample is two steps away
    // and the 555 sample three, so the nearer wins. From row 6 the 555 sample is one step away.
    EXPECT_NEAR(heightOf(r, result.vertices[10 * 65 + 10]), 777.0, 0.01);
    EXPECT_NEAR(heightOf(r, result.vertices[6 * 65 + 10]), 555.0, 0.01);

    const MapTerrainTile empty = terrainTile(12, 2200, 1300, [](int, int) { return kNoData; });
    const MapTerrainMeshRequest flat = request(12, 2200, 1300, empty, 2);
    // With 2 cells the first 9 vertices are the grid, and mid leaves out the skirts below it. A
    // tile without a single valid sample meshes at height 0.
    for (const MapTerrainMeshVertex& v : buildTerrainMeshResult(flat).vertices.mid(0, 9))
        EXPECT_NEAR(heightOf(flat, v), 0.0, 0.01);
}

TEST(MapTerrainMeshBuilder, AnAncestorIsResampledOverTheDescendantsPart)
{
    const MapTerrainTile ancestor = planeTile(10, 550, 325);
    const MapTerrainTile tile =
        mapTerrainTileFromAncestor(ancestor, {12, 4 * 550 + 1, 4 * 325 + 2});
    EXPECT_EQ(tile.address, (MapTerrainTileAddress{12, 2201, 1302}));
    EXPECT_EQ(tile.datasetId, ancestor.datasetId);
    EXPECT_EQ(tile.verticalDatumCode, 3);
    ASSERT_EQ(tile.elevationsM.size(), 4225);
    // Each sample of the descendant is a quarter of an ancestor interval. Column 33, row 17 reads
    // the ancestor at column 24.25, row 36.25, which gives 100.25 m.
    for (int row : {0, 17, 64}) {
        for (int column : {0, 33, 64})
            EXPECT_NEAR(tile.elevationsM[row * 65 + column],
                        plane(64 * (0.25 + 0.25 * column / 64), 64 * (0.5 + 0.25 * row / 64)),
                        1e-3);
    }
    // The range is that of the covered part, not the ancestor's: 52 m at its south-west corner and
    // 132 m at its north-east corner.
    EXPECT_NEAR(tile.minimumElevationM, plane(16, 48), 1e-3);
    EXPECT_NEAR(tile.maximumElevationM, plane(32, 32), 1e-3);

    // A request carrying the ancestor meshes from the resampled heights.
    MapTerrainMeshRequest r = request(12, 2201, 1302, ancestor, 8);
    // The helper copied zoom 10 from the ancestor's address. Setting 12 makes the request ask for
    // zoom-12 terrain while it carries a zoom-10 tile.
    r.terrainZoom = 12;
    r.standInZoom = 10;
    const MapTerrainMeshResult result = buildTerrainMeshResult(r);
    EXPECT_EQ(result.standInZoom, 10);
    EXPECT_EQ(result.cellCount, 8);
    // Index 80 is the last of the 9 * 9 grid vertices, the south-east corner, where the plane is
    // 100 m.
    EXPECT_NEAR(heightOf(r, result.vertices[80]), plane(32, 48), 0.01);
}

TEST(MapTerrainMeshBuilder, SkirtDepthIsAtLeastTwentyMetresPlusReliefTimesExaggeration)
{
    const int equator = 1 << 18;
    // A cell is only about 1.2 m wide here, so 20 m plus relief decides: 20 + 35 = 55. An
    // exaggeration of 3 scales the sum to 165, while 0.5 and NaN both count as 1 and never make
    // the skirt shallower.
    EXPECT_NEAR(mapGlobeTileSkirtDepthM(19, equator, 64, 1.0, 35.0), 55.0, 1e-9);
    EXPECT_NEAR(mapGlobeTileSkirtDepthM(19, equator, 64, 3.0, 35.0), 165.0, 1e-9);
    EXPECT_NEAR(mapGlobeTileSkirtDepthM(19, equator, 64, 0.5, 35.0), 55.0, 1e-9);
    EXPECT_NEAR(mapGlobeTileSkirtDepthM(19, equator, 64, std::nan(""), 0.0), 20.0, 1e-9);
    // A coarse cell: its width at the row's centre latitude, atan(sinh(pi / 4)).
    const double width = std::cos(std::atan(std::sinh(M_PI / 4))) * 40075016.68557849 / 4 / 2;
    // About 3,782 km, far more than the 20 m minimum, so the cell width is the depth.
    EXPECT_NEAR(mapGlobeTileSkirtDepthM(2, 1, 2, 1.0, 0.0), width, 1e-3);

    // The mesh of a zoom-19 equator tile hangs its skirt by 20 m plus relief.
    MapTerrainMeshRequest r = request(19, 1000, equator, planeTile(19, 1000, equator), 64);
    const MapTerrainMeshResult result = buildTerrainMeshResult(r);
    const double relief = plane(64, 0) - plane(0, 64);
    // Index 65 * 65 is the first skirt vertex, which hangs under grid vertex 0. The expected depth
    // is 20 + 320 = 340 m.
    EXPECT_NEAR((position(result.vertices[65 * 65]) - position(result.vertices[0])).length(),
                20.0 + relief, 0.01);
}

} // namespace
