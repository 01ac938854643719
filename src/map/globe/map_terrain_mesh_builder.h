#pragma once

#include "map/globe/map_terrain_mesh_records.h"
#include "map/map_terrain_tile.h"

// Meshes one globe surface tile from its request: a grid of cells lifted by
// the terrain, edges bent onto coarser neighbours, and a skirt below each
// edge. Pure; runs on the mesh thread and on the GUI thread alike.
MapTerrainMeshResult buildTerrainMeshResult(const MapTerrainMeshRequest& request);

// The part of a coarser ancestor tile that covers the descendant address,
// resampled onto a full 65 x 65 grid without no-data samples.
MapTerrainTile mapTerrainTileFromAncestor(const MapTerrainTile& ancestor,
                                          const MapTerrainTileAddress& descendant);

// How far a tile's skirts hang below its edges, in metres.
double mapGlobeTileSkirtDepthM(int zoom, int y, int cells, double verticalExaggeration,
                               double extraDepthM);

// The first valid sample at (column, row) or in square rings around it (top
// and bottom rows west to east, then the rows between, west before east);
// false for a tile that is not full or has no valid sample.
bool mapTerrainNearestFiniteSample(const MapTerrainTile& tile, int column, int row, float* value);
