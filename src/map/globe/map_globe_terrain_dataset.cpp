/*
 * Names the one terrain dataset the globe uses and decides which height references it can draw.
 */
#include "map/globe/map_globe_terrain_dataset.h"

#include "maplib/terrain_vertical_datum.h"

using Zarvo::Map::TerrainVerticalDatum;

QString mapGlobeTerrainDatasetId()
{
    return QStringLiteral("copernicus-glo30");
}

bool mapGlobeTerrainDatumUsable(std::int32_t verticalDatumCode)
{
    switch (TerrainVerticalDatum(verticalDatumCode)) {
    case TerrainVerticalDatum::Wgs84Ellipsoid:
    case TerrainVerticalDatum::Egm96:
    case TerrainVerticalDatum::Egm2008:
        return true;
    // Codes that match no enumerator end up here too.
    default:
        return false;
    }
}
