#include "maplib/copernicus_raster.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Zarvo::Map;

namespace {

// One IFD entry holding a single SHORT (3) or LONG (4) value.
struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t value;
};

// Stands for the offset of the pixel data, which follows the directory.
constexpr std::uint32_t kDataOffset = 0xFFFFFFFF;

// A little-endian TIFF of one directory with the entries (in tag order)
// followed by dataBytes zero bytes of pixel data.
QByteArray craftedTiff(const std::vector<TiffEntry>& entries, int dataBytes)
{
    QByteArray bytes("II\x2A\x00\x08\x00\x00\x00", 8);
    const auto append16 = [&](std::uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); };
    const auto append32 = [&](std::uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
    const auto dataOffset = static_cast<std::uint32_t>(8 + 2 + 12 * entries.size() + 4);
    append16(qToLittleEndian(static_cast<std::uint16_t>(entries.size())));
    for (const TiffEntry& entry : entries) {
        append16(qToLittleEndian(entry.tag));
        append16(qToLittleEndian(entry.type));
        append32(qToLittleEndian(std::uint32_t{1}));
        append32(qToLittleEndian(entry.value == kDataOffset ? dataOffset : entry.value));
    }
    append32(0);
    bytes.append(dataBytes, '\0');
    return bytes;
}

// Uncompressed single-band 32-bit float with the given geometry entries.
std::vector<TiffEntry> floatRaster(std::uint32_t width, std::uint32_t height,
    const std::vector<TiffEntry>& geometry)
{
    std::vector<TiffEntry> entries = {{256, 4, width}, {257, 4, height}, {258, 3, 32}, {259, 3, 1},
        {262, 3, 1}, {277, 3, 1}, {284, 3, 1}};
    entries.insert(entries.end(), geometry.begin(), geometry.end());
    entries.push_back({339, 3, 3});
    std::sort(entries.begin(), entries.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    return entries;
}

TEST(CopernicusRaster, ClaimsBeyondTheFileAndTheRasterAreRefusedBeforeAnyBlockIsAllocated)
{
    QTemporaryDir directory;
    const QString path = directory.filePath("crafted.tif");
    const auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };

    // One strip of 65536 x 2048 pixels, 536 MB decoded, from a file of a few hundred bytes.
    write(craftedTiff(floatRaster(65536, 2048, {{273, 4, kDataOffset}, {278, 4, 2048}, {279, 4, 16}}), 16));
    QString error;
    EXPECT_EQ(CopernicusRaster::open(path, "huge.tif", &error), nullptr);
    EXPECT_EQ(error, "Unsupported Copernicus GeoTIFF layout in huge.tif (width=65536 height=2048 bits=32 "
                     "samples=1 format=3 planar=1)");

    // A 16 x 16 raster in one tile of 16384 x 16384 pixels, 1 GiB decoded.
    write(craftedTiff(floatRaster(16, 16, {{322, 4, 16384}, {323, 4, 16384}, {324, 4, kDataOffset}, {325, 4, 1024}}),
        1024));
    error.clear();
    const std::unique_ptr<CopernicusRaster> tiled = CopernicusRaster::open(path, "tiled.tif", &error);
    ASSERT_NE(tiled, nullptr) << error.toStdString();
    EXPECT_EQ(tiled->value(0, 0, &error), std::nullopt);
    EXPECT_EQ(error, "Copernicus GeoTIFF tile buffer size is invalid: tiled.tif");

    // The same raster in its own 16 x 16 tile reads.
    write(craftedTiff(floatRaster(16, 16, {{322, 4, 16}, {323, 4, 16}, {324, 4, kDataOffset}, {325, 4, 1024}}),
        1024));
    const std::unique_ptr<CopernicusRaster> plain = CopernicusRaster::open(path, "plain.tif", &error);
    ASSERT_NE(plain, nullptr) << error.toStdString();
    EXPECT_EQ(plain->value(15, 15, &error), 0.0F) << error.toStdString();
}

} // namespace
