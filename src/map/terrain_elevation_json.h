#pragma once

#include "maplib/terrain_lookup_result.h"

#include <QByteArray>

// The elevation answer of the map server: one compact UTF-8 JSON object, or
// an empty array when the lookup is not ready or carries no sample.
QByteArray terrainElevationJson(const Zarvo::Map::TerrainElevationLookupResult& result);
