#pragma once

#include "maplib/terrain_tile.h"
#include "maplib/terrain_tile_address.h"

#include <array>
#include <optional>

namespace Zarvo::Map {

// Where a point falls at one zoom: its tile and its fractions (0 to 1) across
// the tile from the western and northern edges.
struct TerrainTilePosition {
    TerrainTileAddress address;
    double columnFraction = 0.0;
    double rowFraction = 0.0;
};

// For a latitude inside the Web Mercator range and a longitude of -180 to
// 180; the eastern and southern map edges fall into the last tile with a
// fraction of 1.
TerrainTilePosition terrainTilePosition(double latitude, double longitude, int zoom);

// One of the four grid samples around a point, with its bilinear weight.
struct TerrainBilinearCorner {
    int column = 0;
    int row = 0;
    double weight = 0.0;
};

// The four samples around a grid position (0 to the last grid index on each
// axis); on the last row or column the far corners repeat the near ones with
// no weight. Callers decide what to do with samples that have no data.
std::array<TerrainBilinearCorner, 4> terrainBilinearCorners(double gridColumn, double gridRow);

// The bilinear height between the four grid samples around the position.
// Corners of negligible weight are left out, so a point on a sample reads
// only that sample. Nothing when a corner that counts has no data.
std::optional<double> interpolateTerrainTile(const TerrainTile& tile, double columnFraction,
                                             double rowFraction);

} // namespace Zarvo::Map
