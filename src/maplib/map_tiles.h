#pragma once

#include "map_tile_providers.h"
#include "tile_http_client.h"
#include "upstream_failure_log.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

class QNetworkAccessManager;

// The raster map-tile store: answers from memory or disk, or downloads the
// tile from its web tile service and answers later by signal. Downloads are
// deduplicated by tile, limited in total and per base URL, and wait in a
// first-in, first-out queue of bounded length.
class MapTiles : public QObject {
    Q_OBJECT

public:
    enum TileRequestStatus { Ready = 0, Pending = 1, InvalidRequest = 2, QueueFull = 3 };

    struct TileRequestResult {
        int status = InvalidRequest;
        QByteArray data;
    };

    enum class TileFailureReason { UpstreamError = 0, Timeout = 1, Cancelled = 2 };
    Q_ENUM(TileFailureReason)

    struct QueuedDownload {
        QString baseUrl;
        QString tilePath;
        QString cacheFilePath;
        QString canonicalKey;
        QString requestKey;
    };

    static constexpr int maxDownloadsPerBaseUrl = 6;

    MapTiles(const QString& cacheRoot, int maxConcurrentDownloads, int maxQueuedDownloads,
             QObject* parent = nullptr);
    MapTiles(int maxConcurrentDownloads, int maxQueuedDownloads, QObject* parent = nullptr);
    explicit MapTiles(QObject* parent = nullptr);

    // Where the four services are reached and how long a download may take;
    // set before the first request.
    void setServiceUrls(const MapTileServiceUrls& urls) { serviceUrls = urls; }
    void setTransferTiming(const TileHttpClient::Timing& timing) { transferTiming = timing; }

    TileRequestResult getTile(const QString& provider, int zoom, int x, int y, const QString& requestKey);
    int deleteTiles(const QString& provider, int zoom, int xMin, int xMax, int yMin, int yMax);
    // Active downloads in the low 32 bits, queued ones in the high 32 bits.
    // Callable from any thread.
    quint64 upstreamActivity() const;
    void cancelUpstreamDownloads();

signals:
    void tileReady(QString key, QByteArray data);
    void tileFailed(const QString& key, MapTiles::TileFailureReason reason);
    void upstreamActivityChanged(int active, int queued);

private:
    QString providerCachePath(const QString& provider) const;
    QString providerUrl(const QString& provider) const;
    int scheduleMapTileDownload(const QueuedDownload& download);
    void startQueuedDownloads();
    bool canStartDownloadLocked(const QueuedDownload& download) const;
    void markDownloadStartedLocked(const QueuedDownload& download);
    void markDownloadFinishedLocked(const QueuedDownload& download);
    void startMapTileDownload(const QueuedDownload& download);
    void downloadSucceeded(TileHttpClient* client, const QueuedDownload& download, const QByteArray& data);
    void downloadFailed(TileHttpClient* client, const QueuedDownload& download,
                        TileHttpClient::RequestFailureReason reason, const QString& error);
    void downloadEnded(TileHttpClient* client);
    void cacheInMemory(const QString& canonicalKey, const QByteArray& data);
    void emitUpstreamActivity();

    QString cacheRoot;
    QNetworkAccessManager* networkManager;
    QCache<QString, QByteArray> memoryCache;
    int maxConcurrentDownloads;
    int maxQueuedDownloads;
    MapTileServiceUrls serviceUrls;
    TileHttpClient::Timing transferTiming;
    UpstreamFailureLog failureLog;

    mutable QMutex mutex;
    QSet<QString> activeKeys;
    QHash<QString, TileHttpClient*> activeClients;
    QHash<QString, int> activeCountByBaseUrl;
    QSet<QString> discardedKeys;
    QList<QueuedDownload> downloadQueue;
    QSet<QString> queuedKeys;
};
