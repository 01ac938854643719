/*
 * Turns endpoint texts into typed terrain tile and elevation requests, or into nothing plus a
 * message. A tile endpoint is decoded, split at its slashes and converted to numbers before the
 * dataset id and the address are checked; an elevation endpoint is read through its query items
 * alone. The error pointer may be null, and *error stays untouched on success. No state is kept
 * between calls.
 */
#include "map/standalone_terrain_requests.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

using namespace Zarvo::Map;

namespace {

const QString terrainExtension = QStringLiteral(".zrvterrain");

template <typename T> std::optional<T> failure(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return std::nullopt;
}

// Percent escapes are decoded before the caller splits the path, so an encoded slash separates
// parts like a plain one. When QUrl yields no path, the text before the first question mark is
// used undecoded.
QString decodedPath(const QString& endpoint)
{
    const QString path = QUrl(endpoint, QUrl::TolerantMode).path(QUrl::FullyDecoded);
    return path.isEmpty() ? endpoint.section(QLatin1Char('?'), 0, 0) : path;
}

// Indexes without a test, so the caller must first have checked that there are six parts and that
// the last one ends with the extension. The extension has 11 characters: "42.zrvterrain" becomes
// 42, while a bare extension leaves empty text, which fails to convert.
std::optional<TerrainTileAddress> addressOf(const QStringList& parts)
{
    bool zoomOk = false;
    bool xOk = false;
    bool yOk = false;
    const int zoom = parts[3].toInt(&zoomOk, 10);
    const uint x = parts[4].toUInt(&xOk, 10);
    const uint y = parts[5].chopped(terrainExtension.size()).toUInt(&yOk, 10);
    if (!zoomOk || !xOk || !yOk)
        return std::nullopt;
    return TerrainTileAddress{zoom, x, y};
}

std::optional<double> coordinate(const QUrlQuery& query, const QString& name)
{
    const QString text = query.queryItemValue(name, QUrl::FullyDecoded);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (text.isEmpty() || !ok)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<StandaloneTerrainTileRequest> parseStandaloneTerrainTileEndpoint(
    const QString& endpoint, QString* error)
{
    using Result = StandaloneTerrainTileRequest;
    // "/terrain/v1/alps/7/66/42.zrvterrain" gives six parts, because the empty one before the
    // leading slash is skipped.
    const QStringList parts = decodedPath(endpoint).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != 6 || parts[0] != QLatin1String("terrain") || parts[1] != QLatin1String("v1")
        || !parts[5].endsWith(terrainExtension))
        return failure<Result>(
            error, QStringLiteral("Invalid standalone terrain tile endpoint: %1").arg(endpoint));
    const std::optional<TerrainTileAddress> address = addressOf(parts);
    if (!address)
        return failure<Result>(
            error, QStringLiteral("Invalid standalone terrain tile XYZ address: %1").arg(endpoint));
    if (!isValidTerrainDatasetId(parts[2]) || !isValidTerrainTileAddress(*address))
        return failure<Result>(
            error,
            QStringLiteral("Invalid standalone terrain dataset or XYZ address: %1").arg(endpoint));
    return Result{parts[2], *address};
}

std::optional<StandaloneElevationQuery> parseStandaloneElevationQuery(const QString& endpoint,
                                                                      QString* error)
{
    using Result = StandaloneElevationQuery;
    const QUrlQuery query(QUrl(endpoint, QUrl::TolerantMode));
    const std::optional<double> latitude = coordinate(query, QStringLiteral("latitude"));
    const std::optional<double> longitude = coordinate(query, QStringLiteral("longitude"));
    if (!latitude || !longitude)
        return failure<Result>(error, QStringLiteral("Terrain elevation requests require numeric "
                                                     "latitude and longitude query parameters"));
    Result result{*latitude, *longitude, std::nullopt};
    const QString datum =
        query.queryItemValue(QStringLiteral("vertical_datum"), QUrl::FullyDecoded).trimmed().toLower();
    // A missing, blank or native datum leaves verticalDatum empty, which is a valid request.
    if (datum.isEmpty() || datum == QLatin1String("native"))
        return result;
    result.verticalDatum = terrainVerticalDatumFromId(datum);
    if (!result.verticalDatum || !isRequestableTerrainVerticalDatum(*result.verticalDatum))
        return failure<Result>(
            error, QStringLiteral("vertical_datum must be native, wgs84-ellipsoid, egm96 or egm2008"));
    return result;
}
