/*
 * Opens a GeoTIFF through libtiff and serves single pixels from it. open() checks the layout once,
 * and the later arithmetic relies on that: non-zero dimensions, one 32-bit float per pixel and
 * non-zero block geometry. value() maps a pixel to a strip or tile and an offset inside it, and
 * block() decodes that strip or tile on first use and keeps it. Failures come back as an empty
 * result with a message for the caller.
 */
#include "maplib/copernicus_raster.h"

#include <QFile>
#include <QFileInfo>

#include <tiffio.h>

#include <algorithm>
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
    // The handlers belong to this handle alone, so other users of libtiff in the process keep
    // theirs. The options may be freed after the open because libtiff copies them into the handle.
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

// No codec of the source tiles unpacks a byte of the file into more: LZW
// at its limit comes to about 2730, DEFLATE to 1032.
constexpr std::uint64_t kLargestUnpackRatio = 4096;

// Tiles are multiples of 16 pixels wide and long.
std::uint64_t paddedTo16(std::uint32_t pixels)
{
    // 3601 becomes 3616, while 3600 stays as it is. The sum is made in 64 bits so that a width
    // near the 32-bit limit cannot wrap to a small one.
    return (std::uint64_t{pixels} + 15) / 16 * 16;
}

// A tile of 1024 x 1024 pixels, the largest the source tiles use, may
// exceed a small raster.
constexpr std::uint64_t kCommonTileBytes = 1024 * 1024 * 4;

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
    // From here the object owns the handle, so a failed layout check closes the file through the
    // destructor. The constructor is private, which rules out std::make_unique.
    std::unique_ptr<CopernicusRaster> raster(new CopernicusRaster(handle, reportedPath));
    raster->fileLength_ = static_cast<std::uint64_t>(std::max<qint64>(QFileInfo(filePath).size(), 0));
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
    // The variables must have exactly these widths, since libtiff writes through untyped variadic
    // pointers.
    std::uint16_t bits = 0;
    std::uint16_t samples = 0;
    std::uint16_t format = 0;
    std::uint16_t planar = 0;
    // Width and height have no default and must be in the file. The other tags fall back to the
    // TIFF defaults, among them 1 bit per sample and unsigned integers, so a file without those
    // two tags fails the layout test below and not this one.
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
    // A crafted header may claim far more pixels than its file could unpack to.
    const std::uint64_t rasterBytes = paddedTo16(width_) * paddedTo16(height_) * 4;
    // A raster of 3600 x 3600 pixels gives a limit of 51840000 bytes; one of 100 x 100 needs only
    // 50176 and gets the common tile's 4194304.
    largestBlockBytes_ = std::max(rasterBytes, kCommonTileBytes);
    // With the ratio of 4096, a raster of 51840000 bytes needs a file of at least 12657 bytes.
    if (width_ == 0 || height_ == 0 || bits != 32 || samples != 1 || format != SAMPLEFORMAT_IEEEFP
        || planar != PLANARCONFIG_CONTIG || rasterBytes > fileLength_ * kLargestUnpackRatio) {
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
    // Zero tile or strip sizes are refused because value() divides by them. A missing
    // rows-per-strip tag defaults to the largest 32-bit number, which makes the whole raster one
    // strip.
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
        // With tiles of 1024 x 1024, column 1500 and row 2050 lie in the tile that starts at 1024,
        // 2048, at offset 2 * 1024 + 476 = 2524. Edge tiles are stored at full size, so the row
        // stride is the tile width everywhere.
        const std::uint32_t c0 = column - column % tileWidth_;
        const std::uint32_t r0 = row - row % tileLength_;
        index = TIFFComputeTile(tiff_, c0, r0, 0, 0);
        offset = std::uint64_t{row - r0} * tileWidth_ + (column - c0);
    } else {
        index = TIFFComputeStrip(tiff_, row, 0);
        // With 16 rows per strip and a width of 3600, row 35 and column 10 give 3 * 3600 + 10 =
        // 10810.
        offset = std::uint64_t{row % rowsPerStrip_} * width_ + column;
    }
    const QByteArray* bytes = block(index, error);
    if (!bytes)
        return std::nullopt;
    // Tests the last of the pixel's four bytes, so the copy below stays inside the block.
    if (offset * 4 + 3 >= static_cast<std::uint64_t>(bytes->size())) {
        setError(error,
                 QStringLiteral("Copernicus GeoTIFF decoded block is shorter than expected: %1")
                     .arg(path_));
        return std::nullopt;
    }
    float result = 0.0F;
    // Copied bytewise because the buffer holds no float objects; libtiff has already put the
    // samples into host byte order.
    std::memcpy(&result, bytes->constData() + offset * 4, sizeof(result));
    return result;
}

// The returned pointer refers into blocks_ and may dangle after the next insertion, so it must be
// used before another block is asked for. A block that fails to decode is not stored, and the next
// request for it tries again.
const QByteArray* CopernicusRaster::block(std::uint32_t index, QString* error)
{
    if (const auto found = blocks_.constFind(index); found != blocks_.cend())
        return &found.value();
    const tmsize_t size = tiled_ ? TIFFTileSize(tiff_) : TIFFStripSize(tiff_);
    // No block holds more than the whole raster or a common tile.
    if (size < 1 || size > std::numeric_limits<std::int32_t>::max()
        || static_cast<std::uint64_t>(size) > largestBlockBytes_) {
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
