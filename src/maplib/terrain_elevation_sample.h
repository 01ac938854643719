#pragma once

#include "maplib/terrain_status.h"
#include "maplib/terrain_vertical_datum.h"

#include <QString>

namespace Zarvo::Map {

// One terrain height.
struct TerrainElevationSample {
    double elevationM = 0.0;
    QString datasetId;
    double nominalResolutionM = 0.0;
    // Datum in which elevationM is expressed.
    TerrainVerticalDatum verticalDatum = TerrainVerticalDatum::Unknown;
    TerrainVerticalDatum sourceVerticalDatum = TerrainVerticalDatum::Unknown;
    TerrainDataOrigin origin = TerrainDataOrigin::Unknown;
};

// Finite height and resolution, a dataset named, valid datums, and a known
// source datum whenever the expressed datum is explicit.
bool isValidTerrainElevationSample(const TerrainElevationSample& sample);

} // namespace Zarvo::Map
