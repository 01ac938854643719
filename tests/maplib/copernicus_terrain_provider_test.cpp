/*
 * Turns cached source cells into normalized tiles of 65 by 65 samples and compares them with a
 * plane of known heights. A plane is linear in latitude and longitude, so linear interpolation
 * between pixels gives it back, and the expected height follows from a sample's position alone.
 * The provider tests write source files with cacheCells and fetch with remote access off; the
 * sampling tests go through a TerrainData store and its elevation lookup. The other tests cover
 * addresses and datasets that are refused, cells that are absent and files that cannot be read.
 */
#include "terrain_source_fixture.h"

#include "maplib/copernicus_terrain_provider.h"
#include "maplib/terrain_data.h"
#include "maplib/terrain_point_interpolation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Zarvo::Map;
using zarvo::test::PlaneHeights;
using zarvo::test::SourceTileLayout;

namespace {

using zarvo::test::kDataset;

// Float rounding of heights of a few thousand metres, stored twice.
constexpr double kFloatTolerance = 1e-3;

class CopernicusProviderTest : public ::testing::Test {
protected:
    QString providers() const { return directory.filePath(QStringLiteral("providers")); }

    // Both ends of each range are included: 45 to 48 by 7 to 10 writes 4 * 4 = 16 cells. Latitude
    // and longitude name a cell's south-west corner.
    void cacheCells(int southLatitude, int northLatitude, int westLongitude, int eastLongitude,
                    const SourceTileLayout& layout = {})
    {
        for (int lat = southLatitude; lat <= northLatitude; ++lat) {
            for (int lon = westLongitude; lon <= eastLongitude; ++lon)
                zarvo::test::cacheSourceTile(providers(), {lat, lon}, plane, layout);
        }
    }

    // Remote fetching is off, so a cell that was not cached counts as having no source.
    TerrainProviderFetchResult fetch(const TerrainTileAddress& address)
    {
        return provider.fetchTile(kDataset, address, providers(), false);
    }

    QTemporaryDir directory;
    PlaneHeights plane;
    CopernicusTerrainProvider provider;
};

// Row 0 is the northern edge, and latitude falls as the row grows.
double sampleLatitude(const TerrainTileAddress& a, int row)
{
    return zarvo::test::tileSampleLatitude(a.zoom, a.y, row);
}

double sampleLongitude(const TerrainTileAddress& a, int column)
{
    return zarvo::test::tileSampleLongitude(a.zoom, a.x, column);
}

} // namespace

TEST_F(CopernicusProviderTest, ServesOnlyItsDatasetAtZooms8To14)
{
    EXPECT_TRUE(provider.supportsAddress(kDataset, {8, 134, 90}));
    EXPECT_TRUE(provider.supportsAddress(kDataset, {14, 8500, 5800}));
    // The zooms just outside the served range. Column 0 and row 0 exist at every zoom, so the zoom
    // is the sole reason for the refusal.
    for (int zoom : {7, 15}) {
        const TerrainProviderFetchResult result = fetch({zoom, 0, 0});
        EXPECT_EQ(result.status, TerrainProviderFetchStatus::UnsupportedAddress);
        EXPECT_EQ(result.message,
                  "Copernicus GLO-30 normalization supports XYZ zoom levels 8 through 14");
    }
    // The address is one that is served, so the refusal comes from the dataset name.
    const TerrainProviderFetchResult other
        = provider.fetchTile("Copernicus-GLO30", {8, 134, 90}, providers(), false);
    EXPECT_EQ(other.status, TerrainProviderFetchStatus::UnsupportedDataset);
    EXPECT_EQ(other.message, "Copernicus provider does not support dataset: Copernicus-GLO30");
    EXPECT_EQ(provider.upstreamActivity().queued, 0);
}

// A zoom-8 tile spans two cells north-south (across latitude 47) and two
// east-west; every sample must be the plane, also where neighbours come from
// the next cell.
TEST_F(CopernicusProviderTest, ResamplesThePlaneAcrossCells)
{
    // Column 134 of 256 runs from 134 * 360 / 256 - 180 = 8.4375 to 9.84375 degrees east, and row
    // 90 from about 47.04 down to 46.07 north. The cells 46 and 47 by 8 and 9 cover that; the ring
    // around them supplies neighbours at the edges.
    cacheCells(45, 48, 7, 10);
    const TerrainTileAddress address{8, 134, 90};
    const TerrainProviderFetchResult result = fetch(address);
    ASSERT_EQ(result.status, TerrainProviderFetchStatus::Ready) << result.message.toStdString();
    EXPECT_EQ(result.origin, TerrainDataOrigin::Cache);
    ASSERT_TRUE(result.tile.has_value());
    EXPECT_EQ(result.tile->verticalDatum, TerrainVerticalDatum::Egm2008);
    EXPECT_EQ(result.tile->nominalResolutionM, 30.0);
    // These two checks make sure that the tile really crosses latitude 47. With another address
    // the loop could pass without touching the seam between cells.
    EXPECT_GT(sampleLatitude(address, 0), 47.0);
    EXPECT_LT(sampleLatitude(address, 64), 47.0);
    for (int row = 0; row < 65; ++row) {
        for (int column = 0; column < 65; ++column) {
            const double expected
                = plane.at(sampleLatitude(address, row), sampleLongitude(address, column));
            // Samples are stored row by row from the north-west corner. The assertion stops at the
            // first wrong one instead of reporting up to 4225.
            ASSERT_NEAR(result.tile->elevationsM[row * 65 + column], expected, kFloatTolerance)
                << "row " << row << " column " << column;
        }
    }
}

// Pixels that are no data spoil exactly the samples that give them weight.
TEST_F(CopernicusProviderTest, NoDataPixelsSpoilTheSamplesAroundThem)
{
    const SourceTileLayout layout;
    // Besides NaN there are plain finite numbers here, so a pixel can be no data because of its
    // value alone.
    const float badValues[]
        = {-32767.0F, std::numeric_limits<float>::quiet_NaN(), -10000.0F, 100000.0F};
    // Two columns apart, so the areas they spoil, less than one pixel to either side, do not
    // overlap and each spoiled sample belongs to one bad pixel.
    const int badColumns[] = {10, 12, 14, 16};
    constexpr int kBadRow = 10;
    cacheCells(46, 48, 7, 9);
    const zarvo::test::PixelValue planeValue = zarvo::test::planePixels(plane, {47, 8}, layout);
    // Must follow cacheCells, which also wrote a clean file for this cell; this one replaces it.
    // Pixels other than the four keep the height of the plane.
    zarvo::test::writeFloatTiff(zarvo::test::cachedSourceTilePath(providers(), {47, 8}), layout,
                                [&](int column, int row) {
                                    for (int i = 0; i < 4; ++i) {
                                        if (row == kBadRow && column == badColumns[i])
                                            return badValues[i];
                                    }
                                    return planeValue(column, row);
                                });
    // With 24 pixel rows to a degree, this latitude gives py = (1 - 14 / 24) * 24 = 10, the bad
    // row, so the tile is centred near the spoiled pixels.
    const TerrainTileAddress address = terrainTilePosition(47.0 + 14.0 / 24, 8.3, 10).address;
    const TerrainProviderFetchResult result = fetch(address);
    ASSERT_EQ(result.status, TerrainProviderFetchStatus::Ready) << result.message.toStdString();
    int spoiled = 0;
    for (int row = 0; row < 65; ++row) {
        for (int column = 0; column < 65; ++column) {
            const double latitude = sampleLatitude(address, row);
            const double longitude = sampleLongitude(address, column);
            // Position in pixels from the cell's north-west corner, where whole numbers are the
            // pixels themselves. Column 10 therefore has weight for px between 9 and 11. A sample
            // exactly one pixel away gives it no weight and keeps its height, hence the strict
            // comparisons.
            const double px = (longitude - 8) * layout.width;
            const double py = (48 - latitude) * layout.height;
            bool weighsBadPixel = false;
            for (int badColumn : badColumns)
                weighsBadPixel = weighsBadPixel
                                 || (std::abs(px - badColumn) < 1 && std::abs(py - kBadRow) < 1);
            const float height = result.tile->elevationsM[row * 65 + column];
            if (weighsBadPixel) {
                EXPECT_TRUE(std::isnan(height)) << row << " " << column;
                ++spoiled;
            } else {
                ASSERT_NEAR(height, plane.at(latitude, longitude), kFloatTolerance)
                    << row << " " << column;
            }
        }
    }
    // Without this the loop would also pass for a tile that misses the bad pixels altogether.
    EXPECT_GT(spoiled, 4 * 4);
}

TEST_F(CopernicusProviderTest, CellsWithoutSourceGiveNoData)
{
    // No cell is cached yet. When every needed cell is absent, the answer is a status and not a
    // tile filled with NaN.
    const TerrainProviderFetchResult nothing = fetch({14, 8500, 5800});
    EXPECT_EQ(nothing.status, TerrainProviderFetchStatus::SourceUnavailable);
    EXPECT_EQ(nothing.message,
              "Copernicus GLO-30 has no public source data for normalized tile 14/8500/5800");

    // Coastal: only the cell at 46 N, 8 E has a source tile.
    cacheCells(46, 46, 8, 8);
    const TerrainTileAddress address{8, 134, 90};
    const TerrainProviderFetchResult coastal = fetch(address);
    ASSERT_EQ(coastal.status, TerrainProviderFetchStatus::Ready);
    int heights = 0;
    for (int row = 0; row < 65; ++row) {
        for (int column = 0; column < 65; ++column) {
            const double latitude = sampleLatitude(address, row);
            const double longitude = sampleLongitude(address, column);
            const float height = coastal.tile->elevationsM[row * 65 + column];
            // Samples between 8.97 and 9.0 are left out, since they may take weight from pixels of
            // the absent cell to the east. No such gap is needed below 47: pixel rows start at a
            // cell's north edge, so those samples find their pixels in the cell itself.
            if (longitude < 8.97 && latitude < 47.0) {
                EXPECT_NEAR(height, plane.at(latitude, longitude), kFloatTolerance);
                ++heights;
            } else if (longitude > 9.0 || latitude > 47.0) {
                EXPECT_TRUE(std::isnan(height));
            }
        }
    }
    // About 25 columns lie west of 8.97 and about 62 rows south of 47, so some 1500 samples are
    // expected; the bound guards against a loop that compares next to nothing.
    EXPECT_GT(heights, 1000);
}

TEST_F(CopernicusProviderTest, UnusableCachedFilesWithoutRemoteFetching)
{
    const TerrainTileAddress address = terrainTilePosition(47.5, 8.5, 14).address;
    const QString path = zarvo::test::cachedSourceTilePath(providers(), {47, 8});

    // A file that opens but has the wrong layout. With remote access off it cannot be replaced, so
    // the read error itself is reported.
    zarvo::test::writeInt16Tiff(path, 40, 24);
    TerrainProviderFetchResult result = fetch(address);
    EXPECT_EQ(result.status, TerrainProviderFetchStatus::SourceReadError);
    EXPECT_EQ(result.message,
              QStringLiteral("Unsupported Copernicus GeoTIFF layout in %1 (width=40 height=24 "
                             "bits=16 samples=1 format=2 planar=1)")
                  .arg(path));

    QFile html(path);
    // Reuses the path of the TIFF; this time the file cannot be opened as one, which gives the
    // other message.
    ASSERT_TRUE(html.open(QIODevice::WriteOnly | QIODevice::Truncate));
    html.write("<html><body>Sign in to continue</body></html>");
    html.close();
    result = fetch(address);
    EXPECT_EQ(result.status, TerrainProviderFetchStatus::SourceReadError);
    EXPECT_EQ(result.message, QStringLiteral("Failed to open Copernicus GeoTIFF: %1").arg(path));

    // A zero-byte file counts as not cached.
    ASSERT_TRUE(html.open(QIODevice::WriteOnly | QIODevice::Truncate));
    html.close();
    EXPECT_EQ(fetch(address).status, TerrainProviderFetchStatus::SourceUnavailable);
}

// Through the store: heights at random points of the cell equal the plane
// within half a quantisation step, for stripped and tiled, plain and DEFLATE
// source files.
TEST(CopernicusTerrainSampling, SampledHeightsFollowThePlaneForEveryLayout)
{
    const PlaneHeights plane;
    // The seed is constant, so each run tests the same points and a failure can be repeated.
    std::mt19937 random(20261216);
    // The margin of 0.05 degrees is wider than a zoom-14 tile, about 0.022, so the tile around
    // each point stays inside the one cached cell.
    std::uniform_real_distribution<double> latitudes(47.05, 47.95);
    std::uniform_real_distribution<double> longitudes(8.05, 8.95);
    for (bool tiled : {false, true}) {
        for (bool deflate : {false, true}) {
            SCOPED_TRACE(testing::Message() << "tiled " << tiled << " deflate " << deflate);
            // A new directory for each layout: normalized tiles kept from the previous layout
            // would otherwise answer and hide the file under test.
            QTemporaryDir directory;
            TerrainData::Config config;
            config.enabled = true;
            config.cacheDirectory = directory.path();
            TerrainData store(config);
            ASSERT_TRUE(store.initialize(nullptr));
            zarvo::test::cacheSourceTile(store.storagePaths().providersDirectory, {47, 8}, plane,
                                         {tiled, deflate});
            for (int i = 0; i < 3; ++i) {
                const double latitude = latitudes(random);
                const double longitude = longitudes(random);
                const TerrainElevationLookupResult result = store.sampleElevation(
                    kDataset, latitude, longitude, TerrainVerticalDatum::Egm2008);
                ASSERT_EQ(result.status, TerrainElevationLookupStatus::Ready)
                    << result.message.toStdString();
                ASSERT_TRUE(result.tile.has_value());
                EXPECT_EQ(result.tile->zoom, 14);
                // The tile spans 360/2^14 degrees of longitude and less than that of latitude.
                const double span = 360.0 / (1 << 14);
                // Across one tile the plane rises by at most the sum of both slopes times the
                // span. Dividing that range into 65534 steps bounds the size of a step, and
                // rounding to the nearest is off by half of one.
                const double halfStep
                    = (plane.perDegreeLongitude + plane.perDegreeLatitude) * span / 65534 / 2;
                EXPECT_NEAR(result.sample->elevationM, plane.at(latitude, longitude),
                            halfStep + kFloatTolerance);
                EXPECT_EQ(result.sample->verticalDatum, TerrainVerticalDatum::Egm2008);
                EXPECT_EQ(result.sample->nominalResolutionM, 30.0);
                // Nothing is downloaded: source tiles and normalized tiles come from disk.
                EXPECT_EQ(result.sample->origin, TerrainDataOrigin::Cache);
            }
        }
    }
}

TEST(CopernicusTerrainSampling, HeightsAreNeverConvertedBetweenDatums)
{
    QTemporaryDir directory;
    TerrainData::Config config;
    config.enabled = true;
    config.cacheDirectory = directory.path();
    TerrainData store(config);
    ASSERT_TRUE(store.initialize(nullptr));
    // The source tile is present, so the refusal below is about the datum and not about missing
    // data.
    zarvo::test::cacheSourceTile(store.storagePaths().providersDirectory, {47, 8}, PlaneHeights{});

    const TerrainElevationLookupResult egm96
        = store.sampleElevation(kDataset, 47.5, 8.5, TerrainVerticalDatum::Egm96);
    EXPECT_EQ(egm96.status, TerrainElevationLookupStatus::VerticalDatumConversionUnavailable);
    EXPECT_EQ(egm96.message,
              "Terrain source datum is egm2008 (EPSG:3855), but egm96 (EPSG:5773) was requested. "
              "No vertical datum transformation model is configured; ZARVO will not apply an "
              "implicit or constant height offset");
    // The failed lookup still names the datum of the source, so a caller can tell what it could
    // have asked for.
    EXPECT_EQ(egm96.sourceVerticalDatum, TerrainVerticalDatum::Egm2008);
    EXPECT_FALSE(egm96.sample.has_value());

    // Without a requested datum there is nothing to convert: the height comes back in the datum of
    // the source, and the sample says which.
    const TerrainElevationLookupResult unspecified
        = store.sampleElevation(kDataset, 47.5, 8.5, std::nullopt);
    ASSERT_EQ(unspecified.status, TerrainElevationLookupStatus::Ready);
    EXPECT_EQ(unspecified.sample->verticalDatum, TerrainVerticalDatum::Egm2008);
}
