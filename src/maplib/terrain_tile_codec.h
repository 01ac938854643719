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

// The first failed check of the fixed header's format fields (length, magic,
// version, flags, reserved fields, projection, encoding, grid), if any.
std::optional<QString> terrainTileFormatError(const QByteArray& bytes);

// The tile of a normalized tile file, or nothing when the bytes are not a
// complete, consistent file with an intact payload checksum.
std::optional<TerrainTile> decodeTerrainTile(const QByteArray& bytes, QString* error);

} // namespace Zarvo::Map
