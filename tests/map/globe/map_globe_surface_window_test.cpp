/*
 * Checks how the globe surface lays its tiles out in one shared vertex and index list, and when it
 * does so again. rebuildWindow takes the leaves as given, while prepareVisibleWindow derives them
 * from the camera and reports whether it rebuilt. Vertices are stored relative to the render
 * origin, so a tile that stays can keep its data only while that origin is unchanged. Time comes
 * from a counter in the fixture, which lets the tests step through the throttling of detail checks
 * without waiting.
 */
#include "map/globe/map_globe_surface_preparation.h"

#include "config/geo_wgs84_ellipsoid.h"
#include "globe_surface_test_support.h"
#include "map/map_model.h"
#include "map_performance_settings.h"

#include <gtest/gtest.h>

#include <cstring>

using GeoWgs84Ellipsoid::EcefPositionD;

namespace {


// Adds the render origin back to the vertex offset and converts the sum to geodetic coordinates. A
// failed conversion is recorded as a test failure, but the function still returns.
double heightOf(const MapGlobeSurfacePreparation& surface, const MapGlobeSurfaceVertex& v)
{
    const EcefPositionD origin = surface.renderOriginEcef();
    double lon = 0.0;
    double lat = 0.0;
    double height = 0.0;
    EXPECT_TRUE(GeoWgs84Ellipsoid::ecefToGeodetic(
        EcefPositionD{origin.x + v.x, origin.y + v.y, origin.z + v.z}, &lon, &lat, &height));
    return height;
}

// The clock reads nowMs, so time stands still unless a test advances it. No terrain repository is
// set here; tests that need one set it themselves.
class MapGlobeSurfaceWindowTest : public ::testing::Test {
protected:
    MapGlobeSurfaceWindowTest()
    {
        placeGlobeCamera(model, 13.4, 52.5, 0.0, 60.0, 20000.0);
        surface.setRenderOriginEcef(kOrigin);
        surface.setMonotonicClock([this] { return nowMs; });
    }

    ScopedMapPerformance defaults;
    MapModel model;
    MapGlobeSurfacePreparation surface{&model};
    MemoryTerrainRepository terrain;
    qint64 nowMs = 1000;
};

// A tile of n cells a side has (n + 1)^2 grid vertices and 4 * (n + 1) skirt vertices, together (n
// + 1) * (n + 5). Its n^2 cells and 4 * n skirt quads take 6 indices each. With n = 32 that gives
// 1221 and 6912, with n = 2 it gives 21 and 72.
TEST_F(MapGlobeSurfaceWindowTest, FlatTilesAreSizedByZoomAndHangTheirSkirtsBelow)
{
    surface.rebuildWindow({{0, 0, 0}, {12, 2200, 1343}, {12, 2200, 1343}}, QSize(800, 600));
    const QList<MapGlobeSurfaceTile>& tiles = surface.windowTiles();
    ASSERT_EQ(tiles.size(), 2); // the repeated leaf is dropped
    EXPECT_EQ(tiles[0].vertexCount, 1221);
    EXPECT_EQ(tiles[0].indexCount, 6912);
    EXPECT_EQ(tiles[1].vertexCount, 21);
    EXPECT_EQ(tiles[1].indexCount, 72);
    // The tiles lie one behind the other in the shared lists, so the second starts where the
    // counts of the first end.
    EXPECT_EQ(tiles[1].firstVertex, 1221);
    EXPECT_EQ(tiles[1].firstIndex, 6912);
    EXPECT_EQ(surface.windowVertices().size(), 1242);
    EXPECT_FALSE(surface.windowDirty());

    const MapGlobeSurfaceTile& tile = tiles[1];
    // With 2 cells a side the first 9 vertices are the grid, on the ellipsoid at height 0. The
    // other 12 are the skirt, at least 19 m lower, which hides cracks between neighbouring tiles.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(heightOf(surface, surface.windowVertices()[tile.firstVertex + i]), 0.0, 0.01);
    for (int i = 9; i < 21; ++i)
        EXPECT_LT(heightOf(surface, surface.windowVertices()[tile.firstVertex + i]), -19.0);
    // Indices count from the start of the whole window, not of their tile, so the bound is the
    // full list.
    for (std::uint32_t index : surface.windowIndices())
        EXPECT_LT(index, std::uint32_t(surface.windowVertices().size()));
    EXPECT_EQ(surface.currentWindowLeaves(),
              (QList<MapGlobeQuadtreeLeaf>{{0, 0, 0}, {12, 2200, 1343}}));
}

TEST_F(MapGlobeSurfaceWindowTest, TerrainKeysFollowTheZoomAndTheDetailSetting)
{
    surface.setTerrainRepository(&terrain.repository());
    const unsigned x = 70400;
    const unsigned y = 42980;
    // Zoom 7 is too coarse for terrain and gets an empty key and zoom -1, while zoom 8 uses its
    // own tile. From zoom 17 to the default limit of 14 both coordinates shift by 3 bits: 70400 >>
    // 3 = 8800 and 42980 >> 3 = 5372.
    surface.rebuildWindow({{7, 68, 41}, {8, 137, 83}, {17, int(x), int(y)}}, QSize(800, 600));
    const QList<MapGlobeSurfaceTile>& tiles = surface.windowTiles();
    EXPECT_TRUE(tiles[0].terrainKey.isEmpty());
    EXPECT_EQ(tiles[0].terrainZoom, -1);
    EXPECT_EQ(tiles[1].terrainKey, globeTerrainKey(8, 137, 83));
    EXPECT_EQ(tiles[2].terrainZoom, 14);
    EXPECT_EQ(tiles[2].terrainKey, globeTerrainKey(14, x >> 3, y >> 3));
    for (const MapGlobeSurfaceTile& tile : tiles) {
        const int n = tile.gridCells;
        EXPECT_EQ(tile.vertexCount, (n + 1) * (n + 5));
    }

    GuiMapPerformanceConfiguration coarse;
    // A limit below the coarsest terrain zoom is raised to 8, so the shift is 17 - 8 = 9 bits:
    // 70400 >> 9 = 137 and 42980 >> 9 = 83.
    coarse.terrainMaxDetailZoom = 3;
    ScopedMapPerformance setting(coarse);
    surface.rebuildWindow({{17, int(x), int(y)}}, QSize(800, 600));
    EXPECT_EQ(surface.windowTiles()[0].terrainKey, globeTerrainKey(8, x >> 9, y >> 9));
}

TEST_F(MapGlobeSurfaceWindowTest, APanKeepsTheVerticesAndJobsOfTilesThatStay)
{
    surface.rebuildWindow({{12, 2200, 1343}, {12, 2201, 1343}}, QSize(800, 600));
    // An invented job id serves as a marker: it can survive the rebuild only if the tile's state
    // is carried over.
    surface.windowTiles()[1].pendingRequestId = 42;
    const QList<MapGlobeSurfaceVertex> before = surface.windowVertices();

    // Tile 2201 stays in second place, so its 21 vertices must be the same bytes at the same
    // offset.
    surface.rebuildWindow({{12, 2202, 1343}, {12, 2201, 1343}}, QSize(800, 600));
    const MapGlobeSurfaceTile& kept = surface.windowTiles()[1];
    EXPECT_EQ(kept.pendingRequestId, 42);
    EXPECT_EQ(kept.firstVertex, 21);
    EXPECT_EQ(std::memcmp(surface.windowVertices().constData() + 21, before.constData() + 21,
                          21 * sizeof(MapGlobeSurfaceVertex)),
              0);

    // A new origin lays every tile out afresh.
    surface.setRenderOriginEcef({kOrigin.x + 1.0, kOrigin.y, kOrigin.z});
    // Moving the origin by 1 m makes the stored offsets wrong, and the result of a running job
    // with them, so the marker is gone.
    surface.rebuildWindow({{12, 2201, 1343}}, QSize(800, 600));
    EXPECT_EQ(surface.windowTiles()[0].pendingRequestId, 0);
}

// A rebuild for new tiles happens at once, but checking whether tiles want another cell count is
// limited in rate. Here it is still held back 50 ms after the last rebuild and due after 120 ms.
TEST_F(MapGlobeSurfaceWindowTest, PrepareRebuildsOnNewTilesAndThrottlesDetailChecks)
{
    const QSize viewport(800, 600);
    EXPECT_FALSE(surface.prepareVisibleWindow(QSize(-1, 600)));
    surface.setTerrainRepository(&terrain.repository());
    ASSERT_TRUE(surface.prepareVisibleWindow(viewport));
    ASSERT_FALSE(surface.windowTiles().isEmpty());
    EXPECT_FALSE(surface.prepareVisibleWindow(viewport)); // unchanged camera

    // A move 50 ms after the rebuild postpones the check.
    nowMs += 50;
    // A billionth of a degree is a fraction of a millimetre: enough to count as a camera move, too
    // little to select other tiles.
    model.setViewGlobeFocusAnchor(13.4 + 1e-9, 52.5, 0.0, 0.0, 60.0, 20000.0, 0.0, QSize());
    QList<MapGlobeSurfaceTile>& tiles = surface.windowTiles();
    const auto withTerrain = std::find_if(tiles.begin(), tiles.end(), [](const auto& tile) {
        return !tile.terrainKey.isEmpty();
    });
    ASSERT_NE(withTerrain, tiles.end());
    // The rebuild replaces the tile list, so the tile is remembered by its position key rather
    // than by the iterator.
    const std::uint64_t key = MapGlobeSurfaceScene::positionKey(withTerrain->zoom,
                                                                withTerrain->wrappedX,
                                                                withTerrain->y);
    const int wanted = withTerrain->cellCount;
    withTerrain->cellCount = wanted == 1 ? 2 : 1; // the view now wants other cells
    EXPECT_FALSE(surface.prepareVisibleWindow(viewport));
    // The postponed check counts as pending work, which tells the caller to come back although no
    // mesh is being computed.
    EXPECT_TRUE(surface.hasPendingTerrainMeshes());

    // At 120 ms the postponed check runs although the camera stopped.
    nowMs += 70;
    EXPECT_TRUE(surface.prepareVisibleWindow(viewport));
    EXPECT_FALSE(surface.hasPendingTerrainMeshes());
    for (const MapGlobeSurfaceTile& tile : surface.windowTiles()) {
        if (MapGlobeSurfaceScene::positionKey(tile.zoom, tile.wrappedX, tile.y) == key) {
            EXPECT_EQ(tile.cellCount, wanted);
        }
    }
}

TEST_F(MapGlobeSurfaceWindowTest, TerrainInMemoryIsMeshedAtOnceWithOneEgmWarningPerRepository)
{
    placeGlobeCamera(model, 13.4, 52.5, 0.0, 60.0, 1.5e6); // far: few cells per tile
    surface.setTerrainRepository(&terrain.repository());
    ASSERT_TRUE(loadPlane(terrain, 8, 137, 83, 50.0F, 0.0F, 0.0F,
                          Zarvo::Map::TerrainVerticalDatum::Egm96));
    WarningCatcher warnings;
    surface.rebuildWindow({{8, 137, 83}}, QSize(800, 600));
    // Meshing inside rebuildWindow is meant for tiles with few cells; this makes sure the distant
    // camera really produced such a tile. No scheduling step is called in this test.
    ASSERT_LE(surface.windowTiles()[0].cellCount, 15);
    EXPECT_TRUE(surface.windowTiles()[0].terrainMeshReady);
    EXPECT_TRUE(surface.windowTiles()[0].rayBoundsValid);
    // The plane's 50 m come out as 50 m above the ellipsoid: the EGM height is used as it is,
    // without a geoid correction, and that is what the warning is about.
    EXPECT_NEAR(heightOf(surface, surface.windowVertices()[0]), 50.0, 0.05);
    surface.setRenderOriginEcef({kOrigin.x + 1.0, kOrigin.y, kOrigin.z});
    // The new origin forces the tile to be laid out and meshed again, yet the warning is not
    // repeated.
    surface.rebuildWindow({{8, 137, 83}}, QSize(800, 600));
    EXPECT_EQ(warnings.lines.count(), 1);

    MemoryTerrainRepository other;
    ASSERT_TRUE(loadPlane(other, 8, 137, 83, 50.0F, 0.0F, 0.0F,
                          Zarvo::Map::TerrainVerticalDatum::Egm2008));
    // A new repository may warn again, so the count rises to 2.
    surface.setTerrainRepository(&other.repository());
    surface.rebuildWindow({{8, 137, 83}}, QSize(800, 600));
    ASSERT_EQ(warnings.lines.count(), 2);
    EXPECT_TRUE(warnings.lines[1].startsWith("Globe terrain tiles use an orthometric EGM"));
}

TEST_F(MapGlobeSurfaceWindowTest, TheWireframeFollowsTheRebuiltWindow)
{
    // Switched on before the rebuild, which then has to produce the lines itself. An edge shared
    // by two triangles is listed for both: 8 triangles * 6 = 48 vertices.
    surface.setWireframeVisible(true);
    surface.rebuildWindow({{12, 2200, 1343}}, QSize(800, 600));
    // 2 x 2 grid cells of two triangles, three edges of two vertices each;
    // no skirts, no caps.
    EXPECT_EQ(surface.wireframeVertices().size(), 2 * 2 * 2 * 6);
}

} // namespace
