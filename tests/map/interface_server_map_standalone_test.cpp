/*
 * Tests the map back end that runs inside the program: it downloads map tiles itself and takes
 * terrain from a local store that turns to a source server for a tile it lacks. Two loopback
 * servers play the tile service and the terrain source, and a temporary directory holds both
 * caches. The fixture prepares the settings, but each test calls start() itself, after setting
 * handlers or storing files. Malformed tile paths and activity queries are answered inside the
 * call; downloads and cache reads need the event loop, so the tests spin until the signals are in.
 */
#include "map/interface_server_map_standalone.h"

#include "maplib/terrain_point_interpolation.h"

#include "../maplib/tile_images.h"
#include "loopback_http_server.h"
#include "spin_until.h"
#include "terrain_tile_files.h"
#include "warning_catcher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Zarvo::Map;
using zarvo::test::LoopbackHttpRequest;
using zarvo::test::LoopbackHttpResponse;
using zarvo::test::LoopbackHttpServer;

namespace {

using terrain_tile_files::kDataset;
constexpr double latitude = 46.5;
constexpr double longitude = 7.9;

TerrainTile flatTile(const TerrainTileAddress& address, float height)
{
    return terrain_tile_files::flatTile(kDataset, address, height);
}

QString terrainEndpoint(const TerrainTileAddress& address)
{
    // Builds the path that the back end parses back into a dataset and an address, so {12, 2137,
    // 1447} ends in /12/2137/1447.zrvterrain.
    return QStringLiteral("/terrain/v1/%1/%2/%3/%4.zrvterrain")
        .arg(kDataset, QString::number(address.zoom), QString::number(address.x),
             QString::number(address.y));
}

// The back end is declared last and so destroyed first, while the servers, the settings and the
// cache directory it was given still exist.
class StandaloneBackEndTest : public ::testing::Test {
protected:
    StandaloneBackEndTest()
    {
        tileServer.setHandler([](const LoopbackHttpRequest& request) {
            // Column 9 at zoom 12 is the one that fails, e.g. /osm/12/9/9.png; tests pick x = 9 to
            // get HTTP 500.
            if (request.path.startsWith("/osm/12/9/"))
                return LoopbackHttpResponse::withBody(500, "text/plain", "down");
            return LoopbackHttpResponse::withBody(200, "image/png", pngTile(request.path));
        });
        settings.tileCacheRoot = root.filePath("tiles");
        settings.tileServiceUrls.openStreetMap = tileServer.baseUrl() + "/osm/";
        settings.tileTransferTiming = {2000, 3000, 10};
        settings.terrainBaseDirectory = root.filePath("cache");
        settings.copernicus.baseUrl = sourceServer.baseUrl(); // 404 for every source tile
        // With a limit this long, a held-back source reply ends by cancellation and not by a
        // timeout while a test runs.
        settings.copernicus.transferTimeoutMs = 60000;
    }

    void start() { backEnd = std::make_unique<InterfaceServerMapStandalone>(nullptr, settings); }

    // Writes a normalized tile where the back end's terrain store looks.
    QByteArray storeTerrainTile(const TerrainTile& tile)
    {
        // Files are stored under the base directory that the settings hand to the back end, and
        // the returned bytes are what a later request has to deliver unchanged.
        const QByteArray bytes =
            terrain_tile_files::storeNormalizedTile(settings.terrainBaseDirectory, tile);
        EXPECT_FALSE(bytes.isEmpty());
        return bytes;
    }

    QTemporaryDir root;
    LoopbackHttpServer tileServer;
    LoopbackHttpServer sourceServer;
    StandaloneMapServerSettings settings;
    std::unique_ptr<InterfaceServerMapStandalone> backEnd;
};

TEST_F(StandaloneBackEndTest, MapTilesAreAnsweredOncePerRequest)
{
    start();
    QSignalSpy data(backEnd.get(), &InterfaceServerMap::signalTileDataReceived);
    QSignalSpy failed(backEnd.get(), &InterfaceServerMap::signalTileFailed);
    // Neither path can be parsed: one has a single part, the other a z for its zoom.
    backEnd->requestTile("openstreetmap.png", "one part", 0, 0);
    backEnd->requestTile("/openstreetmap/z/1/1.png", "bad zoom", 1, 1);
    ASSERT_EQ(failed.size(), 2); // at once
    backEnd->requestTile("/openstreetmap/12/2200/1343.png", "download", 2200, 1343);
    // Path and arguments disagree here, and the arguments win: x = 5, y = 6 is downloaded as
    // /osm/12/5/6.png although the path says 0/0.
    backEnd->requestTile("/openstreetmap/12/0/0.png", "arguments", 5, 6);
    backEnd->requestTile("/openstreetmap/12/9/9.png", "upstream error", 9, 9);
    backEnd->requestTile("/nosuch/12/1/1.png", "unknown provider", 1, 1);
    ASSERT_TRUE(spinUntil([&] { return data.size() == 2 && failed.size() == 4; }));
    // Asked after the first answers are in, so the tile lies in the cache by now and needs no
    // download.
    backEnd->requestTile("/openstreetmap/12/2200/1343.png", "cached", 2200, 1343);
    ASSERT_TRUE(spinUntil([&] { return data.size() == 3; }));
    EXPECT_EQ(failed.size(), 4);

    QMap<QString, QByteArray> bodies;
    for (const auto& arguments : data)
        bodies.insert(arguments.at(0).toString(), arguments.at(1).toByteArray());
    EXPECT_EQ(bodies.value("download"), pngTile("/osm/12/2200/1343.png"));
    EXPECT_EQ(bodies.value("cached"), bodies.value("download"));
    EXPECT_EQ(bodies.value("arguments"), pngTile("/osm/12/5/6.png"));
    QStringList failedKeys;
    for (const auto& arguments : failed)
        failedKeys.append(arguments.first().toString());
    failedKeys.sort();
    EXPECT_EQ(failedKeys, QStringList({"bad zoom", "one part", "unknown provider", "upstream error"}));
    // Three downloads: 2200/1343, 5/6 and the failing 9/9. The unparsable paths, the unknown
    // provider and the cached repeat add none.
    const int downloads = tileServer.requestCount();
    EXPECT_EQ(downloads, 3);

    QSignalSpy deleted(backEnd.get(), &InterfaceServerMap::signalTilesDeleted);
    QSignalSpy refused(backEnd.get(), &InterfaceServerMap::signalTileDeletionFailed);
    // The range bounds are inclusive, so 2200 to 2200 and 1343 to 1343 remove one tile. An unknown
    // source is refused, and so is a range that runs backwards, as x from 3 to 2.
    backEnd->deleteTiles(5, "openstreetmap", 12, 2200, 2200, 1343, 1343);
    backEnd->deleteTiles(6, "nosuch", 12, 0, 1, 0, 1);
    backEnd->deleteTiles(7, "openstreetmap", 12, 3, 2, 0, 0);
    ASSERT_TRUE(spinUntil([&] { return deleted.size() == 1 && refused.size() == 2; }));
    EXPECT_EQ(deleted.first().first().toULongLong(), 5u);
    EXPECT_EQ(refused.first().at(1).toString(), "Invalid tile cache deletion request");
    backEnd->requestTile("/openstreetmap/12/2200/1343.png", "again", 2200, 1343);
    ASSERT_TRUE(spinUntil([&] { return data.size() == 4; }));
    EXPECT_EQ(tileServer.requestCount(), downloads + 1); // fetched anew after the deletion
}

// The repeats of a failure that no later failure reported are counted in
// the log when the back end closes with the program.
TEST_F(StandaloneBackEndTest, ClosingLogsTheCountOfRepeatedFailures)
{
    start();
    QSignalSpy failed(backEnd.get(), &InterfaceServerMap::signalTileFailed);
    // The catcher has to be in place before the first request and stay until after the reset,
    // since the count is logged while the back end is destroyed.
    zarvo::test::WarningCatcher warnings;
    for (int y = 1; y <= 3; ++y)
        backEnd->requestTile(QStringLiteral("/openstreetmap/12/9/%1.png").arg(y), QString::number(y), 9, y);
    // Each request gets its failure signal; the log alone is thinned out.
    ASSERT_TRUE(spinUntil([&] { return failed.size() == 3; }));
    EXPECT_EQ(warnings.lines.size(), 1) << "the first failure in full";

    backEnd.reset();
    ASSERT_EQ(warnings.lines.size(), 2);
    // Three failures less the one logged in full leave the 2 in this line.
    EXPECT_EQ(warnings.lines.last(), "Tile request failed: 2 more like this from 127.0.0.1 since the "
                                     "last report: Tile server returned HTTP 500");
}

TEST_F(StandaloneBackEndTest, ARepeatedRequestDuringTheDownloadGetsTheOneAnswer)
{
    tileServer.setHandler([](const LoopbackHttpRequest& request) {
        LoopbackHttpResponse response =
            LoopbackHttpResponse::withBody(200, "image/png", pngTile(request.path));
        // The held-back reply keeps the download open, so the second request is sure to meet it.
        response.stall = true;
        return response;
    });
    start();
    QSignalSpy data(backEnd.get(), &InterfaceServerMap::signalTileDataReceived);
    QSignalSpy failed(backEnd.get(), &InterfaceServerMap::signalTileFailed);
    backEnd->requestTile("/openstreetmap/4/1/2.png", "dup", 1, 2);
    backEnd->requestTile("/openstreetmap/4/1/2.png", "dup", 1, 2);
    ASSERT_TRUE(tileServer.waitForRequests(1));
    tileServer.releaseStalled();
    // The repeat's own answer (pending) came back before the download's.
    ASSERT_TRUE(spinUntil([&] { return data.size() == 1; }));
    // The pending state of the repeat must not be reported as a failure; the single success
    // answers both calls.
    EXPECT_EQ(failed.size(), 0);
    EXPECT_EQ(tileServer.requestCount(), 1);
}

TEST_F(StandaloneBackEndTest, CancelledDownloadsEndInOneFailureEach)
{
    LoopbackHttpResponse stalled;
    stalled.stall = true;
    tileServer.setHandler([stalled](const LoopbackHttpRequest&) { return stalled; });
    sourceServer.setHandler([stalled](const LoopbackHttpRequest&) { return stalled; });
    start();
    QSignalSpy tileFailed(backEnd.get(), &InterfaceServerMap::signalTileFailed);
    QSignalSpy terrainFailed(backEnd.get(), &InterfaceServerMap::signalTerrainTileFailed);
    backEnd->requestTile("/openstreetmap/4/1/2.png", "a", 1, 2);
    backEnd->requestTile("/openstreetmap/4/1/3.png", "b", 1, 3);
    backEnd->requestTerrainTile(terrainEndpoint({12, 2137, 1447}), "t");
    // Cancelling before the requests have reached the servers would test downloads that have not
    // begun.
    ASSERT_TRUE(tileServer.waitForRequests(2));
    ASSERT_TRUE(sourceServer.waitForRequests(1, 20000));
    backEnd->cancelMapTileUpstreamDownloads();
    backEnd->cancelTerrainUpstreamDownloads();
    ASSERT_TRUE(spinUntil([&] { return tileFailed.size() == 2 && terrainFailed.size() == 1; }, 20000));
    QStringList keys{tileFailed[0].first().toString(), tileFailed[1].first().toString()};
    keys.sort();
    EXPECT_EQ(keys, QStringList({"a", "b"}));
    EXPECT_EQ(terrainFailed.first().first().toString(), "t");
}

TEST_F(StandaloneBackEndTest, ActivityIsAnsweredAtOnce)
{
    start();
    QSignalSpy map(backEnd.get(), &InterfaceServerMap::signalMapTileUpstreamActivity);
    QSignalSpy terrain(backEnd.get(), &InterfaceServerMap::signalTerrainUpstreamActivity);
    // No event loop runs between the question and the check, and with nothing requested the counts
    // are zero.
    backEnd->requestMapTileUpstreamActivity();
    backEnd->requestTerrainUpstreamActivity();
    ASSERT_EQ(map.size(), 1);
    ASSERT_EQ(terrain.size(), 1);
    EXPECT_EQ(map.first().first().value<MapUpstreamActivity>(), (MapUpstreamActivity{0, 0}));
    EXPECT_EQ(terrain.first().first().value<MapUpstreamActivity>(), (MapUpstreamActivity{0, 0}));
}

TEST_F(StandaloneBackEndTest, TerrainTilesComeFromTheTerrainStore)
{
    const TerrainTileAddress cachedAddress{12, 2137, 1447};
    const QByteArray file = storeTerrainTile(flatTile(cachedAddress, 812.0F));
    start();
    QSignalSpy data(backEnd.get(), &InterfaceServerMap::signalTerrainTileDataReceived);
    QSignalSpy failed(backEnd.get(), &InterfaceServerMap::signalTerrainTileFailed);
    // Zoom 3 has 2^3 = 8 columns, 0 to 7, so x = 9 lies outside the grid and fails inside the
    // call.
    backEnd->requestTerrainTile("/terrain/v1/copernicus-glo30/3/9/0.zrvterrain", "bad");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().at(1).toString(),
              "Invalid standalone terrain dataset or XYZ address: "
              "/terrain/v1/copernicus-glo30/3/9/0.zrvterrain");
    backEnd->requestTerrainTile(terrainEndpoint(cachedAddress), "cached");
    // The neighbour at x = 2138 is not stored and the source server answers 404, so the request
    // ends as a failure.
    backEnd->requestTerrainTile(terrainEndpoint({12, 2138, 1447}), "missing");
    ASSERT_TRUE(spinUntil([&] { return data.size() == 1 && failed.size() == 2; }, 20000));
    EXPECT_EQ(data.first().at(0).toString(), "cached");
    EXPECT_EQ(data.first().at(1).toByteArray(), file);
    EXPECT_EQ(failed.last().at(0).toString(), "missing");
    EXPECT_FALSE(failed.last().at(1).toString().isEmpty());
}

TEST_F(StandaloneBackEndTest, ElevationIsAnsweredAsJson)
{
    // Elevation is read from zoom 14, so the stored tile has to be the one at that zoom that
    // covers the point. Because it is flat, the point's position within the tile does not matter,
    // and 1234.5 is exact in a float, so it can be compared without a tolerance.
    const TerrainTileAddress address = terrainTilePosition(latitude, longitude, 14).address;
    storeTerrainTile(flatTile(address, 1234.5F));
    start();
    QSignalSpy data(backEnd.get(), &InterfaceServerMap::signalTerrainElevationDataReceived);
    QSignalSpy failed(backEnd.get(), &InterfaceServerMap::signalTerrainElevationFailed);
    const QString query = QStringLiteral("/terrain/v1/elevation?latitude=%1&longitude=%2")
                              .arg(latitude)
                              .arg(longitude);
    backEnd->requestTerrainElevation(query);
    // One elevation query may be open at a time, and the refusal of the second does not disturb
    // the first.
    backEnd->requestTerrainElevation(query);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().first().toString(), "A terrain elevation request is already in progress");
    ASSERT_TRUE(spinUntil([&] { return data.size() == 1; }, 20000));

    const QJsonObject answer = QJsonDocument::fromJson(data.first().first().toByteArray()).object();
    EXPECT_EQ(answer.value("status").toString(), "ready");
    EXPECT_EQ(answer.value("elevation_m").toDouble(), 1234.5);
    EXPECT_EQ(answer.value("dataset").toString(), kDataset);
    EXPECT_EQ(answer.value("nominal_resolution_m").toDouble(), 30.0);
    EXPECT_EQ(answer.value("vertical_datum").toString(), "egm2008");
    EXPECT_EQ(answer.value("vertical_datum_authority").toString(), "EPSG:3855");
    EXPECT_EQ(answer.value("vertical_reference").toString(), "orthometric");
    EXPECT_EQ(answer.value("source_vertical_datum").toString(), "egm2008");
    EXPECT_EQ(answer.value("origin").toString(), "cache");
    const QJsonObject tile = answer.value("tile").toObject();
    EXPECT_EQ(tile.value("zoom").toInt(), 14);
    EXPECT_EQ(tile.value("x").toDouble(), double(address.x));
    EXPECT_EQ(tile.value("y").toDouble(), double(address.y));
    EXPECT_FALSE(answer.contains("error"));

    // A datum the tile is not in is refused by the store; then a bad query.
    backEnd->requestTerrainElevation(query + "&vertical_datum=egm96");
    ASSERT_TRUE(spinUntil([&] { return failed.size() == 2; }, 20000));
    EXPECT_TRUE(failed.last().first().toString().startsWith("Terrain source datum is"));
    backEnd->requestTerrainElevation(query + "&vertical_datum=local");
    EXPECT_EQ(failed.last().first().toString(),
              "vertical_datum must be native, wgs84-ellipsoid, egm96 or egm2008");
}

TEST_F(StandaloneBackEndTest, AnUnusableTerrainCacheLeavesMapTilesWorking)
{
    QFile blocker(settings.terrainBaseDirectory);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the directory should be
    blocker.close();
    start();
    QSignalSpy terrainFailed(backEnd.get(), &InterfaceServerMap::signalTerrainTileFailed);
    QSignalSpy elevationFailed(backEnd.get(), &InterfaceServerMap::signalTerrainElevationFailed);
    QSignalSpy data(backEnd.get(), &InterfaceServerMap::signalTileDataReceived);
    backEnd->requestTerrainTile(terrainEndpoint({12, 1, 1}), "t");
    backEnd->requestTerrainElevation("/terrain/v1/elevation?latitude=1&longitude=1");
    // Both fail inside the call, with the reason the terrain setup gave and not the general text
    // for terrain that is not initialized.
    ASSERT_EQ(terrainFailed.size(), 1);
    ASSERT_EQ(elevationFailed.size(), 1);
    const QString error = terrainFailed.first().at(1).toString();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(error, "Standalone terrain data is not initialized");
    EXPECT_EQ(elevationFailed.first().first().toString(), error);
    // The tile cache lies in its own directory, so the blocked terrain path does not touch it.
    backEnd->requestTile("/openstreetmap/3/1/1.png", "tile", 1, 1);
    ASSERT_TRUE(spinUntil([&] { return data.size() == 1; }));
}

TEST_F(StandaloneBackEndTest, ClosingCancelsTheRunningTerrainDownload)
{
    LoopbackHttpResponse stalled;
    stalled.stall = true;
    sourceServer.setHandler([stalled](const LoopbackHttpRequest&) { return stalled; });
    start();
    backEnd->requestTerrainTile(terrainEndpoint({12, 2137, 1447}), "slow");
    // The download has to be under way, or closing would have nothing to cancel.
    ASSERT_TRUE(sourceServer.waitForRequests(1, 20000));
    QElapsedTimer closing;
    closing.start();
    backEnd.reset();
    // Far below the 60 s the download would otherwise wait for.
    EXPECT_LT(closing.elapsed(), 30000);
}

} // namespace
