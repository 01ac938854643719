#pragma once

#include "maplib/terrain_tile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Zarvo::Map {

inline constexpr int kTerrainTileFormatVersion = 1;

// The whole normalized tile file, or an empty array when the tile is invalid
// or cannot be encoded. *error (when given) is cleared, then holds the reason.
QByteArray encodeTerrainTile(const TerrainTile& tile, QString* error);

// The tile of a normalized tile file, or nothing when the bytes are not a
// complete, consistent file with an intact payload checksum.
std::optional<TerrainTile> decodeTerrainTile(const QByteArray& bytes, QString* error);

} // namespace Zarvo::Map
