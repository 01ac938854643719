/*
 * Turns tile requests into cached images and keeps cache, queue and back end in step while tiles
 * are deleted or the server mode changes. requestTile queues a key, a 1 ms timer lets
 * processTileRequestQueue send the best one, tileDataReceived passes the bytes to the decode pool,
 * and finishTileDecode, back on the repository's thread, stores and announces the image. A key
 * stays in requestedKeys from queueing until it is cached, fails or is dropped, so a repeated
 * request is recognised at each stage.
 */
#include "map/map_tile_repository.h"

#include "map/interface_server_map.h"
#include "map/map_tile_deletion_range.h"

#include <QDebug>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <bit>
#include <optional>

namespace {

// A new batch drops queued requests more than this many batches old: batch 12 drops those below 4
// and keeps 4 to 12.
constexpr int batchesKept = 8;

// True when a should be sent before b.
bool ranksHigher(const MapTileRepository::PendingTileRequest& a,
                 const MapTileRepository::PendingTileRequest& b)
{
    if (a.batch != b.batch)
        return a.batch > b.batch;
    if (a.foreground != b.foreground)
        return a.foreground;
    if (a.priority != b.priority)
        return a.priority < b.priority;
    // On a full tie the later request wins. Sequence numbers differ between entries, so two queued
    // requests never rank equal.
    return a.sequence > b.sequence;
}

bool covers(const MapTileRepository::PendingTileDeletion& deletion, int x, int y)
{
    // tileCount is 1 << zoom, so its trailing zero bits give the zoom back: 8 yields 3. Rows,
    // unlike columns, do not wrap. Callers must have matched the prefix already.
    const int zoom = std::countr_zero(unsigned(deletion.tileCount));
    return y >= deletion.yMin && y <= deletion.yMax
           && mapTileColumnsCover(zoom, deletion.xMin, deletion.xMax, x);
}

// Column and row of a key "<prefix><x>/<y>", when it has that form.
std::optional<std::pair<int, int>> keyColumnRow(const QString& key, const QString& prefix)
{
    if (!key.startsWith(prefix))
        return std::nullopt;
    const QString rest = key.mid(prefix.size());
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    // An empty column or a second slash disqualifies the key: with prefix "sat/3/", "sat/3/6/2"
    // gives 6 and 2, while "sat/3/6/2/1" gives nothing.
    if (slash < 1 || rest.indexOf(QLatin1Char('/'), slash + 1) >= 0)
        return std::nullopt;
    bool xOk = false;
    bool yOk = false;
    const int x = rest.left(slash).toInt(&xOk, 10);
    const int y = rest.mid(slash + 1).toInt(&yOk, 10);
    if (!xOk || !yOk)
        return std::nullopt;
    return std::make_pair(x, y);
}

qsizetype imageCostKiB(const QImage& image)
{
    // Rounds up to whole KiB, so a 256 by 256 RGBA image costs 256. The upper bound matters
    // because QCache refuses an object costing more than its maximum.
    return std::clamp<qsizetype>((image.sizeInBytes() + 1023) / 1024, 1,
                                 MapTileRepository::maxCacheCostKiB);
}

} // namespace

MapTileRepository::MapTileRepository(QObject* parent, MapRepositoryServices services)
    : QObject(parent), services(std::move(services)), cache(maxCacheCostKiB)
{
    // The timer must exist before initServerMapInterface, which stops it.
    dispatchTimer = new QTimer(this);
    dispatchTimer->setSingleShot(true);
    dispatchTimer->setTimerType(Qt::PreciseTimer);
    dispatchTimer->setInterval(1);
    connect(dispatchTimer, &QTimer::timeout, this, &MapTileRepository::processTileRequestQueue);
    decodePool.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), 8));
    decodePool.setExpiryTimeout(30000);
    initServerMapInterface();
}

MapTileRepository::~MapTileRepository()
{
    // Jobs not yet started are dropped and running ones awaited, because each job uses this
    // repository to post its result.
    decodePool.clear();
    decodePool.waitForDone();
}

const QImage* MapTileRepository::tile(const QString& key) const
{
    if (cache.isEmpty())
        return nullptr;
    return cache.object(key);
}

int MapTileRepository::tileRequestInFlightLimit() const
{
    return mapServerMode == MapServerMode::Standalone ? 6 : 48;
}

int MapTileRepository::backgroundTileRequestInFlightLimit() const
{
    // These count within the total limit, so in Standalone mode background tiles take 2 of the 6
    // slots at most.
    return mapServerMode == MapServerMode::Standalone ? 2 : 16;
}

void MapTileRepository::setMapServerMode(MapServerMode mode)
{
    if (mode == mapServerMode)
        return;
    mapServerMode = mode;
    initServerMapInterface();
}

void MapTileRepository::initServerMapInterface()
{
    if (serverMapInterface) {
        // Disconnecting first keeps late signals of the old back end, which lives on until the
        // event loop deletes it, from touching the new state.
        disconnect(serverMapInterface, nullptr, this, nullptr);
        serverMapInterface->deleteLater();
        serverMapInterface = nullptr;
    }
    // Decodes started for the old back end carry the former number, and finishTileDecode drops
    // them. The image cache is kept.
    generation += 1;
    dispatchTimer->stop();
    pendingRequests.clear();
    inFlightKeys.clear();
    backgroundInFlightKeys.clear();
    requestedKeys.clear();
    staleKeys.clear();
    failures.clear();
    pendingDeletions.clear();
    batchOwner = nullptr;
    batchScope = QString();
    // Zero makes the next beginTileRequestBatch open a new batch, even for the same owner and
    // scope. The counters for batches, sequences and deletion ids run on.
    currentBatch = 0;

    serverMapInterface = services.serverFactory(mapServerMode, this);
    if (!serverMapInterface)
        return;
    connect(serverMapInterface, &InterfaceServerMap::signalTileDataReceived, this,
            &MapTileRepository::tileDataReceived);
    connect(serverMapInterface, &InterfaceServerMap::signalTileFailed, this,
            &MapTileRepository::tileFailed);
    connect(serverMapInterface, &InterfaceServerMap::signalMapTileUpstreamActivity, this,
            &MapTileRepository::signalUpstreamActivityChanged);
    connect(serverMapInterface, &InterfaceServerMap::signalUpstreamControlError, this,
            &MapTileRepository::signalUpstreamControlError);
    connect(serverMapInterface, &InterfaceServerMap::signalTilesDeleted, this,
            [this](quint64 requestId) { finishTileDeletion(requestId, QString()); });
    connect(serverMapInterface, &InterfaceServerMap::signalTileDeletionFailed, this,
            &MapTileRepository::finishTileDeletion);
}

quint64 MapTileRepository::beginTileRequestBatch(const void* owner, const QString& scope)
{
    // Repeated calls of one owner with an unchanged scope share a batch; a null owner gets a new
    // one each time.
    if (owner && owner == batchOwner && scope == batchScope && currentBatch != 0)
        return currentBatch;
    const quint64 batch = nextBatch++;
    batchOwner = owner;
    batchScope = scope;
    if (batch == 0) {
        nextBatch = 2;
        currentBatch = 1;
        return currentBatch;
    }
    currentBatch = batch;
    // The check also keeps the unsigned subtraction below from wrapping: with batch 5, 5 - 8 would
    // be huge and empty the queue.
    if (batch > batchesKept) {
        for (auto it = pendingRequests.begin(); it != pendingRequests.end();) {
            if (it->batch < batch - batchesKept) {
                requestedKeys.remove(it.key());
                staleKeys.remove(it.key());
                it = pendingRequests.erase(it);
            } else {
                ++it;
            }
        }
    }
    return batch;
}

void MapTileRepository::requestTile(const QString& endpoint, const QString& key, int x, int y,
                                    int priority, quint64 batch, bool foreground)
{
    if (cache.contains(key) || !serverMapInterface || tileDeletionPending(key, x, y))
        return;
    if (failures.backingOff(key) || inFlightKeys.contains(key))
        return;
    priority = qMax(0, priority);
    if (const auto queued = pendingRequests.find(key); queued != pendingRequests.end()) {
        // A newer batch replaces the whole entry, even with a less urgent rank. Within one batch a
        // repeat can only raise it: priorities 5 then 2 leave 2. An older batch changes nothing.
        if (queued->batch < batch) {
            *queued = {endpoint, x, y, priority, batch, nextSequence++, foreground};
        } else if (queued->batch == batch) {
            queued->priority = qMin(queued->priority, priority);
            queued->foreground = queued->foreground || foreground;
        }
        return;
    }
    // The key is neither queued nor in flight here, so its data is being decoded.
    if (requestedKeys.contains(key))
        return;
    requestedKeys.insert(key);
    pendingRequests.insert(key, {endpoint, x, y, priority, batch, nextSequence++, foreground});
    trimTileRequestQueue();
    scheduleTileRequestDispatch();
}

// Scans the whole hash, as QHash keeps no order. An empty queue yields end(), so callers check for
// entries before using the result.
QHash<QString, MapTileRepository::PendingTileRequest>::iterator MapTileRepository::highestRanked()
{
    auto best = pendingRequests.begin();
    for (auto it = pendingRequests.begin(); it != pendingRequests.end(); ++it) {
        if (ranksHigher(*it, *best))
            best = it;
    }
    return best;
}

QHash<QString, MapTileRepository::PendingTileRequest>::iterator MapTileRepository::lowestRanked()
{
    auto worst = pendingRequests.begin();
    for (auto it = pendingRequests.begin(); it != pendingRequests.end(); ++it) {
        if (ranksHigher(*worst, *it))
            worst = it;
    }
    return worst;
}

void MapTileRepository::trimTileRequestQueue()
{
    while (pendingRequests.size() > maxQueuedRequests) {
        const auto worst = lowestRanked();
        requestedKeys.remove(worst.key());
        staleKeys.remove(worst.key());
        pendingRequests.erase(worst);
    }
}

void MapTileRepository::scheduleTileRequestDispatch()
{
    if (serverMapInterface && !pendingRequests.isEmpty()
        && inFlightKeys.size() < tileRequestInFlightLimit() && !dispatchTimer->isActive())
        dispatchTimer->start();
}

void MapTileRepository::processTileRequestQueue()
{
    if (!serverMapInterface)
        return;
    bool sent = false;
    while (!pendingRequests.isEmpty() && inFlightKeys.size() < tileRequestInFlightLimit()) {
        // One tile goes out per timer tick. The loop comes round without a send only when the best
        // entry was dropped, and then tries the next.
        if (sent) {
            scheduleTileRequestDispatch();
            return;
        }
        const auto best = highestRanked();
        // With the background slots full the tick ends without rearming the timer; a tile that
        // arrives or fails schedules the next one.
        if (!best->foreground && backgroundInFlightKeys.size() >= backgroundTileRequestInFlightLimit())
            return;
        const QString key = best.key();
        const PendingTileRequest request = *best;
        pendingRequests.erase(best);
        if (cache.contains(key) || tileDeletionPending(key, request.x, request.y)) {
            requestedKeys.remove(key);
            staleKeys.remove(key);
            continue;
        }
        inFlightKeys.insert(key);
        if (!request.foreground)
            backgroundInFlightKeys.insert(key);
        sent = true;
        serverMapInterface->requestTile(request.endpoint, key, request.x, request.y);
    }
}

void MapTileRepository::tileDataReceived(const QString& key, const QByteArray& data)
{
    // The slot is freed before decoding, so slow decodes do not hold back further requests. The
    // key stays in requestedKeys until finishTileDecode.
    inFlightKeys.remove(key);
    backgroundInFlightKeys.remove(key);
    scheduleTileRequestDispatch();
    if (!requestedKeys.contains(key))
        return;
    if (data.isEmpty())
        tileFailed(key);
    else
        decodeTileWithQt(key, data, generation);
}

void MapTileRepository::decodeTileWithQt(const QString& key, const QByteArray& data,
                                         quint64 generation)
{
    // The job works on its own copies in a pool thread, and the queued call brings the result back
    // to the repository's thread. Undecodable data gives a null image, which finishTileDecode
    // handles as a failure.
    decodePool.start(
        [this, key, data, generation] {
            QImage image;
            image.loadFromData(data);
            if (!image.isNull() && image.format() != QImage::Format_RGBA8888)
                image = image.convertToFormat(QImage::Format_RGBA8888);
            QMetaObject::invokeMethod(
                this, [this, key, generation, image] { finishTileDecode(key, generation, image); },
                Qt::QueuedConnection);
        },
        0);
}

void MapTileRepository::finishTileDecode(const QString& key, quint64 generation, const QImage& image)
{
    if (generation != this->generation || !requestedKeys.contains(key))
        return;
    requestedKeys.remove(key);
    // The tile was invalidated while under way, so its image may predate the deletion. If the
    // deletion is still pending after this signal, requestTile refuses the key until
    // finishTileDeletion signals its prefix.
    if (staleKeys.remove(key)) {
        failures.remove(key);
        emit signalTileRetryReady(key);
        return;
    }
    // Nothing that failed to decode or to fit is cached or announced.
    if (image.isNull() || !cache.insert(key, new QImage(image), imageCostKiB(image))) {
        tileFailed(key);
        return;
    }
    failures.remove(key);
    emit signalTileAvailable(key);
}

void MapTileRepository::tileFailed(const QString& key)
{
    pendingRequests.remove(key);
    inFlightKeys.remove(key);
    backgroundInFlightKeys.remove(key);
    requestedKeys.remove(key);
    scheduleTileRequestDispatch();
    // A stale tile's failure says nothing about the next fetch, so no back-off is recorded for it.
    if (staleKeys.remove(key)) {
        failures.remove(key);
        emit signalTileRetryReady(key);
        return;
    }
    failures.recordFailure(key, this, [this](const QString& ready) { emit signalTileRetryReady(ready); });
}

void MapTileRepository::deleteTiles(const QString& source, int zoom, int xMin, int xMax, int yMin,
                                    int yMax)
{
    // Zoom 30 is the last for which 1 << zoom fits an int.
    if (source.isEmpty() || zoom < 0 || zoom > 30 || xMin > xMax || yMin > yMax)
        return;
    const PendingTileDeletion deletion{QStringLiteral("%1/%2/").arg(source, QString::number(zoom)),
                                       1 << zoom, xMin, xMax, yMin, yMax};
    invalidateTiles(deletion);
    if (!serverMapInterface) {
        emit signalTileRetryReady(deletion.prefix);
        return;
    }
    quint64 id = nextDeletionRequestId;
    if (id == 0)
        id = 1;
    nextDeletionRequestId = id + 1;
    pendingDeletions.insert(id, deletion);
    serverMapInterface->deleteTiles(id, source, zoom, xMin, xMax, yMin, yMax);
}

void MapTileRepository::invalidateTiles(const PendingTileDeletion& deletion)
{
    QSet<QString> candidates = requestedKeys;
    for (const QString& key : cache.keys())
        candidates.insert(key);
    for (const QString& key : failures.keys())
        candidates.insert(key);
    for (const QString& key : std::as_const(candidates)) {
        const auto columnRow = keyColumnRow(key, deletion.prefix);
        if (!columnRow || !covers(deletion, columnRow->first, columnRow->second))
            continue;
        cache.remove(key);
        failures.remove(key);
        // A queued request is simply dropped. A key that is requested but not queued is in flight
        // or decoding and cannot be recalled, so it is marked stale and its result discarded
        // later.
        if (pendingRequests.remove(key)) {
            requestedKeys.remove(key);
            staleKeys.remove(key);
        } else if (requestedKeys.contains(key)) {
            staleKeys.insert(key);
        } else {
            staleKeys.remove(key);
        }
    }
}

bool MapTileRepository::tileDeletionPending(const QString& key, int x, int y) const
{
    for (const PendingTileDeletion& deletion : pendingDeletions) {
        if (key.startsWith(deletion.prefix) && covers(deletion, x, y))
            return true;
    }
    return false;
}

void MapTileRepository::finishTileDeletion(quint64 requestId, const QString& error)
{
    const auto pending = pendingDeletions.find(requestId);
    if (pending == pendingDeletions.end())
        return;
    const QString prefix = pending->prefix;
    // Erased before the signals, so a receiver asking for the tiles again is not refused because
    // of this deletion.
    pendingDeletions.erase(pending);
    if (!error.isEmpty())
        qWarning() << "Tile cache deletion failed:" << error;
    else
        emit signalTilesDeleted();
    // Sent after a failure too, since the tiles left memory when the deletion began.
    emit signalTileRetryReady(prefix);
}

void MapTileRepository::requestUpstreamActivity()
{
    if (serverMapInterface)
        serverMapInterface->requestMapTileUpstreamActivity();
}

void MapTileRepository::cancelUpstreamDownloads()
{
    if (serverMapInterface)
        serverMapInterface->cancelMapTileUpstreamDownloads();
}
