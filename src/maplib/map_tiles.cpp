/*
 * Answers a tile request from the memory cache, then from disk, and otherwise starts or queues a
 * download whose outcome arrives by tileReady or tileFailed. The mutex guards the queue and the
 * records of running downloads; the memory cache is outside it, so requests and deletions belong
 * on the object's own thread. A finished download gives up its slot, is stored and signalled, and
 * then lets waiting downloads start. Signals are emitted and clients started with the mutex
 * released, because those paths may lock it again.
 */
#include "map_tiles.h"

#include "map_tile_address.h"
#include "map_tile_disk_cache.h"

#include <QDebug>
#include <QDir>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int memoryCacheCapacity = 262144; // cost units of one KiB: 256 MiB

QString chooseCacheRoot(const QString& cacheRoot)
{
    // A blank root selects the application's data directory. cleanPath also drops a trailing
    // slash, so providerCachePath can append its own.
    const QString root = cacheRoot.trimmed().isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                             : cacheRoot;
    return QDir::cleanPath(root);
}

MapTiles::TileFailureReason mappedReason(TileHttpClient::RequestFailureReason reason)
{
    switch (reason) {
    case TileHttpClient::Timeout: return MapTiles::TileFailureReason::Timeout;
    case TileHttpClient::Cancelled: return MapTiles::TileFailureReason::Cancelled;
    default: return MapTiles::TileFailureReason::UpstreamError;
    }
}

} // namespace

// At least one download may run, since with a limit of 0 every request would wait for ever. A
// queue length of 0 is allowed and makes getTile answer QueueFull as soon as no slot is free.
MapTiles::MapTiles(const QString& cacheRoot, int maxConcurrentDownloads, int maxQueuedDownloads,
                   QObject* parent)
    : QObject(parent),
      cacheRoot(chooseCacheRoot(cacheRoot)),
      networkManager(new QNetworkAccessManager(this)),
      memoryCache(memoryCacheCapacity),
      maxConcurrentDownloads(std::max(1, maxConcurrentDownloads)),
      maxQueuedDownloads(std::max(0, maxQueuedDownloads))
{
}

MapTiles::MapTiles(int maxConcurrentDownloads, int maxQueuedDownloads, QObject* parent)
    : MapTiles(QString(), maxConcurrentDownloads, maxQueuedDownloads, parent)
{
}

MapTiles::MapTiles(QObject* parent) : MapTiles(32, 2048, parent) {}

QString MapTiles::providerCachePath(const QString& provider) const
{
    if (!map_tile_providers::isKnown(provider))
        return {};
    return cacheRoot + QStringLiteral("/maptiles/") + provider + QLatin1Char('/');
}

QString MapTiles::providerUrl(const QString& provider) const
{
    return map_tile_providers::baseUrl(serviceUrls, provider);
}

MapTiles::TileRequestResult MapTiles::getTile(const QString& provider, int zoom, int x, int y,
                                              const QString& requestKey)
{
    const QString providerDirectory = providerCachePath(provider);
    const QString baseUrl = providerUrl(provider);
    if (providerDirectory.isEmpty() || baseUrl.isEmpty() || !map_tile_address::isValid(zoom, y)) {
        qWarning().noquote() << "Invalid map tile request:" << provider << zoom << x << y;
        return {InvalidRequest, {}};
    }
    // The wrapped column, not the caller's x, goes into the key, the file path and the URL.
    // Requests that wrap to the same column therefore share one cache entry and one download.
    const int column = map_tile_address::wrapX(zoom, x);
    const QString canonicalKey = map_tile_address::canonicalKey(provider, zoom, column, y);
    const QString cacheFilePath = map_tile_disk_cache::tileFilePath(providerDirectory, zoom, column, y);

    if (const QByteArray* cached = memoryCache.object(canonicalKey); cached && !cached->isEmpty())
        return {Ready, *cached};
    if (const QByteArray stored = map_tile_disk_cache::read(cacheFilePath); !stored.isEmpty()) {
        cacheInMemory(canonicalKey, stored);
        return {Ready, stored};
    }
    const QueuedDownload download{baseUrl, map_tile_providers::tilePath(provider, zoom, column, y),
                                  cacheFilePath, canonicalKey, requestKey};
    return {scheduleMapTileDownload(download) == 1 ? QueueFull : Pending, {}};
}

// Returns 1 only when the queue is full; 0 means that the tile is running or queued, now or
// already before. A repeated request for a tile adds nothing, so the later signal carries the
// request key of the first one.
int MapTiles::scheduleMapTileDownload(const QueuedDownload& download)
{
    QMutexLocker lock(&mutex);
    if (activeKeys.contains(download.canonicalKey) || queuedKeys.contains(download.canonicalKey))
        return 0;
    if (canStartDownloadLocked(download)) {
        markDownloadStartedLocked(download);
        // startMapTileDownload and emitUpstreamActivity lock the same non-recursive mutex, so it
        // must be released first.
        lock.unlock();
        startMapTileDownload(download);
        emitUpstreamActivity();
        return 0;
    }
    if (downloadQueue.size() < maxQueuedDownloads) {
        downloadQueue.append(download);
        queuedKeys.insert(download.canonicalKey);
        lock.unlock();
        emitUpstreamActivity();
        return 0;
    }
    return 1;
}

bool MapTiles::canStartDownloadLocked(const QueuedDownload& download) const
{
    // The caller holds the mutex. Each cycling-map sub-domain is a base URL of its own: with 6
    // downloads per URL and three sub-domains, that provider can have up to 18 running if the
    // total limit allows it.
    return activeKeys.size() < maxConcurrentDownloads
           && activeCountByBaseUrl.value(download.baseUrl, 0) < maxDownloadsPerBaseUrl;
}

void MapTiles::markDownloadStartedLocked(const QueuedDownload& download)
{
    activeKeys.insert(download.canonicalKey);
    activeCountByBaseUrl[download.baseUrl] += 1;
}

// Undoes markDownloadStartedLocked. A base URL's entry goes with its last download, so the hash
// holds only URLs in use.
void MapTiles::markDownloadFinishedLocked(const QueuedDownload& download)
{
    activeKeys.remove(download.canonicalKey);
    const auto count = activeCountByBaseUrl.find(download.baseUrl);
    if (count == activeCountByBaseUrl.end())
        return;
    if (*count <= 1)
        activeCountByBaseUrl.erase(count);
    else
        *count -= 1;
}

void MapTiles::startQueuedDownloads()
{
    // Downloads are marked as started under the lock and collected here, then started after its
    // release, since startMapTileDownload locks the mutex itself.
    QList<QueuedDownload> starting;
    {
        QMutexLocker lock(&mutex);
        while (activeKeys.size() < maxConcurrentDownloads && !downloadQueue.isEmpty()) {
            // Takes the oldest entry whose base URL has a free slot, which need not be the head.
            // With six downloads running for the head's URL, a later entry for another URL still
            // starts.
            const auto next = std::find_if(downloadQueue.begin(), downloadQueue.end(),
                                           [this](const QueuedDownload& download) {
                                               return canStartDownloadLocked(download);
                                           });
            if (next == downloadQueue.end())
                break;
            const QueuedDownload download = *next;
            downloadQueue.erase(next);
            queuedKeys.remove(download.canonicalKey);
            markDownloadStartedLocked(download);
            starting.append(download);
        }
    }
    for (const QueuedDownload& download : starting)
        startMapTileDownload(download);
}

void MapTiles::startMapTileDownload(const QueuedDownload& download)
{
    auto* client = new TileHttpClient(networkManager, download.baseUrl, this, transferTiming);
    {
        QMutexLocker lock(&mutex);
        activeClients.insert(download.canonicalKey, client);
    }
    connect(client, &TileHttpClient::requestFinished, this,
            [this, client, download](const QByteArray& data) { downloadSucceeded(client, download, data); });
    connect(client, &TileHttpClient::requestError, this,
            [this, client, download](TileHttpClient::RequestFailureReason reason, const QString& error) {
                downloadFailed(client, download, reason, error);
            });
    client->get(download.tilePath);
}

void MapTiles::downloadSucceeded(TileHttpClient* client, const QueuedDownload& download,
                                 const QByteArray& data)
{
    bool discarded = false;
    {
        QMutexLocker lock(&mutex);
        markDownloadFinishedLocked(download);
        activeClients.remove(download.canonicalKey);
        // remove tells whether deleteTiles marked this tile and clears the mark, so a later
        // download of it is cached again. A marked tile still goes to the requester, but into
        // neither cache.
        discarded = discardedKeys.remove(download.canonicalKey);
    }
    if (!discarded) {
        map_tile_disk_cache::save(data, download.cacheFilePath);
        cacheInMemory(download.canonicalKey, data);
    }
    emit tileReady(download.requestKey, data);
    downloadEnded(client);
}

void MapTiles::downloadFailed(TileHttpClient* client, const QueuedDownload& download,
                              TileHttpClient::RequestFailureReason reason, const QString& error)
{
    if (reason != TileHttpClient::Cancelled) {
        const QString heading = reason == TileHttpClient::Timeout ? QStringLiteral("Tile request timed out:")
                                                                  : QStringLiteral("Tile request failed:");
        if (failureLog.admit(heading, QUrl(download.baseUrl).host(), error))
            qWarning().noquote() << heading << download.requestKey << error;
    }
    {
        QMutexLocker lock(&mutex);
        markDownloadFinishedLocked(download);
        activeClients.remove(download.canonicalKey);
        discardedKeys.remove(download.canonicalKey);
    }
    emit tileFailed(download.requestKey, mappedReason(reason));
    downloadEnded(client);
}

void MapTiles::downloadEnded(TileHttpClient* client)
{
    // The client is still emitting the signal that led here, so it must not be deleted before
    // control returns to the event loop.
    client->deleteLater();
    startQueuedDownloads();
    emitUpstreamActivity();
}

void MapTiles::cacheInMemory(const QString& canonicalKey, const QByteArray& data)
{
    // The cache owns the new array and may delete it at once if its cost exceeds the capacity, so
    // the pointer is not kept.
    if (!data.isEmpty())
        memoryCache.insert(canonicalKey, new QByteArray(data), map_tile_address::cacheCost(data.size()));
}

// Returns -1 for invalid arguments, 0 for a range without tiles, and otherwise the result of the
// disk removal.
int MapTiles::deleteTiles(const QString& provider, int zoom, int xMin, int xMax, int yMin, int yMax)
{
    const QString providerDirectory = providerCachePath(provider);
    // As an unsigned number a negative zoom becomes very large, so one comparison rejects both
    // ends: -1 turns into 4294967295.
    if (providerDirectory.isEmpty() || unsigned(zoom) > unsigned(map_tile_address::maxZoom) || xMin > xMax
        || yMin > yMax)
        return -1;
    const map_tile_address::TileRange range(zoom, xMin, xMax, yMin, yMax);
    if (range.isEmpty())
        return 0;
    const auto matches = [&](const QString& key) {
        map_tile_address::TileKey tile;
        return map_tile_address::parseCanonicalKey(key, &tile) && tile.provider == provider
               && range.contains(tile);
    };
    {
        // Running and queued downloads would write their tiles back after this call; the mark
        // makes downloadSucceeded skip the storing.
        QMutexLocker lock(&mutex);
        for (const QSet<QString>* keys : {&activeKeys, &queuedKeys}) {
            for (const QString& key : *keys) {
                if (matches(key))
                    discardedKeys.insert(key);
            }
        }
    }
    for (const QString& key : memoryCache.keys()) {
        if (matches(key))
            memoryCache.remove(key);
    }
    return map_tile_disk_cache::remove(providerDirectory, zoom, range);
}

quint64 MapTiles::upstreamActivity() const
{
    QMutexLocker lock(&mutex);
    // With 3 active and 5 queued the value is 5 * 4294967296 + 3. One lock covers both counts, so
    // they belong to the same moment.
    return (quint64(quint32(downloadQueue.size())) << 32) | quint64(quint32(activeKeys.size()));
}

void MapTiles::emitUpstreamActivity()
{
    const quint64 activity = upstreamActivity();
    emit upstreamActivityChanged(int(activity & 0xffffffffu), int(activity >> 32));
}

void MapTiles::cancelUpstreamDownloads()
{
    QList<TileHttpClient*> clients;
    QList<QueuedDownload> dropped;
    {
        QMutexLocker lock(&mutex);
        clients = activeClients.values();
        dropped.swap(downloadQueue);
        // No download will end for these entries, so their marks are cleared here. A mark left
        // behind would keep the next download of that tile out of the caches.
        for (const QueuedDownload& download : dropped)
            discardedKeys.remove(download.canonicalKey);
        queuedKeys.clear();
    }
    for (const QueuedDownload& download : dropped)
        emit tileFailed(download.requestKey, TileFailureReason::Cancelled);
    for (TileHttpClient* client : clients)
        client->cancel();
    emitUpstreamActivity();
}
