#pragma once

#include "config/geo_wgs84_ellipsoid.h"
#include "map/globe/map_globe_surface_records.h"
#include "map/globe/map_globe_surface_scene.h"
#include "map/globe/map_terrain_mesh_records.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSize>

#include <cstdint>
#include <memory>

class MapModel;
class MapTerrainRepository;
class MapTerrainMeshScheduler;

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
    QElapsedTimer windowRebuildTimer_;
    bool terrainLodCheckPending_ = false;
    RememberedViewSelection rememberedView_;
};
