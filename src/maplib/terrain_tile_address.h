#pragma once

#include <QString>

#include <cstdint>

namespace Zarvo::Map {

// A Web Mercator XYZ tile: zoom 0 is one tile for the world, x grows
// eastward from longitude -180, y southward from the northern edge.
struct TerrainTileAddress {
    std::int32_t zoom = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;

    friend bool operator==(const TerrainTileAddress&, const TerrainTileAddress&) = default;
};

// Zoom 0 to 30 and x, y below 2^zoom.
bool isValidTerrainTileAddress(const TerrainTileAddress& address);

// 1 to 128 bytes of a-z, 0-9, '-', '.', '_', starting with a letter or digit.
bool isValidTerrainDatasetId(const QString& text);

} // namespace Zarvo::Map
