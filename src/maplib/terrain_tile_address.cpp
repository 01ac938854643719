/*
 * Checks the two keys of a stored tile, its address and its dataset id.
 */
#include "maplib/terrain_tile_address.h"

#include <QByteArray>

namespace Zarvo::Map {

namespace {

constexpr std::uint32_t kMaximumZoom = 30;
constexpr qsizetype kMaximumDatasetIdBytes = 128;

bool isLowerLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isDatasetIdByte(char c)
{
    return isLowerLetterOrDigit(c) || c == '-' || c == '.' || c == '_';
}

} // namespace

bool isValidTerrainTileAddress(const TerrainTileAddress& address)
{
    // A negative zoom wraps to a large unsigned value and fails the same test.
    const auto zoom = static_cast<std::uint32_t>(address.zoom);
    if (zoom > kMaximumZoom)
        return false;
    // Zoom 2 gives 4 tiles per axis, so x and y run from 0 to 3. The zoom check must come first to
    // bound the shift.
    const std::uint64_t tilesPerAxis = std::uint64_t{1} << zoom;
    return address.x < tilesPerAxis && address.y < tilesPerAxis;
}

bool isValidTerrainDatasetId(const QString& text)
{
    if (text.isEmpty() || text != text.trimmed() || text != text.toLower())
        return false;
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() < 1 || bytes.size() > kMaximumDatasetIdBytes)
        return false;
    for (char c : bytes) {
        if (!isDatasetIdByte(c))
            return false;
    }
    // Rules out ids such as ".." or "-a", whose bytes are all allowed.
    return isLowerLetterOrDigit(bytes.front());
}

} // namespace Zarvo::Map
