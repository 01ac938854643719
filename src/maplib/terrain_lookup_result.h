#pragma once

#include "maplib/terrain_elevation_sample.h"
#include "maplib/terrain_status.h"
#include "maplib/terrain_tile_address.h"
#include "maplib/terrain_vertical_datum.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Zarvo::Map {

struct TerrainTileLookupResult {
    TerrainTileLookupStatus status = TerrainTileLookupStatus::TileUnavailable;
    // The whole normalized tile file when ready.
    QByteArray data;
    TerrainDataOrigin origin = TerrainDataOrigin::Unknown;
    QString message;
};

struct TerrainElevationLookupResult {
    TerrainElevationLookupStatus status = TerrainElevationLookupStatus::TileUnavailable;
    // Set only when ready.
    std::optional<TerrainElevationSample> sample;
    // The tile that decided the outcome.
    std::optional<TerrainTileAddress> tile;
    std::optional<TerrainVerticalDatum> requestedVerticalDatum;
    // The datum of the sampled tile, once a height was computed.
    std::optional<TerrainVerticalDatum> sourceVerticalDatum;
    QString message;
};

} // namespace Zarvo::Map
