/*
 * Checks the functions around a terrain tile file: the id and address rules, the key and endpoint
 * built from them, and the decoder that turns bytes into elevations. Decoding tests start from a
 * valid file made by rampTile() and overwrite header fields or samples at fixed byte offsets.
 * Files changed through setSamples() still pass the payload checksum, so later checks can be
 * reached, and header edits do not disturb that checksum.
 */
#include "map/map_terrain_tile.h"

#include "terrain_tile_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace terrain_tile_files;

namespace {

constexpr int sampleCount = 4225;
using terrain_tile_files::kDataset;

TEST(MapTerrainTileIds, DatasetIdsFollowTheStoreRule)
{
    EXPECT_TRUE(isValidMapTerrainDatasetId("copernicus-glo30"));
    EXPECT_TRUE(isValidMapTerrainDatasetId(QString(128, 'a')));
    EXPECT_TRUE(isValidMapTerrainDatasetId("3dep"));
    // One character over the limit of 128 is refused, as are capitals, spaces, slashes and letters
    // outside ASCII. A hyphen is fine inside an id but not at its start, where a digit is allowed.
    for (const QString& id : {QString(129, 'a'), QString(), QString("Copernicus"), QString("a b"),
                              QString("a/b"), QString("-a"), QString(".a"), QString("_a"),
                              QString::fromUtf8("gl\u00f6")})
        EXPECT_FALSE(isValidMapTerrainDatasetId(id)) << id.toStdString();
}

TEST(MapTerrainTileIds, AddressesStayOnTheirZoomLevel)
{
    // Zoom z has 2^z columns and rows, so zoom 0 has the single tile 0/0 and column 1 is already
    // outside. Zoom 30 is the deepest level; 31 is refused even for column and row 0.
    EXPECT_TRUE(isValidMapTerrainTileAddress({0, 0, 0}));
    EXPECT_FALSE(isValidMapTerrainTileAddress({0, 1, 0}));
    EXPECT_TRUE(isValidMapTerrainTileAddress({30, (1u << 30) - 1, (1u << 30) - 1}));
    EXPECT_FALSE(isValidMapTerrainTileAddress({30, 1u << 30, 0}));
    EXPECT_FALSE(isValidMapTerrainTileAddress({31, 0, 0}));
    EXPECT_FALSE(isValidMapTerrainTileAddress({-1, 0, 0}));
}

TEST(MapTerrainTileIds, KeyAndEndpoint)
{
    EXPECT_EQ(mapTerrainTileKey(kDataset, {12, 2200, 1300}), "terrain/v1/copernicus-glo30/12/2200/1300");
    EXPECT_EQ(mapTerrainTileEndpoint(kDataset, {12, 2200, 1300}),
              "/terrain/v1/copernicus-glo30/12/2200/1300.zrvterrain");
    // An invalid address or id gives a null string, not a partly built one. Column 9 is past the
    // last column of zoom 3, which is 7.
    EXPECT_TRUE(mapTerrainTileKey(kDataset, {3, 9, 0}).isNull());
    EXPECT_TRUE(mapTerrainTileEndpoint("Bad", {3, 1, 0}).isNull());
}

TEST(MapTerrainTileDecoding, ReadsTheFileWithItsElevationRange)
{
    // The old text shows that a successful decode clears the error.
    QString error = "stale";
    const std::optional<MapTerrainTile> tile =
        decodeMapTerrainTile(rampTile(kDataset, 12, 2200, 1300), &error);
    ASSERT_TRUE(tile) << error.toStdString();
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(tile->address, (MapTerrainTileAddress{12, 2200, 1300}));
    EXPECT_EQ(tile->datasetId, kDataset);
    EXPECT_EQ(tile->nominalResolutionM, 30.0);
    EXPECT_EQ(tile->verticalDatumCode, 3);
    ASSERT_EQ(tile->elevationsM.size(), sampleCount);
    // 100 to 4324 m in 65534 steps: the ends are exact, the rest within half a step.
    EXPECT_FLOAT_EQ(float(tile->minimumElevationM), 100.0F);
    EXPECT_NEAR(tile->maximumElevationM, 4324.0, 1e-3);
    // The ramp climbs one metre per sample from 100, so sample 2000 stands at 2100, give or take
    // half a step of about 0.064 m.
    EXPECT_NEAR(tile->elevationsM[2000], 2100.0F, 4224.0 / 65534 / 2);
}

TEST(MapTerrainTileDecoding, SamplesAreScaledInSinglePrecision)
{
    QByteArray file = rampTile(kDataset, 5, 1, 2);
    setFloat(file, 36, -12.5F);
    setFloat(file, 40, 0.1F);
    QList<std::uint16_t> samples(sampleCount, 65535);
    samples[7] = 65534;
    samples[8] = 3;
    setSamples(file, samples);
    const std::optional<MapTerrainTile> tile = decodeMapTerrainTile(file, nullptr);
    ASSERT_TRUE(tile);
    // An elevation is sample times scale plus minimum, here about 6540.9 and -12.2. The comparison
    // is exact, so the decoder has to do this sum in float; going through double could change the
    // last bit.
    const float top = float(65534) * 0.1F + -12.5F;
    const float low = float(3) * 0.1F + -12.5F;
    EXPECT_EQ(tile->elevationsM[7], top);
    EXPECT_EQ(tile->elevationsM[8], low);
    EXPECT_EQ(tile->maximumElevationM, double(top));
    // The range comes from the decoded samples, not from the header: the header says -12.5, but
    // the lowest valid sample gives -12.2. Samples of 65535 mean no data, turn into NaN and stay
    // out of the range.
    EXPECT_EQ(tile->minimumElevationM, double(low));
    EXPECT_TRUE(std::isnan(tile->elevationsM[0]));

    // One valid sample: minimum and maximum are that sample; a zero scale
    // puts every valid sample at the minimum.
    setFloat(file, 40, 0.0F);
    samples.fill(65535);
    samples[100] = 4000;
    setSamples(file, samples);
    const std::optional<MapTerrainTile> flat = decodeMapTerrainTile(file, nullptr);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->elevationsM[100], -12.5F);
    EXPECT_EQ(flat->minimumElevationM, -12.5);
    EXPECT_EQ(flat->maximumElevationM, -12.5);
    int valid = 0;
    for (float value : flat->elevationsM)
        valid += std::isnan(value) ? 0 : 1;
    EXPECT_EQ(valid, 1);
}

struct DecodeCase {
    const char* name;
    std::function<void(QByteArray&)> damage;
    QString error;
};

TEST(MapTerrainTileDecoding, RefusesDamagedFilesWithTheFirstFailedCheck)
{
    // Each case spoils a valid file in one respect, and the expected text names the check that
    // stops it. The header length of 70 is wrong because the 16-character id needs 64 + 16 = 80.
    const QList<DecodeCase> cases{
        {"short", [](QByteArray& f) { f.truncate(63); }, "Terrain tile is shorter than the fixed header"},
        {"magic", [](QByteArray& f) { f[0] = 'X'; }, "Terrain tile magic does not match"},
        {"version", [](QByteArray& f) { setField<std::uint16_t>(f, 8, 2); },
         "Unsupported terrain tile version: 2"},
        {"flags", [](QByteArray& f) { setField<std::uint32_t>(f, 12, 1); },
         "Terrain tile uses unsupported flags"},
        {"reserved", [](QByteArray& f) { setField<std::uint16_t>(f, 50, 1); },
         "Terrain tile reserved header fields are not zero"},
        {"projection", [](QByteArray& f) { f[16] = 2; },
         "Terrain tile uses an unsupported projection or sample encoding"},
        {"grid", [](QByteArray& f) { setField<std::uint16_t>(f, 22, 64); },
         "Terrain tile grid or payload dimensions are invalid"},
        {"long id",
         [](QByteArray& f) {
             // Both fields change together, 64 + 129 = 193, so the lengths agree and only the
             // limit of 128 on the id is broken.
             setField<std::uint16_t>(f, 48, 129);
             setField<std::uint16_t>(f, 10, 193);
         },
         "Terrain tile header length is invalid"},
        {"header length", [](QByteArray& f) { setField<std::uint16_t>(f, 10, 70); },
         "Terrain tile header length is invalid"},
        {"trailing byte", [](QByteArray& f) { f.append('\0'); },
         "Terrain tile file length does not match its header"},
        {"minimum", [](QByteArray& f) { setFloat(f, 36, std::nanf("")); },
         "Terrain tile elevation metadata is invalid"},
        {"scale", [](QByteArray& f) { setFloat(f, 40, -1.0F); },
         "Terrain tile elevation metadata is invalid"},
        {"datum", [](QByteArray& f) { f[18] = 5; }, "Terrain tile vertical datum code is invalid"},
        {"address", [](QByteArray& f) { setField<std::uint32_t>(f, 28, 64); },
         "Terrain tile address or dataset metadata is invalid"},
        {"payload bit", [](QByteArray& f) { f[f.size() - 1] = char(f[f.size() - 1] ^ 1); },
         "Terrain tile payload CRC32 check failed"},
        {"no data", [](QByteArray& f) { setSamples(f, QList<std::uint16_t>(sampleCount, 65535)); },
         "Terrain tile payload contains only no-data samples"},
    };
    for (const DecodeCase& c : cases) {
        QByteArray file = rampTile(kDataset, 5, 1, 2); // zoom 5: x below 32
        c.damage(file);
        QString error;
        EXPECT_FALSE(decodeMapTerrainTile(file, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

} // namespace
