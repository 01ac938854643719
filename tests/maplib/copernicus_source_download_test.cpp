/*
 * Fetches one source tile from a loopback HTTP server and checks the status, the message, the
 * number of requests and the files left in the cache folder. The server answers 404 for a path
 * without a route, so a test first routes the cell and then downloads it. The first tests call
 * downloadSourceTile with the fixture's registry and settings; the later ones go through a
 * CopernicusTerrainProvider or through two TerrainData stores over one directory. Where a transfer
 * has to be in progress, the reply is stalled, a second thread waits until the server has counted
 * the request, and then releases or cancels it.
 */
#include "lock_file_fixture.h"
#include "loopback_http_server.h"
#include "terrain_source_fixture.h"

#include "maplib/copernicus_download_registry.h"
#include "maplib/copernicus_source_download.h"
#include "maplib/copernicus_terrain_provider.h"
#include "maplib/terrain_data.h"
#include "maplib/terrain_point_interpolation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

using namespace Zarvo::Map;
using zarvo::test::LoopbackHttpRequest;
using zarvo::test::LoopbackHttpResponse;

namespace {

using zarvo::test::kDataset;

// Latitude first, then longitude, naming the south-west corner. The point 47.5, 8.5 that the
// provider tests use lies inside this cell, so they ask for the same source file.
const CopernicusSourceAddress kCell{47, 8};

QByteArray remotePath(const CopernicusSourceAddress& cell)
{
    // The name fills both places of the pattern: each tile lies in a folder of its own name.
    const QString name = sourceTileBaseName(cell);
    return QStringLiteral("/%1/%1.tif").arg(name).toUtf8();
}

LoopbackHttpResponse tiffAnswer(const QByteArray& body)
{
    return LoopbackHttpResponse::withBody(200, "image/tiff", body);
}

// Runs the jobs on threads of their own and waits for all of them.
void runOnThreads(const std::vector<std::function<void()>>& jobs)
{
    // All threads are started before the first wait, so the jobs overlap. The waits must end
    // before the vector goes away, since destroying a QThread that is still running aborts the
    // program.
    std::vector<std::unique_ptr<QThread>> threads;
    for (const auto& job : jobs) {
        threads.emplace_back(QThread::create(job));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
}

class CopernicusDownloadTest : public ::testing::Test {
protected:
    CopernicusDownloadTest()
    {
        // A test may still change the timeouts in settings before it downloads, because they are
        // passed along with each call.
        settings.baseUrl = server.baseUrl();
        // Cells the test has not routed do not exist, like open sea.
        server.setHandler([](const LoopbackHttpRequest&) {
            return LoopbackHttpResponse::withBody(404, "text/plain", "not found");
        });
    }

    QString providers() const { return directory.filePath(QStringLiteral("providers")); }
    QString cachedPath() const { return zarvo::test::cachedSourceTilePath(providers(), kCell); }

    // Reads the generation anew at each call, so a cancel that came earlier does not end this
    // download. A test whose cancel must hit a waiting download takes the generation itself
    // beforehand.
    CopernicusSourceDownload download(bool remote = true)
    {
        return downloadSourceTile(providers(), kCell, remote, &registry, registry.generation(),
                                  settings);
    }

    // Files left next to the cached tile: no partial or lock files may stay.
    QStringList cacheEntries() const
    {
        // Hidden files are listed too, so a leftover with a leading dot would show up. A folder
        // that was never created gives an empty list as well.
        return QDir(QFileInfo(cachedPath()).path()).entryList(QDir::Files | QDir::Hidden);
    }

    QString url(const CopernicusSourceAddress& cell) const
    {
        // The same address that the download messages quote, so tests can build the expected text
        // from it.
        return server.baseUrl() + QString::fromUtf8(remotePath(cell));
    }

    zarvo::test::LoopbackHttpServer server;
    QTemporaryDir directory;
    CopernicusSourceSettings settings;
    CopernicusDownloadRegistry registry;
    // Heights written into the served tiles; the tests here compare files and statuses, not the
    // heights themselves.
    const zarvo::test::PlaneHeights plane;
};

} // namespace

TEST_F(CopernicusDownloadTest, DownloadsOnceThenUsesTheCache)
{
    const QByteArray body = zarvo::test::sourceTileBytes(kCell, plane, {true, true});
    server.setRoute(remotePath(kCell), tiffAnswer(body));

    const CopernicusSourceDownload first = download();
    EXPECT_EQ(first.status, CopernicusSourceDownloadStatus::Ready) << first.message.toStdString();
    EXPECT_TRUE(first.downloaded);
    EXPECT_TRUE(first.message.isEmpty());
    EXPECT_EQ(first.path, cachedPath());
    QFile file(cachedPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The cached file equals the served body byte for byte: the download stores the tile as
    // received and does not encode it again.
    EXPECT_EQ(file.readAll(), body);
    EXPECT_EQ(cacheEntries(), QStringList{QFileInfo(cachedPath()).fileName()});
    // An assertion that stops the test, because the next line takes the front of the request list,
    // which must not be empty.
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().front().header("User-Agent"), "ZARVO-SERVER-MAP terrain-provider");

    const CopernicusSourceDownload second = download();
    EXPECT_EQ(second.status, CopernicusSourceDownloadStatus::Ready);
    EXPECT_FALSE(second.downloaded);
    // Still the one request of the first call: the second was answered from the file on disk.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(registry.activeCount(), 0);
}

TEST_F(CopernicusDownloadTest, RefusedAnswersLeaveNothingInTheCache)
{
    // The message is compared as a prefix, because the text after "HTTP 403, " comes from the
    // network layer and is not pinned here.
    struct Case {
        LoopbackHttpResponse answer;
        CopernicusSourceDownloadStatus status;
        bool sourceMissing;
        QString message;
    };
    const QString tileUrl = url(kCell);
    QTemporaryDir scratch;
    const QString int16Path = scratch.filePath("int16.tif");
    // This file opens as a TIFF but holds 16-bit samples, so it gets past the opening step and is
    // refused for its layout. The expected message repeats the 40 by 24 size.
    zarvo::test::writeInt16Tiff(int16Path, 40, 24);
    QFile int16File(int16Path);
    ASSERT_TRUE(int16File.open(QIODevice::ReadOnly));
    const QByteArray int16Body = int16File.readAll();

    // Of these answers just the 404 sets sourceMissing, which tells a cell that does not exist
    // from one that could not be fetched this time. The two bodies sent with status 200 are
    // refused on their content, and their messages name the cache path although no file stays
    // there.
    const Case cases[] = {
        {LoopbackHttpResponse::withBody(404, "text/plain", "no such key"),
         CopernicusSourceDownloadStatus::Unavailable, true,
         "Copernicus GLO-30 source tile is unavailable: " + tileUrl},
        {LoopbackHttpResponse::withBody(403, "text/plain", "denied"),
         CopernicusSourceDownloadStatus::DownloadFailed, false,
         QStringLiteral("Failed to download Copernicus GLO-30 source tile %1: HTTP 403, ")
             .arg(tileUrl)},
        // A captive portal's sign-in page answered with 200.
        {LoopbackHttpResponse::withBody(200, "text/html", "<html><body>Sign in</body></html>"),
         CopernicusSourceDownloadStatus::DownloadFailed, false,
         QStringLiteral("Copernicus GLO-30 source tile %1 is not a usable GeoTIFF: Failed to open "
                        "Copernicus GeoTIFF: %2")
             .arg(tileUrl, cachedPath())},
        {tiffAnswer(int16Body), CopernicusSourceDownloadStatus::DownloadFailed, false,
         QStringLiteral(
             "Copernicus GLO-30 source tile %1 is not a usable GeoTIFF: Unsupported Copernicus "
             "GeoTIFF layout in %2 (width=40 height=24 bits=16 samples=1 format=2 planar=1)")
             .arg(tileUrl, cachedPath())},
    };
    for (const Case& c : cases) {
        // Setting the route again replaces the previous answer. Each turn needs the cache to be
        // empty after the one before, or a leftover file could stand in for the new answer.
        server.setRoute(remotePath(kCell), c.answer);
        const CopernicusSourceDownload result = download();
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.sourceMissing, c.sourceMissing);
        EXPECT_FALSE(result.downloaded);
        EXPECT_TRUE(result.message.startsWith(c.message)) << result.message.toStdString();
        EXPECT_TRUE(cacheEntries().isEmpty()) << cacheEntries().join(' ').toStdString();
    }
}

TEST_F(CopernicusDownloadTest, EmptyCachedFileCountsAsMissing)
{
    // Opening a QFile for writing creates the file but not its folders, so the path is made first.
    QDir().mkpath(QFileInfo(cachedPath()).path());
    // The temporary QFile is opened and destroyed at once, which leaves a file of zero bytes.
    QFile(cachedPath()).open(QIODevice::WriteOnly);

    const CopernicusSourceDownload offline = download(false);
    EXPECT_EQ(offline.status, CopernicusSourceDownloadStatus::Unavailable);
    EXPECT_EQ(offline.message,
              "Copernicus provider-native source tile is not cached and remote fetching is "
              "disabled: "
                  + cachedPath());
    // With remote fetching off, the missing tile is reported without asking the server.
    EXPECT_EQ(server.requestCount(), 0);

    server.setRoute(remotePath(kCell), tiffAnswer(zarvo::test::sourceTileBytes(kCell, plane)));
    const CopernicusSourceDownload online = download();
    EXPECT_EQ(online.status, CopernicusSourceDownloadStatus::Ready);
    EXPECT_TRUE(online.downloaded);
    // The downloaded tile has taken the place of the empty file.
    EXPECT_GT(QFileInfo(cachedPath()).size(), 0);
}

TEST_F(CopernicusDownloadTest, StalledTransferTimesOut)
{
    // Has to be set before download(), which hands the settings over. The short limit keeps the
    // test quick, since the reply below never arrives in time.
    settings.transferTimeoutMs = 200;
    LoopbackHttpResponse stalled = tiffAnswer(zarvo::test::sourceTileBytes(kCell, plane));
    stalled.stall = true;
    server.setRoute(remotePath(kCell), stalled);
    const CopernicusSourceDownload result = download();
    // "HTTP 0" in the message below goes with a transfer that ended before a status was received.
    EXPECT_EQ(result.status, CopernicusSourceDownloadStatus::DownloadFailed);
    EXPECT_TRUE(result.message.startsWith(
        QStringLiteral("Failed to download Copernicus GLO-30 source tile %1: HTTP 0, ")
            .arg(url(kCell))))
        << result.message.toStdString();
    EXPECT_TRUE(cacheEntries().isEmpty());
    // Lets the server finish the reply it still holds before the fixture is torn down.
    server.releaseStalled();
}

TEST_F(CopernicusDownloadTest, BusyLockTimesOut)
{
    settings.lockWaitMs = 100;
    QDir().mkpath(QFileInfo(cachedPath()).path());
    // The lock names this running process and is dated now, so it does not count as abandoned.
    // Nobody removes it, and the wait ends after the 100 ms set above.
    zarvo::test::writeLiveLockFile(cachedPath() + ".lock", QDateTime::currentDateTimeUtc());
    const CopernicusSourceDownload result = download();
    EXPECT_EQ(result.status, CopernicusSourceDownloadStatus::StorageFailed);
    EXPECT_EQ(result.message,
              "Timed out waiting for Copernicus provider cache fill: " + cachedPath());
    // The lock comes before the request: a filler that cannot get it does not contact the server.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(CopernicusDownloadTest, CancelEndsTheWaitForAnotherFillersLock)
{
    QDir().mkpath(QFileInfo(cachedPath()).path());
    zarvo::test::writeLiveLockFile(cachedPath() + ".lock", QDateTime::currentDateTimeUtc());
    CopernicusSourceDownload waited;
    // Taken before the thread starts, so cancel() outdates it whether it runs before the waiter
    // reaches the lock or during the wait. Reading it inside the thread could yield the generation
    // after the cancel, and the wait would go on.
    const std::uint64_t generation = registry.generation();
    std::thread waiter([&] {
        waited = downloadSourceTile(providers(), kCell, true, &registry, generation, settings);
    });
    registry.cancel();
    waiter.join();
    // The lock file stays in place throughout, so this status shows that the cancel ended the wait
    // and not a freed lock or the time limit.
    EXPECT_EQ(waited.status, CopernicusSourceDownloadStatus::Cancelled);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(CopernicusDownloadTest, AClosedRegistryStartsNoDownload)
{
    // A good tile is on offer, so the missing request below is due to the closed registry alone.
    server.setRoute(remotePath(kCell), tiffAnswer(zarvo::test::sourceTileBytes(kCell, plane)));
    registry.close();
    // Also a download that takes its generation after the close.
    const CopernicusSourceDownload result = download();
    EXPECT_EQ(result.status, CopernicusSourceDownloadStatus::Cancelled);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(cacheEntries().isEmpty());
}

TEST_F(CopernicusDownloadTest, TwoThreadsShareOneDownload)
{
    LoopbackHttpResponse held = tiffAnswer(zarvo::test::sourceTileBytes(kCell, plane));
    // Holding the reply gives the second thread time to arrive while the first download runs.
    // Should it arrive later, it finds the cached file, and the expected results are the same.
    held.stall = true;
    server.setRoute(remotePath(kCell), held);
    CopernicusSourceDownload results[2];
    // Needs a thread of its own, because runOnThreads blocks this one until both downloads have
    // ended, and they wait for the release.
    std::thread releaser([&] {
        server.waitForRequests(1);
        server.releaseStalled();
    });
    runOnThreads({[&] { results[0] = download(); }, [&] { results[1] = download(); }});
    releaser.join();
    EXPECT_EQ(results[0].status, CopernicusSourceDownloadStatus::Ready);
    EXPECT_EQ(results[1].status, CopernicusSourceDownloadStatus::Ready);
    // Exactly one caller reports the download as its own; the other is Ready with the shared file.
    EXPECT_NE(results[0].downloaded, results[1].downloaded);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(CopernicusDownloadTest, CancelAbortsTheRunningDownload)
{
    // The provider is built from the settings alone, so the cancel below goes through the provider
    // and not through the fixture's registry.
    CopernicusTerrainProvider provider(settings);
    LoopbackHttpResponse stalled = tiffAnswer(zarvo::test::sourceTileBytes(kCell, plane));
    stalled.stall = true;
    server.setRoute(remotePath(kCell), stalled);
    // A zoom-14 tile is 360 / 16384, about 0.022 degrees wide, so around 47.5, 8.5 it stays inside
    // the one cell and needs one source file.
    const TerrainTileAddress address = terrainTilePosition(47.5, 8.5, 14).address;

    TerrainProviderFetchResult cancelled;
    std::thread canceller([&] {
        // Cancelling earlier could come before the download has begun, and the test would not show
        // that a running one is aborted.
        server.waitForRequests(1);
        // The reply is registered before its request can leave.
        EXPECT_EQ(provider.upstreamActivity().active, 1);
        provider.cancelUpstreamDownloads();
    });
    runOnThreads({[&] { cancelled = provider.fetchTile(kDataset, address, providers(), true); }});
    canceller.join();
    // Released after both threads have ended, so the late reply cannot complete the fetch that was
    // to be cancelled.
    server.releaseStalled();
    EXPECT_EQ(cancelled.status, TerrainProviderFetchStatus::Cancelled);
    EXPECT_EQ(cancelled.message, "Copernicus upstream download canceled");
    EXPECT_FALSE(cancelled.tile.has_value());
    EXPECT_TRUE(cacheEntries().isEmpty());
    EXPECT_EQ(provider.upstreamActivity().active, 0);

    // A fetch that starts after the cancel downloads normally.
    server.setRoute(remotePath(kCell), tiffAnswer(zarvo::test::sourceTileBytes(kCell, plane)));
    const TerrainProviderFetchResult later
        = provider.fetchTile(kDataset, address, providers(), true);
    EXPECT_EQ(later.status, TerrainProviderFetchStatus::Ready) << later.message.toStdString();
    EXPECT_EQ(later.origin, TerrainDataOrigin::Remote);
}

TEST_F(CopernicusDownloadTest, MissingCellsAreNotAskedForAgainWithinTheHour)
{
    CopernicusTerrainProvider provider(settings);
    const TerrainTileAddress address = terrainTilePosition(47.5, 8.5, 14).address;
    // No route is set, so the first turn gets a 404. The second must give the same status and
    // message from the remembered absence, which the count of one request after the loop proves.
    for (int i = 0; i < 2; ++i) {
        const TerrainProviderFetchResult result
            = provider.fetchTile(kDataset, address, providers(), true);
        EXPECT_EQ(result.status, TerrainProviderFetchStatus::SourceUnavailable);
        EXPECT_EQ(result.message,
                  QStringLiteral("Copernicus GLO-30 has no public source data for normalized tile "
                                 "14/%1/%2")
                      .arg(address.x)
                      .arg(address.y));
    }
    EXPECT_EQ(server.requestCount(), 1);
}

// One bad answer must not poison the cell: a refused portal page is not
// cached, and a broken file already in the cache is fetched again.
TEST_F(CopernicusDownloadTest, BadSourceFilesDoNotStick)
{
    CopernicusTerrainProvider provider(settings);
    const TerrainTileAddress address = terrainTilePosition(47.5, 8.5, 14).address;
    server.setRoute(remotePath(kCell),
                    LoopbackHttpResponse::withBody(200, "text/html", "<html>Sign in</html>"));
    const TerrainProviderFetchResult portal
        = provider.fetchTile(kDataset, address, providers(), true);
    EXPECT_EQ(portal.status, TerrainProviderFetchStatus::NetworkError);
    EXPECT_FALSE(QFileInfo::exists(cachedPath()));

    // QFile creates the file but no folder, so this step relies on the cell's folder being there
    // after the refused fetch.
    QFile broken(cachedPath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<html>Sign in</html>");
    broken.close();
    server.setRoute(remotePath(kCell), tiffAnswer(zarvo::test::sourceTileBytes(kCell, plane)));
    const TerrainProviderFetchResult repaired
        = provider.fetchTile(kDataset, address, providers(), true);
    EXPECT_EQ(repaired.status, TerrainProviderFetchStatus::Ready) << repaired.message.toStdString();
    EXPECT_EQ(repaired.origin, TerrainDataOrigin::Remote);
    // One request for the portal page and one for the repair; the broken file was noticed on disk
    // without asking the server.
    EXPECT_EQ(server.requestCount(), 2);

    // The next column is another normalized tile of the same source cell, so this shows that the
    // repaired source file serves further tiles without a request.
    const TerrainProviderFetchResult cached
        = provider.fetchTile(kDataset, {14, address.x + 1, address.y}, providers(), true);
    EXPECT_EQ(cached.origin, TerrainDataOrigin::Cache);
    EXPECT_EQ(server.requestCount(), 2);
}

// Two stores over one cache directory, as two map servers of the application
// have, asked for the same tile at once.
TEST_F(CopernicusDownloadTest, TwoStoresFillOneTileWithOneDownload)
{
    LoopbackHttpResponse held = tiffAnswer(zarvo::test::sourceTileBytes(kCell, plane));
    held.stall = true;
    server.setRoute(remotePath(kCell), held);
    TerrainData::Config config;
    config.enabled = true;
    config.remoteFetchEnabled = true;
    // The shared directory is what ties the two stores together; each has its own objects in
    // memory.
    config.cacheDirectory = directory.path();
    config.copernicus = settings;
    TerrainData first(config);
    TerrainData second(config);
    ASSERT_TRUE(first.initialize(nullptr));
    ASSERT_TRUE(second.initialize(nullptr));
    const TerrainTileAddress address = terrainTilePosition(47.5, 8.5, 14).address;

    TerrainTileLookupResult results[2];
    std::thread releaser([&] {
        server.waitForRequests(1);
        server.releaseStalled();
    });
    runOnThreads({[&] { results[0] = first.terrainTile(kDataset, address); },
                  [&] { results[1] = second.terrainTile(kDataset, address); }});
    // Joined before the assertions, because a failing ASSERT returns from the test, and destroying
    // a std::thread that is still joinable ends the program.
    releaser.join();
    ASSERT_EQ(results[0].status, TerrainTileLookupStatus::Ready)
        << results[0].message.toStdString();
    ASSERT_EQ(results[1].status, TerrainTileLookupStatus::Ready)
        << results[1].message.toStdString();
    EXPECT_EQ(results[0].data, results[1].data);
    EXPECT_EQ(server.requestCount(), 1);
    // One entry means that both stores ended up with the same file and that no lock or partial
    // file stayed beside it.
    const QString tileDirectory = QFileInfo(first.normalizedTilePath(kDataset, address)).path();
    EXPECT_EQ(QDir(tileDirectory).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
