#include "maplib/copernicus_terrain_provider.h"

#include "maplib/copernicus_raster_set.h"

#include <cmath>
#include <numbers>

namespace Zarvo::Map {

namespace {

const QString kCopernicusDataset = QStringLiteral("copernicus-glo30");
constexpr double kNominalResolutionM = 30.0;
constexpr int kGridSteps = kTerrainTileGridSize - 1;

TerrainProviderFetchResult failure(TerrainProviderFetchStatus status, const QString& message)
{
    TerrainProviderFetchResult result;
    result.status = status;
    result.message = message;
    return result;
}

double sampleLatitude(const TerrainTileAddress& address, int row)
{
    const double tiles = std::ldexp(1.0, address.zoom);
    const double y = (address.y + static_cast<double>(row) / kGridSteps) / tiles;
    return std::atan(std::sinh(std::numbers::pi * (1 - 2 * y))) * 180 / std::numbers::pi;
}

double sampleLongitude(const TerrainTileAddress& address, int column)
{
    const double tiles = std::ldexp(1.0, address.zoom);
    return (address.x + static_cast<double>(column) / kGridSteps) / tiles * 360 - 180;
}

} // namespace

CopernicusTerrainProvider::CopernicusTerrainProvider(CopernicusSourceSettings settings)
    : settings_(std::move(settings))
{
}

QString CopernicusTerrainProvider::providerId() const
{
    return QStringLiteral("copernicus");
}

bool CopernicusTerrainProvider::supportsDataset(const QString& dataset) const
{
    return dataset == kCopernicusDataset;
}

bool CopernicusTerrainProvider::supportsAddress(const QString& dataset,
                                                const TerrainTileAddress& address) const
{
    return supportsDataset(dataset) && isValidTerrainTileAddress(address)
           && address.zoom >= kMinimumZoom && address.zoom <= kMaximumZoom;
}

TerrainProviderFetchResult CopernicusTerrainProvider::fetchTile(const QString& dataset,
                                                                const TerrainTileAddress& address,
                                                                const QString& providersDirectory,
                                                                bool allowRemoteFetch)
{
    if (!supportsDataset(dataset)) {
        return failure(
            TerrainProviderFetchStatus::UnsupportedDataset,
            QStringLiteral("Copernicus provider does not support dataset: %1").arg(dataset));
    }
    if (!supportsAddress(dataset, address)) {
        return failure(
            TerrainProviderFetchStatus::UnsupportedAddress,
            QStringLiteral("Copernicus GLO-30 normalization supports XYZ zoom levels %1 through %2")
                .arg(kMinimumZoom)
                .arg(kMaximumZoom));
    }
    CopernicusRasterSet rasters({providersDirectory, allowRemoteFetch, &missingSources_,
                                 &downloads_, downloads_.generation(), settings_});
    TerrainTile tile;
    tile.zoom = address.zoom;
    tile.x = address.x;
    tile.y = address.y;
    tile.datasetId = dataset;
    tile.nominalResolutionM = kNominalResolutionM;
    tile.verticalDatum = TerrainVerticalDatum::Egm2008;
    tile.elevationsM.reserve(kTerrainTileSampleCount);
    bool anyValid = false;
    for (int row = 0; row < kTerrainTileGridSize; ++row) {
        const double latitude = sampleLatitude(address, row);
        for (int column = 0; column < kTerrainTileGridSize; ++column) {
            const float height = rasters.sample(latitude, sampleLongitude(address, column));
            anyValid = anyValid || !std::isnan(height);
            tile.elevationsM.append(height);
            if (rasters.hasError())
                return failure(rasters.errorStatus(), rasters.errorMessage());
        }
    }
    if (!anyValid) {
        return failure(
            TerrainProviderFetchStatus::SourceUnavailable,
            QStringLiteral(
                "Copernicus GLO-30 has no public source data for normalized tile %1/%2/%3")
                .arg(address.zoom)
                .arg(address.x)
                .arg(address.y));
    }
    QString error;
    if (!isValidTerrainTile(tile, &error)) {
        return failure(
            TerrainProviderFetchStatus::ConversionError,
            QStringLiteral("Copernicus normalized terrain tile is invalid: %1").arg(error));
    }
    TerrainProviderFetchResult result;
    result.status = TerrainProviderFetchStatus::Ready;
    result.origin = rasters.downloadedAny() ? TerrainDataOrigin::Remote : TerrainDataOrigin::Cache;
    result.tile = std::move(tile);
    return result;
}

TerrainUpstreamActivity CopernicusTerrainProvider::upstreamActivity() const
{
    return {downloads_.activeCount(), 0};
}

void CopernicusTerrainProvider::cancelUpstreamDownloads()
{
    downloads_.cancel();
}

void CopernicusTerrainProvider::close()
{
    downloads_.close();
}

} // namespace Zarvo::Map
