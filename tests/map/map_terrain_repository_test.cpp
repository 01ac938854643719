/*
 * Drives a terrain repository against a recording server and a hand-moved clock, so caching,
 * back-off and back-end switches can be checked without a network or real waiting. A request lands
 * in the server's call list; the test then plays the back end by emitting the server's reply
 * signals and reads the outcome from spies on the repository. Good tile data is decoded
 * asynchronously, so its outcome shows only after the event loop has run. Retry timers fire only
 * when a test advances the clock.
 */
#include "map/map_terrain_repository.h"

#include "manual_retry_clock.h"
#include "recording_map_server.h"
#include "spin_until.h"
#include "terrain_tile_files.h"
#include "warning_catcher.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using terrain_tile_files::rampTile;

namespace {

using terrain_tile_files::kDataset;
const QString key = "terrain/v1/copernicus-glo30/12/2200/1300";
const QString endpoint = "/terrain/v1/copernicus-glo30/12/2200/1300.zrvterrain";

// The factory writes each server it creates through the reference, so the caller's pointer follows
// the repository when its back end changes. That pointer and the clock have to outlive the
// repository.
std::unique_ptr<MapTerrainRepository> makeRepository(ManualRetryClock& clock,
                                                     RecordingMapServer*& server,
                                                     bool terrainTransport)
{
    MapRepositoryServices services;
    services.clock = &clock;
    services.serverFactory = [&server, terrainTransport](MapServerMode mode,
                                                         QObject* parent) -> InterfaceServerMap* {
        // Any other mode yields no server, which is how a test reaches the state without a back
        // end. The return comes before the assignment, so the caller's pointer then still holds
        // the previous server's address.
        if (mode != MapServerMode::Rest && mode != MapServerMode::Standalone)
            return nullptr;
        server = new RecordingMapServer(parent);
        server->terrainTransport = terrainTransport;
        return server;
    };
    return std::make_unique<MapTerrainRepository>(nullptr, services);
}

class MapTerrainRepositoryTest : public ::testing::Test {
protected:
    void request() { repository->requestTile(kDataset, 12, 2200, 1300); }

    // Answers the open request with `data` and waits for its outcome.
    void answer(const QByteArray& data)
    {
        // Successes and failures are counted together, and before the emit, so an outcome that
        // arrives inside the emit is not missed. A failed assertion here leaves only this helper,
        // not the calling test.
        const qsizetype before = available.size() + failed.size();
        emit server->signalTerrainTileDataReceived(key, data);
        ASSERT_TRUE(spinUntil([&] { return available.size() + failed.size() > before; }));
    }

    QString lastError() const { return failed.isEmpty() ? QString() : failed.last().at(1).toString(); }

    // Declaration order matters: the clock and the server pointer must exist before
    // makeRepository() binds to them, and the spies need a finished repository. Destruction runs
    // in reverse, so the clock outlives the repository.
    ManualRetryClock clock;
    RecordingMapServer* server = nullptr;
    std::unique_ptr<MapTerrainRepository> repository = makeRepository(clock, server, true);
    QSignalSpy available{repository.get(), &MapTerrainRepository::signalTerrainTileAvailable};
    QSignalSpy failed{repository.get(), &MapTerrainRepository::signalTerrainTileFailed};
    QSignalSpy retry{repository.get(), &MapTerrainRepository::signalTerrainTileRetryReady};
};

TEST_F(MapTerrainRepositoryTest, ADecodedTileIsCachedAndServedFromMemory)
{
    request();
    request(); // in flight: nothing more
    ASSERT_EQ(server->terrainCalls.size(), 1);
    EXPECT_EQ(server->terrainCalls[0].endpoint, endpoint);
    EXPECT_EQ(server->terrainCalls[0].key, key);
    answer(rampTile(kDataset, 12, 2200, 1300));
    ASSERT_EQ(available.size(), 1);
    EXPECT_EQ(available.first().first().toString(), key);
    const MapTerrainTile* tile = repository->tile(kDataset, 12, 2200, 1300);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile, repository->tile(key));
    EXPECT_EQ(tile->elevationsM.size(), 4225);
    EXPECT_FLOAT_EQ(float(tile->minimumElevationM), 100.0F);
    request();
    EXPECT_EQ(server->terrainCalls.size(), 1);
    EXPECT_EQ(repository->tile(kDataset, 12, 9999, 1300), nullptr);
}

TEST_F(MapTerrainRepositoryTest, InvalidTilesAreRefusedAtOnceWithoutBackOff)
{
    // Each bad request is made twice because a back-off would swallow the second; four failures
    // show that none was started. Zoom 3 has columns 0 to 7, so 9 is off the map, and the capital
    // letter spoils the other dataset id.
    for (int i = 0; i < 2; ++i) {
        repository->requestTile(kDataset, 3, 9, 0);
        repository->requestTile("Copernicus", 3, 1, 0);
    }
    ASSERT_EQ(failed.size(), 4);
    for (const auto& arguments : failed) {
        EXPECT_TRUE(arguments.at(0).toString().isEmpty());
        EXPECT_EQ(arguments.at(1).toString(), "Invalid terrain dataset or XYZ address");
    }
    EXPECT_TRUE(server->terrainCalls.isEmpty());
    EXPECT_TRUE(clock.delays.isEmpty());
}

TEST_F(MapTerrainRepositoryTest, BadRepliesFailAndAreNotCached)
{
    struct Case {
        QByteArray reply;
        QString error;
    };
    // The first two replies cannot be read as a tile. The last two are well formed but describe
    // column 2201 or another dataset, and must not end up cached under the requested key.
    const QList<Case> cases{
        {QByteArray(), "Terrain response is empty"},
        {QByteArray(63, 'z'), "Terrain tile is shorter than the fixed header"},
        {rampTile(kDataset, 12, 2201, 1300),
         "Terrain tile embedded dataset/XYZ metadata does not match the request"},
        {rampTile("other-dataset", 12, 2200, 1300),
         "Terrain tile embedded dataset/XYZ metadata does not match the request"},
    };
    for (const Case& c : cases) {
        clock.advance(60000); // past any back-off
        request();
        answer(c.reply);
        EXPECT_EQ(lastError(), c.error);
        EXPECT_EQ(failed.last().first().toString(), key);
        EXPECT_EQ(repository->tile(key), nullptr);
    }
    EXPECT_EQ(available.size(), 0);
    EXPECT_EQ(server->terrainCalls.size(), cases.size());
}

TEST_F(MapTerrainRepositoryTest, FailuresBackOffUntilASuccess)
{
    // The delay doubles from 1000 ms with each failure in a row up to a cap: 16000 would be
    // followed by 32000, which is cut to 30000.
    const QList<int> expected{1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (int attempt = 0; attempt < expected.size(); ++attempt) {
        request();
        ASSERT_EQ(server->terrainCalls.size(), attempt + 1);
        emit server->signalTerrainTileFailed(key, "upstream said no");
        EXPECT_EQ(lastError(), "upstream said no");
        EXPECT_EQ(clock.delays.last(), expected[attempt]);
        // One millisecond before the deadline a request is still swallowed. Had it gone out, the
        // call count checked at the top of the next round would be one too high.
        clock.advance(expected[attempt] - 1);
        request(); // still backing off
        EXPECT_EQ(retry.size(), attempt);
        clock.advance(1);
        ASSERT_EQ(retry.size(), attempt + 1);
        EXPECT_EQ(retry.last().first().toString(), key);
    }
    EXPECT_EQ(server->terrainCalls.size(), expected.size());
    request();
    answer(rampTile(kDataset, 12, 2200, 1300));
    ASSERT_EQ(available.size(), 1);
    emit server->signalTerrainTileFailed(key, "again"); // a late failure starts afresh
    // The success cleared the failure count; without that the delay would be 30000 again.
    EXPECT_EQ(clock.delays.last(), 1000);
}

TEST_F(MapTerrainRepositoryTest, OfflineFailuresAreLoggedOnceThenCountedEachMinute)
{
    const auto offline = [](int tile) {
        return QStringLiteral("Failed to download source tile https://dem.example/glo30/%1.tif: "
                              "HTTP 0, Host dem.example not found").arg(tile);
    };
    zarvo::test::WarningCatcher warnings;
    for (int tile = 0; tile < 40; ++tile)
        emit server->signalTerrainTileFailed(QStringLiteral("terrain/v1/x/12/%1/1300").arg(tile), offline(tile));
    EXPECT_EQ(failed.size(), 40) << "every failure still reaches the map";
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines[0].startsWith(R"(Terrain tile request failed: "terrain/v1/x/12/0/1300")"));

    clock.advance(60000);
    emit server->signalTerrainTileFailed(key, offline(41));
    // The first failure was logged at once and the next 39 were only counted; this one, a minute
    // later, makes 40. The report cuts the address down to its host, so one text fits the whole
    // group.
    ASSERT_EQ(warnings.lines.size(), 2);
    EXPECT_EQ(warnings.lines[1], "Terrain tile request failed: 40 more like this from dem.example since the "
                                 "last report: Failed to download source tile dem.example: HTTP 0, Host "
                                 "dem.example not found");
}

TEST_F(MapTerrainRepositoryTest, OnlyTheNewestFailureAnnouncesItsRetry)
{
    request();
    emit server->signalTerrainTileFailed(key, "first");
    emit server->signalTerrainTileFailed(key, "second");
    // The failures armed timers for 1000 and 2000 ms. The first is out of date when it fires and
    // has to stay silent, because the key is still backing off.
    clock.advance(1000);
    EXPECT_EQ(retry.size(), 0);
    clock.advance(1000);
    EXPECT_EQ(retry.size(), 1);
}

TEST_F(MapTerrainRepositoryTest, ABackEndWithoutTerrainFailsAtOnce)
{
    ManualRetryClock ownClock;
    RecordingMapServer* plain = nullptr;
    auto withoutTerrain = makeRepository(ownClock, plain, false);
    QSignalSpy plainFailed(withoutTerrain.get(), &MapTerrainRepository::signalTerrainTileFailed);
    withoutTerrain->requestTile(kDataset, 12, 2200, 1300);
    ASSERT_EQ(plainFailed.size(), 1);
    EXPECT_EQ(plainFailed.first().at(1).toString(),
              "Terrain transport is not available in this map-server mode");
    EXPECT_EQ(ownClock.delays, QList<int>({1000}));
    withoutTerrain->requestTile(kDataset, 12, 2200, 1300); // backing off
    EXPECT_EQ(plainFailed.size(), 1);
}

TEST_F(MapTerrainRepositoryTest, ASwitchOfBackEndKeepsTheCacheAndForgetsTheRest)
{
    // Three states are prepared for the switch: 2201 is cached, the fixture's tile is backing off
    // with a retry armed, and 2202 is still being decoded. No event loop runs after the last
    // reply, so its result cannot arrive before the switch.
    repository->requestTile(kDataset, 12, 2201, 1300);
    emit server->signalTerrainTileDataReceived("terrain/v1/copernicus-glo30/12/2201/1300",
                                               rampTile(kDataset, 12, 2201, 1300));
    ASSERT_TRUE(spinUntil([&] { return available.size() == 1; }));
    request();
    emit server->signalTerrainTileFailed(key, "down");
    repository->requestTile(kDataset, 12, 2202, 1300);
    emit server->signalTerrainTileDataReceived("terrain/v1/copernicus-glo30/12/2202/1300",
                                               rampTile(kDataset, 12, 2202, 1300));

    repository->setMapServerMode(MapServerMode::Standalone); // unchanged
    RecordingMapServer* old = server;
    repository->setMapServerMode(MapServerMode::Rest);
    ASSERT_NE(server, old);
    EXPECT_NE(repository->tile(kDataset, 12, 2201, 1300), nullptr);
    clock.advance(1000);
    EXPECT_EQ(retry.size(), 0); // the old retry timer stays silent
    request();                  // no back-off left
    // The new server starts with an empty call list, so the one call is the request just made.
    ASSERT_EQ(server->terrainCalls.size(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(available.size(), 1); // the decode under way was dropped
    EXPECT_EQ(repository->tile(kDataset, 12, 2202, 1300), nullptr);

    // The factory knows no mode 5, so there is no back end from here on and requests end without a
    // failure signal. The server pointer was not updated, so only the spies are consulted.
    repository->setMapServerMode(static_cast<MapServerMode>(5));
    const qsizetype failures = failed.size();
    repository->requestTile(kDataset, 12, 2203, 1300);
    repository->requestUpstreamActivity();
    repository->cancelUpstreamDownloads();
    EXPECT_EQ(failed.size(), failures);
}

TEST_F(MapTerrainRepositoryTest, DestroyingWhileDecodingWaitsAndSignalsNothing)
{
    request();
    QObject listener;
    int announced = 0;
    QObject::connect(repository.get(), &MapTerrainRepository::signalTerrainTileAvailable, &listener,
                     [&] { ++announced; });
    emit server->signalTerrainTileDataReceived(key, rampTile(kDataset, 12, 2200, 1300));
    // The repository goes before the event loop has run, so the decoded tile cannot have been
    // announced yet. Processing events afterwards would bring out a signal that was still queued.
    repository.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, 0);
}

TEST_F(MapTerrainRepositoryTest, ActivityAndControlErrorsAreForwarded)
{
    QSignalSpy activity(repository.get(), &MapTerrainRepository::signalUpstreamActivityChanged);
    QSignalSpy control(repository.get(), &MapTerrainRepository::signalUpstreamControlError);
    repository->requestUpstreamActivity();
    repository->cancelUpstreamDownloads();
    EXPECT_EQ(server->terrainActivityCalls, 1);
    EXPECT_EQ(server->terrainCancelCalls, 1);
    emit server->signalTerrainUpstreamActivity({1, 2});
    // Map-tile activity has its own signal, which this repository must not pass on, so just the
    // terrain report may come through.
    emit server->signalMapTileUpstreamActivity({7, 7});
    emit server->signalUpstreamControlError("refused");
    ASSERT_EQ(activity.size(), 1);
    EXPECT_EQ(activity.first().first().value<MapUpstreamActivity>(), (MapUpstreamActivity{1, 2}));
    EXPECT_EQ(control.size(), 1);
}

} // namespace
