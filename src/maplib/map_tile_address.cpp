#include "map_tile_address.h"

#include <QStringList>

#include <algorithm>

namespace map_tile_address {

namespace {

qint64 tilesPerSide(int zoom)
{
    return qint64(1) << zoom;
}

qint64 nonNegativeRemainder(qint64 value, qint64 n)
{
    const qint64 remainder = value % n;
    return remainder < 0 ? remainder + n : remainder;
}

} // namespace

bool isValid(int zoom, int y)
{
    // Tested as unsigned, so negative values fail too.
    return unsigned(zoom) <= unsigned(maxZoom) && quint64(unsigned(y)) < quint64(tilesPerSide(zoom));
}

int wrapX(int zoom, int x)
{
    return int(nonNegativeRemainder(x, tilesPerSide(zoom)));
}

QString canonicalKey(const QString& provider, int zoom, int x, int y)
{
    return QStringLiteral("%1/%2/%3/%4").arg(provider).arg(zoom).arg(x).arg(y);
}

bool parseCanonicalKey(const QString& key, TileKey* tile)
{
    const QStringList parts = key.split(QLatin1Char('/'));
    if (parts.size() != 4 || parts[0].isEmpty())
        return false;
    bool zoomOk = false;
    bool xOk = false;
    bool yOk = false;
    const int zoom = parts[1].toInt(&zoomOk, 10);
    const int x = parts[2].toInt(&xOk, 10);
    const int y = parts[3].toInt(&yOk, 10);
    if (!zoomOk || !xOk || !yOk)
        return false;
    *tile = {parts[0], zoom, x, y};
    return true;
}

TileRange::TileRange(int zoom, int xMin, int xMax, int yMin, int yMax)
    : zoom(zoom),
      n(tilesPerSide(zoom)),
      yLo(std::max<qint64>(yMin, 0)),
      yHi(std::min<qint64>(yMax, n - 1)),
      xCount(qint64(xMax) - qint64(xMin) + 1),
      x0(nonNegativeRemainder(xMin, n))
{
}

bool TileRange::containsColumn(qint64 x) const
{
    if (x < 0 || x >= n)
        return false;
    return xCount >= n || nonNegativeRemainder(x - x0, n) < xCount;
}

bool TileRange::contains(const TileKey& tile) const
{
    return tile.zoom == zoom && containsRow(tile.y) && containsColumn(tile.x);
}

int cacheCost(qint64 bytes)
{
    return int(std::clamp<qint64>((bytes + 1023) / 1024, 1, 262144));
}

} // namespace map_tile_address
