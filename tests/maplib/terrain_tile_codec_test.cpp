/*
 * Pins the binary terrain tile format byte by byte and checks that encoding and decoding agree. A
 * valid ramp tile is the common starting point: tests encode it, read fields at fixed offsets, or
 * spoil one thing in the tile or in the encoded bytes and compare the exact error text. Heights
 * are stored as 16-bit codes after a header that ends with the dataset name, and a CRC32 in the
 * header covers the codes. The offsets used here hold only for the dataset name set by the tile
 * helper, since another name length would move the payload.
 */
#include "maplib/checksum_crc32.h"
#include "maplib/terrain_tile.h"
#include "maplib/terrain_tile_codec.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Zarvo::Map;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kPayloadOffset = 80; // 64 + the 16 bytes of "copernicus-glo30"

// Everything but the heights is valid and fixed, so a test that changes one field knows what
// caused a refusal. The callback gets the flat sample index.
TerrainTile tileWith(const std::function<float(int)>& height)
{
    TerrainTile tile;
    tile.zoom = 14;
    tile.x = 8800;
    tile.y = 5373;
    tile.datasetId = "copernicus-glo30";
    tile.nominalResolutionM = 30.0;
    tile.verticalDatum = TerrainVerticalDatum::Egm2008;
    for (int i = 0; i < kTerrainTileSampleCount; ++i)
        tile.elevationsM.append(height(i));
    return tile;
}

// Heights from -12.25 up to 4000 with a few holes.
TerrainTile rampTile()
{
    return tileWith([](int i) {
        // The holes fall on indexes 5, 102, 199 and so on. Index 0 and the last index, 4224
        // (remainder 53), are not among them, so both ends of the height range stay finite and
        // their codes can be checked.
        if (i % 97 == 5)
            return kNaN;
        // The cast is needed for the lambda to compile: both returns must have the same type, and
        // kNaN is a float.
        return static_cast<float>(-12.25 + (4000.0 + 12.25) * i / (kTerrainTileSampleCount - 1));
    });
}

std::uint16_t payloadCode(const QByteArray& file, int index)
{
    return qFromLittleEndian<std::uint16_t>(file.constData() + kPayloadOffset + 2 * index);
}

// The checksum sits in bytes 60 to 63 and covers only the payload. A test that edits the payload
// must call this if it wants to reach the checks behind the CRC; header edits do not need it.
void storeChecksum(QByteArray& file)
{
    qToLittleEndian(checksumCrc32(QByteArrayView(file).sliced(kPayloadOffset)), file.data() + 60);
}

std::string decodeError(const QByteArray& file)
{
    QString error;
    EXPECT_FALSE(decodeTerrainTile(file, &error).has_value());
    return error.toStdString();
}

} // namespace

TEST(Crc32, StandardCheckValue)
{
    EXPECT_EQ(checksumCrc32(QByteArrayView("123456789")), 0xCBF43926U);
    // No input at all gives 0.
    EXPECT_EQ(checksumCrc32(QByteArrayView()), 0U);
}

TEST(TerrainTileCodec, FileLayoutOfACopernicusTile)
{
    const QByteArray file = encodeTerrainTile(rampTile(), nullptr);
    // 80 header bytes plus 4225 samples of 2 bytes each.
    ASSERT_EQ(file.size(), 8530);
    // The explicit length keeps the two trailing zero bytes, which are part of the magic.
    EXPECT_EQ(file.left(8), QByteArray("ZRVTRN\0\0", 8));
    // The stored header length includes the dataset name, 64 + 16.
    EXPECT_EQ(qFromLittleEndian<std::uint16_t>(file.constData() + 10), 80);
    EXPECT_EQ(static_cast<int>(file[18]), 3);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(file.constData() + 28), 8800U);
    EXPECT_EQ(qFromLittleEndian<std::uint32_t>(file.constData() + 32), 5373U);
    EXPECT_EQ(file.mid(64, 16), "copernicus-glo30");
    // Codes 0 to 65534 span the lowest to the highest height of the tile, here -12.25 to 4000, and
    // 65535 is kept for no-data. Index 5 is the first hole of the ramp.
    EXPECT_EQ(payloadCode(file, 0), 0);
    EXPECT_EQ(payloadCode(file, kTerrainTileSampleCount - 1), 65534);
    EXPECT_EQ(payloadCode(file, 5), 65535);
}

TEST(TerrainTileCodec, RoundTripWithinHalfAStep)
{
    const TerrainTile tile = rampTile();
    // Starts with text so that the test notices if success leaves an old message in place.
    QString error = "stale";
    const std::optional<TerrainTile> decoded
        = decodeTerrainTile(encodeTerrainTile(tile, &error), &error);
    ASSERT_TRUE(decoded.has_value()) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(decoded->address(), tile.address());
    EXPECT_EQ(decoded->datasetId, tile.datasetId);
    EXPECT_EQ(decoded->nominalResolutionM, 30.0);
    EXPECT_EQ(decoded->verticalDatum, TerrainVerticalDatum::Egm2008);
    // The range is split into 65534 steps of about 0.061 m, so rounding to the nearest code is off
    // by at most about 0.031 m.
    const double halfStep = (4000.0 + 12.25) / 65534 / 2;
    for (int i = 0; i < kTerrainTileSampleCount; ++i) {
        // NaN compares unequal even to itself, so holes need their own check.
        if (std::isnan(tile.elevationsM[i])) {
            EXPECT_TRUE(std::isnan(decoded->elevationsM[i])) << i;
        } else {
            // Half a step plus the float rounding of the stored height.
            EXPECT_NEAR(decoded->elevationsM[i], tile.elevationsM[i], halfStep + 4000 * 2e-7) << i;
        }
    }
}

TEST(TerrainTileCodec, FlatTileReadsBackExactly)
{
    // With all finite samples equal the height range is zero, and scaling by it would divide by
    // zero. The file then holds the height at offset 36, 0 at offset 40 and code 0 for each finite
    // sample, which makes the result exact.
    const TerrainTile tile = tileWith([](int i) { return i == 7 ? kNaN : 412.5F; });
    const QByteArray file = encodeTerrainTile(tile, nullptr);
    EXPECT_EQ(qFromLittleEndian<float>(file.constData() + 36), 412.5F);
    EXPECT_EQ(qFromLittleEndian<float>(file.constData() + 40), 0.0F);
    EXPECT_EQ(payloadCode(file, 0), 0);
    const std::optional<TerrainTile> decoded = decodeTerrainTile(file, nullptr);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(std::isnan(decoded->elevationsM[7]));
    EXPECT_EQ(decoded->elevationsM[8], 412.5F);
}

TEST(TerrainTileCodec, InvalidTilesAreRefused)
{
    struct Case {
        std::function<void(TerrainTile&)> change;
        const char* error;
    };
    // Each entry spoils a valid tile in one respect. The resolution 1e39 is finite as a double but
    // beyond the range of a float, which ends near 3.4e38.
    const Case cases[] = {
        {[](TerrainTile& t) { t.elevationsM.removeLast(); },
         "Terrain tile must contain exactly 4225 elevation samples"},
        {[](TerrainTile& t) { t.elevationsM[3] = std::numeric_limits<float>::infinity(); },
         "Terrain tile samples must be finite or NaN no-data values"},
        {[](TerrainTile& t) { t.elevationsM.fill(kNaN); },
         "Terrain tile contains no finite elevation samples"},
        {[](TerrainTile& t) { t.nominalResolutionM = -1; }, "Invalid terrain nominal resolution"},
        {[](TerrainTile& t) { t.nominalResolutionM = 1e39; }, "Invalid terrain nominal resolution"},
        {[](TerrainTile& t) {
             // Zoom 3 has columns and rows 0 to 7, so x = 8 is just outside; the y of 5373 kept
             // from the ramp tile is outside too.
             t.zoom = 3;
             t.x = 8;
         },
         "Invalid terrain tile XYZ address"},
        {[](TerrainTile& t) { t.datasetId = "Glo30"; }, "Invalid terrain dataset identifier"},
        {[](TerrainTile& t) { t.verticalDatum = static_cast<TerrainVerticalDatum>(5); },
         "Invalid terrain vertical datum"},
    };
    for (const Case& c : cases) {
        TerrainTile tile = rampTile();
        c.change(tile);
        QString error;
        EXPECT_TRUE(encodeTerrainTile(tile, &error).isEmpty());
        EXPECT_EQ(error.toStdString(), c.error);
    }
    TerrainTile zeroResolution = rampTile();
    // Zero is the lower limit and still valid, while the -1 above is refused.
    zeroResolution.nominalResolutionM = 0;
    EXPECT_TRUE(isValidTerrainTile(zeroResolution, nullptr));
}

TEST(TerrainTileCodec, DamagedFilesAreRefused)
{
    const QByteArray good = encodeTerrainTile(rampTile(), nullptr);
    // One byte less than the 64 bytes of the fixed header.
    EXPECT_EQ(decodeError(good.left(63)), "Terrain tile is shorter than the fixed header");
    // The length must match exactly: one byte too many is refused just like one too few.
    EXPECT_EQ(decodeError(good + 'x'), "Terrain tile file length does not match its header");
    EXPECT_EQ(decodeError(good.left(good.size() - 1)),
              "Terrain tile file length does not match its header");

    struct Case {
        std::function<void(QByteArray&)> damage;
        const char* error;
    };
    // Header damage leaves the checksum valid, as it covers only the payload, so each of these
    // must be caught by the check of its own field. Examples are a grid edge of 64 instead of 65,
    // zoom 31 where 30 is the highest, and a capital letter in the dataset name.
    const Case cases[] = {
        {[](QByteArray& f) {
             // Flips a single bit, which a CRC32 is certain to notice.
             f[kPayloadOffset + 1000] = static_cast<char>(f[kPayloadOffset + 1000] ^ 0x10);
         },
         "Terrain tile payload CRC32 check failed"},
        {[](QByteArray& f) { f[0] = 'X'; }, "Terrain tile magic does not match"},
        {[](QByteArray& f) { f[8] = 2; }, "Unsupported terrain tile version: 2"},
        {[](QByteArray& f) { f[12] = 1; }, "Terrain tile uses unsupported flags"},
        {[](QByteArray& f) { f[26] = 1; }, "Terrain tile reserved header fields are not zero"},
        {[](QByteArray& f) { f[17] = 2; },
         "Terrain tile uses an unsupported projection or sample encoding"},
        {[](QByteArray& f) { f[20] = 64; }, "Terrain tile grid or payload dimensions are invalid"},
        {[](QByteArray& f) { f[10] = 81; }, "Terrain tile header length is invalid"},
        {[](QByteArray& f) { qToLittleEndian(-1.0F, f.data() + 40); },
         "Terrain tile elevation metadata is invalid"},
        {[](QByteArray& f) { f[18] = 5; }, "Terrain tile vertical datum code is invalid"},
        {[](QByteArray& f) { f[24] = 31; }, "Terrain tile address or dataset metadata is invalid"},
        {[](QByteArray& f) { f[64] = 'C'; }, "Terrain tile address or dataset metadata is invalid"},
        {[](QByteArray& f) {
             // Marks each sample as no-data. The checksum is then renewed, since otherwise the CRC
             // error would be reported instead.
             for (int i = 0; i < kTerrainTileSampleCount; ++i)
                 qToLittleEndian<std::uint16_t>(65535, f.data() + kPayloadOffset + 2 * i);
             storeChecksum(f);
         },
         "Terrain tile payload contains only no-data samples"},
    };
    for (const Case& c : cases) {
        // Writing to the copy detaches it from the shared data, so the good file stays intact for
        // the next case.
        QByteArray file = good;
        c.damage(file);
        EXPECT_EQ(decodeError(file), c.error);
    }
}

TEST(TerrainTileCodec, RelativePathsAndNames)
{
    EXPECT_EQ(normalizedTerrainTileRelativePath("copernicus-glo30", {14, 8800, 5373}),
              "v1/copernicus-glo30/14/8800/5373.zrvterrain");
    // A bad dataset name or address yields an empty path rather than a path to a wrong place:
    // first a capital letter, then column 8 at zoom 3.
    EXPECT_TRUE(normalizedTerrainTileRelativePath("Copernicus-glo30", {14, 8800, 5373}).isEmpty());
    EXPECT_TRUE(normalizedTerrainTileRelativePath("copernicus-glo30", {3, 8, 0}).isEmpty());
    EXPECT_EQ(terrainTileMimeType(), "application/vnd.zarvo.terrain");
}
