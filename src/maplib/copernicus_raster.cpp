#include "maplib/copernicus_raster.h"

#include <QFile>

#include <tiffio.h>

#include <cstring>
#include <limits>

namespace Zarvo::Map {

namespace {

// libtiff reports through these instead of writing to stderr; the caller
// turns failures into its own messages.
int ignoreTiffMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

TIFF* openQuietly(const QString& path)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, ignoreTiffMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreTiffMessage, nullptr);
    TIFF* handle = TIFFOpenExt(QFile::encodeName(path).constData(), "r", options);
    TIFFOpenOptionsFree(options);
    return handle;
}

bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

std::unique_ptr<CopernicusRaster> CopernicusRaster::open(const QString& filePath,
                                                         const QString& reportedPath,
                                                         QString* error)
{
    TIFF* handle = openQuietly(filePath);
    if (!handle) {
        setError(error, QStringLiteral("Failed to open Copernicus GeoTIFF: %1").arg(reportedPath));
        return nullptr;
    }
    std::unique_ptr<CopernicusRaster> raster(new CopernicusRaster(handle, reportedPath));
    if (!raster->readLayout(error))
        return nullptr;
    return raster;
}

CopernicusRaster::CopernicusRaster(tiff* handle, const QString& path)
    : path_(path)
    , tiff_(handle)
{
}

CopernicusRaster::~CopernicusRaster()
{
    TIFFClose(tiff_);
}

bool CopernicusRaster::readLayout(QString* error)
{
    std::uint16_t bits = 0;
    std::uint16_t samples = 0;
    std::uint16_t format = 0;
    std::uint16_t planar = 0;
    if (TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width_) != 1
        || TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height_) != 1
        || TIFFGetFieldDefaulted(tiff_, TIFFTAG_BITSPERSAMPLE, &bits) != 1
        || TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLESPERPIXEL, &samples) != 1
        || TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLEFORMAT, &format) != 1
        || TIFFGetFieldDefaulted(tiff_, TIFFTAG_PLANARCONFIG, &planar) != 1) {
        return setError(error,
                        QStringLiteral("Copernicus GeoTIFF is missing required raster metadata: %1")
                            .arg(path_));
    }
    if (width_ == 0 || height_ == 0 || bits != 32 || samples != 1 || format != SAMPLEFORMAT_IEEEFP
        || planar != PLANARCONFIG_CONTIG) {
        return setError(
            error, QStringLiteral("Unsupported Copernicus GeoTIFF layout in %1 (width=%2 height=%3 "
                                  "bits=%4 samples=%5 format=%6 planar=%7)")
                       .arg(path_)
                       .arg(width_)
                       .arg(height_)
                       .arg(bits)
                       .arg(samples)
                       .arg(format)
                       .arg(planar));
    }
    tiled_ = TIFFIsTiled(tiff_) != 0;
    if (tiled_) {
        if (TIFFGetField(tiff_, TIFFTAG_TILEWIDTH, &tileWidth_) != 1
            || TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &tileLength_) != 1 || tileWidth_ == 0
            || tileLength_ == 0) {
            return setError(error,
                            QStringLiteral("Copernicus tiled GeoTIFF has invalid tile geometry: %1")
                                .arg(path_));
        }
    } else if (TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip_) != 1
               || rowsPerStrip_ == 0) {
        return setError(error,
                        QStringLiteral("Copernicus stripped GeoTIFF has invalid strip geometry: %1")
                            .arg(path_));
    }
    return true;
}

std::optional<float> CopernicusRaster::value(std::uint32_t column, std::uint32_t row,
                                             QString* error)
{
    std::uint32_t index = 0;
    std::uint64_t offset = 0;
    if (tiled_) {
        const std::uint32_t c0 = column - column % tileWidth_;
        const std::uint32_t r0 = row - row % tileLength_;
        index = TIFFComputeTile(tiff_, c0, r0, 0, 0);
        offset = std::uint64_t{row - r0} * tileWidth_ + (column - c0);
    } else {
        index = TIFFComputeStrip(tiff_, row, 0);
        offset = std::uint64_t{row % rowsPerStrip_} * width_ + column;
    }
    const QByteArray* bytes = block(index, error);
    if (!bytes)
        return std::nullopt;
    if (offset * 4 + 3 >= static_cast<std::uint64_t>(bytes->size())) {
        setError(error,
                 QStringLiteral("Copernicus GeoTIFF decoded block is shorter than expected: %1")
                     .arg(path_));
        return std::nullopt;
    }
    float result = 0.0F;
    std::memcpy(&result, bytes->constData() + offset * 4, sizeof(result));
    return result;
}

const QByteArray* CopernicusRaster::block(std::uint32_t index, QString* error)
{
    if (const auto found = blocks_.constFind(index); found != blocks_.cend())
        return &found.value();
    const tmsize_t size = tiled_ ? TIFFTileSize(tiff_) : TIFFStripSize(tiff_);
    if (size < 1 || size > std::numeric_limits<std::int32_t>::max()) {
        setError(error,
                 (tiled_ ? QStringLiteral("Copernicus GeoTIFF tile buffer size is invalid: %1")
                         : QStringLiteral("Copernicus GeoTIFF strip buffer size is invalid: %1"))
                     .arg(path_));
        return nullptr;
    }
    QByteArray buffer(static_cast<qsizetype>(size), '\0');
    const tmsize_t decoded = tiled_ ? TIFFReadEncodedTile(tiff_, index, buffer.data(), size)
                                    : TIFFReadEncodedStrip(tiff_, index, buffer.data(), size);
    if (decoded < 0) {
        setError(error,
                 (tiled_ ? QStringLiteral("Failed to decode Copernicus GeoTIFF tile block: %1")
                         : QStringLiteral("Failed to decode Copernicus GeoTIFF strip: %1"))
                     .arg(path_));
        return nullptr;
    }
    return &blocks_.insert(index, buffer).value();
}

} // namespace Zarvo::Map
