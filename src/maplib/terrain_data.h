#pragma once

#include "maplib/copernicus_source_download.h"
#include "maplib/terrain_lookup_result.h"
#include "maplib/terrain_provider.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace Zarvo::Map {

// The terrain store: normalized terrain tiles from a disk cache, produced by
// the providers when missing or corrupt, and heights sampled from them.
// Fills of one tile are kept apart across threads and processes by a lock
// file next to the tile; readers never see a half-written file.
class TerrainData : public QObject {
    Q_OBJECT

public:
    struct Config {
        bool enabled = false;
        bool remoteFetchEnabled = false;
        // Parent of the cache root; the application data location when blank.
        QString baseDirectory;
        // The cache root itself; wins over baseDirectory when not blank.
        QString cacheDirectory;
        // Lock times of tile fills and the source settings; the defaults are
        // the production values.
        int lockWaitMs = 180000;
        int staleLockMs = 600000;
        CopernicusSourceSettings copernicus;
    };

    struct StoragePaths {
        QString rootDirectory;
        QString normalizedDirectory;
        QString providersDirectory;
        QString offlinePackagesDirectory;
    };

    // Resolves the directories and creates the Copernicus provider; touches no file.
    explicit TerrainData(const Config& config, QObject* parent = nullptr);
    // The same with the given providers, consulted in order.
    TerrainData(const Config& config, std::vector<std::unique_ptr<TerrainProvider>> providers,
                QObject* parent = nullptr);
    ~TerrainData() override;

    static QString resolveCacheDirectory(const Config& config);

    // Creates and checks the directories; lookups need a successful call.
    bool initialize(QString* error);
    bool isEnabled() const { return config_.enabled; }
    bool isInitialized() const { return initialized_; }
    bool isRemoteFetchEnabled() const { return config_.enabled && config_.remoteFetchEnabled; }
    StoragePaths storagePaths() const { return paths_; }
    // Empty for an invalid dataset id or address.
    QString normalizedTilePath(const QString& dataset, const TerrainTileAddress& address) const;

    // Blocking; may download and wait for another filler's lock.
    TerrainTileLookupResult terrainTile(const QString& dataset,
                                        const TerrainTileAddress& address) const;
    // Bilinear height in the finest tile with data at the point. Blocking.
    TerrainElevationLookupResult sampleElevation(
        const QString& dataset, double latitude, double longitude,
        std::optional<TerrainVerticalDatum> requested) const;

    // Safe to call from another thread while a lookup runs.
    TerrainUpstreamActivity upstreamActivity() const;
    void cancelUpstreamDownloads();
    // For good: a lookup waiting on another filler's lock gives up, and
    // no provider is asked for a tile any more, so nothing downloads.
    void close();

private:
    bool ensureStorageDirectory(const QString& path, const QString& label, QString* error) const;
    bool ensureNormalizedTileDirectory(const QString& directory, QString* error) const;
    TerrainTileLookupResult readNormalizedTile(const QString& dataset,
                                               const TerrainTileAddress& address) const;
    TerrainTileLookupResult fetchAndStoreNormalizedTile(const QString& dataset,
                                                        const TerrainTileAddress& address) const;
    TerrainTileLookupResult storeTile(const TerrainProvider& provider,
                                      const TerrainProviderFetchResult& fetched,
                                      const QString& path) const;
    std::optional<TerrainElevationLookupResult> checkElevationRequest(
        const QString& dataset, double latitude, double longitude,
        std::optional<TerrainVerticalDatum> requested) const;

    Config config_;
    StoragePaths paths_;
    std::vector<std::unique_ptr<TerrainProvider>> providers_;
    mutable QMutex cacheFillMutex_;
    bool initialized_ = false;
    std::atomic<bool> closed_ = false;
};

} // namespace Zarvo::Map
