/*
 * Sets up four window tiles over two sloping terrain planes and asks the surface what is drawn
 * there: the height at a coordinate, the first hit of a ray and the spacing of the drawn cells.
 * Setup goes through the window, the terrain repository and the mesh requests, so the queries read
 * finished vertices and not raw terrain. Planes are used because interpolation between vertices is
 * exact on them whatever the cell count. The last test fills in a tile by hand instead.
 */
#include "map/globe/map_globe_surface_preparation.h"

#include "config/geo_web_mercator.h"
#include "globe_surface_test_support.h"
#include "map/map_model.h"
#include "map_performance_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using GeoWgs84Ellipsoid::EcefPositionD;

// Zoom-17 tile A over terrain tile (14, 8647, 8192) of its own; zoom-17
// tile B over the missing (14, 8646, 8192), which its zoom-13 ancestor
// (13, 4323, 4096) stands in for; zoom-13 tile G over that ancestor, under
// both; zoom-17 tile C with no terrain anywhere near.
constexpr MapGlobeQuadtreeLeaf kG{13, 4323, 4096};
// 69180 >> 3 = 8647 and 65540 >> 3 = 8192 give A's terrain tile. For B, 69170 >> 3 = 8646, and one
// more level up both reach 4323, which is G.
constexpr MapGlobeQuadtreeLeaf kA{17, 69180, 65540};
constexpr MapGlobeQuadtreeLeaf kB{17, 69170, 65540};
constexpr MapGlobeQuadtreeLeaf kC{17, 69300, 65540};
constexpr float kPlaneA = 300.0F;
constexpr float kPlaneG = 100.0F;
// Metres per terrain sample; over 64 intervals a plane rises 32 m eastwards and 16 m southwards.
constexpr float kEastPerSample = 0.5F;
constexpr float kSouthPerSample = 0.25F;

CoordinateWGS84 centreOf(const MapGlobeQuadtreeLeaf& leaf)
{
    return {GeoWebMercator::tileXToLon(leaf.x + 0.5, leaf.zoom),
            GeoWebMercator::tileYToLat(leaf.y + 0.5, leaf.zoom), std::nullopt};
}

// The plane's height at a coordinate, from its position in the terrain tile.
double planeHeight(const CoordinateWGS84& at, int zoom, float base)
{
    // The fraction of the tile coordinate is the position inside the terrain tile. The centre of A
    // lies at 0.5625 both ways, so its height is 300 + 18 + 9 = 327 m.
    const double tx = GeoWebMercator::lonToTileX(at.longitude, zoom);
    const double ty = GeoWebMercator::latToTileY(at.latitude, zoom);
    return base + 64.0 * kEastPerSample * (tx - std::floor(tx))
           + 64.0 * kSouthPerSample * (ty - std::floor(ty));
}

class MapGlobeSurfaceQueriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const CoordinateWGS84 a = centreOf(kA);
        placeGlobeCamera(model, a.longitude, a.latitude, 0.0, 80.0, 3000.0);
        model.setView3dVerticalExaggeration(2.0);
        // The origin and the repository are set before the window is built, since changing either
        // one later would invalidate it.
        surface.setRenderOriginEcef(
            GeoWgs84Ellipsoid::geodeticToEcefD(a.longitude, a.latitude, 0.0));
        surface.setTerrainRepository(&terrain.repository());
        // The order given here fixes the indices used below: G is 0, A is 1, B is 2 and C is 3.
        surface.rebuildWindow({kG, kA, kB, kC}, QSize(800, 600));
        ASSERT_TRUE(loadPlane(terrain, 14, 8647, 8192, kPlaneA, kEastPerSample, kSouthPerSample));
        ASSERT_TRUE(loadPlane(terrain, 13, 4323, 4096, kPlaneG, kEastPerSample, kSouthPerSample));
        for (int frame = 0; frame < 2; ++frame) {
            surface.scheduleReadyTerrainMeshes();
            ASSERT_TRUE(applyAllMeshes(surface));
        }
        // A has its own mesh and B is drawn from zoom 13. These are fatal checks, and GoogleTest
        // skips the test body when SetUp fails fatally, so no query runs on a half-built window.
        ASSERT_TRUE(surface.windowTiles()[1].terrainMeshReady);
        ASSERT_EQ(surface.windowTiles()[2].standInZoom, 13);
    }

    double drawnHeight(const CoordinateWGS84& at, MapGlobeDrawnHeight expected)
    {
        // Starting from NaN makes the comparison fail if a query reports Found but never writes
        // the height.
        double height = std::numeric_limits<double>::quiet_NaN();
        EXPECT_EQ(surface.drawnSurfaceHeightAt(at, 46000.0, &height), expected);
        return height;
    }

    ScopedMapPerformance defaults;
    MapModel model;
    MemoryTerrainRepository terrain;
    MapGlobeSurfacePreparation surface{&model};
};

TEST_F(MapGlobeSurfaceQueriesTest, TheDrawnHeightIsTheExaggeratedTerrainOnScreen)
{
    const CoordinateWGS84 a = centreOf(kA);
    const CoordinateWGS84 b = centreOf(kB);
    // The exaggeration of 2 turns A's 327 m into 654 m. B reads 100 + 5 + 4.5 = 109.5 m from the
    // coarser plane, drawn at 219 m.
    EXPECT_NEAR(drawnHeight(a, MapGlobeDrawnHeight::Found), 2.0 * planeHeight(a, 14, kPlaneA),
                0.01);
    EXPECT_NEAR(drawnHeight(b, MapGlobeDrawnHeight::Found), 2.0 * planeHeight(b, 13, kPlaneG),
                0.01);
    drawnHeight(centreOf(kC), MapGlobeDrawnHeight::NoTerrain);
    drawnHeight({std::numeric_limits<double>::quiet_NaN(), a.latitude, std::nullopt},
                MapGlobeDrawnHeight::Undecided);
    // The tiles lie just south of the equator, so latitude 60 is far outside the window.
    drawnHeight({a.longitude, 60.0, std::nullopt}, MapGlobeDrawnHeight::NoTerrain);
}

TEST_F(MapGlobeSurfaceQueriesTest, AVerticalRayHitsTheNearestDrawnTerrain)
{
    const CoordinateWGS84 a = centreOf(kA);
    const EcefPositionD start = GeoWgs84Ellipsoid::geodeticToEcefD(a.longitude, a.latitude, 46000.0);
    const QVector3D down = -GeoWgs84Ellipsoid::localFrameAtGeodetic(a.longitude, a.latitude, 0.0).up;
    EcefPositionD hit;
    double distance = 0.0;
    // Tile G lies below A and comes first in the window, yet A is nearer.
    ASSERT_TRUE(surface.visibleTerrainRayIntersection(start, down, &hit, &distance));
    // At this point G is drawn at 259 m and A at 654 m, so stopping at the first tile hit would
    // give a distance 395 m too long.
    EXPECT_NEAR(distance, 46000.0 - 2.0 * planeHeight(a, 14, kPlaneA), 0.01);
    double lon = 0.0;
    double lat = 0.0;
    double height = 0.0;
    ASSERT_TRUE(GeoWgs84Ellipsoid::ecefToGeodetic(hit, &lon, &lat, &height));
    EXPECT_NEAR(height, 2.0 * planeHeight(a, 14, kPlaneA), 0.01);

    double scaled = 0.0;
    // The distance is in metres whatever the direction's length; a zero direction has no line to
    // follow and is refused.
    ASSERT_TRUE(surface.visibleTerrainRayIntersection(start, 5.0F * down, &hit, &scaled));
    EXPECT_NEAR(scaled, distance, 1e-6);
    EXPECT_FALSE(surface.visibleTerrainRayIntersection(start, QVector3D(), &hit, &scaled));

    // Over the flat placeholder of C the ray finds nothing.
    const CoordinateWGS84 c = centreOf(kC);
    EXPECT_FALSE(surface.visibleTerrainRayIntersection(
        GeoWgs84Ellipsoid::geodeticToEcefD(c.longitude, c.latitude, 46000.0),
        -GeoWgs84Ellipsoid::localFrameAtGeodetic(c.longitude, c.latitude, 0.0).up, &hit,
        &scaled));
}

TEST_F(MapGlobeSurfaceQueriesTest, RowBoxesCoverTheirTwoVertexRows)
{
    const MapGlobeSurfaceTile& tile = surface.windowTiles()[1];
    const int n = tile.gridCells;
    ASSERT_EQ(tile.rayRowBounds.size(), n);
    for (int r = 0; r < n; ++r) {
        // Cell row r lies between vertex rows r and r + 1, so neighbouring boxes share a row. With
        // 8 cells, box 0 covers vertices 0 to 17 and box 1 covers 9 to 26.
        for (int i = r * (n + 1); i < (r + 2) * (n + 1); ++i) {
            const MapGlobeSurfaceVertex& v = surface.windowVertices()[tile.firstVertex + i];
            const MapGlobeSurfaceTerrainRayRowBounds& box = tile.rayRowBounds[r];
            EXPECT_TRUE(v.x >= box.minimum.x() && v.x <= box.maximum.x());
            EXPECT_TRUE(v.z >= box.minimum.z() && v.z <= box.maximum.z());
            // Height along y is held against the box of the whole tile, not of the row.
            EXPECT_TRUE(v.y >= tile.rayBoundsMin.y() && v.y <= tile.rayBoundsMax.y());
        }
    }
}

TEST(MapGlobeSurfaceSampling, TheDrawnCellSizeAtLatitude60)
{
    ScopedMapPerformance defaults;
    MapModel model;
    MapGlobeSurfacePreparation surface(&model);
    // Truncation picks the row that contains latitude 60, and longitude 0.01 falls in column 8192.
    const int y = int(GeoWebMercator::latToTileY(60.0, 14));
    surface.rebuildWindow({{14, 8192, y}}, QSize(800, 600));
    int zoom = 0;
    double spacing = 0.0;
    EXPECT_FALSE(surface.visibleTerrainSamplingAtCoordinate({0.01, 60.0, {}}, &zoom, &spacing));
    EXPECT_EQ(zoom, -1); // a placeholder has no terrain

    MapGlobeSurfaceTile& tile = surface.windowTiles()[0];
    // Only the fields the query needs are set; no mesh is loaded for this tile.
    tile.terrainKey = globeTerrainKey(14, 8192, unsigned(y));
    tile.terrainZoom = 14;
    tile.cellCount = 16;
    tile.hasTerrainGeometry = true;
    ASSERT_TRUE(surface.visibleTerrainSamplingAtCoordinate({0.01, 60.0, {}}, &zoom, &spacing));
    EXPECT_EQ(zoom, 14);
    // A zoom-14 tile is 40075016.69 * cos 60 / 16384 = 1223 m wide there, and 16 cells make 76.44
    // m each.
    EXPECT_NEAR(spacing, 76.44, 0.01);
    // Both outputs are required, so a null zoom fails even where terrain is drawn.
    EXPECT_FALSE(surface.visibleTerrainSamplingAtCoordinate({0.01, 60.0, {}}, nullptr, &spacing));
}

} // namespace
