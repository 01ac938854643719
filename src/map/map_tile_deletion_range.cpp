#include "map/map_tile_deletion_range.h"

#include <QtGlobal>

namespace {

qint64 wrapped(qint64 value, qint64 count)
{
    const qint64 rest = value % count;
    return rest < 0 ? rest + count : rest;
}

} // namespace

bool mapTileColumnsCover(int tileCount, int xMin, int xMax, int x)
{
    if (tileCount <= 0)
        return false;
    const qint64 span = qint64(xMax) - qint64(xMin) + 1;
    if (span >= tileCount)
        return true;
    const qint64 start = wrapped(xMin, tileCount);
    return wrapped(qint64(x) - start, tileCount) < span;
}
