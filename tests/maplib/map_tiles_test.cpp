/*
 * Drives MapTiles against a loopback server that answers each request with an image made from the
 * requested path, so the bytes prove which address was asked. getTile either returns the tile at
 * once or returns Pending and later emits tileReady or tileFailed with the caller's key. The
 * fixture records these signals on the test's thread, and waitForAnswers runs the event loop until
 * enough have come. On this base the tests check the limits on parallel and queued downloads,
 * cancelling, failures, the cache in memory and on disk, deleting ranges, and use from a worker
 * thread.
 */
#include "maplib/map_tiles.h"

#include "loopback_http_server.h"
#include "tile_images.h"
#include "warning_catcher.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using zarvo::test::LoopbackHttpRequest;
using zarvo::test::LoopbackHttpResponse;
using zarvo::test::LoopbackHttpServer;
using zarvo::test::WarningCatcher;

namespace {

const QString arcgisPrefix = "/ArcGIS/rest/services/World_Imagery/MapServer/tile/";

class MapTilesTest : public ::testing::Test {
protected:
    MapTilesTest()
    {
        // Each tile's bytes tell which path was asked for.
        server.setHandler([](const LoopbackHttpRequest& request) {
            return LoopbackHttpResponse::withBody(200, "image/png", pngTile(QString::fromLatin1(request.path)));
        });
    }

    // Tests that count slots rely on these defaults of 32 running and 2048 waiting downloads.
    std::unique_ptr<MapTiles> makeTiles(int maxConcurrent = 32, int maxQueued = 2048)
    {
        auto tiles = std::make_unique<MapTiles>(root.path(), maxConcurrent, maxQueued);
        MapTileServiceUrls urls;
        urls.openStreetMap = server.baseUrl() + "/osm/";
        // The cycling map's label fills %1. Here it becomes the first part of the path, because
        // one server plays all the hosts.
        urls.cycloTemplate = server.baseUrl() + "/%1/cyclosm/";
        urls.openTopoMap = server.baseUrl() + "/topo/";
        urls.arcgis = server.baseUrl() + arcgisPrefix;
        // Set before the tiles are handed out, so no request can go to a real service.
        tiles->setServiceUrls(urls);
        QObject::connect(tiles.get(), &MapTiles::tileReady, &recorder,
                         [this](const QString& key, const QByteArray& data) { ready.append({key, data}); });
        QObject::connect(tiles.get(), &MapTiles::tileFailed, &recorder,
                         [this](const QString& key, MapTiles::TileFailureReason reason) {
                             failed.append({key, reason});
                         });
        QObject::connect(tiles.get(), &MapTiles::upstreamActivityChanged, &recorder,
                         [this](int active, int queued) {
                             activity.append({active, queued});
                             peakActive = qMax(peakActive, active);
                         });
        return tiles;
    }

    // Counts successes and failures together, and counts them since the lists were last cleared,
    // so count is a total and not the number of new answers.
    bool waitForAnswers(qsizetype count, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return ready.size() + failed.size() >= count; }, timeoutMs);
    }

    QString cacheFile(const QString& provider, int zoom, int x, int y) const
    {
        return QStringLiteral("%1/maptiles/%2/%3/%4/%5.png").arg(root.path(), provider).arg(zoom).arg(x).arg(y);
    }

    // A missing file reads as empty, so a comparison with expected bytes fails instead of ending
    // the test.
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Replaces the default handler. Replies are held until releaseStalled(), which keeps downloads
    // in the running state while a test looks at the counts.
    void stallEverything()
    {
        server.setHandler([](const LoopbackHttpRequest& request) {
            LoopbackHttpResponse response =
                LoopbackHttpResponse::withBody(200, "image/png", pngTile(QString::fromLatin1(request.path)));
            response.stall = true;
            return response;
        });
    }

    // Builds the value of upstreamActivity(): waiting downloads in the upper 32 bits, running ones
    // in the lower.
    static quint64 packed(quint32 active, quint32 queued) { return (quint64(queued) << 32) | active; }

    // Tests hold their MapTiles in a local variable, which is destroyed before these members, so
    // its signals never write into lists that are gone.
    QTemporaryDir root;
    LoopbackHttpServer server;
    QObject recorder; // receives the signals on the test's thread
    QList<std::pair<QString, QByteArray>> ready;
    QList<std::pair<QString, MapTiles::TileFailureReason>> failed;
    QList<std::pair<int, int>> activity;
    int peakActive = 0;
};

// The upstream pattern is matched against the path the server saw; the cache file is given
// relative to the root directory.
struct ProviderCase {
    QString provider;
    int zoom;
    int x;
    int y;
    QString upstreamPattern;
    QString cacheFile;
};

TEST_F(MapTilesTest, DownloadsFromEachServiceThenAnswersFromMemory)
{
    // Two cases show how addresses change on the way: column -1 at zoom 2 is asked for and stored
    // as 3, and arcgis takes the row before the column, so 4/5/9 is asked for as 4/9/5.
    const QList<ProviderCase> cases{
        {"openstreetmap", 3, 7, 2, "^/osm/3/7/2\\.png$", "maptiles/openstreetmap/3/7/2.png"},
        {"opentopomap", 2, -1, 1, "^/topo/2/3/1\\.png$", "maptiles/opentopomap/2/3/1.png"},
        {"arcgis", 4, 5, 9, "^" + arcgisPrefix + "4/9/5$", "maptiles/arcgis/4/5/9.png"},
        {"osmcyclo", 1, 0, 1, "^/[abc]/cyclosm/1/0/1\\.png$", "maptiles/osmcyclo/1/0/1.png"},
    };
    auto tiles = makeTiles();
    for (const ProviderCase& tile : cases) {
        SCOPED_TRACE(tile.provider.toStdString());
        // Emptied for each service, so that waiting for one answer means the answer of this
        // service.
        ready.clear();
        const auto first = tiles->getTile(tile.provider, tile.zoom, tile.x, tile.y, "key " + tile.provider);
        EXPECT_EQ(first.status, MapTiles::Pending);
        ASSERT_TRUE(waitForAnswers(1));
        ASSERT_EQ(ready.size(), 1);
        EXPECT_EQ(ready[0].first, "key " + tile.provider);
        const QString path = QString::fromLatin1(server.requests().back().path);
        EXPECT_TRUE(QRegularExpression(tile.upstreamPattern).match(path).hasMatch()) << path.toStdString();
        EXPECT_EQ(ready[0].second, pngTile(path));
        EXPECT_EQ(readFile(root.filePath(tile.cacheFile)), ready[0].second);

        // x wraps: -1 and 2^zoom - 1 are the same tile.
        const int wrappedX = tile.x < 0 ? tile.x + (1 << tile.zoom) : tile.x;
        // With the file gone, the second call can be Ready from memory alone.
        QFile::remove(root.filePath(tile.cacheFile));
        const auto again = tiles->getTile(tile.provider, tile.zoom, wrappedX, tile.y, "again");
        EXPECT_EQ(again.status, MapTiles::Ready);
        EXPECT_EQ(again.data, ready[0].second);
    }
    EXPECT_EQ(server.requestCount(), 4);
}

TEST_F(MapTilesTest, RejectsUnknownProvidersAndTilesOffTheGrid)
{
    // A column outside the grid wraps, but a row does not: at zoom 2 the rows are 0 to 3, so 4 and
    // -1 are refused. Provider names are matched with their case.
    const QList<std::tuple<QString, int, int>> cases{
        {"openstreetmap", 31, 0}, {"openstreetmap", -1, 0}, {"openstreetmap", 2, 4},
        {"openstreetmap", 2, -1}, {"OpenStreetMap", 1, 0},  {"", 1, 0},
    };
    auto tiles = makeTiles();
    WarningCatcher warnings;
    for (const auto& [provider, zoom, y] : cases) {
        const auto result = tiles->getTile(provider, zoom, 0, y, "k");
        EXPECT_EQ(result.status, MapTiles::InvalidRequest) << provider.toStdString() << " " << zoom << " " << y;
        EXPECT_TRUE(result.data.isEmpty());
    }
    ASSERT_EQ(warnings.lines.size(), cases.size());
    EXPECT_EQ(warnings.lines[0], "Invalid map tile request: openstreetmap 31 0 0");
    // Refused requests do not enter the counts, and no activity signal is sent for them.
    EXPECT_EQ(tiles->upstreamActivity(), 0u);
    EXPECT_TRUE(activity.isEmpty());
}

TEST_F(MapTilesTest, DeduplicatesRequestsForOneTile)
{
    auto tiles = makeTiles();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(tiles->getTile("openstreetmap", 5, 3, 4, QString("k%1").arg(i)).status, MapTiles::Pending);
    EXPECT_EQ(tiles->upstreamActivity(), packed(1, 0));
    ASSERT_TRUE(waitForAnswers(1));
    // The tile signal may arrive before the count has dropped, so the end of the download is
    // awaited separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tiles->upstreamActivity() == 0; }, 5000));
    EXPECT_EQ(server.requestCount(), 1);
    ASSERT_EQ(ready.size(), 1);
    // The one answer carries the key of the first caller; the nine later keys get no signal.
    EXPECT_EQ(ready[0].first, "k0");
    EXPECT_EQ(activity.size(), 2); // started, then finished
}

TEST_F(MapTilesTest, RunsAtMostSixDownloadsPerBaseUrl)
{
    auto tiles = makeTiles();
    for (int x = 0; x < 40; ++x)
        tiles->getTile("openstreetmap", 6, x, 1, QString::number(x));
    // All 40 tiles share one base address, so 6 run and 34 wait.
    EXPECT_EQ(tiles->upstreamActivity(), packed(6, 34));
    // Another service has free slots of its own.
    EXPECT_EQ(tiles->getTile("opentopomap", 6, 0, 1, "topo").status, MapTiles::Pending);
    EXPECT_EQ(tiles->upstreamActivity(), packed(7, 34));

    ASSERT_TRUE(waitForAnswers(41));
    EXPECT_EQ(failed.size(), 0);
    // Six of the first service and one of the second; the freed slots are refilled without
    // exceeding that.
    EXPECT_EQ(peakActive, 7);
    EXPECT_EQ(server.requestCount(), 41);
    EXPECT_LE(server.peakInFlight(), 7);
    EXPECT_EQ(activity.back(), std::make_pair(0, 0));
}

TEST_F(MapTilesTest, RunsAtMostThirtyTwoDownloadsInTotal)
{
    auto tiles = makeTiles();
    for (int x = 0; x < 10; ++x) {
        tiles->getTile("openstreetmap", 7, x, 0, "osm");
        tiles->getTile("opentopomap", 7, x, 0, "topo");
        tiles->getTile("arcgis", 7, x, 0, "arcgis");
    }
    // The cycling map spreads over three sub-domains, so up to 18 run at once.
    for (int x = 0; x < 60; ++x)
        tiles->getTile("osmcyclo", 7, x, 0, "cyclo");
    // 90 tiles are asked for. The first three services run 6 each, 18 together, which leaves 14 of
    // the 32 slots to the cycling map, fewer than its own limit; 90 - 32 = 58 wait.
    EXPECT_EQ(tiles->upstreamActivity(), packed(32, 58));

    ASSERT_TRUE(waitForAnswers(90));
    EXPECT_EQ(failed.size(), 0);
    EXPECT_EQ(peakActive, 32);
    QSet<QByteArray> labels;
    for (const LoopbackHttpRequest& request : server.requests()) {
        // The label is the single character after the leading slash.
        if (request.path.contains("/cyclosm/"))
            labels.insert(request.path.mid(1, 1));
    }
    EXPECT_EQ(labels, (QSet<QByteArray>{"a", "b", "c"}));
}

TEST_F(MapTilesTest, PacksActivityAsQueuedHighAndActiveLow)
{
    stallEverything();
    auto tiles = makeTiles(5, 100);
    for (int x = 0; x < 12; ++x)
        tiles->getTile("openstreetmap", 4, x, 0, "k");
    // 7 * 2^32 + 5, written out so that the layout is checked independently of packed().
    EXPECT_EQ(tiles->upstreamActivity(), 30064771077u);
    EXPECT_EQ(activity.back(), std::make_pair(5, 7));
    tiles.reset();
    server.releaseStalled();
}

TEST_F(MapTilesTest, FullQueueRefusesAndCancellationEndsEveryDownload)
{
    stallEverything();
    auto tiles = makeTiles();
    // Six downloads run and 2048 fill the queue, so the next request is one too many.
    const int accepted = 6 + 2048;
    // Column i % 64 and row i / 64 give a different tile each time; repeated ones would be merged
    // and never fill the queue.
    for (int i = 0; i < accepted; ++i)
        ASSERT_EQ(tiles->getTile("openstreetmap", 6, i % 64, i / 64, QString::number(i)).status, MapTiles::Pending);
    const qsizetype signalsBefore = activity.size();
    EXPECT_EQ(tiles->getTile("openstreetmap", 6, 63, 63, "refused").status, MapTiles::QueueFull);
    // A refusal changes neither count, so it sends no activity signal.
    EXPECT_EQ(activity.size(), signalsBefore);
    EXPECT_EQ(tiles->upstreamActivity(), packed(6, 2048));
    // All six must have reached the server before the cancel; otherwise the final count of six
    // requests would depend on timing.
    ASSERT_TRUE(server.waitForRequests(6));

    tiles->cancelUpstreamDownloads();
    // The queued ones are dropped first, in queue order; the running ones
    // follow as their transfers end.
    ASSERT_GE(failed.size(), 2048);
    // Keys 0 to 5 took the running slots, so the waiting ones begin at key 6.
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(failed[i], std::make_pair(QString::number(i + 6), MapTiles::TileFailureReason::Cancelled));
    EXPECT_EQ(activity.back().second, 0);

    ASSERT_TRUE(waitForAnswers(accepted));
    QStringList running;
    for (int i = 2048; i < accepted; ++i) {
        EXPECT_EQ(failed[i].second, MapTiles::TileFailureReason::Cancelled);
        running.append(failed[i].first);
    }
    // The running transfers may end in any order, so their keys are sorted before comparing.
    running.sort();
    EXPECT_EQ(running, (QStringList{"0", "1", "2", "3", "4", "5"}));
    EXPECT_TRUE(ready.isEmpty());
    EXPECT_EQ(tiles->upstreamActivity(), 0u);
    EXPECT_EQ(activity.back(), std::make_pair(0, 0));
    EXPECT_EQ(server.requestCount(), 6);
}

TEST_F(MapTilesTest, FailedDownloadsReportTheirReasonAndLeaveNoTrace)
{
    server.setRoute("/osm/1/0/0.png", LoopbackHttpResponse::withBody(500, "text/plain", "down"));
    LoopbackHttpResponse silent = LoopbackHttpResponse::withBody(200, "image/png", pngTile("late"));
    silent.stall = true;
    server.setRoute("/osm/1/1/0.png", silent);
    auto tiles = makeTiles();
    TileHttpClient::Timing timing;
    timing.transferTimeoutMs = 100;
    timing.retryPauseMs = 10;
    // Shortens the timeout and the pause before the retry; it is set before the first request so
    // that it applies to both tiles.
    tiles->setTransferTiming(timing);

    WarningCatcher warnings;
    tiles->getTile("openstreetmap", 1, 0, 0, "broken");
    tiles->getTile("openstreetmap", 1, 1, 0, "silent");
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_TRUE(failed.contains(std::make_pair(QString("broken"), MapTiles::TileFailureReason::UpstreamError)));
    EXPECT_TRUE(failed.contains(std::make_pair(QString("silent"), MapTiles::TileFailureReason::Timeout)));
    EXPECT_TRUE(warnings.lines.contains("Tile request failed: broken Tile server returned HTTP 500"));
    EXPECT_TRUE(warnings.lines.contains("Tile request timed out: silent Tile transfer timed out after 100 ms without data"));
    // One request for the HTTP 500, which is not repeated, and two for the tile that timed out.
    EXPECT_EQ(server.requestCount(), 3); // the silent tile was tried twice

    // The failure was not kept as an answer: the same tile goes upstream again.
    EXPECT_EQ(tiles->getTile("openstreetmap", 1, 0, 0, "again").status, MapTiles::Pending);
    EXPECT_FALSE(QFile::exists(cacheFile("openstreetmap", 1, 0, 0)));
    server.releaseStalled();
}

TEST_F(MapTilesTest, RepeatedFailuresOfAHostAreLoggedOncePerReason)
{
    server.setHandler([](const LoopbackHttpRequest& request) {
        // Column 7 answers 503 and the other columns 500, which makes 8 failures of one kind and
        // 56 of the other.
        const int status = request.path.startsWith("/osm/3/7/") ? 503 : 500;
        return LoopbackHttpResponse::withBody(status, "text/plain", "down");
    });
    auto tiles = makeTiles();

    WarningCatcher warnings;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y)
            tiles->getTile("openstreetmap", 3, x, y, QStringLiteral("%1/%2").arg(x).arg(y));
    }
    ASSERT_TRUE(waitForAnswers(64));
    EXPECT_EQ(failed.size(), 64) << "every failure still reaches the map";
    QStringList lines = warnings.lines.filter("Tile request failed:");
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    // The keys begin with the column, so the line of column 7 sorts after any line of columns 0 to
    // 6, and the 500 line comes first.
    lines.sort();
    EXPECT_TRUE(lines[0].endsWith("Tile server returned HTTP 500"));
    EXPECT_TRUE(lines[1].contains(QRegularExpression("^Tile request failed: 7/\\d Tile server returned HTTP 503$")))
        << lines[1].toStdString();
}

TEST_F(MapTilesTest, DeleteTilesRemovesExactlyTheRange)
{
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y)
            writeFile(cacheFile("openstreetmap", 3, x, y), pngTile("disk"));
    }
    // Neither this file nor the folder below is named like a tile, so deletion has to leave both
    // alone.
    writeFile(root.filePath("maptiles/openstreetmap/3/0/notes.png"), "not a tile");
    QDir().mkpath(root.filePath("maptiles/openstreetmap/3/junk"));
    auto tiles = makeTiles();
    // Loads the tile from disk into memory. The deletion has to drop it from both places, which
    // the later Pending for the same tile proves.
    ASSERT_EQ(tiles->getTile("openstreetmap", 3, 7, 2, "memory").status, MapTiles::Ready);

    // Columns -2 to 1 cross the antimeridian: 6, 7, 0 and 1.
    EXPECT_EQ(tiles->deleteTiles("openstreetmap", 3, -2, 1, 2, 3), 8);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const bool inRange = (x >= 6 || x <= 1) && (y == 2 || y == 3);
            EXPECT_EQ(QFile::exists(cacheFile("openstreetmap", 3, x, y)), !inRange) << x << "/" << y;
        }
    }
    EXPECT_EQ(tiles->getTile("openstreetmap", 3, 7, 2, "memory").status, MapTiles::Pending);
    // The new download puts 7/2 back on disk, so the next deletion finds 64 - 8 + 1 = 57 tiles.
    ASSERT_TRUE(waitForAnswers(1));

    // A span of at least 2^zoom columns covers them all.
    EXPECT_EQ(tiles->deleteTiles("openstreetmap", 3, 5, 12, 0, 7), 57);
    EXPECT_TRUE(QFile::exists(root.filePath("maptiles/openstreetmap/3/0/notes.png")));
    EXPECT_TRUE(QDir(root.filePath("maptiles/openstreetmap/3/junk")).exists());
    // A column folder that has become empty is removed too; the folder of column 0 stays because
    // of notes.png.
    EXPECT_FALSE(QDir(root.filePath("maptiles/openstreetmap/3/5")).exists());

    // The result is -1 for a request that makes no sense, such as a minimum above its maximum, an
    // unknown provider or zoom 31, and 0 for a valid one that finds nothing: rows 8 to 9 lie off
    // the grid at zoom 3, and zoom 5 holds no files.
    const QList<std::tuple<QString, int, int, int, int, int, int>> rejected{
        {"openstreetmap", 3, 2, 1, 0, 0, -1}, {"openstreetmap", 3, 0, 1, 3, 2, -1},
        {"OpenStreetMap", 3, 0, 1, 0, 1, -1}, {"openstreetmap", 31, 0, 1, 0, 1, -1},
        {"openstreetmap", 3, 0, 7, 8, 9, 0},  {"openstreetmap", 5, 0, 7, 0, 7, 0},
    };
    for (const auto& [provider, zoom, xMin, xMax, yMin, yMax, expected] : rejected)
        EXPECT_EQ(tiles->deleteTiles(provider, zoom, xMin, xMax, yMin, yMax), expected) << zoom << " " << xMin;
}

TEST_F(MapTilesTest, DeletedRunningDownloadIsDeliveredButNotStored)
{
    stallEverything();
    auto tiles = makeTiles();
    tiles->getTile("openstreetmap", 2, 1, 1, "running");
    ASSERT_TRUE(server.waitForRequests(1));
    // Nothing is on disk yet, so no file is counted, but the range also covers the running
    // download and bars its result from the cache.
    EXPECT_EQ(tiles->deleteTiles("openstreetmap", 2, 0, 3, 0, 3), 0);
    server.releaseStalled();
    ASSERT_TRUE(waitForAnswers(1));
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready[0].second, pngTile("/osm/2/1/1.png"));
    EXPECT_FALSE(QFile::exists(cacheFile("openstreetmap", 2, 1, 1)));
    // Pending shows that the delivered tile was not kept in memory either.
    EXPECT_EQ(tiles->getTile("openstreetmap", 2, 1, 1, "again").status, MapTiles::Pending);
    server.releaseStalled();
}

TEST_F(MapTilesTest, DeletedQueuedDownloadIsDeliveredButNotStored)
{
    // One slot, so the second tile has to wait and the answers come in the order of the requests.
    auto tiles = makeTiles(1);
    tiles->getTile("openstreetmap", 2, 0, 0, "running");
    // Waits behind the running one when its range is deleted.
    EXPECT_EQ(tiles->getTile("openstreetmap", 2, 1, 1, "queued").status, MapTiles::Pending);
    EXPECT_EQ(tiles->upstreamActivity(), packed(1, 1));
    // The tile has not even been requested, yet the deletion applies to it: it is delivered later
    // and not stored.
    EXPECT_EQ(tiles->deleteTiles("openstreetmap", 2, 1, 1, 1, 1), 0);

    ASSERT_TRUE(waitForAnswers(2));
    ASSERT_EQ(ready.size(), 2);
    EXPECT_EQ(ready[1], std::make_pair(QString("queued"), pngTile("/osm/2/1/1.png")));
    EXPECT_FALSE(QFile::exists(cacheFile("openstreetmap", 2, 1, 1)));
    // Outside the range, a download is stored as usual.
    EXPECT_TRUE(QFile::exists(cacheFile("openstreetmap", 2, 0, 0)));
}

TEST_F(MapTilesTest, RestartReadsTheDiskCacheWithoutDownloading)
{
    auto first = makeTiles();
    first->getTile("arcgis", 4, 3, 2, "first");
    ASSERT_TRUE(waitForAnswers(1));
    // Destroying the first object drops its memory cache, so the second can find the tile on disk
    // alone.
    first.reset();

    auto second = makeTiles();
    const auto result = second->getTile("arcgis", 4, 3, 2, "second");
    EXPECT_EQ(result.status, MapTiles::Ready);
    EXPECT_EQ(result.data, ready[0].second);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(MapTilesTest, ServesFromItsOwnWorkerThread)
{
    QThread worker;
    auto tiles = makeTiles();
    // From here on the object may be used on the worker alone, so getTile is posted to it. Its
    // signals are queued back to the recorder on this thread.
    tiles->moveToThread(&worker);
    worker.start();
    QMetaObject::invokeMethod(tiles.get(), [&] { tiles->getTile("openstreetmap", 1, 1, 1, "worker"); });
    // The activity is read from this thread while the download runs there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tiles->upstreamActivity() == packed(1, 0) || !ready.isEmpty(); }, 5000));
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(ready[0], std::make_pair(QString("worker"), pngTile("/osm/1/1/1.png")));
    // Destroys the object on the thread it lives in. The call blocks, so the worker is not told to
    // quit before that has happened.
    QMetaObject::invokeMethod(tiles.get(), [&] { tiles.reset(); }, Qt::BlockingQueuedConnection);
    worker.quit();
    // A QThread must have finished before it is destroyed.
    worker.wait();
}

TEST_F(MapTilesTest, DamagedOrEmptyCacheFilesAreDownloadedAgain)
{
    const QByteArray png = pngTile("whole");
    // Cutting ten bytes removes part of the closing chunk of the PNG, so the file still starts
    // like an image but is incomplete.
    writeFile(cacheFile("openstreetmap", 2, 0, 0), png.left(png.size() - 10));
    writeFile(cacheFile("openstreetmap", 2, 1, 0), QByteArray());
    auto tiles = makeTiles();
    EXPECT_EQ(tiles->getTile("openstreetmap", 2, 0, 0, "truncated").status, MapTiles::Pending);
    EXPECT_EQ(tiles->getTile("openstreetmap", 2, 1, 0, "empty").status, MapTiles::Pending);
    ASSERT_TRUE(waitForAnswers(2));
    // The downloaded bytes have replaced the damaged file, so the next start finds a whole tile.
    EXPECT_EQ(readFile(cacheFile("openstreetmap", 2, 0, 0)), pngTile("/osm/2/0/0.png"));
    EXPECT_EQ(readFile(cacheFile("openstreetmap", 2, 1, 0)), pngTile("/osm/2/1/0.png"));
}

} // namespace
