#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace Zarvo::Map {

// Where a terrain tile or height came from.
enum class TerrainDataOrigin : std::int32_t {
    Unknown = 0,
    Cache = 1,
    Remote = 2,
    OfflinePackage = 3,
    LocalDataset = 4,
};

enum class TerrainTileLookupStatus : std::int32_t {
    Ready = 0,
    Disabled = 1,
    NotInitialized = 2,
    InvalidDataset = 3,
    InvalidAddress = 4,
    TileUnavailable = 5,
    TileReadError = 6,
    CorruptTile = 7,
    RemoteFetchError = 8,
    ProviderError = 9,
};

enum class TerrainElevationLookupStatus : std::int32_t {
    Ready = 0,
    Disabled = 1,
    NotInitialized = 2,
    InvalidCoordinate = 3,
    InvalidDataset = 4,
    InvalidVerticalDatum = 5,
    VerticalDatumConversionUnavailable = 6,
    OutsideCoverage = 7,
    TileUnavailable = 8,
    TileReadError = 9,
    CorruptTile = 10,
    RemoteFetchError = 11,
    ProviderError = 12,
    NoData = 13,
};

enum class TerrainProviderFetchStatus : std::int32_t {
    Ready = 0,
    UnsupportedDataset = 1,
    UnsupportedAddress = 2,
    SourceUnavailable = 3,
    NetworkError = 4,
    SourceReadError = 5,
    ConversionError = 6,
    Cancelled = 7,
};

QString terrainDataOriginId(TerrainDataOrigin origin);
// Trimmed, case-insensitive match against the ids, "unknown" included.
std::optional<TerrainDataOrigin> terrainDataOriginFromId(const QString& text);

// Values outside the enumerations give "tile-unavailable" for the two lookup
// families and "source-unavailable" for the provider family.
QString terrainTileLookupStatusId(TerrainTileLookupStatus status);
QString terrainElevationLookupStatusId(TerrainElevationLookupStatus status);
QString terrainProviderFetchStatusId(TerrainProviderFetchStatus status);

} // namespace Zarvo::Map
