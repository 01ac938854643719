#pragma once

#include "maplib/copernicus_download_registry.h"
#include "maplib/copernicus_missing_sources.h"
#include "maplib/copernicus_source_download.h"
#include "maplib/terrain_provider.h"

namespace Zarvo::Map {

// Turns Copernicus GLO-30 GeoTIFF source tiles (1 x 1 degree, 32-bit float
// heights above the EGM2008 geoid) into normalized 65 x 65 terrain tiles of
// the dataset "copernicus-glo30" at zooms 8 to 14. Source tiles are
// downloaded once into the provider cache; cells the server reports missing
// are not asked for again for an hour.
class CopernicusTerrainProvider final : public TerrainProvider {
public:
    static constexpr int kMinimumZoom = 8;
    static constexpr int kMaximumZoom = 14;

    explicit CopernicusTerrainProvider(CopernicusSourceSettings settings = {});

    QString providerId() const override;
    bool supportsDataset(const QString& dataset) const override;
    bool supportsAddress(const QString& dataset, const TerrainTileAddress& address) const override;
    TerrainProviderFetchResult fetchTile(const QString& dataset, const TerrainTileAddress& address,
                                         const QString& providersDirectory,
                                         bool allowRemoteFetch) override;
    TerrainUpstreamActivity upstreamActivity() const override;
    void cancelUpstreamDownloads() override;
    void close() override;

private:
    CopernicusSourceSettings settings_;
    CopernicusMissingSources missingSources_;
    CopernicusDownloadRegistry downloads_;
};

} // namespace Zarvo::Map
