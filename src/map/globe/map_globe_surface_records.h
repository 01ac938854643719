#pragma once

#include "map/globe/map_terrain_mesh_records.h"

#include <QList>
#include <QString>
#include <QVector3D>

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A vertex of the globe surface as the GPU takes it: position relative to
// the render origin, then texture coordinates (0 at the tile's west and north
// edges, 1 at its east and south edges). Terrain mesh vertices are copied in
// unchanged, so both records share one layout.
struct MapGlobeSurfaceVertex {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    float u = 0.0F;
    float v = 0.0F;
};

static_assert(sizeof(MapGlobeSurfaceVertex) == 20);
static_assert(offsetof(MapGlobeSurfaceVertex, u) == 12);
static_assert(std::is_trivially_copyable_v<MapGlobeSurfaceVertex>);
static_assert(sizeof(MapGlobeSurfaceVertex) == sizeof(MapTerrainMeshVertex)
              && offsetof(MapGlobeSurfaceVertex, u) == offsetof(MapTerrainMeshVertex, u));

// A line-list vertex of the debug wireframe: the position part of a surface
// vertex.
struct MapGlobeSurfaceWireframeVertex {
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
};

static_assert(sizeof(MapGlobeSurfaceWireframeVertex) == 12);
static_assert(std::is_trivially_copyable_v<MapGlobeSurfaceWireframeVertex>);

// A range of window vertices rewritten in place, for a partial upload.
struct MapGlobeSurfaceVertexPatch {
    std::int64_t firstVertex = 0;
    std::int64_t vertexCount = 0;
};

// The box around one row of grid cells, relative to the render origin.
struct MapGlobeSurfaceTerrainRayRowBounds {
    QVector3D minimum;
    QVector3D maximum;
};

// One tile of the surface window, or one polar cap.
struct MapGlobeSurfaceTile {
    int index = -1;       // position in its list
    int x = 0;            // column that places the geometry
    int wrappedX = 0;     // column of the tile address
    int y = 0;
    int zoom = 0;
    bool polarCap = false;
    int firstVertex = 0;
    int vertexCount = 0;  // grid and skirts
    int firstIndex = 0;
    int indexCount = 0;
    int gridCells = 0;    // quads per side; 0 on caps
    QString imageryKey;
    int terrainZoom = -1; // -1: no terrain
    QString terrainKey;   // empty: no terrain
    int cellCount = 1;
    int stitchCellCountNorth = 0;
    int stitchCellCountEast = 0;
    int stitchCellCountSouth = 0;
    int stitchCellCountWest = 0;
    std::int64_t pendingRequestId = 0; // 0: no mesh job in flight
    bool terrainMeshReady = false;     // the tile's own mesh is in place
    bool hasTerrainGeometry = false;   // own or stand-in terrain heights
    int standInZoom = -1;              // zoom of the ancestor standing in; -1: none
    QVector3D rayBoundsMin;
    QVector3D rayBoundsMax;
    bool rayBoundsValid = false;
    QList<MapGlobeSurfaceTerrainRayRowBounds> rayRowBounds;
};
