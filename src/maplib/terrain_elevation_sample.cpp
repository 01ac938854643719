/*
 * Accepts or rejects a sampled height by testing its numbers, then its dataset name, then its two
 * datums, stopping at the first failure.
 */
#include "maplib/terrain_elevation_sample.h"

#include <cmath>

namespace Zarvo::Map {

bool isValidTerrainElevationSample(const TerrainElevationSample& sample)
{
    if (!std::isfinite(sample.elevationM))
        return false;
    // Zero passes; NaN needs the finiteness test, because NaN < 0.0 is false.
    if (!std::isfinite(sample.nominalResolutionM) || sample.nominalResolutionM < 0.0)
        return false;
    if (sample.datasetId.trimmed().isEmpty())
        return false;
    if (!isValidTerrainVerticalDatum(sample.verticalDatum)
        || !isValidTerrainVerticalDatum(sample.sourceVerticalDatum))
        return false;
    return !isExplicitTerrainVerticalDatum(sample.verticalDatum)
           || sample.sourceVerticalDatum != TerrainVerticalDatum::Unknown;
}

} // namespace Zarvo::Map
