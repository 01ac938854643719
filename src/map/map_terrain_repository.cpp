/*
 * Takes a tile request through validation, cache and back-off checks to the back end, decodes the
 * reply on a worker pool and finishes on the repository's own thread. A key stays in inFlightKeys
 * and pendingRequests from the request until its decode has finished or failed, which keeps
 * duplicates out. The generation number ties each decode to the back end that was current when its
 * request was made.
 */
#include "map/map_terrain_repository.h"

#include "map/interface_server_map.h"

#include <QDebug>
#include <QThread>

#include <algorithm>

namespace {

// Two bytes per character of the id and four per height, rounded up: 17000 bytes cost 17 KiB. The
// upper clamp matters because QCache deletes at once an object that costs more than its whole
// capacity.
qsizetype tileCostKiB(const MapTerrainTile& tile)
{
    const qsizetype bytes = qsizetype(sizeof(MapTerrainTile)) + 2 * tile.datasetId.size()
                            + 4 * tile.elevationsM.size();
    return std::clamp<qsizetype>((bytes + 1023) / 1024, 1, MapTerrainRepository::maxCacheCostKiB);
}

} // namespace

MapTerrainRepository::MapTerrainRepository(QObject* parent, MapRepositoryServices services)
    : QObject(parent), services(std::move(services)), cache(maxCacheCostKiB)
{
    // Half the hardware threads, but 1 to 4: six threads give 3 workers.
    decodePool.setMaxThreadCount(qBound(1, QThread::idealThreadCount() / 2, 4));
    decodePool.setExpiryTimeout(30000);
    initServerMapInterface();
}

MapTerrainRepository::~MapTerrainRepository()
{
    // Decode jobs capture this, so queued ones are dropped and running ones awaited before the
    // members go away.
    decodePool.clear();
    decodePool.waitForDone();
}

const MapTerrainTile* MapTerrainRepository::tile(const QString& key) const
{
    return cache.object(key);
}

const MapTerrainTile* MapTerrainRepository::tile(const QString& datasetId, int zoom, unsigned x,
                                                 unsigned y) const
{
    const QString key = mapTerrainTileKey(datasetId, {zoom, x, y});
    return key.isEmpty() ? nullptr : tile(key);
}

void MapTerrainRepository::setMapServerMode(MapServerMode mode)
{
    if (mode == mapServerMode)
        return;
    mapServerMode = mode;
    initServerMapInterface();
}

void MapTerrainRepository::initServerMapInterface()
{
    if (serverMapInterface) {
        // deleteLater() leaves the old back end alive until the event loop runs, so it is
        // disconnected first to keep late replies out.
        disconnect(serverMapInterface, nullptr, this, nullptr);
        serverMapInterface->deleteLater();
        serverMapInterface = nullptr;
    }
    inFlightKeys.clear();
    // Decodes still running for the old back end carry the previous number and are dropped in
    // finishTerrainDecode(), even if the same key has been requested again since.
    generation += 1;
    pendingRequests.clear();
    failures.clear();

    serverMapInterface = services.serverFactory(mapServerMode, this);
    if (!serverMapInterface)
        return;
    connect(serverMapInterface, &InterfaceServerMap::signalTerrainTileDataReceived, this,
            &MapTerrainRepository::terrainDataReceived);
    connect(serverMapInterface, &InterfaceServerMap::signalTerrainTileFailed, this,
            &MapTerrainRepository::terrainFailed);
    connect(serverMapInterface, &InterfaceServerMap::signalTerrainUpstreamActivity, this,
            &MapTerrainRepository::signalUpstreamActivityChanged);
    connect(serverMapInterface, &InterfaceServerMap::signalUpstreamControlError, this,
            &MapTerrainRepository::signalUpstreamControlError);
}

void MapTerrainRepository::requestTile(const QString& datasetId, int zoom, unsigned x, unsigned y)
{
    const MapTerrainTileAddress address{zoom, x, y};
    const QString key = mapTerrainTileKey(datasetId, address);
    const QString endpoint = mapTerrainTileEndpoint(datasetId, address);
    // Reported with an empty key and without a failure record, so no retry follows.
    if (key.isEmpty() || endpoint.isEmpty()) {
        emit signalTerrainTileFailed(key, QStringLiteral("Invalid terrain dataset or XYZ address"));
        return;
    }
    if (cache.contains(key) || inFlightKeys.contains(key) || !serverMapInterface)
        return;
    // Refused without a signal; signalTerrainTileRetryReady tells when the key may be asked for
    // again.
    if (failures.backingOff(key))
        return;
    // Registered before the call, so that a back end answering from within it finds its request.
    inFlightKeys.insert(key);
    pendingRequests.insert(key, {datasetId, address, generation});
    serverMapInterface->requestTerrainTile(endpoint, key);
}

void MapTerrainRepository::terrainDataReceived(const QString& key, const QByteArray& data)
{
    const auto pending = pendingRequests.constFind(key);
    if (!inFlightKeys.contains(key) || pending == pendingRequests.cend())
        return;
    if (data.isEmpty()) {
        terrainFailed(key, QStringLiteral("Terrain response is empty"));
        return;
    }
    const quint64 requestGeneration = pending->generation;
    decodePool.start(
        [this, key, data, requestGeneration] {
            QString error;
            const std::optional<MapTerrainTile> tile = decodeMapTerrainTile(data, &error);
            // The result travels back as a queued call, so cache, key sets and failure records are
            // touched only on the repository's thread and need no lock.
            QMetaObject::invokeMethod(
                this,
                [this, key, requestGeneration, tile, error] {
                    finishTerrainDecode(key, requestGeneration, tile, error);
                },
                Qt::QueuedConnection);
        },
        0);
}

void MapTerrainRepository::finishTerrainDecode(const QString& key, quint64 generation,
                                               const std::optional<MapTerrainTile>& tile,
                                               const QString& error)
{
    const auto pending = pendingRequests.constFind(key);
    if (generation != this->generation || !inFlightKeys.contains(key)
        || pending == pendingRequests.cend())
        return;
    // Nothing that failed to decode or names another tile is cached or announced.
    if (!tile) {
        terrainFailed(key, error.isEmpty() ? QStringLiteral("Terrain tile decoding failed") : error);
        return;
    }
    if (tile->datasetId != pending->datasetId || tile->address != pending->address) {
        terrainFailed(
            key, QStringLiteral("Terrain tile embedded dataset/XYZ metadata does not match the request"));
        return;
    }
    inFlightKeys.remove(key);
    pendingRequests.remove(key);
    // The cache takes ownership of the copy, deletes it if the insertion fails, and may evict
    // older tiles to make room.
    if (!cache.insert(key, new MapTerrainTile(*tile), tileCostKiB(*tile))) {
        terrainFailed(key, QStringLiteral("Failed to insert terrain tile into memory cache"));
        return;
    }
    // A success wipes the history, so the next failure waits 1 s again.
    failures.remove(key);
    emit signalTerrainTileAvailable(key);
}

void MapTerrainRepository::terrainFailed(const QString& key, const QString& error)
{
    inFlightKeys.remove(key);
    pendingRequests.remove(key);
    // Recorded before the failure is announced: a listener that asks again straight from the
    // signal is held by the back-off.
    failures.recordFailure(key, this,
                           [this](const QString& ready) { emit signalTerrainTileRetryReady(ready); });
    if (failureLog.admit(QStringLiteral("Terrain tile request failed:"), {}, error))
        qWarning() << "Terrain tile request failed:" << key << error;
    emit signalTerrainTileFailed(key, error);
}

void MapTerrainRepository::requestUpstreamActivity()
{
    if (serverMapInterface)
        serverMapInterface->requestTerrainUpstreamActivity();
}

void MapTerrainRepository::cancelUpstreamDownloads()
{
    if (serverMapInterface)
        serverMapInterface->cancelTerrainUpstreamDownloads();
}
