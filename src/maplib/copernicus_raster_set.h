#pragma once

#include "maplib/copernicus_raster.h"
#include "maplib/copernicus_source.h"
#include "maplib/copernicus_source_download.h"
#include "maplib/terrain_status.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace Zarvo::Map {

class CopernicusDownloadRegistry;
class CopernicusMissingSources;

// The working state of one tile fetch: the source tiles opened so far (each
// opened and each block decoded at most once), the cells found without a
// source, and the first fatal error. Lives for one fetch on one thread.
class CopernicusRasterSet {
public:
    struct Context {
        QString providersDirectory;
        bool allowRemoteFetch = false;
        CopernicusMissingSources* missingSources = nullptr;
        CopernicusDownloadRegistry* registry = nullptr;
        std::uint64_t generationAtStart = 0;
        CopernicusSourceSettings settings;
    };

    explicit CopernicusRasterSet(Context context);

    // The height at a position interpolated bilinearly between the four
    // nearest source pixels, or NaN when any of them that counts has no data.
    float sample(double latitude, double longitude);

    bool downloadedAny() const { return downloadedAny_; }
    bool hasError() const { return errorStatus_.has_value(); }
    TerrainProviderFetchStatus errorStatus() const { return *errorStatus_; }
    const QString& errorMessage() const { return errorMessage_; }

private:
    CopernicusRaster* raster(const CopernicusSourceAddress& address);
    CopernicusRaster* openRaster(const QString& key, const CopernicusSourceAddress& address);
    bool accept(const QString& key, const CopernicusSourceDownload& download);
    std::optional<float> pixel(double latitude, double longitude);
    void recordError(TerrainProviderFetchStatus status, const QString& message);

    Context context_;
    bool downloadedAny_ = false;
    QHash<QString, std::shared_ptr<CopernicusRaster>> rasters_;
    QSet<QString> unavailableKeys_;
    std::optional<TerrainProviderFetchStatus> errorStatus_;
    QString errorMessage_;
};

} // namespace Zarvo::Map
