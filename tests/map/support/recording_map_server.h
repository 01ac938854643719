/*
 * Stands in for a map back end by storing the arguments of tile, elevation and deletion requests
 * in lists and counting the activity and cancel calls. Tests read these public members afterwards;
 * entries stay in call order and nothing here clears them.
 */
#pragma once

#include "map/interface_server_map.h"

#include <QList>
#include <QString>

// A back end that answers nothing by itself: it records what it was asked,
// and the test answers through its signals.
class RecordingMapServer : public InterfaceServerMap {
public:
    struct TileCall {
        QString endpoint;
        QString key;
        int x = 0;
        int y = 0;
    };
    // Filled by position in deleteTiles, so the field order must match the list there; two swapped
    // int bounds would still compile.
    struct DeletionCall {
        quint64 requestId = 0;
        QString source;
        int zoom = 0;
        int xMin = 0;
        int xMax = 0;
        int yMin = 0;
        int yMax = 0;
    };

    explicit RecordingMapServer(QObject* parent) : InterfaceServerMap(parent) {}

    void requestTile(const QString& endpoint, const QString& key, int x, int y) override
    {
        tileCalls.append({endpoint, key, x, y});
    }
    void requestTerrainTile(const QString& endpoint, const QString& key) override
    {
        // With the flag off nothing is recorded and the base class handles the request. Terrain
        // requests carry no x or y, so both are stored as 0.
        if (terrainTransport)
            terrainCalls.append({endpoint, key, 0, 0});
        else
            InterfaceServerMap::requestTerrainTile(endpoint, key);
    }
    void requestTerrainElevation(const QString& endpoint) override
    {
        elevationCalls.append(endpoint);
    }
    void deleteTiles(quint64 requestId, const QString& source, int zoom, int xMin, int xMax,
                     int yMin, int yMax) override
    {
        deletionCalls.append({requestId, source, zoom, xMin, xMax, yMin, yMax});
    }
    void requestMapTileUpstreamActivity() override { ++mapActivityCalls; }
    void requestTerrainUpstreamActivity() override { ++terrainActivityCalls; }
    void cancelMapTileUpstreamDownloads() override { ++mapCancelCalls; }
    void cancelTerrainUpstreamDownloads() override { ++terrainCancelCalls; }

    // Read on each terrain tile request, so a test can change it between calls.
    bool terrainTransport = true;
    QList<TileCall> tileCalls;
    QList<TileCall> terrainCalls;
    QList<QString> elevationCalls;
    QList<DeletionCall> deletionCalls;
    int mapActivityCalls = 0;
    int terrainActivityCalls = 0;
    int mapCancelCalls = 0;
    int terrainCancelCalls = 0;
};
