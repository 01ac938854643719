/*
 * Tests the map tile repository's queue, cache, back-off and deletions against a recording server
 * and a manual clock. Requests are queued first and sent later from a timer, so tests wait for
 * calls to appear, then answer by emitting the server's signals. Images are decoded
 * asynchronously, which lets a deletion, a back-end switch or the repository's end overtake a
 * reply. Retry delays run on the manual clock, while dispatch and decoding need the real event
 * loop.
 */
#include "map/map_tile_deletion_range.h"
#include "map/map_tile_repository.h"

#include "../maplib/tile_images.h"
#include "manual_retry_clock.h"
#include "recording_map_server.h"
#include "spin_until.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keys read source/zoom/column/row, the order that request() relies on when it takes the column
// and row back out.
QString tileKey(int x, int y, int zoom = 3, const QString& source = "arcgis")
{
    return QStringLiteral("%1/%2/%3/%4").arg(source).arg(zoom).arg(x).arg(y);
}

class MapTileRepositoryTest : public ::testing::Test {
protected:
    MapTileRepositoryTest() { repository = makeRepository(); }

    std::unique_ptr<MapTileRepository> makeRepository()
    {
        MapRepositoryServices services;
        services.clock = &clock;
        // Runs again for each change of back end, so the server pointer moves to the new object
        // and its call list starts empty. For an unknown mode the pointer is left as it was.
        services.serverFactory = [this](MapServerMode mode, QObject* parent) -> InterfaceServerMap* {
            if (mode != MapServerMode::Rest && mode != MapServerMode::Standalone)
                return nullptr;
            server = new RecordingMapServer(parent);
            return server;
        };
        return std::make_unique<MapTileRepository>(nullptr, services);
    }

    void request(const QString& key, int priority = 0, quint64 batch = 1, bool foreground = true,
                 const QString& endpoint = {})
    {
        // Parts that are missing or not numeric turn into 0, so short made-up keys work too.
        const QStringList parts = key.split('/');
        repository->requestTile(endpoint.isEmpty() ? "/" + key + ".png" : endpoint, key,
                                parts.value(2).toInt(), parts.value(3).toInt(), priority, batch,
                                foreground);
    }

    bool waitForCalls(int count)
    {
        // More calls than asked for also end the wait. Tests that need an exact number check the
        // size or the keys afterwards.
        return spinUntil([&] { return server->tileCalls.size() >= count; });
    }

    QStringList calledKeys() const
    {
        QStringList keys;
        for (const auto& call : server->tileCalls)
            keys.append(call.key);
        return keys;
    }

    // The queue stops being pumped once it is empty or a limit is reached.
    bool waitUntilIdle()
    {
        // The dispatch timer is found as a QTimer child of the repository, so a second such child
        // could make this watch the wrong one.
        QTimer* dispatch = repository->findChild<QTimer*>();
        return dispatch && spinUntil([&] { return !dispatch->isActive(); });
    }

    // Lets the queue run to a standstill, answers everything open with a
    // failure, and so on until `total` requests were sent. Returns the most
    // requests that were open at a standstill, in all and in the background
    // (keys starting with "bg").
    std::pair<int, int> drainWithFailures(int total)
    {
        // Index into the call list: calls below it are answered, those from it up to the end are
        // open. It starts at 0, so nothing may have been answered before this helper runs.
        int answered = 0;
        int peak = 0;
        int backgroundPeak = 0;
        while (answered < total) {
            if (!waitUntilIdle())
                break;
            const int sent = int(server->tileCalls.size());
            // A standstill with nothing new sent means the queue has run dry early; without this
            // exit the loop would never end.
            if (sent == answered)
                break;
            int background = 0;
            for (int i = answered; i < sent; ++i)
                background += server->tileCalls[i].key.startsWith("bg") ? 1 : 0;
            peak = std::max(peak, sent - answered);
            backgroundPeak = std::max(backgroundPeak, background);
            // The bound was taken before the first answer, so calls sent in the meantime are left
            // for the next round and counted there.
            while (answered < sent)
                emit server->signalTileFailed(server->tileCalls[answered++].key);
        }
        return {peak, backgroundPeak};
    }

    void answerWithImage(const QString& key)
    {
        // The spy has to exist before the reply goes out. Only the first tile announced is looked
        // at, so no other image should be decoding at this point.
        QSignalSpy available(repository.get(), &MapTileRepository::signalTileAvailable);
        emit server->signalTileDataReceived(key, pngTile(key));
        ASSERT_TRUE(available.wait(5000));
        ASSERT_EQ(available.first().first().toString(), key);
    }

    // The clock is declared first so that it is destroyed last; the repository holds a pointer to
    // it.
    ManualRetryClock clock;
    RecordingMapServer* server = nullptr;
    std::unique_ptr<MapTileRepository> repository;
};

TEST(MapTileColumns, RangeWrapsAroundTheAntimeridian)
{
    // Zoom 3 has 8 columns; -2..1 names 6, 7, 0 and 1.
    QList<int> covered;
    for (int x = 0; x < 8; ++x) {
        if (mapTileColumnsCover(3, -2, 1, x))
            covered.append(x);
    }
    EXPECT_EQ(covered, QList<int>({0, 1, 6, 7}));
    EXPECT_TRUE(mapTileColumnsCover(3, -2, 1, 9));  // an unwrapped column: 9 is 1
    EXPECT_FALSE(mapTileColumnsCover(3, -2, 1, -3)); // -3 is 5
    EXPECT_TRUE(mapTileColumnsCover(3, 3, 10, 2));   // a span of 8 covers everything
    // 3 to 9 is a span of seven columns, 3 to 7 and then 0 and 1, which leaves out just column 2.
    EXPECT_FALSE(mapTileColumnsCover(3, 3, 9, 2));
}

TEST_F(MapTileRepositoryTest, NewestBatchThenForegroundThenPriorityThenLatestGoesFirst)
{
    // The requests are queued before the event loop runs, so they are ranked against each other.
    // Batch 2 goes first: f and e share priority 1 and the later one wins, d follows with 3, and c
    // comes last as background despite being in the newest batch. Batch 1 follows with b, a and g.
    request("a/0/0/0", 0, 1);
    request("b/0/0/0", 0, 1);
    request("c/0/0/0", 5, 2, false);
    request("d/0/0/0", 3, 2);
    request("e/0/0/0", 1, 2);
    request("f/0/0/0", 1, 2);
    request("g/0/0/0", -5, 1, false); // a negative priority counts as 0
    ASSERT_TRUE(waitUntilIdle()); // the 7th waits for an answer
    EXPECT_EQ(calledKeys(), QStringList({"f/0/0/0", "e/0/0/0", "d/0/0/0", "c/0/0/0", "b/0/0/0",
                                         "a/0/0/0"}));
    // Six open requests are the limit, so g can only go out once an answer frees a place.
    emit server->signalTileFailed("f/0/0/0");
    ASSERT_TRUE(waitForCalls(7));
    EXPECT_EQ(calledKeys().last(), "g/0/0/0");
}

TEST_F(MapTileRepositoryTest, RepeatedRequestsMergeWithinABatchAndRenewFromANewerOne)
{
    request("k/0/0/0", 4, 5, true, "/k5");
    request("k/0/0/0", 0, 4, true, "/k4"); // an older batch changes nothing
    request("j/0/0/0", 3, 6, false, "/j6");
    request("j/0/0/0", 9, 6, true, "/j6b"); // same batch: foreground, priority 3, endpoint kept
    request("k/0/0/0", 7, 6, false, "/k6"); // newer batch: every field replaced
    ASSERT_TRUE(waitForCalls(2));
    ASSERT_EQ(server->tileCalls.size(), 2);
    // Both are in batch 6 by now. The merge made j a foreground request, so it goes ahead of k,
    // which its newer request turned into a background one.
    EXPECT_EQ(server->tileCalls[0].endpoint, "/j6");
    EXPECT_EQ(server->tileCalls[1].endpoint, "/k6");
    // k is now a background request: while it is open the background limit
    // of 2 admits one more background request only.
    request("bg1/0/0/0", 0, 6, false);
    // With k and one of these open, three requests are in flight, well below the total of 6, so it
    // is the background limit that holds the other back. bg2 goes first because it was queued
    // later.
    request("bg2/0/0/0", 0, 6, false);
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(server->tileCalls.size(), 3);
    EXPECT_EQ(server->tileCalls[2].key, "bg2/0/0/0");
    emit server->signalTileFailed("k/0/0/0");
    ASSERT_TRUE(waitForCalls(4));
    EXPECT_EQ(server->tileCalls[3].key, "bg1/0/0/0");
}

// Expected limits for one mode: open requests in all, and how many of those may be background
// ones.
struct LimitCase {
    MapServerMode mode;
    int total;
    int background;
};

class MapTileRepositoryLimitTest : public MapTileRepositoryTest,
                                   public ::testing::WithParamInterface<LimitCase> {};

TEST_P(MapTileRepositoryLimitTest, LimitsHoldUnderAThousandRequests)
{
    // The switch comes before the first request, because a new back end replaces the server whose
    // calls are counted.
    repository->setMapServerMode(GetParam().mode);
    EXPECT_EQ(repository->tileRequestInFlightLimit(), GetParam().total);
    EXPECT_EQ(repository->backgroundTileRequestInFlightLimit(), GetParam().background);
    // Every third request is a background one, 334 in all, spread over ten batches and seven
    // priorities. That is enough of both kinds for each limit to be reached exactly.
    for (int i = 0; i < 1000; ++i)
        request(QStringLiteral("%1%2/0/0/0").arg(i % 3 == 0 ? "bg" : "fg").arg(i), i % 7, 1 + i / 100,
                i % 3 != 0);
    const auto [peak, backgroundPeak] = drainWithFailures(1000);
    EXPECT_EQ(peak, GetParam().total);
    EXPECT_EQ(backgroundPeak, GetParam().background);
    const QStringList keys = calledKeys();
    EXPECT_EQ(keys.size(), 1000);
    // A set as large as the list shows that no key was sent twice.
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Modes, MapTileRepositoryLimitTest,
                         ::testing::Values(LimitCase{MapServerMode::Standalone, 6, 2},
                                           LimitCase{MapServerMode::Rest, 48, 16}));

TEST_F(MapTileRepositoryTest, AFullQueueDropsTheLowestRankedRequest)
{
    // One request more than the queue holds. The event loop does not run in between, so none is
    // sent early to make room.
    for (int i = 0; i <= MapTileRepository::maxQueuedRequests; ++i)
        request(QStringLiteral("k%1/0/0/0").arg(i));
    drainWithFailures(MapTileRepository::maxQueuedRequests);
    const QStringList keys = calledKeys();
    EXPECT_EQ(keys.size(), MapTileRepository::maxQueuedRequests);
    EXPECT_FALSE(keys.contains("k0/0/0/0")); // queued first among equals
    // Among equals the latest goes first, so the last key queued is the first one sent.
    EXPECT_EQ(keys.first(), QStringLiteral("k%1/0/0/0").arg(MapTileRepository::maxQueuedRequests));
}

TEST_F(MapTileRepositoryTest, BatchesMoreThanEightOldAreDropped)
{
    const int owner = 0;
    const quint64 first = repository->beginTileRequestBatch(nullptr, {});
    // Asking again with the same owner and scope gives the same batch number, while the calls
    // without an owner get a new one each time.
    EXPECT_EQ(repository->beginTileRequestBatch(&owner, "scope"), first + 1);
    EXPECT_EQ(repository->beginTileRequestBatch(&owner, "scope"), first + 1);
    request("old/0/0/0", 0, first);
    request("kept/0/0/0", 0, first + 1);
    for (int i = 0; i < 7; ++i)
        repository->beginTileRequestBatch(nullptr, {});
    request("new/0/0/0", 0, first + 8);
    // This batch makes the first one nine old, and its request is dropped. The batch of the kept
    // request is exactly eight old and survives.
    EXPECT_EQ(repository->beginTileRequestBatch(nullptr, {}), first + 9);
    ASSERT_TRUE(waitForCalls(2));
    drainWithFailures(2);
    EXPECT_EQ(calledKeys(), QStringList({"new/0/0/0", "kept/0/0/0"}));
}

TEST_F(MapTileRepositoryTest, FailuresBackOffThenAnnounceTheRetry)
{
    QSignalSpy retry(repository.get(), &MapTileRepository::signalTileRetryReady);
    const QString key = tileKey(1, 1);
    const QList<int> expected{1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (int attempt = 0; attempt < expected.size(); ++attempt) {
        request(key);
        ASSERT_TRUE(waitForCalls(attempt + 1));
        emit server->signalTileFailed(key);
        ASSERT_EQ(clock.delays.size(), attempt + 1);
        EXPECT_EQ(clock.delays.last(), expected[attempt]);
        clock.advance(expected[attempt] - 1);
        // Had this request been sent, the total after the loop would be higher than the number of
        // failures.
        request(key); // too early: refused
        EXPECT_EQ(retry.size(), attempt);
        clock.advance(1);
        ASSERT_EQ(retry.size(), attempt + 1);
        EXPECT_EQ(retry.last().first().toString(), key);
    }
    EXPECT_EQ(server->tileCalls.size(), expected.size());

    // A success starts the back-off afresh.
    request(key);
    ASSERT_TRUE(waitForCalls(8));
    answerWithImage(key);
    ASSERT_NE(repository->tile(key), nullptr);
    EXPECT_EQ(repository->tile(key)->format(), QImage::Format_RGBA8888);
    // A failure may still arrive for a tile that is cached. It is counted from zero, since the
    // image cleared the earlier ones.
    emit server->signalTileFailed(key);
    EXPECT_EQ(clock.delays.last(), 1000);
}

TEST_F(MapTileRepositoryTest, OnlyTheNewestFailureAnnouncesItsRetry)
{
    QSignalSpy retry(repository.get(), &MapTileRepository::signalTileRetryReady);
    const QString key = tileKey(2, 2);
    // Nothing was requested for this key; a reported failure counts all the same. The second one
    // replaces the first timer, so the deadline at 1000 ms passes in silence.
    emit server->signalTileFailed(key);
    emit server->signalTileFailed(key);
    EXPECT_EQ(clock.delays, QList<int>({1000, 2000}));
    clock.advance(1000);
    EXPECT_EQ(retry.size(), 0);
    clock.advance(1000);
    EXPECT_EQ(retry.size(), 1);
}

TEST_F(MapTileRepositoryTest, UndecodableOrEmptyDataFailsWithoutCaching)
{
    QSignalSpy available(repository.get(), &MapTileRepository::signalTileAvailable);
    request(tileKey(1, 1));
    request(tileKey(2, 1));
    ASSERT_TRUE(waitForCalls(2));
    emit server->signalTileDataReceived(tileKey(1, 1), "not an image");
    emit server->signalTileDataReceived(tileKey(2, 1), QByteArray());
    // Both replies end as failures, and the two armed delays are the sign that they were handled.
    // The events processed next give a wrong success signal time to appear.
    ASSERT_TRUE(spinUntil([&] { return clock.delays.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(available.size(), 0);
    EXPECT_EQ(repository->tile(tileKey(1, 1)), nullptr);
    EXPECT_EQ(repository->tile(tileKey(2, 1)), nullptr);
}

TEST_F(MapTileRepositoryTest, CachedTilesAreNotRequestedAgain)
{
    EXPECT_EQ(repository->tile(tileKey(1, 1)), nullptr);
    request(tileKey(1, 1));
    ASSERT_TRUE(waitForCalls(1));
    answerWithImage(tileKey(1, 1));
    request(tileKey(1, 1));
    // The cached tile puts nothing in the queue, so a second tile is needed for the wait to end.
    request(tileKey(3, 3));
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(calledKeys(), QStringList({tileKey(1, 1), tileKey(3, 3)}));
}

TEST_F(MapTileRepositoryTest, DeletionClearsCoveredTilesAcrossTheAntimeridianOnly)
{
    // Only the first four should go. The others miss on column, on row or on zoom, or are not a
    // key of four parts with a numeric column.
    const QStringList cachedKeys{tileKey(6, 0), tileKey(7, 0), tileKey(0, 0), tileKey(1, 0),
                                 tileKey(2, 0), tileKey(5, 0), tileKey(6, 4), "arcgis/3/6/0/extra",
                                 "arcgis/3/x/0", "arcgis/4/6/0"};
    for (const QString& key : cachedKeys) {
        // The same column and row are passed for each key, yet columns 2 and 5 survive the
        // deletion, so the cache is matched by what the key says.
        repository->requestTile("/" + key, key, 6, 0, 0, 1, true);
        // The argument is read before the request goes out, as sending waits for the event loop;
        // one more than the current count is therefore this request.
        ASSERT_TRUE(waitForCalls(int(server->tileCalls.size()) + 1));
        answerWithImage(key);
    }
    QSignalSpy retry(repository.get(), &MapTileRepository::signalTileRetryReady);
    QSignalSpy deleted(repository.get(), &MapTileRepository::signalTilesDeleted);
    repository->deleteTiles("arcgis", 3, -2, 1, 0, 3);
    ASSERT_EQ(server->deletionCalls.size(), 1);
    // The reference stays valid because no further deletion is recorded in this test.
    const auto& call = server->deletionCalls.first();
    EXPECT_EQ(call.source, "arcgis");
    EXPECT_EQ(call.zoom, 3);
    EXPECT_EQ(std::tie(call.xMin, call.xMax, call.yMin, call.yMax), std::make_tuple(-2, 1, 0, 3));
    QStringList gone;
    // The server has not answered yet: covered tiles leave the cache as soon as the deletion is
    // asked for.
    for (const QString& key : cachedKeys) {
        if (!repository->tile(key))
            gone.append(key);
    }
    EXPECT_EQ(gone, QStringList({tileKey(6, 0), tileKey(7, 0), tileKey(0, 0), tileKey(1, 0)}));

    // Covered tiles are refused while the deletion is pending.
    const int before = int(server->tileCalls.size());
    request(tileKey(7, 0));
    // Column 4 lies outside the range 6, 7, 0, 1, so it passes and gives the wait an end, while
    // column 7 is refused.
    request(tileKey(4, 0));
    ASSERT_TRUE(waitForCalls(before + 1));
    EXPECT_EQ(server->tileCalls.last().key, tileKey(4, 0));

    emit server->signalTilesDeleted(call.requestId + 100); // not pending: ignored
    EXPECT_EQ(deleted.size(), 0);
    emit server->signalTilesDeleted(call.requestId);
    EXPECT_EQ(deleted.size(), 1);
    ASSERT_EQ(retry.size(), 1);
    // One signal with the prefix of source and zoom stands for the whole range, so a listener has
    // to compare beginnings of keys.
    EXPECT_EQ(retry.first().first().toString(), "arcgis/3/");
    request(tileKey(7, 0));
    ASSERT_TRUE(waitForCalls(before + 2));
    EXPECT_EQ(server->tileCalls.last().key, tileKey(7, 0));
}

TEST_F(MapTileRepositoryTest, AnAnswerForADeletedTileBecomesARetrySignal)
{
    QSignalSpy retry(repository.get(), &MapTileRepository::signalTileRetryReady);
    QSignalSpy available(repository.get(), &MapTileRepository::signalTileAvailable);
    request(tileKey(1, 1));
    request(tileKey(2, 1));
    ASSERT_TRUE(waitForCalls(2));
    // Both requests are open when the deletion covers them, so their answers may hold what was
    // there before and must not reach the cache.
    repository->deleteTiles("arcgis", 3, 0, 7, 0, 7);
    emit server->signalTileDeletionFailed(server->deletionCalls.first().requestId, "disk full");
    EXPECT_EQ(retry.size(), 1); // the prefix, after a failed deletion too
    emit server->signalTileDataReceived(tileKey(1, 1), pngTile("x"));
    emit server->signalTileFailed(tileKey(2, 1));
    ASSERT_TRUE(spinUntil([&] { return retry.size() == 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(available.size(), 0);
    EXPECT_EQ(repository->tile(tileKey(1, 1)), nullptr);
    EXPECT_TRUE(clock.delays.isEmpty()); // no back-off for stale answers
    QStringList keys;
    for (const auto& arguments : retry)
        keys.append(arguments.first().toString());
    // The image was answered first but is announced last, because its retry waits for the decoder
    // while the failure is handled at once.
    EXPECT_EQ(keys, QStringList({"arcgis/3/", tileKey(2, 1), tileKey(1, 1)}));
}

TEST_F(MapTileRepositoryTest, InvalidDeletionsAreIgnored)
{
    QSignalSpy retry(repository.get(), &MapTileRepository::signalTileRetryReady);
    // Zoom 31 is too deep, the next two ranges have a minimum above their maximum, and the last
    // call names no source.
    repository->deleteTiles("arcgis", 31, 0, 1, 0, 1);
    repository->deleteTiles("arcgis", 3, 2, 1, 0, 1);
    repository->deleteTiles("arcgis", 3, 0, 1, 2, 1);
    repository->deleteTiles("", 3, 0, 1, 0, 1);
    EXPECT_TRUE(server->deletionCalls.isEmpty());
    EXPECT_EQ(retry.size(), 0);
}

TEST_F(MapTileRepositoryTest, ASwitchOfBackEndKeepsTheCacheAndForgetsTheRest)
{
    // Sets up one tile of each kind before the switch: 1/1 cached, 2/2 backing off with a retry
    // armed, and 3/3 being decoded.
    request(tileKey(1, 1));
    ASSERT_TRUE(waitForCalls(1));
    answerWithImage(tileKey(1, 1));
    request(tileKey(2, 2));
    ASSERT_TRUE(waitForCalls(2));
    emit server->signalTileFailed(tileKey(2, 2));
    request(tileKey(3, 3));
    ASSERT_TRUE(waitForCalls(3));
    emit server->signalTileDataReceived(tileKey(3, 3), pngTile("decoding"));

    QSignalSpy retry(repository.get(), &MapTileRepository::signalTileRetryReady);
    QSignalSpy available(repository.get(), &MapTileRepository::signalTileAvailable);
    repository->setMapServerMode(MapServerMode::Standalone); // unchanged: nothing happens
    RecordingMapServer* old = server;
    repository->setMapServerMode(MapServerMode::Rest);
    ASSERT_NE(server, old);
    EXPECT_NE(repository->tile(tileKey(1, 1)), nullptr);
    clock.advance(1000); // the armed retry stays silent
    // The failed key may be asked for at once; the old decode is dropped.
    request(tileKey(2, 2));
    request(tileKey(3, 3));
    ASSERT_TRUE(waitForCalls(2));
    // The list belongs to the new server and so holds these two requests only, the later one
    // first.
    EXPECT_EQ(calledKeys(), QStringList({tileKey(3, 3), tileKey(2, 2)}));
    QCoreApplication::processEvents();
    EXPECT_EQ(available.size(), 0);
    EXPECT_EQ(retry.size(), 0);
}

TEST_F(MapTileRepositoryTest, WithoutABackEndNothingIsRequested)
{
    repository->setMapServerMode(static_cast<MapServerMode>(7));
    QSignalSpy retry(repository.get(), &MapTileRepository::signalTileRetryReady);
    request(tileKey(1, 1));
    repository->requestUpstreamActivity();
    repository->cancelUpstreamDownloads();
    // With no server to wait for, the deletion ends at once and still sends its prefix, so a map
    // can ask again. The request above adds no retry signal of its own.
    repository->deleteTiles("arcgis", 3, 0, 1, 0, 1);
    ASSERT_EQ(retry.size(), 1);
    EXPECT_EQ(retry.first().first().toString(), "arcgis/3/");
}

TEST_F(MapTileRepositoryTest, ActivityAndControlErrorsAreForwarded)
{
    QSignalSpy activity(repository.get(), &MapTileRepository::signalUpstreamActivityChanged);
    QSignalSpy control(repository.get(), &MapTileRepository::signalUpstreamControlError);
    repository->requestUpstreamActivity();
    repository->cancelUpstreamDownloads();
    EXPECT_EQ(server->mapActivityCalls, 1);
    EXPECT_EQ(server->mapCancelCalls, 1);
    emit server->signalMapTileUpstreamActivity({3, 4});
    // Terrain activity has its own signal and must not show up here, so the single report is the
    // one for map tiles.
    emit server->signalTerrainUpstreamActivity({9, 9});
    emit server->signalUpstreamControlError("refused");
    ASSERT_EQ(activity.size(), 1);
    EXPECT_EQ(activity.first().first().value<MapUpstreamActivity>(), (MapUpstreamActivity{3, 4}));
    ASSERT_EQ(control.size(), 1);
}

TEST_F(MapTileRepositoryTest, DestroyingWhileDecodingWaitsAndSignalsNothing)
{
    request(tileKey(1, 1));
    ASSERT_TRUE(waitForCalls(1));
    QSignalSpy available(repository.get(), &MapTileRepository::signalTileAvailable);
    emit server->signalTileDataReceived(tileKey(1, 1), pngTile("late"));
    // The repository is destroyed before the event loop can deliver the decoded image, and events
    // processed afterwards must not bring up a signal either.
    repository.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(available.size(), 0);
}

} // namespace
