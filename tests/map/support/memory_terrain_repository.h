#pragma once

#include "map/map_repository_services.h"
#include "map/map_terrain_repository.h"
#include "recording_map_server.h"
#include "spin_until.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// A back end that answers terrain requests at once from files held in
// memory, and fails for a file it does not hold.
class MemoryTerrainServer : public RecordingMapServer {
public:
    MemoryTerrainServer(QObject* parent, const QHash<QString, QByteArray>* files)
        : RecordingMapServer(parent), files(files)
    {
    }

    void requestTerrainTile(const QString& endpoint, const QString& key) override
    {
        terrainCalls.append({endpoint, key, 0, 0});
        const auto found = files->constFind(key);
        if (found == files->cend())
            emit signalTerrainTileFailed(key, QStringLiteral("Terrain tile not held in memory"));
        else
            emit signalTerrainTileDataReceived(key, *found);
    }

private:
    const QHash<QString, QByteArray>* files;
};

// A terrain repository over the in-memory back end, into whose memory cache
// a test loads the tiles it needs.
class MemoryTerrainRepository {
public:
    MemoryTerrainRepository() : repository_(nullptr, services()) {}

    // Files the tile and waits until the repository holds it decoded.
    bool load(const QString& dataset, int zoom, unsigned x, unsigned y, const QByteArray& file)
    {
        const QString key = mapTerrainTileKey(dataset, {zoom, x, y});
        files.insert(key, file);
        repository_.requestTile(dataset, zoom, x, y);
        return spinUntil([&] { return repository_.tile(key) != nullptr; });
    }

    MapTerrainRepository& repository() { return repository_; }
    // Terrain requests that reached the back end, in order.
    const QList<RecordingMapServer::TileCall>& backEndCalls() const { return server->terrainCalls; }

private:
    MapRepositoryServices services()
    {
        MapRepositoryServices result;
        result.serverFactory = [this](MapServerMode, QObject* parent) -> InterfaceServerMap* {
            server = new MemoryTerrainServer(parent, &files);
            return server;
        };
        return result;
    }

    QHash<QString, QByteArray> files;
    MemoryTerrainServer* server = nullptr;
    MapTerrainRepository repository_;
};
