/*
 * Checks how the surface scene decides what to draw: which quadtree leaves are visible, how many
 * cells each terrain tile gets and how the edges of neighbouring tiles are stitched. Cell counts
 * and stitching depend on their inputs alone, but leaf selection remembers which nodes were split,
 * so the order of calls within those tests is part of what they check. Expected distances and
 * sizes are worked out here by hand rather than taken from the model. The last tests cover the
 * bounding spheres that take cached terrain relief into account.
 */
#include "map/globe/map_globe_surface_scene.h"

#include "config/geo_web_mercator.h"
#include "config/geo_wgs84_ellipsoid.h"
#include "map/globe/map_globe_quadtree_spheres.h"
#include "map/map_model.h"
#include "map_performance_settings.h"
#include "memory_terrain_repository.h"
#include "terrain_tile_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using GeoWgs84Ellipsoid::EcefPositionD;

namespace {

const QString kDataset = "copernicus-glo30";

double tileCentreLon(int x, int zoom)
{
    return GeoWebMercator::tileXToLon(x + 0.5, zoom);
}

double tileCentreLat(int y, int zoom)
{
    return GeoWebMercator::tileYToLat(y + 0.5, zoom);
}

// Builds a tile that has terrain; tests that want a flat one clear the flag afterwards.
MapGlobeTerrainLodTile lodTile(int zoom, int x, int y, int terrainZoom, int cells = 1)
{
    MapGlobeTerrainLodTile tile;
    tile.x = tile.wrappedX = x;
    tile.y = y;
    tile.zoom = zoom;
    tile.terrainZoom = terrainZoom;
    tile.hasTerrain = true;
    tile.cellCount = cells;
    return tile;
}

// Orbit distance at which a tile of the zoom shows 256 pixels tall, by hand:
// ground metres per pixel times the height over 2 tan 22.5 degrees.
double referenceDistance(int zoom, double lat, double heightPx)
{
    // Web Mercator scale: the equator's length, shrunk by the cosine of the latitude, over 256
    // pixels per tile. Row 1300 at zoom 12 gives about 22 m per pixel, so a height of 1000 pixels
    // is seen from about 26.6 km.
    const double metresPerPixel = std::cos(lat * M_PI / 180.0) * 40075016.68557849
                                  / (std::exp2(zoom) * 256.0);
    return metresPerPixel * heightPx / 0.8284271247461901;
}

class MapGlobeSurfaceSceneTest : public ::testing::Test {
protected:
    ScopedMapPerformance defaults;
    MapModel model;
    MapGlobeSurfaceScene scene;
};

TEST_F(MapGlobeSurfaceSceneTest, CellCountFollowsTerrainZoomDistanceAndFullDetail)
{
    const QSize viewport(1000, 1000);
    const int x = 2200;
    const int y = 1300;
    placeGlobeCamera(model, tileCentreLon(x, 12), tileCentreLat(y, 12), 0.0, 90.0,
                     referenceDistance(12, tileCentreLat(y, 12), 1000.0));
    // Six levels below terrain zoom 8 a terrain interval spans the whole tile.
    EXPECT_EQ(scene.terrainCellCountForTile(model, lodTile(14, 4 * x, 4 * y, 8), viewport, nullptr),
              1);
    // Close enough to want 32 cells, but four levels leave 64 >> 4 intervals.
    placeGlobeCamera(model, tileCentreLon(x, 12), tileCentreLat(y, 12), 0.0, 90.0, 1000.0);
    // The terrain limit wins over the distance: the answer never asks for more cells than the
    // terrain has intervals under the tile.
    EXPECT_EQ(scene.terrainCellCountForTile(model, lodTile(12, x, y, 8), viewport, nullptr), 4);

    // At the reference distance 256 / 32 = 8 cells are wanted.
    placeGlobeCamera(model, tileCentreLon(x, 12), tileCentreLat(y, 12), 0.0, 90.0,
                     referenceDistance(12, tileCentreLat(y, 12), 1000.0));
    EXPECT_EQ(scene.terrainCellCountForTile(model, lodTile(12, x, y, 12), viewport, nullptr), 8);
    // A quarter of the distance wants four times as many.
    placeGlobeCamera(model, tileCentreLon(x, 12), tileCentreLat(y, 12), 0.0, 90.0,
                     referenceDistance(12, tileCentreLat(y, 12), 1000.0) / 4.0);
    // 8 * 4 = 32, still within the 64 intervals of terrain at the tile's own zoom.
    EXPECT_EQ(scene.terrainCellCountForTile(model, lodTile(12, x, y, 12), viewport, nullptr), 32);

    // A viewport without a valid size falls back to a single cell.
    EXPECT_EQ(scene.terrainCellCountForTile(model, lodTile(12, x, y, 12), QSize(-1, 10), nullptr),
              1);
    // Five levels would still leave 64 >> 5 = 2 intervals and this view wants 32, yet the answer
    // is 1: terrain of zoom 7 is not refined.
    EXPECT_EQ(scene.terrainCellCountForTile(model, lodTile(12, x, y, 7), viewport, nullptr), 1);
    // Terrain finer than the tile itself also gives a single cell.
    EXPECT_EQ(scene.terrainCellCountForTile(model, lodTile(12, x, y, 13), viewport, nullptr), 1);
}

TEST_F(MapGlobeSurfaceSceneTest, ZoomNineteenUnderTheTargetGetsFullDetailAtAnyDistance)
{
    const int x = 281000;
    const int y = 191000;
    // At 600 pixels the reference distance for zoom 19 here is about 156 m, so 200 km would call
    // for one cell by distance alone.
    placeGlobeCamera(model, tileCentreLon(x, 19), tileCentreLat(y, 19), 0.0, 60.0, 200000.0);
    const QSize viewport(800, 600);
    EXPECT_EQ(scene.terrainCellCountForTile(model, lodTile(19, x, y, 19), viewport, nullptr), 64);
    // Three tiles away from the target the distance rules again.
    EXPECT_EQ(scene.terrainCellCountForTile(model, lodTile(19, x + 3, y, 19), viewport, nullptr),
              1);
}

TEST_F(MapGlobeSurfaceSceneTest, LodMatchComparesEveryTerrainTileWithTheView)
{
    const QSize viewport(1000, 1000);
    placeGlobeCamera(model, tileCentreLon(2200, 12), tileCentreLat(1300, 12), 0.0, 90.0,
                     referenceDistance(12, tileCentreLat(1300, 12), 1000.0));
    QList<MapGlobeTerrainLodTile> tiles{lodTile(12, 2200, 1300, 12, 8)};
    // With no tiles there is nothing to disagree with the view.
    EXPECT_TRUE(scene.terrainLodMatches(model, {}, viewport));
    EXPECT_TRUE(scene.terrainLodMatches(model, tiles, viewport));
    // The 5 would never match, so the list still passing shows that tiles without terrain are left
    // out of the comparison.
    MapGlobeTerrainLodTile flat = lodTile(12, 2201, 1300, 12, 5);
    flat.hasTerrain = false;
    tiles.append(flat);
    EXPECT_TRUE(scene.terrainLodMatches(model, tiles, viewport));
    // One tile that differs is enough to fail, even though it is finer than needed.
    tiles[0].cellCount = 16;
    EXPECT_FALSE(scene.terrainLodMatches(model, tiles, viewport));
}

TEST(MapGlobeSurfaceSceneStitching, EdgesTakeOnlyCoarserDividingSameZoomNeighbours)
{
    // Columns and rows at zoom 10 run from 0 to 1023.
    const int last = (1 << 10) - 1;
    QList<MapGlobeTerrainLodTile> tiles{
        lodTile(10, 5, 5, 10, 16),    // 0: the tile under test
        lodTile(10, 6, 5, 10, 8),     // 1: east, coarser and dividing
        lodTile(10, 5, 6, 10, 12),    // 2: south, not a divisor
        lodTile(10, 5, 4, 10, 32),    // 3: north, finer
        lodTile(11, 8, 10, 11, 2),    // 4: west in area, but another zoom
        lodTile(10, 0, 0, 10, 16),    // 5: top row, column 0
        lodTile(10, last, 0, 10, 4),  // 6: last column, west of tile 5
        lodTile(10, 0, last, 10, 4),  // 7: bottom row below nothing
    };
    tiles[0].stitchCellCountWest = 99; // stale values are cleared
    MapGlobeSurfaceScene::updateTerrainStitchCellCounts(&tiles);

    const auto edges = [&](int i) {
        const MapGlobeTerrainLodTile& t = tiles[i];
        return std::array{t.stitchCellCountNorth, t.stitchCellCountEast, t.stitchCellCountSouth,
                          t.stitchCellCountWest};
    };
    // East takes 8 because it is coarser and 16 divides by it. South's 12 does not divide 16,
    // north's 32 is finer, and the zoom-11 tile to the west does not count, so the stale 99
    // becomes 0.
    EXPECT_EQ(edges(0), (std::array{0, 8, 0, 0}));
    EXPECT_EQ(edges(1), (std::array{0, 0, 0, 0})); // 8 towards 16
    // The same pair seen from the finer side: 32 divides by 16, so tile 3 adapts to tile 0 and not
    // the reverse.
    EXPECT_EQ(edges(3), (std::array{0, 0, 16, 0}));
    // Column 0 meets column 1023 across the date line. Rows do not wrap: tile 7 in the bottom row
    // has 4 cells and would show up as a north neighbour if they did.
    EXPECT_EQ(edges(5), (std::array{0, 0, 0, 4}));  // no north neighbour, west wraps
    EXPECT_EQ(edges(6), (std::array{0, 0, 0, 0}));  // east wraps to a finer tile
    EXPECT_EQ(edges(7), (std::array{0, 0, 0, 0}));

    tiles[1].hasTerrain = false;
    // A second run on the same list starts afresh, so the 8 set before is removed once the
    // neighbour has lost its terrain.
    MapGlobeSurfaceScene::updateTerrainStitchCellCounts(&tiles);
    EXPECT_EQ(edges(0), (std::array{0, 0, 0, 0}));
    // A null list has to be accepted without a crash.
    MapGlobeSurfaceScene::updateTerrainStitchCellCounts(nullptr);
}

TEST(MapGlobeSurfaceScenePositionKey, PacksZoomColumnAndRow)
{
    // The row takes the low 24 bits, the column the next 24 and the zoom the bits above. The
    // largest column at zoom 19, 2^19 - 1 = 524287, fits with room to spare, so the parts cannot
    // overlap.
    EXPECT_EQ(MapGlobeSurfaceScene::positionKey(19, 524287, 3),
              (std::uint64_t(19) << 48) | (std::uint64_t(524287) << 24) | 3U);
    // Swapping column and row must change the key.
    EXPECT_NE(MapGlobeSurfaceScene::positionKey(1, 0, 1),
              MapGlobeSurfaceScene::positionKey(1, 1, 0));
}

bool hasLeaf(const QList<MapGlobeQuadtreeLeaf>& leaves, MapGlobeQuadtreeLeaf leaf)
{
    return leaves.contains(leaf);
}

TEST_F(MapGlobeSurfaceSceneTest, SplitNodesStaySplitUntilHalfTheSplitSize)
{
    // From the farthest orbit the whole Earth spans about 0.9 of the viewport
    // height: 362 px at 400 px, between the two thresholds; 904 px at 1000.
    placeGlobeCamera(model, 10.0, 20.0, 0.0, 90.0, 11810260.0);
    const QList<MapGlobeQuadtreeLeaf> root{{0, 0, 0}};
    // Unsplit, the root needs more than 512 pixels to split, and 362 is too few. The second call
    // shows that merely looking does not change that.
    EXPECT_EQ(scene.selectVisibleLeaves(model, QSize(400, 400), nullptr), root);
    EXPECT_EQ(scene.selectVisibleLeaves(model, QSize(400, 400), nullptr), root);
    // 904 pixels is over 512, so the root splits and the scene remembers it.
    EXPECT_NE(scene.selectVisibleLeaves(model, QSize(1000, 1000), nullptr), root);

    // An invalid viewport yields no leaves and leaves the history alone, as the next line shows.
    EXPECT_TRUE(scene.selectVisibleLeaves(model, QSize(-1, 400), nullptr).isEmpty());
    // The same 362 pixels now keep the root split, being above half of 512. The gap between the
    // two thresholds stops tiles from flickering when the size hovers around one of them.
    EXPECT_NE(scene.selectVisibleLeaves(model, QSize(400, 400), nullptr), root);
    // Without the history the node has to earn its split again.
    scene.clearVisibilityHistory();
    EXPECT_EQ(scene.selectVisibleLeaves(model, QSize(400, 400), nullptr), root);
    // An empty viewport counts as one pixel: the Earth is far below 512 px.
    EXPECT_EQ(scene.selectVisibleLeaves(model, QSize(0, 0), nullptr), root);
}

TEST_F(MapGlobeSurfaceSceneTest, StreetLevelStopsAtZoomNineteen)
{
    // From here a zoom-19 tile shows at about 620 pixels, still over the 512 that would split it,
    // so it is the zoom limit that ends the walk.
    placeGlobeCamera(model, 13.4, 52.5, 0.0, 90.0, 360.42);
    const QList<MapGlobeQuadtreeLeaf> leaves =
        scene.selectVisibleLeaves(model, QSize(4000, 4000), nullptr);
    ASSERT_FALSE(leaves.isEmpty());
    int deepest = 0;
    for (const MapGlobeQuadtreeLeaf& leaf : leaves)
        deepest = std::max(deepest, leaf.zoom);
    EXPECT_EQ(deepest, 19);
    // The tile under the target is among them, and the nearest comes first.
    const int x = int(GeoWebMercator::lonToTileX(13.4, 19));
    const int y = int(GeoWebMercator::latToTileY(52.5, 19));
    EXPECT_TRUE(hasLeaf(leaves, {19, x, y}));
    EXPECT_EQ(leaves.first().zoom, 19);
}

TEST_F(MapGlobeSurfaceSceneTest, NoLeafAtALowPitchLiesWhollyBehindTheEarth)
{
    const double lon = 7.0;
    const double lat = 46.0;
    // At a pitch of only 4 degrees the view runs out to the horizon, where leaves beyond the curve
    // of the Earth could slip in.
    placeGlobeCamera(model, lon, lat, 30.0, 4.0, 3000.0);
    const QList<MapGlobeQuadtreeLeaf> leaves =
        scene.selectVisibleLeaves(model, QSize(1200, 800), nullptr);
    ASSERT_GT(leaves.size(), 10);
    const EcefPositionD eye =
        GeoWgs84Ellipsoid::orbitCameraEyeEcefD(lon, lat, 30.0, 4.0, 3000.0, 0.0, 0.0);
    for (const MapGlobeQuadtreeLeaf& leaf : leaves) {
        // The leaf's own sphere through its corners and centre.
        const double w = GeoWebMercator::tileXToLon(leaf.x, leaf.zoom);
        const double e = GeoWebMercator::tileXToLon(leaf.x + 1, leaf.zoom);
        const double n = GeoWebMercator::tileYToLat(leaf.y, leaf.zoom);
        const double s = GeoWebMercator::tileYToLat(leaf.y + 1, leaf.zoom);
        const std::array points{GeoWgs84Ellipsoid::geodeticToEcefD(w, n, 0),
                                GeoWgs84Ellipsoid::geodeticToEcefD(e, n, 0),
                                GeoWgs84Ellipsoid::geodeticToEcefD(w, s, 0),
                                GeoWgs84Ellipsoid::geodeticToEcefD(e, s, 0),
                                GeoWgs84Ellipsoid::geodeticToEcefD((w + e) / 2, (n + s) / 2, 0)};
        EcefPositionD c;
        for (const EcefPositionD& p : points)
            c = {c.x + p.x / 5, c.y + p.y / 5, c.z + p.z / 5};
        // The radius is the largest distance from the mean point, so the sphere holds the four
        // corners and the centre.
        double r = 0.0;
        for (const EcefPositionD& p : points)
            r = std::max(r, std::hypot(p.x - c.x, p.y - c.y, p.z - c.z));
        // Distance from the eye to the sphere's centre, to be compared with where the same line
        // first meets the ellipsoid.
        const double d = std::hypot(c.x - eye.x, c.y - eye.y, c.z - eye.z);
        EcefPositionD hit;
        double t = 0.0;
        const QVector3D towards(float(c.x - eye.x), float(c.y - eye.y), float(c.z - eye.z));
        // Skipped are the very large tiles, an eye inside the sphere and lines that miss the
        // Earth, which nothing can hide.
        if (leaf.zoom >= 2 && d > r && GeoWgs84Ellipsoid::rayIntersection(eye, towards, &hit, &t)) {
            // The mean of surface points lies below the curved surface, so even a visible leaf is
            // met a little before its centre. Three radii and a metre allow for that; a hit
            // earlier still means the ground hides the leaf.
            EXPECT_GE(t, d - 3.0 * r - 1.0)
                << "leaf " << leaf.zoom << "/" << leaf.x << "/" << leaf.y << " behind the Earth";
        }
    }
}

TEST_F(MapGlobeSurfaceSceneTest, TheLeafLimitStopsTheWalkWithTheNearestLeaves)
{
    // A viewport this tall would want far more than 3000 leaves.
    placeGlobeCamera(model, 13.4, 52.5, 0.0, 90.0, 5000.0);
    const QList<MapGlobeQuadtreeLeaf> leaves =
        scene.selectVisibleLeaves(model, QSize(20000, 20000), nullptr);
    // The walk stops exactly at the limit instead of returning an empty or longer list.
    EXPECT_EQ(leaves.size(), 3000);
    // Visited nodes are bounded too, which caps the work spent on nodes that never become leaves.
    EXPECT_LE(scene.lastSelectionVisits(), 20000);
    const MapGlobeQuadtreeLeaf first = leaves.first();
    // Nearest first matters with a limit: the tile under the target has to be among those kept.
    EXPECT_EQ(first.x, int(GeoWebMercator::lonToTileX(13.4, first.zoom)));
    EXPECT_EQ(first.y, int(GeoWebMercator::latToTileY(52.5, first.zoom)));
}

// A repository with one zoom-12 tile from 1000 to 2000 m of each datum code.
class VisibilitySphereTest : public ::testing::Test {
protected:
    // The sphere is centred at the middle of the height range and widened by half of it. For 0 to
    // 4000 m the centre is raised to 2000 m and the radius grows by 2000 m.
    QuadtreeSphere expectedSphere(int zoom, int x, int y, double low, double high) const
    {
        QuadtreeSphere sphere = quadtreeNodeBoundingSphere(zoom, x, y, (low + high) / 2.0);
        sphere.radius += (high - low) / 2.0;
        return sphere;
    }

    ScopedMapPerformance defaults;
    MemoryTerrainRepository terrain;
};

TEST_F(VisibilitySphereTest, HoldsTheReliefOfTheFinestUsableCachedAncestor)
{
    struct Case {
        Zarvo::Map::TerrainVerticalDatum datum;
        double low;
        double high;
    };
    using Zarvo::Map::TerrainVerticalDatum;
    // The ellipsoid and both geoid datums use the tile's own range of 1000 to 2000 m, with no
    // shift between them. Unknown and Local heights are not relied on, and the sphere assumes 0 to
    // 9000 m instead.
    const QList<Case> cases{{TerrainVerticalDatum::Unknown, 0.0, 9000.0},
                            {TerrainVerticalDatum::Wgs84Ellipsoid, 1000.0, 2000.0},
                            {TerrainVerticalDatum::Egm96, 1000.0, 2000.0},
                            {TerrainVerticalDatum::Egm2008, 1000.0, 2000.0},
                            {TerrainVerticalDatum::Local, 0.0, 9000.0}};
    // Each case gets its own terrain column, since tiles loaded for earlier cases stay in the
    // repository.
    unsigned x = 2000;
    for (const Case& c : cases) {
        // The plane is level along one axis and climbs 1000 / 64 m per sample along the other, so
        // it reaches 2000 m after 64 steps.
        ASSERT_TRUE(terrain.load(kDataset, 12, x, 1300,
                                 terrain_tile_files::planeTile(kDataset, 12, x, 1300, 1000.0F,
                                                               0.0F, 1000.0F / 64, c.datum)));
        // A zoom-14 node reads its zoom-12 ancestor after missing 14 and 13.
        TerrainTileLookup lookup(&terrain.repository());
        // Column 4x + 1 and row 4 * 1300 + 3 both shift back by two levels to the loaded tile.
        const QuadtreeSphere sphere =
            quadtreeNodeVisibilityBoundingSphere(14, 4 * x + 1, 4 * 1300 + 3, &lookup, 2.0);
        // The range is stretched by the exaggeration of 2 and always includes height 0, so 1000 to
        // 2000 m becomes 0 to 4000 m.
        const QuadtreeSphere expected =
            expectedSphere(14, 4 * x + 1, 4 * 1300 + 3, std::min(0.0, 2.0 * c.low), 2.0 * c.high);
        EXPECT_NEAR(sphere.radius, expected.radius, 0.5) << int(c.datum);
        EXPECT_NEAR((sphere.centre - expected.centre).length(), 0.0, 1.0) << int(c.datum);
        ++x;
    }
    // Zoom 7 and coarser, or without terrain, ignore the relief.
    TerrainTileLookup lookup(&terrain.repository());
    EXPECT_NEAR(quadtreeNodeVisibilityBoundingSphere(7, 15, 10, &lookup, 1.0).radius,
                quadtreeNodeBoundingSphere(7, 15, 10, 0.0).radius, 1e-6);
    // Column 2001 was loaded with usable heights above, so only the missing lookup explains a
    // sphere at height 0.
    EXPECT_NEAR(quadtreeNodeVisibilityBoundingSphere(12, 2001, 1300, nullptr, 1.0).radius,
                quadtreeNodeBoundingSphere(12, 2001, 1300, 0.0).radius, 1e-6);
}

} // namespace
