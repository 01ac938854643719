#pragma once

#include "config/geo_wgs84_ellipsoid.h"
#include "map/map_terrain_tile.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One vertex of a terrain mesh as the GPU takes it: position relative to the
// render origin, then the texture coordinates within the window tile.
struct MapTerrainMeshVertex {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    float u = 0.0F;
    float v = 0.0F;
};

static_assert(sizeof(MapTerrainMeshVertex) == 20);
static_assert(offsetof(MapTerrainMeshVertex, u) == 12);
static_assert(std::is_trivially_copyable_v<MapTerrainMeshVertex>);

// One meshing job, a self-contained copy for the mesh thread.
struct MapTerrainMeshRequest {
    std::uint64_t requestId = 0;
    QString terrainKey;
    MapTerrainTile terrainTile;
    bool hasFullTerrainTile = false;
    int standInZoom = -1; // -1: the tile's own terrain; else the ancestor's zoom
    int x = 0;            // column that places the vertices
    int wrappedX = 0;     // column of the tile address
    int y = 0;
    int zoom = 0;
    int terrainZoom = 0;
    int cellCount = 1;
    int stitchCellCountNorth = 0;
    int stitchCellCountEast = 0;
    int stitchCellCountSouth = 0;
    int stitchCellCountWest = 0;
    double verticalExaggeration = 1.0;
    GeoWgs84Ellipsoid::EcefPositionD renderOrigin;
};

// One finished mesh: grid rows north to south, then the north, south, west
// and east skirts.
struct MapTerrainMeshResult {
    std::uint64_t requestId = 0;
    QString terrainKey;
    int x = 0;
    int y = 0;
    bool hasTerrain = false;
    int standInZoom = -1;
    int cellCount = 0;
    int stitchCellCountNorth = 0;
    int stitchCellCountEast = 0;
    int stitchCellCountSouth = 0;
    int stitchCellCountWest = 0;
    QList<MapTerrainMeshVertex> vertices;
};
