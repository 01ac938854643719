/*
 * Declares the REST-backed map server: the public overrides send requests, the private handlers
 * take the client's answers, and the pending members link the two by recording what is still under
 * way.
 */
#pragma once

#include "config/map_server_client_configuration.h"
#include "map/interface_server_map.h"
#include "maplib/upstream_failure_log.h"

#include <QSet>

// A forward declaration is enough here, since the class holds just a pointer to the client.
class RESTClient;

// The map-server interface over a companion map server's REST protocol.
// Requests for a key already on its way are dropped: its one answer serves
// them all.
class InterfaceServerMapREST : public InterfaceServerMap {
    Q_OBJECT

public:
    // Uses the process's map-server client configuration.
    explicit InterfaceServerMapREST(QObject* parent);
    InterfaceServerMapREST(const MapServerClientConfiguration& configuration, QObject* parent);

    void requestTile(const QString& endpoint, const QString& key, int x, int y) override;
    void requestTerrainTile(const QString& endpoint, const QString& key) override;
    void requestTerrainElevation(const QString& endpoint) override;
    void deleteTiles(quint64 requestId, const QString& source, int zoom, int xMin, int xMax,
                     int yMin, int yMax) override;
    void requestMapTileUpstreamActivity() override;
    void requestTerrainUpstreamActivity() override;
    void cancelMapTileUpstreamDownloads() override;
    void cancelTerrainUpstreamDownloads() override;

private:
    void initRestConnection(const MapServerClientConfiguration& configuration);
    void tileReceived(const QByteArray& data, const QString& key);
    void tileError(const QString& key, const QString& error);
    void terrainTileReceived(const QByteArray& data, const QString& key);
    void terrainTileError(const QString& key, const QString& error);
    void elevationReceived(const QByteArray& data);
    void elevationError(const QString& error);
    void controlReceived(const QString& requestKey, const QByteArray& data);
    void controlError(const QString& requestKey, const QString& error);

    // Set once in initRestConnection and owned through the Qt parent.
    RESTClient* restClient = nullptr;
    QString serverHost;
    // Shared by map and terrain tile errors, which pass different message texts to it.
    UpstreamFailureLog failureLog;
    // A key stays here from its request until its answer or error, whichever comes; a key left
    // behind would block that tile for good.
    QSet<QString> pendingTileKeys;
    QSet<QString> pendingTerrainTileKeys;
    // While false, elevation answers and errors are ignored.
    bool terrainElevationPending = false;
    bool mapTileActivityPending = false;
    bool terrainActivityPending = false;
};
