#pragma once

#include "maplib/terrain_status.h"
#include "maplib/terrain_tile.h"
#include "maplib/terrain_tile_address.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace Zarvo::Map {

struct TerrainProviderFetchResult {
    TerrainProviderFetchStatus status = TerrainProviderFetchStatus::SourceUnavailable;
    // Set only when the status is ready.
    std::optional<TerrainTile> tile;
    // Cache when nothing was downloaded for this fetch, remote when something was.
    TerrainDataOrigin origin = TerrainDataOrigin::Unknown;
    QString message;
};

struct TerrainUpstreamActivity {
    std::int32_t active = 0;
    std::int32_t queued = 0;
};

// Produces normalized terrain tiles of its datasets from source data it keeps
// below the directory the terrain store hands it. fetchTile runs on the
// store's worker thread; upstreamActivity, cancelUpstreamDownloads and close
// are called from other threads while a fetch may run.
class TerrainProvider {
public:
    virtual ~TerrainProvider() = default;

    virtual QString providerId() const = 0;
    virtual bool supportsDataset(const QString& dataset) const = 0;
    virtual bool supportsAddress(const QString& dataset,
                                 const TerrainTileAddress& address) const = 0;
    // Blocking; downloads only when allowRemoteFetch is true.
    virtual TerrainProviderFetchResult fetchTile(const QString& dataset,
                                                 const TerrainTileAddress& address,
                                                 const QString& providersDirectory,
                                                 bool allowRemoteFetch)
        = 0;
    virtual TerrainUpstreamActivity upstreamActivity() const = 0;
    // Interrupted fetches end with the status cancelled.
    virtual void cancelUpstreamDownloads() = 0;
    // Cancels as above and starts no download from now on: later fetches
    // that would need one end cancelled too.
    virtual void close() = 0;
};

} // namespace Zarvo::Map
