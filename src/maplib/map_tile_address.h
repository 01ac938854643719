#pragma once

#include <QString>

// Web Mercator tile addressing shared by the tile store's keys, paths and
// range deletion.
namespace map_tile_address {

constexpr int maxZoom = 30;

// Zoom 0 to 30 and 0 <= y < 2^zoom.
bool isValid(int zoom, int y);

// x wrapped into 0 <= x < 2^zoom (x = -1 at zoom 2 becomes 3).
int wrapX(int zoom, int x);

// "provider/zoom/x/y".
QString canonicalKey(const QString& provider, int zoom, int x, int y);

struct TileKey {
    QString provider;
    int zoom = 0;
    int x = 0;
    int y = 0;
};

// Exactly four parts, the first non-empty and the others base-10 integers.
bool parseCanonicalKey(const QString& key, TileKey* tile);

// The columns and rows of one zoom level that a deletion covers. The column
// range may cross the antimeridian and its bounds may lie outside the grid.
class TileRange {
public:
    TileRange(int zoom, int xMin, int xMax, int yMin, int yMax);

    bool isEmpty() const { return yHi < yLo; }
    bool containsColumn(qint64 x) const;
    bool containsRow(qint64 y) const { return y >= yLo && y <= yHi; }
    bool contains(const TileKey& tile) const;
    qint64 columns() const { return n; }

private:
    int zoom;
    qint64 n;
    qint64 yLo;
    qint64 yHi;
    qint64 xCount;
    qint64 x0;
};

// Memory-cache cost: one unit per started KiB, within 1 to 262144.
int cacheCost(qint64 bytes);

} // namespace map_tile_address
