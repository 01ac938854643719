/*
 * Writes small one-band TIFF rasters with libtiff, so that tests get source tiles whose heights
 * they know in advance. The heights come from a callback asked once per pixel; a linear plane and
 * a one-degree cell are turned into such a callback, and one float writer then serves both the
 * provider cache and an in-memory copy. The tags common to all rasters are set when the file is
 * opened, and compression and layout must follow before the first pixel data goes out. The last
 * two functions give the geographic position of Web Mercator grid samples, to compare against the
 * plane.
 */
#include "terrain_source_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <tiffio.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace zarvo::test {

namespace {

// TIFF requires tile edges to be multiples of 16, so this is the smallest allowed. The default 40
// x 24 raster becomes 3 x 2 tiles, with the right and bottom ones partly outside the image.
constexpr int kTileEdge = 16;
// The default 24 rows give four full strips and a last one of 4 rows.
constexpr int kRowsPerStrip = 5;

TIFF* openForWriting(const QString& path, int width, int height, int bits, int format)
{
    // TIFFOpen creates the file but not its parent directories, which a fresh provider cache does
    // not have yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        throw std::runtime_error("cannot create test GeoTIFF");
    // TIFFSetField is variadic, so the compiler does not convert the values; the casts give each
    // one the width libtiff reads for that tag.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(1));
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, static_cast<uint16_t>(format));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, static_cast<uint16_t>(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, static_cast<uint16_t>(PHOTOMETRIC_MINISBLACK));
    return tiff;
}

void writeTiles(TIFF* tiff, const SourceTileLayout& layout, const PixelValue& value)
{
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<uint32_t>(kTileEdge));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<uint32_t>(kTileEdge));
    std::vector<float> block(kTileEdge * kTileEdge);
    for (int r0 = 0; r0 < layout.height; r0 += kTileEdge) {
        for (int c0 = 0; c0 < layout.width; c0 += kTileEdge) {
            for (int r = 0; r < kTileEdge; ++r) {
                for (int c = 0; c < kTileEdge; ++c) {
                    // A TIFF tile is stored at full size even where it overhangs the image. With
                    // width 40 the tile starting at column 32 takes columns 32 to 39 from the
                    // callback and pads the other 8 with 0, so the callback never sees a position
                    // outside the raster.
                    const bool inside = c0 + c < layout.width && r0 + r < layout.height;
                    block[r * kTileEdge + c] = inside ? value(c0 + c, r0 + r) : 0.0F;
                }
            }
            // The arguments are pixel coordinates, not tile numbers: column 32, row 16 of the
            // default raster is tile 5.
            const uint32_t index = TIFFComputeTile(tiff, c0, r0, 0, 0);
            if (TIFFWriteEncodedTile(tiff, index, block.data(), block.size() * sizeof(float)) < 0)
                throw std::runtime_error("cannot write test GeoTIFF tile");
        }
    }
}

void writeStrips(TIFF* tiff, const SourceTileLayout& layout, const PixelValue& value)
{
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(kRowsPerStrip));
    for (int r0 = 0; r0 < layout.height; r0 += kRowsPerStrip) {
        // Unlike a tile, the last strip is cut to the rows that are left, and its buffer shrinks
        // with it.
        const int rows = std::min(kRowsPerStrip, layout.height - r0);
        std::vector<float> strip(rows * layout.width);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < layout.width; ++c)
                strip[r * layout.width + c] = value(c, r0 + r);
        }
        const uint32_t index = TIFFComputeStrip(tiff, r0, 0);
        if (TIFFWriteEncodedStrip(tiff, index, strip.data(), strip.size() * sizeof(float)) < 0)
            throw std::runtime_error("cannot write test GeoTIFF strip");
    }
}

} // namespace

void writeFloatTiff(const QString& path, const SourceTileLayout& layout, const PixelValue& value)
{
    TIFF* tiff = openForWriting(path, layout.width, layout.height, 32, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(
        tiff, TIFFTAG_COMPRESSION,
        static_cast<uint16_t>(layout.deflate ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE));
    if (layout.tiled)
        writeTiles(tiff, layout, value);
    else
        writeStrips(tiff, layout, value);
    TIFFClose(tiff);
}

void writeInt16Tiff(const QString& path, int width, int height)
{
    TIFF* tiff = openForWriting(path, width, height, 16, SAMPLEFORMAT_INT);
    // One strip covers the whole raster, so the single write of strip 0 below stores all pixels,
    // each with the value 100.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height));
    std::vector<int16_t> pixels(width * height, 100);
    TIFFWriteEncodedStrip(tiff, 0, pixels.data(), pixels.size() * sizeof(int16_t));
    TIFFClose(tiff);
}

PixelValue planePixels(const PlaneHeights& plane, const Zarvo::Map::CopernicusSourceAddress& cell,
                       const SourceTileLayout& layout)
{
    // Captured by value, because the returned callback outlives the references passed in.
    return [=](int column, int row) {
        const double longitude = cell.longitude + static_cast<double>(column) / layout.width;
        // Row 0 lies on the northern edge and latitude falls with the row. For cell 47, 8 and the
        // default layout and plane, column 20, row 6 is longitude 8.5, latitude 47.75, which gives
        // 500 + 500 + 1500 = 2500.
        const double latitude = cell.latitude + 1 - static_cast<double>(row) / layout.height;
        return static_cast<float>(plane.at(latitude, longitude));
    };
}

QString cachedSourceTilePath(const QString& providersDirectory,
                             const Zarvo::Map::CopernicusSourceAddress& cell)
{
    return QDir(providersDirectory)
        .filePath(
            QStringLiteral("copernicus/glo30/%1.tif").arg(Zarvo::Map::sourceTileBaseName(cell)));
}

void cacheSourceTile(const QString& providersDirectory,
                     const Zarvo::Map::CopernicusSourceAddress& cell, const PlaneHeights& plane,
                     const SourceTileLayout& layout)
{
    writeFloatTiff(cachedSourceTilePath(providersDirectory, cell), layout,
                   planePixels(plane, cell, layout));
}

QByteArray sourceTileBytes(const Zarvo::Map::CopernicusSourceAddress& cell,
                           const PlaneHeights& plane, const SourceTileLayout& layout)
{
    // The directory is deleted on return; the bytes survive because readAll hands back its own
    // array.
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("tile.tif"));
    writeFloatTiff(path, layout, planePixels(plane, cell, layout));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read test GeoTIFF");
    return file.readAll();
}

double tileSampleLatitude(int zoom, unsigned y, int row)
{
    const double n = std::ldexp(1.0, zoom);
    // A tile spans 64 intervals, so rows run from 0 to 64 and row 64 of one tile is row 0 of the
    // next. v goes from 0 at the northern edge of the map to 1 at the southern; 0.5 is the
    // equator.
    const double v = (y + row / 64.0) / n;
    return std::atan(std::sinh(std::numbers::pi * (1 - 2 * v))) * 180 / std::numbers::pi;
}

double tileSampleLongitude(int zoom, unsigned x, int column)
{
    // Longitude is linear in Mercator: zoom 1, x 1, column 32 gives 1.5 / 2 * 360 - 180 = 90.
    return (x + column / 64.0) / std::ldexp(1.0, zoom) * 360 - 180;
}

} // namespace zarvo::test
