/*
 * Drives MapGlobeSurfacePreparation without a renderer and checks the geometry and state it keeps
 * between frames: polar caps, wireframe lines, window tiles, the remembered view and terrain mesh
 * requests. Vertices are stored as floats relative to a render origin, so a change of origin makes
 * the built geometry stale and the caps have to be asked for again. Setters report whether
 * anything changed, which the tests use to tell a real change from a repeated call. The helpers
 * turn relative vertices back into Earth-centred positions and latitudes, so that results can be
 * compared with known geography.
 */
#include "map/globe/map_globe_surface_preparation.h"

#include "config/geo_web_mercator.h"
#include "config/geo_wgs84_ellipsoid.h"
#include "globe_surface_test_support.h"
#include "map/map_model.h"
#include "map/map_terrain_repository.h"
#include "map_performance_settings.h"

#include <gtest/gtest.h>

#include <cmath>

using GeoWgs84Ellipsoid::EcefPositionD;

namespace {


QVector3D positionOf(const MapGlobeSurfaceVertex& v)
{
    return {v.x, v.y, v.z};
}

EcefPositionD absolute(const EcefPositionD& origin, const MapGlobeSurfaceVertex& v)
{
    // The float offsets are widened and added in double, so the sum adds no float rounding of its
    // own at Earth-sized coordinates.
    return {origin.x + v.x, origin.y + v.y, origin.z + v.z};
}

// Also checks that the vertex lies on the ellipsoid. The half metre of slack covers float offsets:
// beyond about 8.4 million metres, as from this origin to the far pole, neighbouring floats are 1
// m apart.
double latitudeOf(const EcefPositionD& origin, const MapGlobeSurfaceVertex& v)
{
    double lon = 0.0;
    double lat = 0.0;
    double height = 0.0;
    EXPECT_TRUE(GeoWgs84Ellipsoid::ecefToGeodetic(absolute(origin, v), &lon, &lat, &height));
    EXPECT_NEAR(height, 0.0, 0.5);
    return lat;
}

// The terrain address is the tile's ancestor two levels up: 8801 >> 2 = 2200 and 5202 >> 2 = 1300.
// The preset stitch counts let tests see whether they are copied or cleared.
MapGlobeSurfaceTile terrainWindowTile()
{
    MapGlobeSurfaceTile tile;
    tile.x = tile.wrappedX = 8801;
    tile.y = 5202;
    tile.zoom = 14;
    tile.terrainZoom = 12;
    tile.terrainKey = "terrain/v1/copernicus-glo30/12/2200/1300";
    tile.cellCount = 16;
    tile.stitchCellCountNorth = 8;
    tile.stitchCellCountWest = 4;
    return tile;
}

// Member order matters: the settings guard is built before the model and the surface and destroyed
// after them, and the surface is given the model's address, so the model has to exist first and go
// last.
class MapGlobeSurfacePreparationTest : public ::testing::Test {
protected:
    ScopedMapPerformance defaults;
    MapModel model;
    MapGlobeSurfacePreparation surface{&model};
};

TEST_F(MapGlobeSurfacePreparationTest, ANewRenderOriginDropsCapsRequestsAndTheView)
{
    // The origin starts at zero, so setting zero is no change.
    EXPECT_FALSE(surface.setRenderOriginEcef({0.0, 0.0, 0.0}));
    EXPECT_TRUE(surface.setRenderOriginEcef(kOrigin));
    EXPECT_FALSE(surface.setRenderOriginEcef(kOrigin));
    EXPECT_TRUE(surface.ensureCapsBuilt());
    surface.windowTiles().append(terrainWindowTile());
    // Stands for a mesh request under way, whose result would be relative to the old origin.
    surface.windowTiles()[0].pendingRequestId = 12;
    surface.rememberViewSelection(QSize(800, 600));
    ASSERT_TRUE(surface.viewSelectionMatches(QSize(800, 600)));

    // A micrometre is enough, because origins are compared exactly, with no tolerance. A double
    // still resolves this step at millions of metres, where a float would lose it.
    const EcefPositionD moved{kOrigin.x + 1e-6, kOrigin.y, kOrigin.z};
    EXPECT_TRUE(surface.setRenderOriginEcef(moved));
    EXPECT_EQ(surface.renderOriginEcef().x, moved.x);
    EXPECT_TRUE(surface.capVertices().isEmpty());
    EXPECT_TRUE(surface.capIndices().isEmpty());
    EXPECT_TRUE(surface.capTiles().isEmpty());
    EXPECT_TRUE(surface.windowDirty());
    // The tile itself stays in the window; just its request number is cleared.
    EXPECT_EQ(surface.windowTiles()[0].pendingRequestId, 0);
    EXPECT_FALSE(surface.viewSelectionMatches(QSize(800, 600)));
    EXPECT_TRUE(surface.ensureCapsBuilt());

    // NaN is unequal to itself, so setting the same NaN origin twice counts as a change both
    // times.
    const EcefPositionD nan{std::nan(""), 0.0, 0.0};
    EXPECT_TRUE(surface.setRenderOriginEcef(nan));
    EXPECT_TRUE(surface.setRenderOriginEcef(nan));
}

TEST_F(MapGlobeSurfacePreparationTest, CapsCloseBothPolesNorthFirst)
{
    surface.setRenderOriginEcef(kOrigin);
    EXPECT_TRUE(surface.ensureCapsBuilt());
    EXPECT_FALSE(surface.ensureCapsBuilt());
    // Each cap has one pole vertex and 49 ring vertices, the last closing the ring, which makes 48
    // triangles: 2 * 50 = 100 vertices and 2 * 48 * 3 = 288 indices.
    ASSERT_EQ(surface.capVertices().size(), 100);
    ASSERT_EQ(surface.capIndices().size(), 288);
    ASSERT_EQ(surface.capTiles().size(), 2);

    const QList<MapGlobeSurfaceVertex>& vertices = surface.capVertices();
    for (int cap = 0; cap < 2; ++cap) {
        const MapGlobeSurfaceTile& tile = surface.capTiles()[cap];
        EXPECT_EQ(tile.index, cap);
        EXPECT_TRUE(tile.polarCap);
        EXPECT_EQ(tile.firstVertex, 50 * cap);
        EXPECT_EQ(tile.vertexCount, 50);
        EXPECT_EQ(tile.firstIndex, 144 * cap);
        EXPECT_EQ(tile.indexCount, 144);
        // A cap is no grid and has no terrain, hence 0 cells, terrain zoom -1 and an empty key.
        EXPECT_EQ(tile.gridCells, 0);
        EXPECT_EQ(tile.terrainZoom, -1);
        EXPECT_TRUE(tile.terrainKey.isEmpty());

        const double sign = cap == 0 ? 1.0 : -1.0;
        // Vertex 0 of a cap is the pole. The others lie at 85.05112878 degrees, the edge of Web
        // Mercator, where the map tiles end.
        EXPECT_NEAR(latitudeOf(kOrigin, vertices[50 * cap]), 90.0 * sign, 1e-5);
        for (int i = 1; i < 50; ++i) {
            EXPECT_NEAR(latitudeOf(kOrigin, vertices[50 * cap + i]), 85.05112878 * sign, 1e-5);
            EXPECT_EQ(vertices[50 * cap + i].u, 0.5F);
            EXPECT_EQ(vertices[50 * cap + i].v, 0.5F);
        }
        // Ring vertices 1 and 49 share a position, so no gap is left where the circle closes.
        const QVector3D first = positionOf(vertices[50 * cap + 1]);
        EXPECT_LT((first - positionOf(vertices[50 * cap + 49])).length(), 0.01);
        // Every triangle faces away from the Earth's centre.
        for (int t = 0; t < 48; ++t) {
            // Indices are positions in the list shared by both caps, so the south cap's need no
            // offset added. Corners are made absolute because the dot product below measures from
            // the Earth's centre, not from the render origin.
            const auto corner = [&](int k) {
                const EcefPositionD p =
                    absolute(kOrigin, vertices[surface.capIndices()[144 * cap + 3 * t + k]]);
                return QVector3D(float(p.x), float(p.y), float(p.z));
            };
            const QVector3D normal = QVector3D::crossProduct(corner(1) - corner(0),
                                                             corner(2) - corner(0));
            EXPECT_GT(QVector3D::dotProduct(normal, corner(0)), 0.0F) << cap << " " << t;
        }
    }
}

TEST_F(MapGlobeSurfacePreparationTest, WireframeOfTheCapsAndItsSwitch)
{
    surface.ensureCapsBuilt();
    EXPECT_TRUE(surface.setWireframeVisible(true));
    EXPECT_FALSE(surface.setWireframeVisible(true));
    // 96 triangles with three edges of two vertices each give 96 * 6 = 576.
    ASSERT_EQ(surface.wireframeVertices().size(), 576);
    // Triangle 0 of the north cap: pole, ring 1, ring 2, as three lines.
    const QList<MapGlobeSurfaceVertex>& caps = surface.capVertices();
    const MapGlobeSurfaceWireframeVertex& second = surface.wireframeVertices()[1];
    // Vertex 1 ends the first line, from the pole to the first ring vertex.
    EXPECT_EQ(QVector3D(second.x, second.y, second.z), positionOf(caps[1]));

    EXPECT_TRUE(surface.setWireframeVisible(false));
    // Hiding keeps the lines in the list.
    EXPECT_EQ(surface.wireframeVertices().size(), 576);
    // A new origin rebuilds the caps, and with them the visible wireframe.
    surface.setWireframeVisible(true);
    // kOrigin differs from the zero origin used so far, so this call drops the caps and the next
    // one builds them anew.
    surface.setRenderOriginEcef(kOrigin);
    surface.ensureCapsBuilt();
    const MapGlobeSurfaceWireframeVertex& moved = surface.wireframeVertices()[1];
    EXPECT_EQ(QVector3D(moved.x, moved.y, moved.z), positionOf(surface.capVertices()[1]));
}

TEST_F(MapGlobeSurfacePreparationTest, WireframeEdgesSkipTrianglesOutsideTheVertexList)
{
    const QList<MapGlobeSurfaceVertex> vertices{{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}};
    // Of these 8 indices the first three form a triangle. The next three name vertex 3, which a
    // list of three lacks, and the last two are too few for a triangle, so 6 line vertices remain.
    surface.appendWireframeEdges(vertices, {0, 1, 2, 0, 1, 3, 2, 1}, 0, 8);
    ASSERT_EQ(surface.wireframeVertices().size(), 6);
    const MapGlobeSurfaceWireframeVertex& last = surface.wireframeVertices().last();
    // The third edge runs from vertex 2 back to vertex 0, which closes the outline.
    EXPECT_EQ(QVector3D(last.x, last.y, last.z), QVector3D(0, 0, 0));
}

TEST_F(MapGlobeSurfacePreparationTest, SettingsAndTheRememberedView)
{
    MapTerrainRepository repository;
    EXPECT_FALSE(surface.setTerrainRepository(nullptr));
    EXPECT_TRUE(surface.setTerrainRepository(&repository));
    EXPECT_EQ(surface.terrainRepository(), &repository);
    EXPECT_FALSE(surface.setTerrainRepository(&repository));

    const QSize viewport(800, 600);
    EXPECT_FALSE(surface.viewSelectionMatches(viewport));
    surface.rememberViewSelection(viewport);
    EXPECT_TRUE(surface.viewSelectionMatches(viewport));
    EXPECT_FALSE(surface.viewSelectionMatches(QSize(800, 601)));
    // The remembered view includes the orbit distance as well as the viewport size.
    model.setViewGlobeDistanceM(model.viewGlobeDistanceM() / 2.0);
    EXPECT_FALSE(surface.viewSelectionMatches(viewport));
    surface.rememberViewSelection(viewport);
    surface.invalidateTerrainView();
    EXPECT_FALSE(surface.viewSelectionMatches(viewport));
    surface.rememberViewSelection(viewport);
    // Removing the repository forgets the view too. It also leaves the surface without a pointer
    // to the local repository, which is destroyed before the fixture's surface.
    EXPECT_TRUE(surface.setTerrainRepository(nullptr));
    EXPECT_FALSE(surface.viewSelectionMatches(viewport));
    EXPECT_TRUE(surface.windowDirty());
}

TEST_F(MapGlobeSurfacePreparationTest, MeshRequestsCarryTheTileTheTerrainAndTheView)
{
    model.setView3dVerticalExaggeration(2.0);
    surface.setRenderOriginEcef(kOrigin);
    const MapGlobeSurfaceTile tile = terrainWindowTile();
    // A full terrain tile has 65 * 65 = 4225 samples, which bound 64 intervals a side.
    MapTerrainTile terrain{{12, 2200, 1300}, "copernicus-glo30", 30.0, 2, 10.0, 20.0,
                           QList<float>(4225, 15.0F)};
    const MapTerrainMeshRequest request = surface.terrainMeshRequest(tile, terrain);
    // The request is built without a number; 0 marks it as not yet assigned.
    EXPECT_EQ(request.requestId, 0U);
    EXPECT_EQ(request.terrainKey, tile.terrainKey);
    EXPECT_EQ(request.terrainTile.address, terrain.address);
    EXPECT_EQ(request.terrainTile.maximumElevationM, 20.0);
    EXPECT_TRUE(request.hasFullTerrainTile);
    EXPECT_EQ(request.standInZoom, -1);
    EXPECT_EQ(request.x, 8801);
    EXPECT_EQ(request.wrappedX, 8801);
    EXPECT_EQ(request.y, 5202);
    EXPECT_EQ(request.zoom, 14);
    EXPECT_EQ(request.terrainZoom, 12);
    EXPECT_EQ(request.cellCount, 16);
    EXPECT_EQ(request.stitchCellCountNorth, 8);
    EXPECT_EQ(request.stitchCellCountWest, 4);
    EXPECT_EQ(request.verticalExaggeration, 2.0);
    EXPECT_EQ(request.renderOrigin.z, kOrigin.z);

    // One sample short is no longer full.
    terrain.elevationsM.removeLast();
    EXPECT_FALSE(surface.terrainMeshRequest(tile, terrain).hasFullTerrainTile);
    // Without a model there is no exaggeration to read, so heights keep a factor of 1.
    MapGlobeSurfacePreparation modelless(nullptr);
    EXPECT_EQ(modelless.terrainMeshRequest(tile, terrain).verticalExaggeration, 1.0);
}

TEST_F(MapGlobeSurfacePreparationTest, LevelOfDetailAdaptersSeeWindowTilesAsTheSceneDoes)
{
    // Looking down on the zoom-14 tile from its reference distance.
    const MapGlobeSurfaceTile tile = terrainWindowTile();
    const double lat = GeoWebMercator::tileYToLat(tile.y + 0.5, 14);
    model.setViewMode(MapViewMode::Globe, QSize(1000, 1000));
    model.setViewGlobeFocusAnchor(GeoWebMercator::tileXToLon(tile.x + 0.5, 14), lat, 0.0, 0.0,
                                  90.0, MapModel::viewGlobeDistanceMForZoomLevel(14, lat, 1000.0),
                                  0.0, QSize());
    const QSize viewport(1000, 1000);
    // From the reference distance the view wants 8 cells. Terrain two levels coarser still offers
    // 64 >> 2 = 16 intervals, so it sets no lower limit here.
    EXPECT_EQ(surface.terrainCellCountForTile(tile, viewport, nullptr), 8);

    surface.windowTiles().append(tile);
    EXPECT_FALSE(surface.currentTerrainLodMatches(viewport));
    surface.windowTiles()[0].cellCount = 8;
    EXPECT_TRUE(surface.currentTerrainLodMatches(viewport));

    // Neighbours without a terrain key are never stitched to.
    MapGlobeSurfaceTile east = tile;
    east.x = east.wrappedX = tile.x + 1;
    east.cellCount = 4;
    QList<MapGlobeSurfaceTile> tiles{tile, east};
    surface.updateTerrainStitchCellCounts(&tiles);
    EXPECT_EQ(tiles[0].stitchCellCountEast, 4);
    // The preset 8 and 4 are gone because no neighbour on those sides is in the list. The tile's
    // own cell count is left alone.
    EXPECT_EQ(tiles[0].stitchCellCountNorth, 0);
    EXPECT_EQ(tiles[0].stitchCellCountWest, 0);
    EXPECT_EQ(tiles[0].cellCount, 16);
    tiles[1].terrainKey.clear();
    surface.updateTerrainStitchCellCounts(&tiles);
    EXPECT_EQ(tiles[0].stitchCellCountEast, 0);

    // Without a model the queries fall back to one cell and a matching level of detail, and a view
    // cannot be remembered.
    MapGlobeSurfacePreparation modelless(nullptr);
    EXPECT_EQ(modelless.terrainCellCountForTile(tile, viewport, nullptr), 1);
    EXPECT_TRUE(modelless.currentTerrainLodMatches(viewport));
    modelless.rememberViewSelection(viewport);
    EXPECT_FALSE(modelless.viewSelectionMatches(viewport));
}

TEST_F(MapGlobeSurfacePreparationTest, TileVerticesSitOnTheEllipsoidRelativeToTheOrigin)
{
    surface.setRenderOriginEcef(kOrigin);
    const MapGlobeSurfaceVertex v = surface.makeTileVertex(13.4, 52.5, 0.25F, 0.75F);
    // kOrigin is the point at 13.4, 52.5 on the ellipsoid, so this vertex falls on the origin
    // itself.
    EXPECT_LT(positionOf(v).length(), 0.01);
    EXPECT_EQ(v.u, 0.25F);
    EXPECT_EQ(v.v, 0.75F);
    // About 680 m east along the same parallel; the latitude has to survive the float offset to
    // about a centimetre.
    const MapGlobeSurfaceVertex away = surface.makeTileVertex(13.41, 52.5, 0.0F, 0.0F);
    EXPECT_NEAR(latitudeOf(kOrigin, away), 52.5, 1e-7);
}

} // namespace
