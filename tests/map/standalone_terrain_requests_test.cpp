/*
 * Checks the two parsers that turn endpoint text into terrain requests: one reads a tile path, the
 * other an elevation query. Each returns a value that tests false on refusal and gives the reason
 * through an error pointer. The tables pair an endpoint with the result or the exact message
 * expected.
 */
#include "map/standalone_terrain_requests.h"

#include <QList>

#include <gtest/gtest.h>

using Zarvo::Map::TerrainVerticalDatum;

namespace {

// A missing leading slash, a doubled slash and a trailing query string all lead to the same
// dataset and address.
TEST(StandaloneTerrainEndpoint, AcceptsTheTerrainPathInItsForms)
{
    for (const QString endpoint : {"/terrain/v1/copernicus-glo30/14/8800/5373.zrvterrain",
                                   "terrain/v1/copernicus-glo30/14/8800/5373.zrvterrain",
                                   "/terrain//v1/copernicus-glo30/14/8800/5373.zrvterrain?x=1"}) {
        QString error;
        const auto request = parseStandaloneTerrainTileEndpoint(endpoint, &error);
        // Stops here on a refusal, since the lines below dereference the result.
        ASSERT_TRUE(request) << endpoint.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(request->dataset, "copernicus-glo30");
        EXPECT_EQ(request->address, (Zarvo::Map::TerrainTileAddress{14, 8800, 5373}));
    }
}

// Shape is judged first, then the numbers, then their range. Shape is case-sensitive in both the
// version and the suffix. 4294967296 is 2^32, one more than 32 unsigned bits hold, so it fails as
// a number; 3/9/0 parses, but zoom 3 has 2^3 = 8 columns, 0 to 7, so it fails on range.
TEST(StandaloneTerrainEndpoint, RefusesWithTheMessageOfTheFirstFault)
{
    const QString shape = "Invalid standalone terrain tile endpoint: %1";
    const QString numbers = "Invalid standalone terrain tile XYZ address: %1";
    const QString range = "Invalid standalone terrain dataset or XYZ address: %1";
    const QList<std::pair<QString, QString>> cases{
        {"/terrain/v1/copernicus-glo30/14/8800/5373.ZRVTERRAIN", shape},
        {"/terrain/V1/copernicus-glo30/14/8800/5373.zrvterrain", shape},
        {"/terrain/v1/copernicus-glo30/14/8800/5373/1.zrvterrain", shape},
        {"/terrain/v1/copernicus-glo30/14/-1/5373.zrvterrain", numbers},
        {"/terrain/v1/copernicus-glo30/z/1/1.zrvterrain", numbers},
        {"/terrain/v1/copernicus-glo30/3/1/4294967296.zrvterrain", numbers},
        {"/terrain/v1/copernicus-glo30/3/9/0.zrvterrain", range},
        {"/terrain/v1/Copernicus/3/1/0.zrvterrain", range},
    };
    for (const auto& [endpoint, message] : cases) {
        QString error;
        EXPECT_FALSE(parseStandaloneTerrainTileEndpoint(endpoint, &error)) << endpoint.toStdString();
        // The message quotes the endpoint exactly as it was passed in.
        EXPECT_EQ(error, message.arg(endpoint));
    }
}

// Leaving the datum out and asking for the native one both give an empty optional. Names match
// whatever their case, and the encoded space before EGM2008 is decoded and dropped.
TEST(StandaloneElevationQuery, ReadsCoordinatesAndTheRequestedDatum)
{
    const QString base = "/terrain/v1/elevation?latitude=46.5&longitude=7.9";
    const QList<std::pair<QString, std::optional<TerrainVerticalDatum>>> accepted{
        {base, std::nullopt},
        {base + "&vertical_datum=NATIVE", std::nullopt},
        {base + "&vertical_datum=%20EGM2008", TerrainVerticalDatum::Egm2008},
        {base + "&vertical_datum=wgs84-ellipsoid", TerrainVerticalDatum::Wgs84Ellipsoid},
    };
    for (const auto& [endpoint, datum] : accepted) {
        QString error;
        const auto query = parseStandaloneElevationQuery(endpoint, &error);
        ASSERT_TRUE(query) << endpoint.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(query->latitude, 46.5);
        EXPECT_EQ(query->longitude, 7.9);
        EXPECT_EQ(query->verticalDatum, datum) << endpoint.toStdString();
    }
    // Range is the store's business.
    EXPECT_TRUE(parseStandaloneElevationQuery("/e?latitude=95&longitude=0", nullptr));

    // Missing, empty and non-numeric coordinates share one message.
    const QString numeric =
        "Terrain elevation requests require numeric latitude and longitude query parameters";
    const QString datum = "vertical_datum must be native, wgs84-ellipsoid, egm96 or egm2008";
    // The datum cases start from the accepted base, so the datum is their only fault. Unlike the
    // tile messages, these do not quote the endpoint.
    const QList<std::pair<QString, QString>> refused{
        {"/e?latitude=abc&longitude=7.9", numeric},
        {"/e?latitude=&longitude=7.9", numeric},
        {"/e?longitude=7.9", numeric},
        {base + "&vertical_datum=local", datum},
        {base + "&vertical_datum=unknown", datum},
        {base + "&vertical_datum=navd88", datum},
    };
    for (const auto& [endpoint, message] : refused) {
        QString error;
        EXPECT_FALSE(parseStandaloneElevationQuery(endpoint, &error)) << endpoint.toStdString();
        EXPECT_EQ(error, message);
    }
}

} // namespace
