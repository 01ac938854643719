#pragma once

#include "map/map_repository_services.h"
#include "map/map_server_mode.h"
#include "map/map_terrain_tile.h"
#include "map/map_upstream_activity.h"
#include "maplib/upstream_failure_log.h"

#include <QCache>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <optional>

class InterfaceServerMap;

// Decoded terrain tiles for the globe: fetched through the repository's own
// back end, decoded on a small pool, checked against the request and kept
// in a memory cache; failed tiles may be asked for again after a back-off.
class MapTerrainRepository : public QObject {
    Q_OBJECT

public:
    struct PendingTerrainRequest {
        QString datasetId;
        MapTerrainTileAddress address;
        quint64 generation = 0;
    };

    using TerrainFailure = MapRetryFailure;

    static constexpr int maxCacheCostKiB = 131072;

    explicit MapTerrainRepository(QObject* parent = nullptr, MapRepositoryServices services = {});
    ~MapTerrainRepository() override;

    // The cached tile, valid until the next insertion; a hit becomes the most
    // recently used entry.
    const MapTerrainTile* tile(const QString& key) const;
    const MapTerrainTile* tile(const QString& datasetId, int zoom, unsigned x, unsigned y) const;
    // No tile cached: nothing to look up, as on a machine without internet.
    bool isEmpty() const { return cache.isEmpty(); }
    void requestTile(const QString& datasetId, int zoom, unsigned x, unsigned y);
    void requestUpstreamActivity();
    void cancelUpstreamDownloads();
    void setMapServerMode(MapServerMode mode);

signals:
    void signalTerrainTileAvailable(const QString& key);
    void signalTerrainTileRetryReady(const QString& key);
    void signalUpstreamActivityChanged(const MapUpstreamActivity& activity);
    void signalUpstreamControlError(const QString& error);
    void signalTerrainTileFailed(const QString& key, const QString& error);

private:
    void initServerMapInterface();
    void terrainDataReceived(const QString& key, const QByteArray& data);
    void finishTerrainDecode(const QString& key, quint64 generation,
                             const std::optional<MapTerrainTile>& tile, const QString& error);
    void terrainFailed(const QString& key, const QString& error);

    MapRepositoryServices services;
    MapServerMode mapServerMode = MapServerMode::Standalone;
    InterfaceServerMap* serverMapInterface = nullptr;
    QSet<QString> inFlightKeys;
    QHash<QString, PendingTerrainRequest> pendingRequests;
    MapRetryTable failures{services.clock};
    UpstreamFailureLog failureLog{[clock = services.clock] { return clock->nowMs(); }};
    quint64 generation = 0;
    QThreadPool decodePool;
    QCache<QString, MapTerrainTile> cache;
};
