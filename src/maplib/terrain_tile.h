#pragma once

#include "maplib/terrain_tile_address.h"
#include "maplib/terrain_vertical_datum.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace Zarvo::Map {

inline constexpr int kTerrainTileGridSize = 65;
inline constexpr int kTerrainTileSampleCount = kTerrainTileGridSize * kTerrainTileGridSize;

// The heights of one Web Mercator tile on a 65 x 65 grid. Sample k lies at
// row k / 65 (0 = northern edge) and column k % 65 (0 = western edge); the
// outer rows and columns lie on the tile edges. NaN marks a point without data.
struct TerrainTile {
    std::int32_t zoom = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    QString datasetId;
    double nominalResolutionM = 0.0;
    TerrainVerticalDatum verticalDatum = TerrainVerticalDatum::Unknown;
    QList<float> elevationsM;

    TerrainTileAddress address() const { return {zoom, x, y}; }
};

// Stops at the first failed rule and writes its text into *error when given.
bool isValidTerrainTile(const TerrainTile& tile, QString* error);

// "v1/<dataset>/<zoom>/<x>/<y>.zrvterrain", or empty for an invalid id or address.
QString normalizedTerrainTileRelativePath(const QString& datasetId,
                                          const TerrainTileAddress& address);
QString terrainTileFileExtension();
QString terrainTileMimeType();

} // namespace Zarvo::Map
