#pragma once

#include "map/map_upstream_activity.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// What the map repositories ask of a map server. Every request is answered
// only by the signals below, exactly once for each tile and terrain tile.
class InterfaceServerMap : public QObject {
    Q_OBJECT

public:
    explicit InterfaceServerMap(QObject* parent);
    ~InterfaceServerMap() override;

    virtual void requestTile(const QString& endpoint, const QString& key, int x, int y) = 0;
    // Without a terrain transport both fail at once.
    virtual void requestTerrainTile(const QString& endpoint, const QString& key);
    virtual void requestTerrainElevation(const QString& endpoint);
    virtual void deleteTiles(quint64 requestId, const QString& source, int zoom, int xMin,
                             int xMax, int yMin, int yMax)
        = 0;
    virtual void requestMapTileUpstreamActivity() = 0;
    virtual void requestTerrainUpstreamActivity() = 0;
    virtual void cancelMapTileUpstreamDownloads() = 0;
    virtual void cancelTerrainUpstreamDownloads() = 0;

signals:
    void signalTileDataReceived(const QString& key, const QByteArray& data);
    void signalTileFailed(const QString& key);
    void signalTerrainTileDataReceived(const QString& key, const QByteArray& data);
    void signalTerrainTileFailed(const QString& key, const QString& error);
    void signalTerrainElevationDataReceived(const QByteArray& data);
    void signalTerrainElevationFailed(const QString& error);
    void signalTilesDeleted(quint64 request_id);
    void signalTileDeletionFailed(quint64 request_id, const QString& error);
    void signalMapTileUpstreamActivity(const MapUpstreamActivity& activity);
    void signalTerrainUpstreamActivity(const MapUpstreamActivity& activity);
    void signalUpstreamControlError(const QString& error);
};
