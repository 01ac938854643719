#pragma once

#include "map_tile_address.h"

#include <QByteArray>
#include <QString>

// One file per tile: <provider dir>/<zoom>/<x>/<y>.png holding the bytes as
// downloaded, whatever their image format.
namespace map_tile_disk_cache {

QString tileFilePath(const QString& providerDirectory, int zoom, int x, int y);

// The file's bytes when they still make a tile image; empty for a missing,
// unreadable, empty or damaged file, which the caller treats as a miss.
QByteArray read(const QString& filePath);

// Writes through a save file, so an earlier file is replaced only by a
// complete one. Failures are logged.
bool save(const QByteArray& data, const QString& filePath);

// Removes the tiles of the range under the provider's zoom directory and
// the directories that become empty. Returns the number of files removed,
// or -2 at the first file that cannot be removed.
int remove(const QString& providerDirectory, int zoom, const map_tile_address::TileRange& range);

} // namespace map_tile_disk_cache
