#pragma once

#include "config/geo_wgs84_ellipsoid.h"

#include <QList>
#include <QSet>
#include <QSize>

#include <cstdint>

class MapModel;
class MapTerrainRepository;

// The finest tile zoom the globe surface selects or samples.
inline constexpr int kMapGlobeDeepestZoom = 19;

// One Web Mercator tile chosen to cover the visible globe.
struct MapGlobeQuadtreeLeaf {
    int zoom = 0;
    int x = 0;
    int y = 0;

    friend bool operator==(const MapGlobeQuadtreeLeaf&, const MapGlobeQuadtreeLeaf&) = default;
};

// A window tile as the level-of-detail and stitching rules see it.
struct MapGlobeTerrainLodTile {
    int x = 0;         // column that places the tile
    int wrappedX = 0;  // column of the tile address, for neighbour keys
    int y = 0;
    int zoom = 0;
    int terrainZoom = -1;
    bool hasTerrain = false;
    int cellCount = 1;
    int stitchCellCountNorth = 0;
    int stitchCellCountEast = 0;
    int stitchCellCountSouth = 0;
    int stitchCellCountWest = 0;
};

// Chooses the globe's surface tiles by a quadtree walk with horizon and view
// cone culling and a split hysteresis, and sets how finely each tile's
// terrain is meshed and which edges bend onto a coarser neighbour.
class MapGlobeSurfaceScene {
public:
    // Nearest branches first; replaces the visibility history. Empty for a
    // negative viewport size.
    QList<MapGlobeQuadtreeLeaf> selectVisibleLeaves(const MapModel& model, QSize viewport,
                                                    const MapTerrainRepository* terrain);
    void clearVisibilityHistory();
    // Nodes the last selection visited, culled ones included (at most 20000).
    int lastSelectionVisits() const { return lastSelectionVisits_; }

    // A power of two from 1 to 64. Without a basis, the view's own is made.
    int terrainCellCountForTile(const MapModel& model, const MapGlobeTerrainLodTile& tile,
                                QSize viewport,
                                const GeoWgs84Ellipsoid::OrbitCameraBasis* basis) const;
    bool terrainLodMatches(const MapModel& model, const QList<MapGlobeTerrainLodTile>& tiles,
                           QSize viewport) const;
    static void updateTerrainStitchCellCounts(QList<MapGlobeTerrainLodTile>* tiles);

    // zoom << 48 | x << 24 | y.
    static std::uint64_t positionKey(int zoom, int x, int y);

private:
    QSet<std::uint64_t> visibilityHistory; // nodes split by the last selection
    int lastSelectionVisits_ = 0;
};
