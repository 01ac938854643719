/*
 * Serves normalized terrain tiles from a disk store, fills gaps through the terrain providers, and
 * samples point elevations from those tiles. initialize must succeed before a lookup can.
 * terrainTile reads the file first; if it is missing or corrupt, it takes a lock file, reads
 * again, and only then asks the providers in turn and stores the encoded result. sampleElevation
 * works on top of it, from the finest zoom to the coarsest, until a tile yields a height.
 * TileUnavailable lets this search go on, while read, fetch and decoding failures end it.
 */
#include "maplib/terrain_data.h"

#include "maplib/cancellable_lock_wait.h"
#include "maplib/copernicus_terrain_provider.h"
#include "maplib/terrain_point_interpolation.h"
#include "maplib/terrain_tile_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace Zarvo::Map {

namespace {

// Web Mercator's square ends at this latitude, atan(sinh(pi)) in degrees; nearer the poles it has
// no tiles.
constexpr double kMercatorLatitudeLimit = 85.0511287798066;
// sampleElevation starts here and goes down to 0, so a point costs at most 31 tile lookups.
constexpr int kFinestZoom = 30;

TerrainTileLookupResult tileResult(TerrainTileLookupStatus status, const QString& message)
{
    TerrainTileLookupResult result;
    result.status = status;
    result.message = message;
    return result;
}

// Returns false so that a failing check can report and return in one statement. A null error
// pointer just drops the text.
bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

std::vector<std::unique_ptr<TerrainProvider>> copernicusOnly(const TerrainData::Config& config)
{
    std::vector<std::unique_ptr<TerrainProvider>> providers;
    providers.push_back(std::make_unique<CopernicusTerrainProvider>(config.copernicus));
    return providers;
}

bool isCorrupt(const TerrainTileLookupResult& result)
{
    return result.status == TerrainTileLookupStatus::CorruptTile;
}

// A failed repair keeps the corrupt read's status and says why the repair failed.
TerrainTileLookupResult failedRepair(TerrainTileLookupResult corrupt,
                                     const TerrainTileLookupResult& fill)
{
    if (!fill.message.isEmpty())
        corrupt.message += QStringLiteral("; automatic cache repair failed: %1").arg(fill.message);
    return corrupt;
}

TerrainElevationLookupStatus elevationStatusOf(TerrainTileLookupStatus status)
{
    switch (status) {
    case TerrainTileLookupStatus::TileReadError:
        return TerrainElevationLookupStatus::TileReadError;
    case TerrainTileLookupStatus::CorruptTile:
        return TerrainElevationLookupStatus::CorruptTile;
    case TerrainTileLookupStatus::RemoteFetchError:
        return TerrainElevationLookupStatus::RemoteFetchError;
    case TerrainTileLookupStatus::ProviderError:
        return TerrainElevationLookupStatus::ProviderError;
    default:
        return TerrainElevationLookupStatus::TileUnavailable;
    }
}

TerrainElevationLookupResult withStatus(TerrainElevationLookupResult result,
                                        TerrainElevationLookupStatus status, const QString& message)
{
    result.status = status;
    result.message = message;
    return result;
}

} // namespace

TerrainData::TerrainData(const Config& config, QObject* parent)
    : TerrainData(config, copernicusOnly(config), parent)
{
}

TerrainData::TerrainData(const Config& config,
                         std::vector<std::unique_ptr<TerrainProvider>> providers, QObject* parent)
    : QObject(parent)
    , config_(config)
    , providers_(std::move(providers))
{
    // Only paths are worked out here; initialize creates the directories. An empty root would make
    // the three below relative to the working directory, which is why initialize refuses it.
    paths_.rootDirectory = resolveCacheDirectory(config);
    const QDir root(paths_.rootDirectory);
    paths_.normalizedDirectory = root.filePath(QStringLiteral("normalized"));
    paths_.providersDirectory = root.filePath(QStringLiteral("providers"));
    paths_.offlinePackagesDirectory = root.filePath(QStringLiteral("offline-packages"));
}

TerrainData::~TerrainData() = default;

// cacheDirectory is used as it stands, while baseDirectory, or else the application data
// directory, gets a terrain folder: /data gives /data as cache directory but /data/terrain as base
// directory. The result is empty if no base can be found.
QString TerrainData::resolveCacheDirectory(const Config& config)
{
    const QString cache = config.cacheDirectory.trimmed();
    if (!cache.isEmpty())
        return QDir::cleanPath(cache);
    QString base = config.baseDirectory.trimmed();
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.trimmed().isEmpty())
        return {};
    return QDir::cleanPath(QDir(base).filePath(QStringLiteral("terrain")));
}

// Can be called again, since directories that exist are accepted. The chain of checks stops at the
// first failure, so error describes that one and the remaining directories are not tried.
bool TerrainData::initialize(QString* error)
{
    if (error)
        error->clear();
    // A disabled store counts as initialized without touching the disk; terrainTile still answers
    // Disabled, because it checks that first.
    if (!config_.enabled) {
        initialized_ = true;
        return true;
    }
    if (paths_.rootDirectory.trimmed().isEmpty())
        return setError(error, QStringLiteral("Terrain cache directory resolved to an empty path"));
    if (!ensureStorageDirectory(paths_.rootDirectory, QStringLiteral("terrain cache"), error)
        || !ensureStorageDirectory(paths_.normalizedDirectory,
                                   QStringLiteral("normalized terrain store"), error)
        || !ensureStorageDirectory(paths_.providersDirectory,
                                   QStringLiteral("terrain provider cache"), error)
        || !ensureStorageDirectory(paths_.offlinePackagesDirectory,
                                   QStringLiteral("offline terrain package store"), error))
        return false;
    initialized_ = true;
    return true;
}

QString TerrainData::normalizedTilePath(const QString& dataset,
                                        const TerrainTileAddress& address) const
{
    const QString relative = normalizedTerrainTileRelativePath(dataset, address);
    // The empty path is passed on as it is; joining it would give the store directory itself
    // instead of a tile file.
    return relative.isEmpty() ? QString() : QDir(paths_.normalizedDirectory).filePath(relative);
}

bool TerrainData::ensureStorageDirectory(const QString& path, const QString& label,
                                         QString* error) const
{
    // mkpath also succeeds for a directory that already exists, so the checks after it matter for
    // one that was there before with other access rights.
    if (!QDir().mkpath(path))
        return setError(error,
                        QStringLiteral("Failed to create %1 directory: %2").arg(label, path));
    const QFileInfo info(path);
    if (!info.exists() || !info.isDir())
        return setError(error, QStringLiteral("%1 path is not a directory: %2").arg(label, path));
    if (!info.isReadable())
        return setError(error, QStringLiteral("%1 directory is not readable: %2").arg(label, path));
    if (!info.isWritable())
        return setError(error, QStringLiteral("%1 directory is not writable: %2").arg(label, path));
    return true;
}

// The mutex lets one thread of this object at a time create tile directories. It is held for this
// step alone, not during a fetch.
bool TerrainData::ensureNormalizedTileDirectory(const QString& directory, QString* error) const
{
    const QMutexLocker lock(&cacheFillMutex_);
    const QFileInfo info(directory);
    if (info.exists()) {
        return info.isDir()
               || setError(
                   error,
                   QStringLiteral("Normalized terrain cache path exists but is not a directory: %1")
                       .arg(directory));
    }
    // Another process may create the directory between the check and mkpath, so a failed mkpath is
    // accepted if the directory is there now.
    if (QDir().mkpath(directory) || QFileInfo(directory).isDir())
        return true;
    return setError(
        error,
        QStringLiteral("Failed to create normalized terrain cache directory: %1").arg(directory));
}

// The status decides what terrainTile does next: a missing or corrupt file leads to a fill, a good
// one is returned, and an unreadable one is reported.
TerrainTileLookupResult TerrainData::readNormalizedTile(const QString& dataset,
                                                        const TerrainTileAddress& address) const
{
    const QString path = normalizedTilePath(dataset, address);
    const QFileInfo info(path);
    if (!info.exists())
        return tileResult(TerrainTileLookupStatus::TileUnavailable,
                          QStringLiteral("Normalized terrain tile is not cached"));
    if (!info.isFile() || !info.isReadable()) {
        return tileResult(
            TerrainTileLookupStatus::TileReadError,
            QStringLiteral("Normalized terrain tile is not a readable file: %1").arg(path));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return tileResult(TerrainTileLookupStatus::TileReadError,
                          QStringLiteral("Failed to read normalized terrain tile %1: %2")
                              .arg(path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    QString error;
    const std::optional<TerrainTile> tile = decodeTerrainTile(bytes, &error);
    if (!tile) {
        return tileResult(
            TerrainTileLookupStatus::CorruptTile,
            QStringLiteral("Failed to decode normalized terrain tile %1: %2").arg(path, error));
    }
    // A file can decode well and still be the wrong tile, for instance one copied to another
    // tile's path. It counts as corrupt, so terrainTile tries to replace it instead of serving
    // heights for the wrong place.
    if (tile->datasetId != dataset || tile->address() != address) {
        return tileResult(
            TerrainTileLookupStatus::CorruptTile,
            QStringLiteral("Normalized terrain tile metadata does not match its cache path: %1")
                .arg(path));
    }
    TerrainTileLookupResult result = tileResult(TerrainTileLookupStatus::Ready, {});
    result.data = bytes;
    result.origin = TerrainDataOrigin::Cache;
    return result;
}

// Runs while terrainTile holds the tile's lock file. Providers are asked in the order of
// providers_: one without source data passes the request to the next, but a fetch error ends the
// search, so that a passing failure is not reported as a tile that does not exist.
TerrainTileLookupResult TerrainData::fetchAndStoreNormalizedTile(
    const QString& dataset, const TerrainTileAddress& address) const
{
    bool anySupportsDataset = false;
    bool anyWithoutSource = false;
    for (const std::unique_ptr<TerrainProvider>& provider : providers_) {
        if (!provider->supportsDataset(dataset))
            continue;
        anySupportsDataset = true;
        if (!provider->supportsAddress(dataset, address))
            continue;
        const TerrainProviderFetchResult fetched = provider->fetchTile(
            dataset, address, paths_.providersDirectory, config_.remoteFetchEnabled);
        // Here continue goes on to the next provider, whereas break leaves only the switch and
        // reaches the ProviderError result below. A Ready result without a tile ends there too.
        switch (fetched.status) {
        case TerrainProviderFetchStatus::UnsupportedAddress:
        case TerrainProviderFetchStatus::SourceUnavailable:
            anyWithoutSource = true;
            continue;
        case TerrainProviderFetchStatus::NetworkError:
        case TerrainProviderFetchStatus::Cancelled:
            return tileResult(TerrainTileLookupStatus::RemoteFetchError, fetched.message);
        case TerrainProviderFetchStatus::Ready:
            if (fetched.tile)
                return storeTile(*provider, fetched, normalizedTilePath(dataset, address));
            break;
        default:
            break;
        }
        return tileResult(
            TerrainTileLookupStatus::ProviderError,
            !fetched.message.isEmpty()
                ? fetched.message
                : QStringLiteral("Terrain provider %1 failed: %2")
                      .arg(provider->providerId(), terrainProviderFetchStatusId(fetched.status)));
    }
    // The three endings share the status TileUnavailable, so sampleElevation tries a coarser zoom
    // after each; only the message tells whether the dataset, the source data or the zoom level
    // was lacking.
    if (!anySupportsDataset) {
        return tileResult(TerrainTileLookupStatus::TileUnavailable,
                          QStringLiteral("No terrain provider supports dataset '%1'").arg(dataset));
    }
    if (anyWithoutSource) {
        return tileResult(
            TerrainTileLookupStatus::TileUnavailable,
            QStringLiteral("Terrain provider has no available source data for this normalized "
                           "tile and dataset '%1'")
                .arg(dataset));
    }
    return tileResult(
        TerrainTileLookupStatus::TileUnavailable,
        QStringLiteral(
            "Terrain provider does not generate this normalized zoom level for dataset '%1'")
            .arg(dataset));
}

// fetched.tile must be set, which fetchAndStoreNormalizedTile checks. The tile is returned only
// once it is committed to disk; a failed write gives TileReadError even though the provider
// delivered the tile.
TerrainTileLookupResult TerrainData::storeTile(const TerrainProvider& provider,
                                               const TerrainProviderFetchResult& fetched,
                                               const QString& path) const
{
    QString error;
    const QByteArray bytes = encodeTerrainTile(*fetched.tile, &error);
    if (bytes.isEmpty()) {
        return tileResult(
            TerrainTileLookupStatus::ProviderError,
            QStringLiteral("Failed to encode normalized terrain tile from provider %1: %2")
                .arg(provider.providerId(), error));
    }
    if (!ensureNormalizedTileDirectory(QFileInfo(path).path(), &error))
        return tileResult(TerrainTileLookupStatus::TileReadError, error);
    // An old, corrupt file is replaced at once by the commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return tileResult(TerrainTileLookupStatus::TileReadError,
                          QStringLiteral("Failed to create normalized terrain tile %1: %2")
                              .arg(path, file.errorString()));
    }
    if (file.write(bytes) != bytes.size()) {
        // The reason is read before cancelWriting, so that it describes the failed write.
        const QString reason = file.errorString();
        file.cancelWriting();
        return tileResult(
            TerrainTileLookupStatus::TileReadError,
            QStringLiteral("Failed to write normalized terrain tile %1: %2").arg(path, reason));
    }
    if (!file.commit()) {
        return tileResult(TerrainTileLookupStatus::TileReadError,
                          QStringLiteral("Failed to commit normalized terrain tile %1: %2")
                              .arg(path, file.errorString()));
    }
    TerrainTileLookupResult result = tileResult(TerrainTileLookupStatus::Ready, {});
    result.data = bytes;
    // The provider's origin is kept, so this first answer shows where the tile came from; later
    // reads of the file report Cache.
    result.origin = fetched.origin;
    return result;
}

// Cheap checks come first, then a read without a lock, then the fill under a lock file. That lock
// is per tile, so different tiles can be filled at the same time, and it also holds between
// processes that share the directory.
TerrainTileLookupResult TerrainData::terrainTile(const QString& dataset,
                                                 const TerrainTileAddress& address) const
{
    if (!config_.enabled)
        return tileResult(TerrainTileLookupStatus::Disabled,
                          QStringLiteral("Terrain subsystem is disabled"));
    if (!initialized_)
        return tileResult(TerrainTileLookupStatus::NotInitialized,
                          QStringLiteral("Terrain subsystem is not initialized"));
    if (!isValidTerrainDatasetId(dataset))
        return tileResult(TerrainTileLookupStatus::InvalidDataset,
                          QStringLiteral("Invalid terrain dataset identifier"));
    if (!isValidTerrainTileAddress(address))
        return tileResult(TerrainTileLookupStatus::InvalidAddress,
                          QStringLiteral("Invalid normalized terrain tile address"));

    // Only a missing or corrupt tile is worth a fill. A read error is returned as it is, without
    // asking a provider.
    const auto settled = [](const TerrainTileLookupResult& read) {
        return read.status == TerrainTileLookupStatus::Ready
               || read.status == TerrainTileLookupStatus::TileReadError;
    };
    // Read without the lock, so a cached tile does not wait for a fill and is still served after
    // close.
    const TerrainTileLookupResult firstRead = readNormalizedTile(dataset, address);
    if (settled(firstRead))
        return firstRead;

    const QString path = normalizedTilePath(dataset, address);
    QString error;
    // QLockFile creates its file beside the tile, so the directory must exist before the lock is
    // tried.
    if (!ensureNormalizedTileDirectory(QFileInfo(path).path(), &error))
        return tileResult(TerrainTileLookupStatus::TileReadError, error);
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(config_.staleLockMs);
    // The callback lets close end the wait before lockWaitMs has run out.
    const LockWait wait = waitForLock(lock, config_.lockWaitMs, [this] { return closed_.load(); });
    // A closed store asks no provider any more, also with the lock free.
    if (wait == LockWait::Stopped)
        return tileResult(TerrainTileLookupStatus::RemoteFetchError, QStringLiteral("Terrain store is closed"));
    if (wait == LockWait::Failed) {
        return tileResult(
            TerrainTileLookupStatus::ProviderError,
            QStringLiteral("Timed out waiting for normalized terrain cache fill: %1").arg(path));
    }
    // Whoever held the lock may have stored this tile meanwhile. Without the second read, each
    // waiter would fetch the same tile again, one after another.
    const TerrainTileLookupResult secondRead = readNormalizedTile(dataset, address);
    if (settled(secondRead))
        return secondRead;

    const TerrainTileLookupResult fill = fetchAndStoreNormalizedTile(dataset, address);
    if (fill.status == TerrainTileLookupStatus::Ready)
        return fill;
    // If the repair fails, the caller learns that the cached file was corrupt, not just that the
    // fill went wrong. The newer read is preferred; the first one counts if the file vanished in
    // between.
    if (isCorrupt(secondRead))
        return failedRepair(secondRead, fill);
    if (isCorrupt(firstRead))
        return failedRepair(firstRead, fill);
    return fill;
}

// Returns nothing if sampling may go on, otherwise the finished refusal. A requested datum without
// a value means that the caller takes the tile's own.
std::optional<TerrainElevationLookupResult> TerrainData::checkElevationRequest(
    const QString& dataset, double latitude, double longitude,
    std::optional<TerrainVerticalDatum> requested) const
{
    TerrainElevationLookupResult result;
    result.requestedVerticalDatum = requested;
    using Status = TerrainElevationLookupStatus;
    if (!config_.enabled)
        return withStatus(result, Status::Disabled,
                          QStringLiteral("Terrain subsystem is disabled"));
    if (!initialized_)
        return withStatus(result, Status::NotInitialized,
                          QStringLiteral("Terrain subsystem is not initialized"));
    if (!isValidTerrainDatasetId(dataset))
        return withStatus(result, Status::InvalidDataset,
                          QStringLiteral("Invalid terrain dataset identifier"));
    if (requested && !isRequestableTerrainVerticalDatum(*requested)) {
        return withStatus(
            result, Status::InvalidVerticalDatum,
            QStringLiteral("Requested vertical datum '%1' cannot be used as a terrain output datum")
                .arg(terrainVerticalDatumId(*requested)));
    }
    // Finiteness is tested explicitly, because NaN makes every range comparison false and would
    // pass as a coordinate.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || latitude < -90 || latitude > 90
        || longitude < -180 || longitude > 180) {
        return withStatus(
            result, Status::InvalidCoordinate,
            QStringLiteral("Terrain coordinate must be finite WGS84 latitude/longitude"));
    }
    // A latitude of 86 is a valid coordinate but lies beyond the tiles; 95 was already refused
    // above as invalid.
    if (latitude < -kMercatorLatitudeLimit || latitude > kMercatorLatitudeLimit) {
        return withStatus(
            result, Status::OutsideCoverage,
            QStringLiteral("Coordinate lies outside normalized Web-Mercator terrain coverage"));
    }
    return std::nullopt;
}

TerrainElevationLookupResult TerrainData::sampleElevation(
    const QString& dataset, double latitude, double longitude,
    std::optional<TerrainVerticalDatum> requested) const
{
    using Status = TerrainElevationLookupStatus;
    if (std::optional<TerrainElevationLookupResult> refused
        = checkElevationRequest(dataset, latitude, longitude, requested))
        return *refused;

    TerrainElevationLookupResult result;
    result.requestedVerticalDatum = requested;
    std::optional<TerrainTileAddress> firstWithoutHeight;
    // The finest tile that has a height wins. A zoom level without a stored tile goes through
    // terrainTile's whole fill path, including the providers, before the next coarser one is
    // tried.
    for (int zoom = kFinestZoom; zoom >= 0; --zoom) {
        const TerrainTilePosition position = terrainTilePosition(latitude, longitude, zoom);
        const TerrainTileLookupResult lookup = terrainTile(dataset, position.address);
        if (lookup.status == TerrainTileLookupStatus::TileUnavailable)
            continue;
        result.tile = position.address;
        // The search ends here, because a coarser tile would hide a damaged store or a failed
        // download behind a less exact height.
        if (lookup.status != TerrainTileLookupStatus::Ready)
            return withStatus(result, elevationStatusOf(lookup.status), lookup.message);
        QString error;
        const std::optional<TerrainTile> tile = decodeTerrainTile(lookup.data, &error);
        if (!tile) {
            return withStatus(
                result, Status::CorruptTile,
                QStringLiteral("Validated normalized terrain tile could not be decoded for point "
                               "sampling: %1")
                    .arg(error));
        }
        const std::optional<double> height
            = interpolateTerrainTile(*tile, position.columnFraction, position.rowFraction);
        // A gap in this tile does not end the search, as a coarser tile may cover the point. The
        // first gap found is the finest, and its address goes into the NoData answer.
        if (!height) {
            if (!firstWithoutHeight)
                firstWithoutHeight = position.address;
            result.tile.reset();
            continue;
        }
        result.sourceVerticalDatum = tile->verticalDatum;
        // Heights over different datums cannot be compared without a conversion, so a mismatch is
        // refused. sourceVerticalDatum is already set, which shows the caller the datum that is
        // available.
        if (requested && *requested != tile->verticalDatum) {
            return withStatus(
                result, Status::VerticalDatumConversionUnavailable,
                QStringLiteral(
                    "Terrain source datum is %1, but %2 was requested. No vertical datum "
                    "transformation model is configured; ZARVO will not apply an "
                    "implicit or constant height offset")
                    .arg(terrainVerticalDatumLabel(tile->verticalDatum),
                         terrainVerticalDatumLabel(*requested)));
        }
        // The tile's datum is given twice because the height is passed on unconverted.
        const TerrainElevationSample sample{*height,
                                            tile->datasetId,
                                            tile->nominalResolutionM,
                                            tile->verticalDatum,
                                            tile->verticalDatum,
                                            lookup.origin};
        if (!isValidTerrainElevationSample(sample)) {
            return withStatus(
                result, Status::CorruptTile,
                QStringLiteral("Normalized terrain tile produced invalid elevation metadata: %1")
                    .arg(normalizedTilePath(dataset, position.address)));
        }
        result.sample = sample;
        return withStatus(result, Status::Ready, {});
    }
    // NoData means that a tile was there but had no height at the point; TileUnavailable below
    // means that no zoom level had a tile.
    if (firstWithoutHeight) {
        result.tile = firstWithoutHeight;
        return withStatus(
            result, Status::NoData,
            QStringLiteral(
                "Available terrain tiles contain no elevation sample for this coordinate"));
    }
    return withStatus(
        result, Status::TileUnavailable,
        QStringLiteral("No normalized terrain tile is available for this coordinate and dataset"));
}

// The providers are asked one after another, so the sum need not describe a single moment.
TerrainUpstreamActivity TerrainData::upstreamActivity() const
{
    TerrainUpstreamActivity total;
    for (const std::unique_ptr<TerrainProvider>& provider : providers_) {
        const TerrainUpstreamActivity activity = provider->upstreamActivity();
        total.active += activity.active;
        total.queued += activity.queued;
    }
    return total;
}

// Unlike close, this leaves closed_ alone, so later requests may download again.
void TerrainData::cancelUpstreamDownloads()
{
    for (const std::unique_ptr<TerrainProvider>& provider : providers_)
        provider->cancelUpstreamDownloads();
}

void TerrainData::close()
{
    // Set before the providers are closed, so a thread waiting for a tile lock stops instead of
    // starting a fetch of its own. Cached tiles are still served afterwards, but missing ones are
    // no longer fetched.
    closed_ = true;
    for (const std::unique_ptr<TerrainProvider>& provider : providers_)
        provider->close();
}

} // namespace Zarvo::Map
