/*
 * Wraps the terrain store's validation and codec in the globe's own types. One validated key
 * serves as cache key and, with a slash and suffix added, as request path. Decoding checks the
 * header, lets the store's codec read the file and converts the result, adding the elevation
 * range.
 */
#include "map/map_terrain_tile.h"

#include "config/geo_web_mercator.h"
#include "maplib/terrain_tile_address.h"
#include "maplib/terrain_tile_codec.h"

#include <QtEndian>

#include <cmath>
#include <limits>

using namespace Zarvo::Map;

namespace {

// Part of both key and endpoint, so changing it changes the paths asked of the server too.
constexpr int keyFormatVersion = 1;
constexpr int maxDatasetIdLength = 128;

// The id length field of a file whose fixed header is complete.
int datasetIdLength(const QByteArray& bytes)
{
    // Reads bytes 48 and 49 unchecked; decodeMapTerrainTile() therefore tests the format first and
    // relies on && to stop there.
    return qFromLittleEndian<quint16>(bytes.constData() + 48);
}

MapTerrainTile mapTile(const TerrainTile& tile)
{
    // The range starts inverted so that the first real height replaces both ends. A tile with only
    // NaN heights keeps minimum +infinity and maximum -infinity.
    MapTerrainTile result{{tile.zoom, tile.x, tile.y},
                          tile.datasetId,
                          tile.nominalResolutionM,
                          static_cast<std::int32_t>(tile.verticalDatum),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          tile.elevationsM};
    for (float value : tile.elevationsM) {
        if (std::isnan(value))
            continue;
        result.minimumElevationM = std::min(result.minimumElevationM, double(value));
        result.maximumElevationM = std::max(result.maximumElevationM, double(value));
    }
    return result;
}

} // namespace

bool isValidMapTerrainDatasetId(const QString& datasetId)
{
    return isValidTerrainDatasetId(datasetId);
}

bool isValidMapTerrainTileAddress(const MapTerrainTileAddress& address)
{
    return isValidTerrainTileAddress({address.zoom, address.x, address.y});
}

QRectF mapTerrainTileBounds(const MapTerrainTileAddress& address)
{
    const int z = address.zoom;
    // Tile rows count southwards, so row y + 1 gives the lower latitude and the height comes out
    // positive. Zoom 1, x 1, y 0 spans longitudes 0 to 180 and latitudes 0 to about 85.05. Adding
    // 1.0 computes in double, which avoids unsigned wrap-around.
    return QRectF(QPointF(GeoWebMercator::tileXToLon(address.x, z), GeoWebMercator::tileYToLat(address.y + 1.0, z)),
                  QPointF(GeoWebMercator::tileXToLon(address.x + 1.0, z), GeoWebMercator::tileYToLat(address.y, z)));
}

QString mapTerrainTileKey(const QString& datasetId, const MapTerrainTileAddress& address)
{
    if (!isValidMapTerrainDatasetId(datasetId) || !isValidMapTerrainTileAddress(address))
        return {};
    return QStringLiteral("terrain/v%1/%2/%3/%4/%5")
        .arg(QString::number(keyFormatVersion), datasetId, QString::number(address.zoom),
             QString::number(address.x), QString::number(address.y));
}

QString mapTerrainTileEndpoint(const QString& datasetId, const MapTerrainTileAddress& address)
{
    const QString key = mapTerrainTileKey(datasetId, address);
    if (key.isEmpty())
        return {};
    return QStringLiteral("/%1.zrvterrain").arg(key);
}

std::optional<MapTerrainTile> decodeMapTerrainTile(const QByteArray& bytes, QString* error)
{
    if (error)
        *error = QString();
    // The store's reader lets an overlong id through to its dataset check;
    // here it is refused with the header.
    if (!terrainTileFormatError(bytes) && datasetIdLength(bytes) > maxDatasetIdLength) {
        if (error)
            *error = QStringLiteral("Terrain tile header length is invalid");
        return std::nullopt;
    }
    const std::optional<TerrainTile> tile = decodeTerrainTile(bytes, error);
    if (!tile)
        return std::nullopt;
    return mapTile(*tile);
}
