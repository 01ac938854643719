#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

// A Web Mercator XYZ address of a terrain tile.
struct MapTerrainTileAddress {
    std::int32_t zoom = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;

    friend bool operator==(const MapTerrainTileAddress&, const MapTerrainTileAddress&) = default;
};

// A decoded 65 x 65 terrain tile in metres, as the globe uses it.
struct MapTerrainTile {
    MapTerrainTileAddress address;
    QString datasetId;
    double nominalResolutionM = 0.0;
    std::int32_t verticalDatumCode = 0; // the file's datum code, 0 to 4
    double minimumElevationM = 0.0;     // over the samples with data
    double maximumElevationM = 0.0;
    QList<float> elevationsM;           // 4225 heights in file order; NaN without data
};

bool isValidMapTerrainDatasetId(const QString& datasetId);
bool isValidMapTerrainTileAddress(const MapTerrainTileAddress& address);
// The tile's longitudes (x, width) and latitudes (y, height) in degrees.
QRectF mapTerrainTileBounds(const MapTerrainTileAddress& address);

// "terrain/v1/<dataset>/<zoom>/<x>/<y>", or a null string for an invalid tile.
QString mapTerrainTileKey(const QString& datasetId, const MapTerrainTileAddress& address);
// "/<key>.zrvterrain", or a null string for an invalid tile.
QString mapTerrainTileEndpoint(const QString& datasetId, const MapTerrainTileAddress& address);

// Reads a normalized terrain tile file; *error (when given) is cleared, then
// holds the reason when nothing is returned.
std::optional<MapTerrainTile> decodeMapTerrainTile(const QByteArray& bytes, QString* error);
