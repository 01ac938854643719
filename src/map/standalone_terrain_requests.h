#pragma once

#include "maplib/terrain_tile_address.h"
#include "maplib/terrain_vertical_datum.h"

#include <QString>

#include <optional>

// The terrain requests of the in-process map server, read from the endpoint
// texts that the repositories and inspectors send.

struct StandaloneTerrainTileRequest {
    QString dataset;
    Zarvo::Map::TerrainTileAddress address;
};

// "/terrain/v1/<dataset>/<zoom>/<x>/<y>.zrvterrain"; *error holds the reason
// when nothing is returned.
std::optional<StandaloneTerrainTileRequest> parseStandaloneTerrainTileEndpoint(
    const QString& endpoint, QString* error);

struct StandaloneElevationQuery {
    double latitude = 0.0;
    double longitude = 0.0;
    // None: the tile's own datum.
    std::optional<Zarvo::Map::TerrainVerticalDatum> verticalDatum;
};

// Reads the query items latitude, longitude and vertical_datum; the path is
// not looked at.
std::optional<StandaloneElevationQuery> parseStandaloneElevationQuery(const QString& endpoint,
                                                                      QString* error);
