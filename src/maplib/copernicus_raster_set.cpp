/*
 * Samples terrain heights at geographic positions by interpolating between source pixels. sample()
 * finds the four surrounding pixels, pixel() looks each up in the raster of its own cell, and
 * raster() returns an open raster or has openRaster() download and open one. Absent sources and
 * unusable pixels give NaN without an error, whereas failed or cancelled fetches and unreadable
 * files also record one. Opened rasters and unavailable keys are remembered, so later samples in
 * the same cells skip that work.
 */
#include "maplib/copernicus_raster_set.h"

#include "maplib/copernicus_missing_sources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Zarvo::Map {

namespace {

// Weights at or below this are not read, so a sample on a source pixel reads
// only that pixel.
constexpr double kSmallestWeight = 2.220446049250313e-16;
constexpr float kLowestHeight = -10000.0F;
constexpr float kHighestHeight = 100000.0F;

// Both bounds are exclusive, and NaN and infinities fail the first test. A fill value such as
// -32767 is refused as well.
bool isHeight(float value)
{
    return std::isfinite(value) && value > kLowestHeight && value < kHighestHeight;
}

// Rounding can land one past the end: position 3599.7 of 3600 rounds to 3600 and is clamped to
// 3599. The size must be at least 1, which opening a raster ensures.
std::uint32_t nearestIndex(double position, std::uint32_t size)
{
    const long long index = std::llround(position);
    return static_cast<std::uint32_t>(std::clamp<long long>(index, 0, size - 1LL));
}

} // namespace

CopernicusRasterSet::CopernicusRasterSet(Context context)
    : context_(std::move(context))
{
}

float CopernicusRasterSet::sample(double latitude, double longitude)
{
    constexpr float kNoData = std::numeric_limits<float>::quiet_NaN();
    const int cellLatitude = sourceLatitudeIndex(latitude);
    const int cellLongitude = sourceLongitudeIndex(longitude);
    const CopernicusRaster* centre = raster({cellLatitude, cellLongitude});
    if (!centre)
        return kNoData;
    const double width = centre->width();
    const double height = centre->height();
    // Rows count southwards from the northern edge. In cell 46, 7 with 3600 x 3600 pixels,
    // latitude 46.25 and longitude 7.5001 give px = 1800.36 and py = 2700, so fx is 0.36 and fy is
    // 0.
    const double px = (longitude - cellLongitude) * width;
    const double py = (cellLatitude + 1 - latitude) * height;
    // Rounding may put a position just below zero; the limits keep the index and the weights in
    // range.
    const double x0 = std::max(std::floor(px), 0.0);
    const double y0 = std::max(std::floor(py), 0.0);
    const double fx = std::clamp(px - x0, 0.0, 1.0);
    const double fy = std::clamp(py - y0, 0.0, 1.0);

    struct Neighbour {
        double column;
        double row;
        double weight;
    };
    // The four weights add up to 1. In the example above they are 0.64, 0.36, 0 and 0, so two
    // pixels are read.
    const std::array<Neighbour, 4> neighbours{{
        {x0, y0, (1 - fx) * (1 - fy)},
        {x0 + 1, y0, fx * (1 - fy)},
        {x0, y0 + 1, (1 - fx) * fy},
        {x0 + 1, y0 + 1, fx * fy},
    }};
    double sum = 0.0;
    for (const Neighbour& neighbour : neighbours) {
        // Skipping is more than a saving: reading a weightless neighbour could download another
        // cell, or void the sample when that cell is absent.
        if (neighbour.weight <= kSmallestWeight)
            continue;
        // Past the last column or row the neighbour lies in the next cell east or south.
        const std::optional<float> value = pixel(cellLatitude + 1 - neighbour.row / height,
                                                 cellLongitude + neighbour.column / width);
        // One unusable neighbour voids the sample; the remaining weights are not rescaled.
        if (!value)
            return kNoData;
        sum += static_cast<double>(*value) * neighbour.weight;
    }
    // Written as a negated comparison so that NaN is caught along with infinity.
    if (!(std::abs(sum) <= std::numeric_limits<double>::max()))
        return kNoData;
    return static_cast<float>(sum);
}

std::optional<float> CopernicusRasterSet::pixel(double latitude, double longitude)
{
    const int cellLatitude = sourceLatitudeIndex(latitude);
    const int cellLongitude = sourceLongitudeIndex(longitude);
    CopernicusRaster* source = raster({cellLatitude, cellLongitude});
    if (!source)
        return std::nullopt;
    // The index is worked out from this raster's own size, which may differ from that of the cell
    // the sample started in: half a degree is column 1800 at a width of 3600 but 1200 at 2400.
    const std::uint32_t column
        = nearestIndex(source->width() * (longitude - cellLongitude), source->width());
    const std::uint32_t row
        = nearestIndex((cellLatitude + 1 - latitude) * source->height(), source->height());
    QString error;
    const std::optional<float> value = source->value(column, row, &error);
    if (!value) {
        recordError(TerrainProviderFetchStatus::SourceReadError, error);
        return std::nullopt;
    }
    // An unusable height is no data and records no error.
    return isHeight(*value) ? value : std::nullopt;
}

CopernicusRaster* CopernicusRasterSet::raster(const CopernicusSourceAddress& address)
{
    const QString key = sourceTileKey(address);
    if (unavailableKeys_.contains(key))
        return nullptr;
    if (context_.missingSources && context_.missingSources->isBackedOff(key)) {
        // Copying the key here keeps the source unavailable for later lookups, even once the
        // shared back-off has run out.
        unavailableKeys_.insert(key);
        return nullptr;
    }
    if (const auto found = rasters_.constFind(key); found != rasters_.cend())
        return found.value().get();
    return openRaster(key, address);
}

CopernicusRaster* CopernicusRasterSet::openRaster(const QString& key,
                                                  const CopernicusSourceAddress& address)
{
    CopernicusSourceDownload download
        = downloadSourceTile(context_.providersDirectory, address, context_.allowRemoteFetch,
                             context_.registry, context_.generationAtStart, context_.settings);
    // On a failure other than Unavailable the key is not remembered, so a later sample in this
    // cell tries again.
    if (!accept(key, download))
        return nullptr;
    QString error;
    std::unique_ptr<CopernicusRaster> opened
        = CopernicusRaster::open(download.path, download.path, &error);
    // Only a file that was already cached gets a second attempt; one that was just downloaded and
    // does not open is reported at once.
    if (!opened && !download.downloaded && context_.allowRemoteFetch) {
        // A cached file that does not open is fetched again rather than
        // failing every tile over its cell from now on.
        download = downloadSourceTile(context_.providersDirectory, address, true, context_.registry,
                                      context_.generationAtStart, context_.settings,
                                      CachedSourceTile::Replace);
        if (!accept(key, download))
            return nullptr;
        opened = CopernicusRaster::open(download.path, download.path, &error);
    }
    if (!opened) {
        recordError(TerrainProviderFetchStatus::SourceReadError, error);
        return nullptr;
    }
    // The map holds shared pointers, so the raster stays at its address when further insertions
    // move the entries.
    return rasters_.insert(key, std::shared_ptr<CopernicusRaster>(std::move(opened))).value().get();
}

// Returns true when the file may be opened. Unavailable records no error, and only a source
// reported missing starts the shared back-off; otherwise the key is blocked in this set alone.
bool CopernicusRasterSet::accept(const QString& key, const CopernicusSourceDownload& download)
{
    switch (download.status) {
    case CopernicusSourceDownloadStatus::Ready:
        downloadedAny_ = downloadedAny_ || download.downloaded;
        return true;
    case CopernicusSourceDownloadStatus::Unavailable:
        unavailableKeys_.insert(key);
        if (download.sourceMissing && context_.missingSources)
            context_.missingSources->markMissing(key);
        return false;
    case CopernicusSourceDownloadStatus::Cancelled:
        recordError(TerrainProviderFetchStatus::Cancelled, download.message);
        return false;
    case CopernicusSourceDownloadStatus::DownloadFailed:
        recordError(TerrainProviderFetchStatus::NetworkError, download.message);
        return false;
    case CopernicusSourceDownloadStatus::StorageFailed:
        recordError(TerrainProviderFetchStatus::SourceReadError, download.message);
        return false;
    }
    return false;
}

// The first error is kept and later ones are dropped, so status and message belong to the same
// failure.
void CopernicusRasterSet::recordError(TerrainProviderFetchStatus status, const QString& message)
{
    if (errorStatus_)
        return;
    errorStatus_ = status;
    errorMessage_ = message;
}

} // namespace Zarvo::Map
