/*
 * Checks how the globe surface picks, requests and applies terrain for the tiles of its window.
 * The tests lay out a window by hand with rebuildWindow, put terrain into an in-memory repository,
 * then run the frame steps in order: request what is missing, schedule meshes for what has
 * arrived, apply the finished results. A tile's pendingRequestId ties it to a job in flight, and 0
 * means none. Finished meshes are written into a vertex list shared by the window's tiles, so a
 * result must still match its tile's id, cell counts and vertex range. Coarser ancestor terrain
 * can fill in until a tile's own mesh arrives.
 */
#include "map/globe/map_globe_surface_preparation.h"

#include "config/geo_web_mercator.h"
#include "globe_surface_test_support.h"
#include "map/globe/map_globe_surface_request_priority.h"
#include "map/globe/map_terrain_mesh_scheduler.h"
#include "map/map_model.h"
#include "map_performance_settings.h"

#include <gtest/gtest.h>

namespace {

using Zarvo::Map::TerrainVerticalDatum;

// Smaller values mean nearer to the view centre: 0 on the centre itself, 2000000 at the antipode.
TEST(MapGlobeSurfaceTileRequestPriority, GrowsWithTheAngleFromTheViewCentre)
{
    // Half a tile into tile (0, 0) at zoom 1 is its centre, longitude -90. Adding 180 to the
    // longitude and negating the latitude gives the exact antipode.
    const double lon = GeoWebMercator::tileXToLon(0.5, 1);
    const double lat = GeoWebMercator::tileYToLat(0.5, 1);
    EXPECT_EQ(mapGlobeSurfaceTileRequestPriority(0, 0, 1, lon, lat), 0);
    EXPECT_EQ(mapGlobeSurfaceTileRequestPriority(0, 0, 1, lon + 180.0, -lat), 2000000);
    // Mirror images about the centre lie at equal angles.
    EXPECT_EQ(mapGlobeSurfaceTileRequestPriority(1, 1, 2, 0.0, 0.0),
              mapGlobeSurfaceTileRequestPriority(2, 2, 2, 0.0, 0.0));
    EXPECT_EQ(mapGlobeSurfaceTileRequestPriority(1, 1, 2, 0.0, 0.0),
              mapGlobeSurfaceTileRequestPriority(2, 1, 2, 0.0, 0.0));
    // The centre of tile (0, 0) at zoom 2 lies about 98 degrees from (0, 0), that of tile (1, 1)
    // about 58 degrees.
    EXPECT_GT(mapGlobeSurfaceTileRequestPriority(0, 0, 2, 0.0, 0.0),
              mapGlobeSurfaceTileRequestPriority(1, 1, 2, 0.0, 0.0));
}

// Puts the camera target and the render origin at 10 E on the equator. At zoom 14 that is tile x =
// 190 / 360 * 16384 = 8647, and y = 8192 is the first row south of the equator, which is where the
// tile numbers in the tests come from.
class MapGlobeSurfaceTerrainTest : public ::testing::Test {
protected:
    explicit MapGlobeSurfaceTerrainTest(int maxDetailZoom = 14)
        : settings(detail(maxDetailZoom))
    {
        placeGlobeCamera(model, 10.0, 0.0, 0.0, 60.0, 50000.0);
        surface.setRenderOriginEcef(GeoWgs84Ellipsoid::geodeticToEcefD(10.0, 0.0, 0.0));
        surface.setTerrainRepository(&terrain.repository());
    }

    // Changes one value and leaves the rest at their defaults. It is static because the
    // initialiser of settings calls it before the other members exist.
    static GuiMapPerformanceConfiguration detail(int zoom)
    {
        GuiMapPerformanceConfiguration values;
        values.terrainMaxDetailZoom = zoom;
        return values;
    }

    // Keys in the order of the back-end calls, repeats included, so a tile asked for twice shows
    // up as an extra entry.
    QStringList requestedKeys() const
    {
        QStringList keys;
        for (const auto& call : terrain.backEndCalls())
            keys.append(call.key);
        return keys;
    }

    // The order of the members matters: the settings are in force before the surface is
    // constructed, and the surface, declared last, is destroyed before the model and the
    // repository it points to.
    ScopedMapPerformance settings;
    MapModel model;
    MemoryTerrainRepository terrain;
    MapGlobeSurfacePreparation surface{&model};
};

TEST_F(MapGlobeSurfaceTerrainTest, MissingTerrainIsRequestedOncePerTileNearestFirst)
{
    // Four zoom-15 tiles on one zoom-14 terrain tile.
    surface.rebuildWindow({{15, 17294, 16384}, {15, 17295, 16384}, {15, 17294, 16385},
                           {15, 17295, 16385}},
                          QSize(800, 600));
    // Both coordinates halve from zoom 15 to 14: 17294 and 17295 give 8647, 16384 and 16385 give
    // 8192. Four tiles therefore share one key and cause one request.
    surface.requestMissingTerrainTiles();
    EXPECT_EQ(requestedKeys(), QStringList{globeTerrainKey(14, 8647, 8192)});

    // Near the antipode every tile has the top priority: the terrain zoom,
    // then north, then west decide.
    placeGlobeCamera(model, -170.0, 0.0, 0.0, 60.0, 50000.0);
    surface.rebuildWindow({{13, 4323, 4096}, {14, 8648, 8193}, {14, 8647, 8193},
                           {14, 8648, 8192}},
                          QSize(800, 600));
    surface.requestMissingTerrainTiles();
    // The first key belongs to the earlier window and is skipped. The leaves were given in another
    // order than the one expected here, so the match comes from sorting: zoom 14 before 13, then
    // the smaller y, then the smaller x.
    EXPECT_EQ(requestedKeys().mid(1),
              (QStringList{globeTerrainKey(14, 8648, 8192), globeTerrainKey(14, 8647, 8193),
                           globeTerrainKey(14, 8648, 8193), globeTerrainKey(13, 4323, 4096)}));
}

TEST_F(MapGlobeSurfaceTerrainTest, TerrainInMemoryIsNotRequested)
{
    ASSERT_TRUE(loadPlane(terrain, 14, 8647, 8192, 10.0F));
    // Taken after loading, so calls made by loadPlane itself do not count as requests of the
    // surface.
    const qsizetype loaded = terrain.backEndCalls().size();
    surface.rebuildWindow({{15, 17294, 16384}}, QSize(800, 600));
    surface.requestMissingTerrainTiles();
    EXPECT_EQ(terrain.backEndCalls().size(), loaded);
    // A viewport with a negative side is refused before anything changes: the window of one tile
    // survives.
    EXPECT_FALSE(surface.requestTerrainForCurrentView(QSize(-1, 600)));
    EXPECT_EQ(surface.windowTiles().size(), 1);

    // The current view at once: a fresh window, and its terrain asked for.
    ASSERT_TRUE(surface.requestTerrainForCurrentView(QSize(800, 600)));
    EXPECT_GT(surface.windowTiles().size(), 1);
    EXPECT_GT(terrain.backEndCalls().size(), loaded);
    EXPECT_TRUE(surface.viewSelectionMatches(QSize(800, 600)));
}

TEST_F(MapGlobeSurfaceTerrainTest, TheUnusableDatumWarnsOnceAndCountsAsReady)
{
    // The two zoom-15 leaves share terrain tile (14, 8648, 8192), which is loaded below with the
    // local datum. The first leaf's terrain is never loaded.
    surface.rebuildWindow({{14, 8647, 8192}, {15, 17296, 16384}, {15, 17297, 16384}},
                          QSize(800, 600));
    ASSERT_TRUE(loadPlane(terrain, 14, 8648, 8192, 10.0F, 0.0F, 0.0F, TerrainVerticalDatum::Local));
    WarningCatcher warnings;
    surface.scheduleReadyTerrainMeshes();
    EXPECT_EQ(warnings.lines,
              QStringList{"Globe terrain is ignoring terrain tiles with an unknown/local vertical "
                          "datum because they cannot be interpreted as global height."});
    int ready = 0;
    int total = 0;
    bool pending = true;
    surface.terrainMeshProgress(&ready, &total, &pending);
    // The two tiles with the unusable datum count as ready, since no mesh will ever come for them
    // and waiting would not end. The tile without terrain is in neither number. Two tiles share
    // the bad terrain, yet one warning appears.
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(total, 2);
    EXPECT_FALSE(pending);
    // Ready does not imply terrain here: the tile keeps its flat geometry.
    EXPECT_FALSE(surface.windowTiles()[1].hasTerrainGeometry);
}

TEST_F(MapGlobeSurfaceTerrainTest, ProgressCountsReadyAndInFlightTiles)
{
    surface.rebuildWindow({{14, 8647, 8192}, {14, 8648, 8192}, {14, 8649, 8192}, {7, 67, 64}},
                          QSize(800, 600));
    QList<MapGlobeSurfaceTile>& tiles = surface.windowTiles();
    // The states are set by hand, one ready tile and one with a job in flight. The third has
    // neither, and the zoom-7 tile has no terrain at all, so the total is 1 + 1 = 2.
    tiles[0].terrainMeshReady = true;
    tiles[1].pendingRequestId = 5;
    int ready = 0;
    int total = 0;
    bool pending = false;
    surface.terrainMeshProgress(&ready, &total, &pending);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(total, 2);
    EXPECT_TRUE(pending);
    EXPECT_TRUE(surface.hasPendingTerrainMeshes());
    // Callers may pass null for results they do not want.
    surface.terrainMeshProgress(nullptr, nullptr, nullptr);

    // An empty key must not touch the job in flight. The tile's own key does: its id goes back to
    // 0, so a result computed without the new terrain no longer belongs to the tile.
    surface.notifyTerrainTileAvailable({});
    EXPECT_EQ(tiles[1].pendingRequestId, 5);
    surface.notifyTerrainTileAvailable(tiles[1].terrainKey);
    EXPECT_EQ(tiles[1].pendingRequestId, 0);
    // Invalidating also takes back the ready mark set above.
    surface.invalidateTerrain();
    surface.terrainMeshProgress(&ready, &total, &pending);
    EXPECT_EQ(ready, 0);
}

TEST_F(MapGlobeSurfaceTerrainTest, AResultForOtherCountsIsDroppedAndTheTileMeshedAgain)
{
    surface.rebuildWindow({{14, 8647, 8192}}, QSize(800, 600));
    ASSERT_TRUE(loadPlane(terrain, 14, 8647, 8192, 10.0F));
    WarningCatcher warnings;
    surface.scheduleReadyTerrainMeshes();
    // Kept to show below that the second job gets a new, larger id, which tells its result from
    // the dropped one.
    const std::int64_t first = surface.windowTiles()[0].pendingRequestId;
    ASSERT_NE(first, 0);
    // The job was submitted with the old count along the north edge. Its vertices would no longer
    // fit the neighbour there, so the result has to be discarded. This is normal while the view
    // moves, hence no warning.
    surface.windowTiles()[0].stitchCellCountNorth = 64; // the counts changed meanwhile
    ASSERT_TRUE(applyAllMeshes(surface));
    EXPECT_FALSE(surface.windowTiles()[0].hasTerrainGeometry);
    EXPECT_TRUE(warnings.lines.isEmpty());

    surface.windowTiles()[0].stitchCellCountNorth = 0;
    // Works only because dropping the result also released the tile; with the old id still pending
    // it would count as in flight.
    surface.scheduleReadyTerrainMeshes();
    EXPECT_GT(surface.windowTiles()[0].pendingRequestId, first);
    QList<MapGlobeSurfaceVertexPatch> patches;
    ASSERT_TRUE(applyAllMeshes(surface, &patches) && surface.windowTiles()[0].terrainMeshReady);
    EXPECT_TRUE(surface.windowTiles()[0].rayBoundsValid);
}

// A result whose vertex range runs past the window's list must not be written, as it would overrun
// the list.
TEST_F(MapGlobeSurfaceTerrainTest, AResultOutsideTheWindowIsDroppedWithAWarning)
{
    // 221 + 3 x 21 + 3 x 12 = 320 vertices.
    surface.rebuildWindow({{2, 2, 1}, {7, 67, 64}, {7, 68, 64}, {7, 69, 64}, {14, 8647, 8192},
                           {14, 8648, 8192}, {14, 8649, 8192}},
                          QSize(800, 600));
    ASSERT_EQ(surface.windowVertices().size(), 320);
    // The tile is given a range the window does not have: 4 cells need (4 + 1) * (4 + 5) = 45
    // vertices, and 300 + 45 = 345 is past the 320 available.
    MapGlobeSurfaceTile& tile = surface.windowTiles()[4];
    tile.cellCount = 4;
    tile.firstVertex = 300;
    tile.vertexCount = 45;
    tile.pendingRequestId = 7;
    MapTerrainTile flat;
    flat.elevationsM.fill(0.0F, Zarvo::Map::kTerrainTileSampleCount);
    MapTerrainMeshRequest request = surface.terrainMeshRequest(tile, flat);
    // The same id as the tile's pendingRequestId, so the result is taken for the tile's own job
    // and its range is what rules it out.
    request.requestId = 7;
    surface.meshScheduler().submit(request);
    const QList<MapGlobeSurfaceVertex> before = surface.windowVertices();

    WarningCatcher warnings;
    // Starts with a dummy patch; the empty list at the end shows that applying clears old entries
    // as well as adding none for the dropped result.
    QList<MapGlobeSurfaceVertexPatch> patches{{1, 1}};
    // The mesh is computed asynchronously, so the test polls. Dropping the result resets the
    // pending id, which ends the loop.
    ASSERT_TRUE(pollUntil([&] {
        surface.applyReadyTerrainMeshes(&patches);
        return surface.windowTiles()[4].pendingRequestId == 0;
    }));
    EXPECT_EQ(warnings.lines, QStringList{"Ignoring stale globe terrain mesh result outside the "
                                          "current vertex window: request=7 first=300 count=45 "
                                          "window=320"});
    EXPECT_TRUE(patches.isEmpty());
    EXPECT_EQ(std::memcmp(before.constData(), surface.windowVertices().constData(),
                          320 * sizeof(MapGlobeSurfaceVertex)),
              0);
}

// The same scene with terrain detail capped at zoom 12, the zoom of the leaf under test.
class MapGlobeSurfaceAncestorTest : public MapGlobeSurfaceTerrainTest {
protected:
    MapGlobeSurfaceAncestorTest() : MapGlobeSurfaceTerrainTest(12) {}

    // Runs one frame's schedule and apply steps and returns the zoom of the ancestor shown in
    // place of the first tile's own terrain, or -1 once its own mesh is in.
    int standInAfterFrame()
    {
        surface.scheduleReadyTerrainMeshes();
        EXPECT_TRUE(applyAllMeshes(surface));
        return surface.windowTiles()[0].standInZoom;
    }
};

TEST_F(MapGlobeSurfaceAncestorTest, FinerAncestorsStandInUntilTheOwnMeshArrives)
{
    // Terrain tile (12, 2161, 2048) and its ancestors (11, 1080, 1024),
    // (10, 540, 512), (9, 270, 256).
    surface.rebuildWindow({{12, 2161, 2048}}, QSize(800, 600));
    ASSERT_TRUE(loadPlane(terrain, 9, 270, 256, 10.0F));
    ASSERT_TRUE(loadPlane(terrain, 10, 540, 512, 20.0F));
    ASSERT_TRUE(loadPlane(terrain, 11, 1080, 1024, 30.0F, 0.0F, 0.0F, TerrainVerticalDatum::Local));
    EXPECT_EQ(standInAfterFrame(), 10); // the datum-4 ancestor is passed over
    EXPECT_FALSE(surface.windowTiles()[0].terrainMeshReady);
    EXPECT_TRUE(surface.windowTiles()[0].hasTerrainGeometry);
    // Zoom 9 is in memory, but it is coarser than the zoom 10 on show, so no job is started.
    surface.scheduleReadyTerrainMeshes();
    EXPECT_EQ(surface.windowTiles()[0].pendingRequestId, 0); // never back to zoom 9

    MemoryTerrainRepository finer;
    surface.setTerrainRepository(&finer.repository());
    surface.rebuildWindow({{12, 2161, 2048}}, QSize(800, 600));
    ASSERT_TRUE(loadPlane(finer, 10, 540, 512, 20.0F));
    EXPECT_EQ(standInAfterFrame(), 10);
    ASSERT_TRUE(loadPlane(finer, 11, 1080, 1024, 30.0F));
    EXPECT_EQ(standInAfterFrame(), 11);
    ASSERT_TRUE(loadPlane(finer, 12, 2161, 2048, 40.0F));
    // The tile's own terrain is announced by key here; the ancestors above were found by
    // scheduling alone.
    surface.notifyTerrainTileAvailable(globeTerrainKey(12, 2161, 2048));
    EXPECT_EQ(standInAfterFrame(), -1);
    EXPECT_TRUE(surface.windowTiles()[0].terrainMeshReady);
}

} // namespace
