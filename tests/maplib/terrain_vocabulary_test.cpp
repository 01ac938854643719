/*
 * Pins the texts, identifiers and validity rules that the terrain code shares: datums, data
 * origins, lookup states, tile addresses, dataset names, elevation samples and the naming of
 * Copernicus source cells. The checks call free functions with literal values and keep no state
 * between tests. Many of them probe the edges: enum values outside the known set, the last valid
 * index beside the first invalid one, and coordinates that lie exactly on a cell border. The
 * expected strings are exact, so changing an identifier in the library shows up here.
 */
#include "maplib/copernicus_source.h"
#include "maplib/terrain_elevation_sample.h"
#include "maplib/terrain_status.h"
#include "maplib/terrain_tile_address.h"
#include "maplib/terrain_vertical_datum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zarvo::Map;

TEST(TerrainVocabulary, DatumTextsFallBackToUnknownOutsideTheTable)
{
    // A number read from a file or cast by mistake can lie outside the enum. The text functions
    // must then fall back instead of reading past their table.
    const auto seven = static_cast<TerrainVerticalDatum>(7);
    EXPECT_EQ(terrainVerticalDatumId(seven), "unknown");
    EXPECT_EQ(terrainVerticalDatumDisplayName(seven), "Unknown vertical datum");
    // isNull is stricter than isEmpty: an empty but non-null text would fail here.
    EXPECT_TRUE(terrainVerticalDatumAuthorityCode(seven).isNull());
    EXPECT_EQ(terrainVerticalReferenceId(terrainVerticalReference(seven)), "unknown");
    // A negative value catches a range check that tests only the upper end.
    EXPECT_FALSE(isValidTerrainVerticalDatum(static_cast<TerrainVerticalDatum>(-1)));

    EXPECT_EQ(terrainVerticalDatumAuthorityCode(TerrainVerticalDatum::Egm2008), "EPSG:3855");
    EXPECT_EQ(terrainVerticalReference(TerrainVerticalDatum::Egm96),
              TerrainVerticalReference::Orthometric);
    EXPECT_EQ(terrainVerticalReference(TerrainVerticalDatum::Local),
              TerrainVerticalReference::Local);
    // The label appends the authority code in parentheses only where there is one, so the local
    // datum shows its bare id.
    EXPECT_EQ(terrainVerticalDatumLabel(TerrainVerticalDatum::Egm2008), "egm2008 (EPSG:3855)");
    EXPECT_EQ(terrainVerticalDatumLabel(TerrainVerticalDatum::Local), "local");
}

TEST(TerrainVocabulary, DatumClasses)
{
    // The two predicates differ for Local: it counts as an explicit datum but cannot be requested.
    // Unknown is neither.
    EXPECT_FALSE(isRequestableTerrainVerticalDatum(TerrainVerticalDatum::Local));
    EXPECT_FALSE(isRequestableTerrainVerticalDatum(TerrainVerticalDatum::Unknown));
    EXPECT_TRUE(isRequestableTerrainVerticalDatum(TerrainVerticalDatum::Wgs84Ellipsoid));
    EXPECT_TRUE(isExplicitTerrainVerticalDatum(TerrainVerticalDatum::Local));
    EXPECT_FALSE(isExplicitTerrainVerticalDatum(TerrainVerticalDatum::Unknown));
}

TEST(TerrainVocabulary, IdParsingTrimsAndIgnoresCase)
{
    // The text "Unknown" parses successfully to the Unknown value, whereas text that is not an id
    // gives no value at all. Callers can tell the two apart.
    EXPECT_EQ(terrainVerticalDatumFromId("Unknown"), TerrainVerticalDatum::Unknown);
    EXPECT_EQ(terrainVerticalDatumFromId(" wgs84-ellipsoid"), TerrainVerticalDatum::Wgs84Ellipsoid);
    EXPECT_EQ(terrainVerticalDatumFromId("  EGM2008 "), TerrainVerticalDatum::Egm2008);
    // Only case and outer spaces are forgiven, not an extra hyphen.
    EXPECT_FALSE(terrainVerticalDatumFromId("egm-2008").has_value());
    EXPECT_FALSE(terrainVerticalDatumFromId("").has_value());
    EXPECT_EQ(terrainDataOriginFromId("Offline-Package"), TerrainDataOrigin::OfflinePackage);
    EXPECT_FALSE(terrainDataOriginFromId("disk").has_value());
    EXPECT_EQ(terrainDataOriginId(static_cast<TerrainDataOrigin>(9)), "unknown");
}

TEST(TerrainVocabulary, StatusIdsWithFallbacks)
{
    EXPECT_EQ(terrainTileLookupStatusId(TerrainTileLookupStatus::RemoteFetchError),
              "remote-fetch-error");
    // Both lookup enums fall back to "tile-unavailable", but the provider fetch status below falls
    // back to "source-unavailable".
    EXPECT_EQ(terrainTileLookupStatusId(static_cast<TerrainTileLookupStatus>(42)),
              "tile-unavailable");
    EXPECT_EQ(terrainElevationLookupStatusId(
                  TerrainElevationLookupStatus::VerticalDatumConversionUnavailable),
              "vertical-datum-conversion-unavailable");
    EXPECT_EQ(terrainElevationLookupStatusId(TerrainElevationLookupStatus::NoData), "no-data");
    EXPECT_EQ(terrainElevationLookupStatusId(static_cast<TerrainElevationLookupStatus>(14)),
              "tile-unavailable");
    EXPECT_EQ(terrainProviderFetchStatusId(TerrainProviderFetchStatus::Cancelled), "cancelled");
    EXPECT_EQ(terrainProviderFetchStatusId(static_cast<TerrainProviderFetchStatus>(42)),
              "source-unavailable");
}

TEST(TerrainVocabulary, AddressRule)
{
    // Zoom z has 2^z columns and rows, so zoom 0 has the single tile 0, 0.
    EXPECT_TRUE(isValidTerrainTileAddress({0, 0, 0}));
    EXPECT_FALSE(isValidTerrainTileAddress({0, 1, 0}));
    // At zoom 30, the highest allowed, the last index is 2^30 - 1 = 1073741823. The literal is
    // unsigned to match the tile coordinates.
    EXPECT_TRUE(isValidTerrainTileAddress({30, (1U << 30) - 1, (1U << 30) - 1}));
    EXPECT_FALSE(isValidTerrainTileAddress({30, 1U << 30, 0}));
    EXPECT_FALSE(isValidTerrainTileAddress({31, 0, 0}));
    EXPECT_FALSE(isValidTerrainTileAddress({-1, 0, 0}));
}

TEST(TerrainVocabulary, DatasetIdRule)
{
    EXPECT_TRUE(isValidTerrainDatasetId("copernicus-glo30"));
    EXPECT_TRUE(isValidTerrainDatasetId("0.9_a"));
    // 128 characters is the longest name allowed; the list below has one of 129.
    EXPECT_TRUE(isValidTerrainDatasetId(QString(128, 'a')));
    // Names may not start with a dot or hyphen, though 0.9_a above shows that a dot is fine
    // further in. The last entry is well within the length limit and consists of lowercase letters
    // outside ASCII, so a test based on Unicode letter classes would wrongly let it pass.
    for (const QString& id :
         {QString(), QStringLiteral(".a"), QStringLiteral("-a"), QStringLiteral("Glo30"),
          QStringLiteral("a/b"), QStringLiteral("a b"), QStringLiteral(" a"), QString(129, 'a'),
          QString(64, QChar(0x00E9))}) {
        EXPECT_FALSE(isValidTerrainDatasetId(id)) << id.toStdString();
    }
}

TEST(TerrainVocabulary, SampleRule)
{
    const TerrainElevationSample good{12.5,
                                      "copernicus-glo30",
                                      30.0,
                                      TerrainVerticalDatum::Egm2008,
                                      TerrainVerticalDatum::Egm2008,
                                      TerrainDataOrigin::Cache};
    EXPECT_TRUE(isValidTerrainElevationSample(good));

    // Applies one change to a fresh copy of the valid sample, so the cases do not influence each
    // other.
    auto changed = [&](auto change) {
        TerrainElevationSample sample = good;
        change(sample);
        return isValidTerrainElevationSample(sample);
    };
    EXPECT_FALSE(changed([](auto& s) { s.elevationM = std::numeric_limits<double>::quiet_NaN(); }));
    EXPECT_FALSE(changed([](auto& s) { s.nominalResolutionM = -1; }));
    EXPECT_FALSE(changed([](auto& s) { s.datasetId = "  "; }));
    EXPECT_FALSE(changed([](auto& s) { s.verticalDatum = static_cast<TerrainVerticalDatum>(5); }));
    // An unknown source beside a known result datum is refused, while both unknown together is
    // consistent and passes.
    EXPECT_FALSE(changed([](auto& s) { s.sourceVerticalDatum = TerrainVerticalDatum::Unknown; }));
    EXPECT_TRUE(changed([](auto& s) {
        s.verticalDatum = TerrainVerticalDatum::Unknown;
        s.sourceVerticalDatum = TerrainVerticalDatum::Unknown;
    }));
}

TEST(CopernicusSourceNames, BaseNamesAndKeys)
{
    // The sign becomes a hemisphere letter, with latitude padded to two digits and longitude to
    // three. Zero counts as north and east, as the third line shows.
    EXPECT_EQ(sourceTileBaseName({-1, -71}), "Copernicus_DSM_COG_10_S01_00_W071_00_DEM");
    EXPECT_EQ(sourceTileBaseName({47, 8}), "Copernicus_DSM_COG_10_N47_00_E008_00_DEM");
    EXPECT_EQ(sourceTileBaseName({0, 0}), "Copernicus_DSM_COG_10_N00_00_E000_00_DEM");
    EXPECT_EQ(sourceTileBaseName({-90, -180}), "Copernicus_DSM_COG_10_S90_00_W180_00_DEM");
    // The key keeps plain signed numbers, latitude first.
    EXPECT_EQ(sourceTileKey({-1, -71}), "-1:-71");
}

TEST(CopernicusSourceNames, WholeDegreesBelongToTheCellSouthAndEast)
{
    // The pixel rows of a cell start at its northern edge and stop short of the southern one, so
    // latitude 47.0 is row 0 of cell 46. Columns start at the western edge, which is why longitude
    // 8.0 stays in cell 8.
    EXPECT_EQ(sourceLatitudeIndex(47.0), 46);
    // Rounding noise just above a whole degree must not jump to the next cell north.
    EXPECT_EQ(sourceLatitudeIndex(47.0 + 1e-13), 46);
    EXPECT_EQ(sourceLatitudeIndex(47.5), 47);
    EXPECT_EQ(sourceLatitudeIndex(-0.5), -1);
    // The rule for whole degrees would give -91 at the south pole and 180 at the eastern limit;
    // both are held to the last existing cell, -90 and 179.
    EXPECT_EQ(sourceLatitudeIndex(-90.0), -90);
    EXPECT_EQ(sourceLatitudeIndex(90.0), 89);
    EXPECT_EQ(sourceLongitudeIndex(8.0), 8);
    EXPECT_EQ(sourceLongitudeIndex(-70.5), -71);
    EXPECT_EQ(sourceLongitudeIndex(180.0), 179);
    EXPECT_EQ(sourceLongitudeIndex(-180.0), -180);
}
