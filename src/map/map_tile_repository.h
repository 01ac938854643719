/*
 * Holds the state that keeps one tile from being requested twice and lets late results be told
 * from current ones. A key is in requestedKeys for its whole way through the queue, the back end
 * and the decoder; pendingRequests, inFlightKeys and staleKeys say where it stands. Callers first
 * take a batch number from beginTileRequestBatch and pass it to requestTile.
 */
#pragma once

#include "map/map_repository_services.h"
#include "map/map_server_mode.h"
#include "map/map_upstream_activity.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

class InterfaceServerMap;
class QTimer;

// Decoded map imagery tiles for the map views. Missing tiles are queued by
// rank, handed to the back end a few at a time, decoded on a pool and kept
// in a memory cache; failed tiles may be asked for again after a back-off.
class MapTileRepository : public QObject {
    Q_OBJECT

public:
    struct PendingTileRequest {
        QString endpoint;
        int x = 0;
        int y = 0;
        int priority = 0; // smaller is more urgent
        quint64 batch = 0;
        // Rises with each request queued and breaks ties in favour of the later one.
        quint64 sequence = 0;
        bool foreground = false;
    };

    struct PendingTileDeletion {
        QString prefix; // "<source>/<zoom>/"
        // Columns at this zoom, 1 << zoom, so 8 at zoom 3.
        int tileCount = 0;
        int xMin = 0;
        int xMax = -1;
        int yMin = 0;
        int yMax = -1;
    };

    using TileFailure = MapRetryFailure;

    static constexpr int maxQueuedRequests = 1024;
    // 512 MiB, counted in KiB of decoded pixels.
    static constexpr int maxCacheCostKiB = 524288;

    explicit MapTileRepository(QObject* parent = nullptr, MapRepositoryServices services = {});
    ~MapTileRepository() override;

    // The cached image, valid until the cache next changes; a hit becomes the
    // most recently used entry.
    const QImage* tile(const QString& key) const;
    quint64 beginTileRequestBatch(const void* owner, const QString& scope);
    void requestTile(const QString& endpoint, const QString& key, int x, int y, int priority,
                     quint64 batch, bool foreground);
    void deleteTiles(const QString& source, int zoom, int xMin, int xMax, int yMin, int yMax);
    void requestUpstreamActivity();
    void cancelUpstreamDownloads();
    void setMapServerMode(MapServerMode mode);
    int tileRequestInFlightLimit() const;
    int backgroundTileRequestInFlightLimit() const;

signals:
    void signalTileAvailable(const QString& key);
    // Carries either one full key or, after a deletion, a prefix of source and zoom that stands
    // for all tiles below it.
    void signalTileRetryReady(const QString& key);
    void signalTilesDeleted();
    void signalUpstreamActivityChanged(const MapUpstreamActivity& activity);
    void signalUpstreamControlError(const QString& error);

private:
    void initServerMapInterface();
    void scheduleTileRequestDispatch();
    void processTileRequestQueue();
    void trimTileRequestQueue();
    void tileDataReceived(const QString& key, const QByteArray& data);
    void tileFailed(const QString& key);
    void decodeTileWithQt(const QString& key, const QByteArray& data, quint64 generation);
    void finishTileDecode(const QString& key, quint64 generation, const QImage& image);
    void invalidateTiles(const PendingTileDeletion& deletion);
    bool tileDeletionPending(const QString& key, int x, int y) const;
    void finishTileDeletion(quint64 requestId, const QString& error);
    QHash<QString, PendingTileRequest>::iterator highestRanked();
    QHash<QString, PendingTileRequest>::iterator lowestRanked();

    // Must stay declared before failures, which is built from its clock.
    MapRepositoryServices services;
    MapServerMode mapServerMode = MapServerMode::Standalone;
    InterfaceServerMap* serverMapInterface = nullptr;
    QSet<QString> requestedKeys;
    QSet<QString> inFlightKeys;
    // A subset of inFlightKeys, counted against the lower background limit.
    QSet<QString> backgroundInFlightKeys;
    QHash<QString, PendingTileRequest> pendingRequests;
    QTimer* dispatchTimer = nullptr;
    quint64 nextBatch = 1;
    const void* batchOwner = nullptr;
    QString batchScope;
    quint64 currentBatch = 0;
    quint64 nextSequence = 1;
    // Keys invalidated after being sent; their result is discarded and a retry signalled.
    QSet<QString> staleKeys;
    MapRetryTable failures{services.clock};
    // Requests for tiles covered by these are refused until the back end answers.
    QHash<quint64, PendingTileDeletion> pendingDeletions;
    quint64 nextDeletionRequestId = 1;
    // Raised whenever the back end is set up anew, so decodes from an earlier one are recognised.
    quint64 generation = 0;
    QThreadPool decodePool;
    QCache<QString, QImage> cache;
};
