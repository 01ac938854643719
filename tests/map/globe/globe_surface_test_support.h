#pragma once

#include "map/globe/map_globe_surface_preparation.h"
#include "map/globe/map_globe_terrain_dataset.h"
#include "map/map_terrain_tile.h"
#include "maplib/terrain_tile.h"
#include "memory_terrain_repository.h"
#include "spin_until.h"
#include "terrain_tile_files.h"
#include "warning_catcher.h"

// The render origin the surface tests place their windows around.
inline const GeoWgs84Ellipsoid::EcefPositionD kOrigin = GeoWgs84Ellipsoid::geodeticToEcefD(13.4, 52.5, 0.0);

using zarvo::test::WarningCatcher;

// Loads a plane terrain tile of the globe dataset into the repository.
inline bool loadPlane(MemoryTerrainRepository& terrain, int zoom, unsigned x, unsigned y,
                      float base, float east = 0.0F, float south = 0.0F,
                      Zarvo::Map::TerrainVerticalDatum datum =
                          Zarvo::Map::TerrainVerticalDatum::Wgs84Ellipsoid)
{
    return terrain.load(mapGlobeTerrainDatasetId(), zoom, x, y,
                        terrain_tile_files::planeTile(mapGlobeTerrainDatasetId(), zoom, x, y,
                                                      base, east, south, datum));
}

inline QString globeTerrainKey(int zoom, unsigned x, unsigned y)
{
    return mapTerrainTileKey(mapGlobeTerrainDatasetId(), {zoom, x, y});
}

// Applies finished meshes until no window tile waits for one.
inline bool applyAllMeshes(MapGlobeSurfacePreparation& surface,
                           QList<MapGlobeSurfaceVertexPatch>* patches = nullptr)
{
    return pollUntil([&] {
        surface.applyReadyTerrainMeshes(patches);
        return !surface.hasPendingTerrainMeshes();
    });
}
