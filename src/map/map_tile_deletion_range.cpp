/*
 * Tests a column against a range after wrapping it into the zoom level's columns.
 */
#include "map/map_tile_deletion_range.h"

#include "maplib/map_tile_address.h"

bool mapTileColumnsCover(int zoom, int xMin, int xMax, int x)
{
    const map_tile_address::TileRange range(zoom, xMin, xMax, 0, 0);
    return range.containsColumn(map_tile_address::wrapX(zoom, x));
}
