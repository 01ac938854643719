#pragma once

#include "config/coordinate_wgs84.h"
#include "config/geo_wgs84_ellipsoid.h"
#include "map/globe/map_globe_surface_records.h"
#include "map/globe/map_globe_surface_scene.h"
#include "map/globe/map_terrain_mesh_records.h"
#include "map/map_stopwatch.h"

#include <QHash>
#include <QString>
#include <QVector3D>
#include <QList>
#include <QSet>
#include <QSize>

#include <cstdint>
#include <memory>

class MapModel;
class MapTerrainRepository;
class MapTerrainMeshScheduler;

// What the drawn surface says about the height under a coordinate.
enum class MapGlobeDrawnHeight : int {
    Found = 0,     // the height is written
    NoTerrain = 1, // no drawn terrain there yet
    Undecided = 2, // the caller may fall back to a ray test
};

// The ground surface of the globe, ready to draw: a window of one mesh per
// selected Web Mercator tile (grid plus skirts, positions relative to a
// double-precision ECEF render origin), the two polar caps, the debug
// wireframe and the terrain mesh thread. GUI thread only; the mesh thread
// sees nothing but copies of requests.
class MapGlobeSurfacePreparation {
public:
    explicit MapGlobeSurfacePreparation(MapModel* model);
    // Stops and joins the mesh thread before the lists go.
    ~MapGlobeSurfacePreparation();

    MapGlobeSurfacePreparation(const MapGlobeSurfacePreparation&) = delete;
    MapGlobeSurfacePreparation& operator=(const MapGlobeSurfacePreparation&) = delete;

    // False when unchanged; a new repository makes the next frame rebuild.
    bool setTerrainRepository(MapTerrainRepository* repository);
    MapTerrainRepository* terrainRepository() const { return terrainRepository_; }
    void invalidateTerrainView();
    // True when the origin changed (compared exactly; NaN always changes it):
    // window and caps are then rebuilt and meshes in flight go stale.
    bool setRenderOriginEcef(const GeoWgs84Ellipsoid::EcefPositionD& origin);
    GeoWgs84Ellipsoid::EcefPositionD renderOriginEcef() const { return renderOrigin_; }

    bool viewSelectionMatches(QSize viewport) const;
    void rememberViewSelection(QSize viewport);
    MapGlobeSurfaceVertex makeTileVertex(double longitude, double latitude, float u,
                                         float v) const;
    int terrainCellCountForTile(const MapGlobeSurfaceTile& tile, QSize viewport,
                                const GeoWgs84Ellipsoid::OrbitCameraBasis* basis) const;
    void updateTerrainStitchCellCounts(QList<MapGlobeSurfaceTile>* tiles) const;
    bool currentTerrainLodMatches(QSize viewport) const;
    MapTerrainMeshRequest terrainMeshRequest(const MapGlobeSurfaceTile& tile,
                                             const MapTerrainTile& terrainTile) const;
    // The clock of the level-of-detail re-check throttle.
    void setMonotonicClock(MapMonotonicClock clock) { clock_ = std::move(clock); }
    MapTerrainMeshScheduler& meshScheduler() { return *meshScheduler_; }

    // Window: true when it was laid out anew and must be uploaded whole.
    bool prepareVisibleWindow(QSize viewport);
    void rebuildWindow(const QList<MapGlobeQuadtreeLeaf>& leaves, QSize viewport);
    QList<MapGlobeQuadtreeLeaf> currentWindowLeaves() const;

    // Terrain requests, nearest to the view centre first.
    bool requestTerrainForCurrentView(QSize viewport);
    void requestMissingTerrainTiles();
    void scheduleAncestorTerrainStandIns();

    // Terrain meshes: jobs out, finished meshes into the window.
    void scheduleReadyTerrainMeshes();
    // Patches, when given, receive the rewritten vertex ranges.
    bool applyReadyTerrainMeshes(QList<MapGlobeSurfaceVertexPatch>* patches);
    bool hasPendingTerrainMeshes() const;
    void terrainMeshProgress(int* ready, int* total, bool* pending) const;
    void invalidateTerrain();
    void notifyTerrainTileAvailable(const QString& key);

    // Queries against the drawn terrain only (no placeholders, skirts or caps).
    void updateTerrainRayBounds(MapGlobeSurfaceTile* tile);
    bool visibleTerrainRayIntersection(const GeoWgs84Ellipsoid::EcefPositionD& origin,
                                       const QVector3D& direction,
                                       GeoWgs84Ellipsoid::EcefPositionD* hit,
                                       double* distance) const;
    MapGlobeDrawnHeight drawnSurfaceHeightAt(const CoordinateWGS84& coordinate,
                                             double startHeightM, double* heightM) const;
    bool visibleTerrainSamplingAtCoordinate(const CoordinateWGS84& coordinate, int* terrainZoom,
                                            double* spacingM) const;

    // Polar caps: built once per render origin; true when built now.
    bool ensureCapsBuilt();
    void buildPolarCap(bool north);

    // Debug wireframe: a line list over the window grids and the caps.
    bool setWireframeVisible(bool visible);
    void rebuildWireframeVertices();
    void appendWireframeEdges(const QList<MapGlobeSurfaceVertex>& vertices,
                              const QList<std::uint32_t>& indices, std::int64_t begin,
                              std::int64_t end);

    const QList<MapGlobeSurfaceVertex>& windowVertices() const { return windowVertices_; }
    const QList<std::uint32_t>& windowIndices() const { return windowIndices_; }
    const QList<MapGlobeSurfaceTile>& windowTiles() const { return windowTiles_; }
    QList<MapGlobeSurfaceTile>& windowTiles() { return windowTiles_; }
    const QSet<std::uint64_t>& windowPositionKeys() const { return windowPositionKeys_; }
    bool windowDirty() const { return windowDirty_; }
    const QList<MapGlobeSurfaceVertex>& capVertices() const { return capVertices_; }
    const QList<std::uint32_t>& capIndices() const { return capIndices_; }
    const QList<MapGlobeSurfaceTile>& capTiles() const { return capTiles_; }
    QList<MapGlobeSurfaceTile>& capTiles() { return capTiles_; }
    const QList<MapGlobeSurfaceWireframeVertex>& wireframeVertices() const
    {
        return wireframeVertices_;
    }
    bool wireframeVisible() const { return wireframeVisible_; }

private:
    // The view at the last selection, compared exactly.
    struct RememberedViewSelection {
        bool valid = false;
        QSize viewport{-1, -1};
        double centerLon = 0.0;
        double centerLat = 0.0;
        double yawDeg = 0.0;
        double pitchDeg = 0.0;
        double distanceM = 0.0;
    };

    void forgetViewSelection() { rememberedView_ = {}; }
    MapGlobeTerrainLodTile lodTile(const MapGlobeSurfaceTile& tile) const;

    bool tileSetMatches(const QList<MapGlobeQuadtreeLeaf>& leaves) const;
    MapGlobeSurfaceTile newWindowTile(const MapGlobeQuadtreeLeaf& leaf, QSize viewport,
                                      const GeoWgs84Ellipsoid::OrbitCameraBasis* basis) const;
    bool appendImmediateTerrainMesh(MapGlobeSurfaceTile* tile, int cells);
    void appendFlatTile(const MapGlobeSurfaceTile& tile, int cells);
    void appendTileIndices(int firstVertex, int cells);
    void logEgmDatumWarningOnce(int verticalDatumCode);
    void submitMeshJob(MapGlobeSurfaceTile* tile, MapTerrainMeshRequest request);
    bool applyMeshResult(const MapTerrainMeshResult& result,
                         QList<MapGlobeSurfaceVertexPatch>* patches);
    const MapGlobeSurfaceTile* windowTileUnder(double tileU, double tileV) const;
    void testTriangles(const QVector3D& origin, const QVector3D& direction, std::int64_t begin,
                       std::int64_t end, double* nearest, bool* found) const;

    MapModel* model_ = nullptr;
    MapTerrainRepository* terrainRepository_ = nullptr;
    GeoWgs84Ellipsoid::EcefPositionD renderOrigin_;
    QList<MapGlobeSurfaceVertex> windowVertices_;
    QList<std::uint32_t> windowIndices_;
    QList<MapGlobeSurfaceTile> windowTiles_;
    QSet<std::uint64_t> windowPositionKeys_;
    QHash<std::uint64_t, std::int64_t> windowTileIndexByKey_;
    bool windowDirty_ = true;
    MapGlobeSurfaceScene surfaceScene_;
    QList<MapGlobeSurfaceWireframeVertex> wireframeVertices_;
    bool wireframeVisible_ = false;
    QList<MapGlobeSurfaceVertex> capVertices_;
    QList<std::uint32_t> capIndices_;
    QList<MapGlobeSurfaceTile> capTiles_;
    bool capsBuilt_ = false;
    std::unique_ptr<MapTerrainMeshScheduler> meshScheduler_;
    std::int64_t nextRequestNumber_ = 1;
    bool datumWarningLogged_ = false;
    bool unusableDatumWarningLogged_ = false;
    MapStopwatch windowRebuildTimer_;
    bool terrainLodCheckPending_ = false;
    RememberedViewSelection rememberedView_;
    MapMonotonicClock clock_ = mapSteadyClockMs;
};
