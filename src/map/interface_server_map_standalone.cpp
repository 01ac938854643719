/*
 * Serves map requests inside the process, without a REST client. Map tile work is posted to
 * MapTiles on its own thread, and terrain work runs as jobs on a pool; both post their results
 * back, so the finish methods emit the signals on this object's thread. Requests that cannot be
 * served are answered at once with a failure signal. The destructor has to stop both kinds of work
 * before the members go, because the jobs use raw pointers to this object and its stores.
 */
#include "map/interface_server_map_standalone.h"

#include "map/standalone_terrain_requests.h"
#include "map/terrain_elevation_json.h"
#include "maplib/terrain_data.h"

#include <QDebug>
#include <QPointer>
#include <QStandardPaths>

using namespace Zarvo::Map;

namespace {

// Elevation queries use this dataset, while terrain tile requests bring their own.
const QString terrainDefaultDataset = QStringLiteral("copernicus-glo30");

// Provider id and zoom of a map tile endpoint; column and row travel apart.
struct MapTileEndpoint {
    QString provider;
    int zoom = 0;
};

// Reads the first two path parts and ignores the rest: "/abc/12/5/7.png" gives provider "abc" and
// zoom 12. The suffix is removed first, since in "/abc/12.png" it would otherwise stick to the
// zoom and make toInt fail.
std::optional<MapTileEndpoint> parseMapTileEndpoint(const QString& endpoint)
{
    QString path = endpoint;
    path.remove(QStringLiteral(".png"));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2) {
        qWarning() << "Invalid endpoint:" << endpoint;
        return std::nullopt;
    }
    bool ok = false;
    const int zoom = parts[1].toInt(&ok, 10);
    if (!ok) {
        qWarning() << "Invalid tile zoom in endpoint:" << endpoint;
        return std::nullopt;
    }
    return MapTileEndpoint{parts[0], zoom};
}

TerrainData::Config terrainConfig(const StandaloneMapServerSettings& settings)
{
    TerrainData::Config config;
    config.enabled = true;
    config.remoteFetchEnabled = true;
    // A directory of nothing but spaces counts as blank, while any other value is used untrimmed.
    config.baseDirectory = settings.terrainBaseDirectory.trimmed().isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                               : settings.terrainBaseDirectory;
    config.copernicus = settings.copernicus;
    return config;
}

} // namespace

InterfaceServerMapStandalone::InterfaceServerMapStandalone(
    QObject* parent, const StandaloneMapServerSettings& settings)
    : InterfaceServerMap(parent)
{
    startMapTileWorker(settings);
    // One thread makes terrain jobs run one after another, so an elevation query waits for the
    // terrain tiles asked for before it.
    terrainPool.setMaxThreadCount(1);
    // In milliseconds: the thread ends after 30 seconds without work, and the pool starts one
    // again for the next job.
    terrainPool.setExpiryTimeout(30000);
    initializeTerrain(settings);
}

InterfaceServerMapStandalone::~InterfaceServerMapStandalone()
{
    // Drops the jobs that have not started, so that only a running one is left to wait for.
    terrainPool.clear();
    // A running terrain job may be downloading, waiting on another filler's
    // lock or not yet at its fetch; closing the store ends the first two and
    // keeps the last from downloading, so that closing a view does not block
    // for a download's whole timeout.
    if (terrainData)
        terrainData->close();
    // Must come before the members and the child terrainData are destroyed, since a running job
    // still uses both this object and the store.
    terrainPool.waitForDone();
    // Ends the event loop, after which finished triggers the deletion of mapTiles. The wait is
    // needed because destroying a QThread that still runs aborts the program.
    mapTileThread.quit();
    mapTileThread.wait();
}

void InterfaceServerMapStandalone::startMapTileWorker(const StandaloneMapServerSettings& settings)
{
    // Created without a parent, because Qt refuses to move an object that has one to another
    // thread. The finished connection below deletes it instead. It is configured before the move,
    // while no other thread can be using it.
    mapTiles = new MapTiles(settings.tileCacheRoot, 32, 2048);
    mapTiles->setServiceUrls(settings.tileServiceUrls);
    mapTiles->setTransferTiming(settings.tileTransferTiming);
    mapTiles->moveToThread(&mapTileThread);
    connect(&mapTileThread, &QThread::finished, mapTiles, &QObject::deleteLater);
    connect(mapTiles, &MapTiles::tileReady, this, &InterfaceServerMapStandalone::downloadedTileReady,
            Qt::QueuedConnection);
    // With this object as context, a failure emitted on the worker thread is delivered on this
    // object's thread.
    connect(mapTiles, &MapTiles::tileFailed, this,
            [this](const QString& key) { emit signalTileFailed(key); });
    mapTileThread.start(QThread::InheritPriority);
}

void InterfaceServerMapStandalone::initializeTerrain(const StandaloneMapServerSettings& settings)
{
    terrainData = new TerrainData(terrainConfig(settings), this);
    // A failure does not stop construction: the text is kept, and each later terrain request fails
    // with it.
    terrainReady = terrainData->initialize(&terrainInitializationError);
    if (!terrainReady)
        qWarning().noquote() << QStringLiteral("Failed to initialize standalone terrain data: %1")
                                    .arg(terrainInitializationError);
    else
        terrainInitializationError.clear();
}

bool InterfaceServerMapStandalone::mapTileWorkerRunning() const
{
    return mapTiles && mapTileThread.isRunning();
}

bool InterfaceServerMapStandalone::terrainUsable() const
{
    return terrainReady && terrainData;
}

// The fallback text covers a store that failed without saying why.
QString InterfaceServerMapStandalone::terrainUnusableText() const
{
    return terrainInitializationError.isEmpty()
               ? QStringLiteral("Standalone terrain data is not initialized")
               : terrainInitializationError;
}

// Answers with exactly one failure signal when the endpoint is unreadable or the worker is not
// running; otherwise the lookup is posted and the method returns at once.
void InterfaceServerMapStandalone::requestTile(const QString& endpoint, const QString& key, int x,
                                               int y)
{
    const std::optional<MapTileEndpoint> tile = parseMapTileEndpoint(endpoint);
    if (!tile || !mapTileWorkerRunning()) {
        emit signalTileFailed(key);
        return;
    }
    // Lets the posted calls find out whether this object still exists when their turn comes.
    const QPointer<InterfaceServerMapStandalone> self(this);
    MapTiles* tiles = mapTiles;
    QMetaObject::invokeMethod(tiles, [self, tiles, tile = *tile, endpoint, key, x, y] {
        if (!self)
            return;
        // Runs on the worker thread, where getTile may take its time without holding up the
        // caller.
        const MapTiles::TileRequestResult result = tiles->getTile(tile.provider, tile.zoom, x, y, key);
        // The result goes back by a second queued call, so finishTileRequest and its signals run
        // on this object's thread.
        if (InterfaceServerMapStandalone* target = self.data())
            QMetaObject::invokeMethod(
                target, [self, endpoint, key, x, y, result] {
                    if (self)
                        self->finishTileRequest(endpoint, key, x, y, result);
                },
                Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

// Either signals the outcome of the lookup or, for a tile still to be downloaded, stays silent
// until tileReady or tileFailed reports it. Signaling here as well would answer one request twice.
void InterfaceServerMapStandalone::finishTileRequest(const QString& endpoint, const QString& key,
                                                     int x, int y,
                                                     const MapTiles::TileRequestResult& result)
{
    switch (result.status) {
    case MapTiles::Ready:
        // A ready tile without bytes breaks out to the failure signal at the end.
        if (!result.data.isEmpty()) {
            emit signalTileDataReceived(key, result.data);
            return;
        }
        qWarning() << "Cached tile is empty:" << key;
        break;
    case MapTiles::InvalidRequest:
        qWarning() << "Invalid tile request:" << endpoint << x << y;
        break;
    case MapTiles::QueueFull:
        qWarning() << "Map tile downloader is busy:" << key;
        break;
    default:
        // Pending: the download's own report answers the request.
        return;
    }
    emit signalTileFailed(key);
}

void InterfaceServerMapStandalone::downloadedTileReady(const QString& key, const QByteArray& data)
{
    if (!data.isEmpty()) {
        emit signalTileDataReceived(key, data);
        return;
    }
    qWarning() << "Downloaded tile is empty:" << key;
    emit signalTileFailed(key);
}

void InterfaceServerMapStandalone::requestTerrainTile(const QString& endpoint, const QString& key)
{
    // Checked before the endpoint is parsed, so a store that failed to start is reported even for
    // a bad endpoint.
    if (!terrainUsable()) {
        emit signalTerrainTileFailed(key, terrainUnusableText());
        return;
    }
    QString error;
    const std::optional<StandaloneTerrainTileRequest> request =
        parseStandaloneTerrainTileEndpoint(endpoint, &error);
    if (!request) {
        emit signalTerrainTileFailed(key, error);
        return;
    }
    const TerrainData* store = terrainData;
    // The job may hold this object as a plain pointer because the destructor waits for the pool
    // before anything is torn down.
    terrainPool.start([this, store, request = *request, key] {
        const TerrainTileLookupResult result = store->terrainTile(request.dataset, request.address);
        QMetaObject::invokeMethod(
            this, [this, key, result] { finishTerrainTile(key, result); }, Qt::QueuedConnection);
    });
}

void InterfaceServerMapStandalone::finishTerrainTile(const QString& key,
                                                     const TerrainTileLookupResult& result)
{
    // Ready with no bytes counts as a failure too. The store's own message is preferred, and the
    // status id stands in when there is none.
    if (result.status == TerrainTileLookupStatus::Ready && !result.data.isEmpty()) {
        emit signalTerrainTileDataReceived(key, result.data);
        return;
    }
    emit signalTerrainTileFailed(
        key, !result.message.isEmpty()
                 ? result.message
                 : QStringLiteral("Terrain tile request failed: %1")
                       .arg(terrainTileLookupStatusId(result.status)));
}

void InterfaceServerMapStandalone::requestTerrainElevation(const QString& endpoint)
{
    if (!terrainUsable()) {
        emit signalTerrainElevationFailed(terrainUnusableText());
        return;
    }
    // The elevation signals carry no key, so one query at a time keeps the answer tied to its
    // request.
    if (elevationRequestActive) {
        emit signalTerrainElevationFailed(
            QStringLiteral("A terrain elevation request is already in progress"));
        return;
    }
    QString error;
    const std::optional<StandaloneElevationQuery> query =
        parseStandaloneElevationQuery(endpoint, &error);
    if (!query) {
        emit signalTerrainElevationFailed(error);
        return;
    }
    // Set only after the query has parsed, since a rejected one starts no job and nothing would
    // clear the flag again.
    elevationRequestActive = true;
    const TerrainData* store = terrainData;
    terrainPool.start([this, store, query = *query] {
        const TerrainElevationLookupResult result = store->sampleElevation(
            terrainDefaultDataset, query.latitude, query.longitude, query.verticalDatum);
        QMetaObject::invokeMethod(
            this, [this, result] { finishTerrainElevation(result); }, Qt::QueuedConnection);
    });
}

void InterfaceServerMapStandalone::finishTerrainElevation(const TerrainElevationLookupResult& result)
{
    // Cleared before any signal, so a slot can ask for the next height straight away.
    elevationRequestActive = false;
    if (result.status == TerrainElevationLookupStatus::Ready && result.sample) {
        const QByteArray json = terrainElevationJson(result);
        if (json.isEmpty())
            emit signalTerrainElevationFailed(
                QStringLiteral("Failed to serialize standalone terrain elevation response"));
        else
            emit signalTerrainElevationDataReceived(json);
        return;
    }
    emit signalTerrainElevationFailed(
        !result.message.isEmpty()
            ? result.message
            : QStringLiteral("Terrain elevation request failed: %1")
                  .arg(terrainElevationLookupStatusId(result.status)));
}

// Posted to the worker like a tile request, so it runs after the tile requests posted earlier.
void InterfaceServerMapStandalone::deleteTiles(quint64 requestId, const QString& source, int zoom,
                                               int xMin, int xMax, int yMin, int yMax)
{
    if (!mapTileWorkerRunning()) {
        emit signalTileDeletionFailed(requestId,
                                      QStringLiteral("Standalone map tile worker is not running"));
        return;
    }
    const QPointer<InterfaceServerMapStandalone> self(this);
    MapTiles* tiles = mapTiles;
    QMetaObject::invokeMethod(tiles, [=] {
        if (!self)
            return;
        const int result = tiles->deleteTiles(source, zoom, xMin, xMax, yMin, yMax);
        if (InterfaceServerMapStandalone* target = self.data())
            QMetaObject::invokeMethod(
                target, [self, requestId, result] {
                    if (self)
                        self->finishTileDeletion(requestId, result);
                },
                Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

// Maps the return code: -1 is an invalid request, -2 and below a failed deletion, and 0 or more a
// success, so a range with nothing to delete also succeeds.
void InterfaceServerMapStandalone::finishTileDeletion(quint64 requestId, int result)
{
    if (result == -1)
        emit signalTileDeletionFailed(requestId,
                                      QStringLiteral("Invalid tile cache deletion request"));
    else if (result < -1)
        emit signalTileDeletionFailed(requestId,
                                      QStringLiteral("Failed to delete one or more cached tiles"));
    else
        emit signalTilesDeleted(requestId);
}

// Calls mapTiles directly instead of posting to its thread, so the signal goes out before this
// returns. Without a tile store both counts stay at their defaults.
void InterfaceServerMapStandalone::requestMapTileUpstreamActivity()
{
    MapUpstreamActivity activity;
    if (mapTiles) {
        const quint64 counts = mapTiles->upstreamActivity();
        // The low 32 bits hold the active count and the high 32 bits the queued one:
        // 0x0000000300000002 gives 2 active and 3 queued.
        activity.active = qint32(quint32(counts & 0xFFFFFFFFu));
        activity.queued = qint32(quint32(counts >> 32));
    }
    emit signalMapTileUpstreamActivity(activity);
}

void InterfaceServerMapStandalone::requestTerrainUpstreamActivity()
{
    MapUpstreamActivity activity;
    if (terrainData) {
        const TerrainUpstreamActivity counts = terrainData->upstreamActivity();
        activity.active = counts.active;
        activity.queued = counts.queued;
    }
    emit signalTerrainUpstreamActivity(activity);
}

void InterfaceServerMapStandalone::cancelMapTileUpstreamDownloads()
{
    // Queued, so the cancellation takes its turn on the worker behind the tile requests posted
    // before it.
    if (mapTiles)
        QMetaObject::invokeMethod(mapTiles, &MapTiles::cancelUpstreamDownloads, Qt::QueuedConnection);
}

void InterfaceServerMapStandalone::cancelTerrainUpstreamDownloads()
{
    // Called directly: as a pool job it would wait behind the very download it is meant to end.
    if (terrainData)
        terrainData->cancelUpstreamDownloads();
}
