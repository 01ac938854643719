#pragma once

#include "maplib/copernicus_source.h"

#include <QString>

#include <cstdint>

namespace Zarvo::Map {

class CopernicusDownloadRegistry;

// Where source tiles come from and how long their downloads may take. The
// defaults are the production values; tests shorten them and point the
// base URL at a local server.
struct CopernicusSourceSettings {
    // Without a trailing slash; a tile is at "<base>/<name>/<name>.tif".
    QString baseUrl = QStringLiteral("https://copernicus-dem-30m.s3.amazonaws.com");
    int transferTimeoutMs = 120000;
    int lockWaitMs = 180000;
    int staleLockMs = 600000;
};

enum class CopernicusSourceDownloadStatus {
    Ready = 0,
    Unavailable = 1,
    DownloadFailed = 2,
    StorageFailed = 3,
    Cancelled = 4,
};

struct CopernicusSourceDownload {
    CopernicusSourceDownloadStatus status = CopernicusSourceDownloadStatus::Ready;
    // The cached source tile's path, in every outcome.
    QString path;
    // This call downloaded and committed the file.
    bool downloaded = false;
    // The server said the tile does not exist (open sea).
    bool sourceMissing = false;
    QString message;
};

// How a download treats a file already in the cache.
enum class CachedSourceTile {
    // A non-empty cached file is used as it is.
    Use,
    // The cached file did not open as a source tile: it is replaced unless a
    // good copy has arrived meanwhile.
    Replace,
};

// Puts the source tile into the cache below providersDirectory, downloading
// it under a lock file when it is missing and remote fetching is allowed.
// A body is committed only when it opens as a source tile. Blocking: runs a
// local event loop on the calling thread. The registry (may be null) lets
// another thread count and cancel the download.
CopernicusSourceDownload downloadSourceTile(
    const QString& providersDirectory, const CopernicusSourceAddress& address,
    bool allowRemoteFetch, CopernicusDownloadRegistry* registry, std::uint64_t generationAtStart,
    const CopernicusSourceSettings& settings, CachedSourceTile cached = CachedSourceTile::Use);

} // namespace Zarvo::Map
