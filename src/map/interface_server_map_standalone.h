#pragma once

#include "map/interface_server_map.h"
#include "maplib/copernicus_source_download.h"
#include "maplib/map_tile_providers.h"
#include "maplib/map_tiles.h"
#include "maplib/terrain_lookup_result.h"

#include <QThread>
#include <QThreadPool>

namespace Zarvo::Map {
class TerrainData;
}

// Where the in-process map server keeps and fetches its data. The defaults
// are the application's; tests point them at temporary directories and
// loopback servers.
struct StandaloneMapServerSettings {
    QString tileCacheRoot;        // blank: the application data location
    MapTileServiceUrls tileServiceUrls;
    TileTransferTiming tileTransferTiming;
    QString terrainBaseDirectory; // blank: the application cache location
    Zarvo::Map::CopernicusSourceSettings copernicus;
};

// The map server run in process: map tiles from a tile store on a worker
// thread of its own, terrain tiles and heights from a terrain store on a
// one-thread pool, in order of arrival.
class InterfaceServerMapStandalone : public InterfaceServerMap {
    Q_OBJECT

public:
    explicit InterfaceServerMapStandalone(QObject* parent,
                                          const StandaloneMapServerSettings& settings = {});
    ~InterfaceServerMapStandalone() override;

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
    void startMapTileWorker(const StandaloneMapServerSettings& settings);
    void initializeTerrain(const StandaloneMapServerSettings& settings);
    bool mapTileWorkerRunning() const;
    bool terrainUsable() const;
    QString terrainUnusableText() const;
    void finishTileRequest(const QString& endpoint, const QString& key, int x, int y,
                           const MapTiles::TileRequestResult& result);
    void downloadedTileReady(const QString& key, const QByteArray& data);
    void finishTerrainTile(const QString& key, const Zarvo::Map::TerrainTileLookupResult& result);
    void finishTerrainElevation(const Zarvo::Map::TerrainElevationLookupResult& result);
    void finishTileDeletion(quint64 requestId, int result);

    QThread mapTileThread;
    MapTiles* mapTiles = nullptr;
    Zarvo::Map::TerrainData* terrainData = nullptr;
    QThreadPool terrainPool;
    bool terrainReady = false;
    bool elevationRequestActive = false;
    QString terrainInitializationError;
};
