#include "lock_file_fixture.h"

#include "maplib/terrain_data.h"
#include "maplib/terrain_tile_codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <thread>

using namespace Zarvo::Map;

namespace {

using zarvo::test::kDataset;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using SampleHeight = std::function<float(int column, int row)>;

TerrainTile makeTile(const QString& dataset, const TerrainTileAddress& address,
                     const SampleHeight& height)
{
    TerrainTile tile;
    tile.zoom = address.zoom;
    tile.x = address.x;
    tile.y = address.y;
    tile.datasetId = dataset;
    tile.nominalResolutionM = 30.0;
    tile.verticalDatum = TerrainVerticalDatum::Egm2008;
    for (int row = 0; row < kTerrainTileGridSize; ++row) {
        for (int column = 0; column < kTerrainTileGridSize; ++column)
            tile.elevationsM.append(height(column, row));
    }
    return tile;
}

// A provider of one dataset at zoom 14 whose answers the test decides.
class FakeProvider final : public TerrainProvider {
public:
    struct State {
        QString dataset = kDataset;
        int fetches = 0;
        int cancels = 0;
        int closes = 0;
        std::function<TerrainProviderFetchResult(const TerrainTileAddress&)> answer;
    };

    explicit FakeProvider(State* state)
        : state_(state)
    {
    }

    QString providerId() const override { return QStringLiteral("fake"); }
    bool supportsDataset(const QString& dataset) const override
    {
        return dataset == state_->dataset;
    }
    bool supportsAddress(const QString& dataset, const TerrainTileAddress& address) const override
    {
        return supportsDataset(dataset) && address.zoom == 14;
    }
    TerrainProviderFetchResult fetchTile(const QString&, const TerrainTileAddress& address,
                                         const QString&, bool) override
    {
        ++state_->fetches;
        return state_->answer(address);
    }
    TerrainUpstreamActivity upstreamActivity() const override { return {2, 1}; }
    void cancelUpstreamDownloads() override { ++state_->cancels; }
    void close() override { ++state_->closes; }

private:
    State* state_;
};

TerrainProviderFetchResult readyTile(const TerrainTileAddress& address, const SampleHeight& height,
                                     TerrainDataOrigin origin = TerrainDataOrigin::Remote)
{
    TerrainProviderFetchResult result;
    result.status = TerrainProviderFetchStatus::Ready;
    result.tile = makeTile(kDataset, address, height);
    result.origin = origin;
    return result;
}

TerrainProviderFetchResult failed(TerrainProviderFetchStatus status, const QString& message)
{
    TerrainProviderFetchResult result;
    result.status = status;
    result.message = message;
    return result;
}

class TerrainDataTest : public ::testing::Test {
protected:
    TerrainDataTest()
    {
        state.answer = [](const TerrainTileAddress& a) {
            return readyTile(a, [](int, int) { return 250.0F; });
        };
    }

    std::unique_ptr<TerrainData> makeStore(TerrainData::Config config = {})
    {
        config.enabled = true;
        if (config.cacheDirectory.isEmpty())
            config.cacheDirectory = directory.path();
        std::vector<std::unique_ptr<TerrainProvider>> providers;
        providers.push_back(std::make_unique<FakeProvider>(&state));
        auto store = std::make_unique<TerrainData>(config, std::move(providers));
        QString error;
        EXPECT_TRUE(store->initialize(&error)) << error.toStdString();
        return store;
    }

    QByteArray fileOf(const TerrainData& store, const TerrainTileAddress& address) const
    {
        QFile file(store.normalizedTilePath(kDataset, address));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir directory;
    FakeProvider::State state;
    const TerrainTileAddress address{14, 8800, 5373};
};

} // namespace

TEST(TerrainDataPaths, CacheRootResolution)
{
    TerrainData::Config config;
    config.cacheDirectory = "  ";
    EXPECT_EQ(TerrainData::resolveCacheDirectory(config),
              QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                              + "/terrain"));
    config.baseDirectory = " /tmp/base/ ";
    EXPECT_EQ(TerrainData::resolveCacheDirectory(config), "/tmp/base/terrain");
    config.cacheDirectory = "/tmp/cache//root/";
    EXPECT_EQ(TerrainData::resolveCacheDirectory(config), "/tmp/cache/root");

    const TerrainData store(config);
    EXPECT_EQ(store.storagePaths().providersDirectory, "/tmp/cache/root/providers");
    EXPECT_EQ(store.normalizedTilePath(kDataset, {14, 8800, 5373}),
              "/tmp/cache/root/normalized/v1/copernicus-glo30/14/8800/5373.zrvterrain");
    EXPECT_TRUE(store.normalizedTilePath("srtm", {3, 8, 0}).isEmpty());
}

TEST(TerrainDataPaths, DisabledAndUninitializedStores)
{
    QTemporaryDir directory;
    TerrainData::Config config;
    config.cacheDirectory = directory.filePath("root");
    TerrainData disabled(config);
    EXPECT_TRUE(disabled.initialize(nullptr));
    EXPECT_FALSE(QFileInfo::exists(config.cacheDirectory));
    EXPECT_EQ(disabled.terrainTile(kDataset, {14, 0, 0}).status, TerrainTileLookupStatus::Disabled);
    EXPECT_EQ(disabled.sampleElevation(kDataset, 1, 1, {}).message,
              "Terrain subsystem is disabled");

    // The root exists as a regular file.
    QFile(config.cacheDirectory).open(QIODevice::WriteOnly);
    config.enabled = true;
    TerrainData blocked(config);
    QString error;
    EXPECT_FALSE(blocked.initialize(&error));
    EXPECT_EQ(error, "Failed to create terrain cache directory: " + config.cacheDirectory);
    EXPECT_FALSE(blocked.isInitialized());
    const TerrainTileLookupResult lookup = blocked.terrainTile(kDataset, {14, 0, 0});
    EXPECT_EQ(lookup.status, TerrainTileLookupStatus::NotInitialized);
    EXPECT_EQ(lookup.message, "Terrain subsystem is not initialized");
}

TEST(TerrainDataPaths, CopernicusZoomAndUnknownDatasets)
{
    QTemporaryDir directory;
    TerrainData::Config config;
    config.enabled = true;
    config.cacheDirectory = directory.path();
    TerrainData store(config);
    ASSERT_TRUE(store.initialize(nullptr));
    EXPECT_TRUE(QFileInfo(store.storagePaths().offlinePackagesDirectory).isDir());

    const TerrainTileLookupResult zoom15 = store.terrainTile(kDataset, {15, 0, 0});
    EXPECT_EQ(zoom15.status, TerrainTileLookupStatus::TileUnavailable);
    EXPECT_EQ(zoom15.message,
              "Terrain provider does not generate this normalized zoom level for dataset "
              "'copernicus-glo30'");
    EXPECT_EQ(store.terrainTile("srtm", {14, 0, 0}).message,
              "No terrain provider supports dataset 'srtm'");
    EXPECT_EQ(store.terrainTile("SRTM", {14, 0, 0}).status,
              TerrainTileLookupStatus::InvalidDataset);
    EXPECT_EQ(store.terrainTile(kDataset, {3, 8, 0}).status,
              TerrainTileLookupStatus::InvalidAddress);
}

TEST_F(TerrainDataTest, FillsTheCacheOnceAndThenReadsIt)
{
    auto store = makeStore();
    const TerrainTileLookupResult first = store->terrainTile(kDataset, address);
    ASSERT_EQ(first.status, TerrainTileLookupStatus::Ready) << first.message.toStdString();
    EXPECT_EQ(first.origin, TerrainDataOrigin::Remote);
    EXPECT_TRUE(first.message.isEmpty());
    EXPECT_EQ(first.data, fileOf(*store, address));
    EXPECT_FALSE(QFileInfo::exists(store->normalizedTilePath(kDataset, address) + ".lock"));

    const TerrainTileLookupResult second = store->terrainTile(kDataset, address);
    EXPECT_EQ(second.status, TerrainTileLookupStatus::Ready);
    EXPECT_EQ(second.origin, TerrainDataOrigin::Cache);
    EXPECT_EQ(second.data, first.data);
    EXPECT_EQ(state.fetches, 1);
}

TEST_F(TerrainDataTest, SkipsProvidersThatDoNotServeTheTile)
{
    auto store = makeStore();
    EXPECT_EQ(store->terrainTile(kDataset, {13, 0, 0}).message,
              "Terrain provider does not generate this normalized zoom level for dataset "
              "'copernicus-glo30'");
    EXPECT_EQ(store->terrainTile("srtm", address).message,
              "No terrain provider supports dataset 'srtm'");
    EXPECT_EQ(state.fetches, 0);

    const TerrainUpstreamActivity activity = store->upstreamActivity();
    EXPECT_EQ(activity.active, 2);
    EXPECT_EQ(activity.queued, 1);
    store->cancelUpstreamDownloads();
    EXPECT_EQ(state.cancels, 1);
}

TEST_F(TerrainDataTest, ProviderFailuresBecomeLookupStatuses)
{
    struct Case {
        TerrainProviderFetchResult answer;
        TerrainTileLookupStatus status;
        const char* message;
    };
    TerrainProviderFetchResult readyWithoutTile;
    readyWithoutTile.status = TerrainProviderFetchStatus::Ready;
    TerrainProviderFetchResult infiniteHeight = readyTile(address, [](int, int) { return 1.0F; });
    infiniteHeight.tile->elevationsM[9] = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {failed(TerrainProviderFetchStatus::NetworkError, "link down"),
         TerrainTileLookupStatus::RemoteFetchError, "link down"},
        {failed(TerrainProviderFetchStatus::Cancelled, "stopped"),
         TerrainTileLookupStatus::RemoteFetchError, "stopped"},
        {failed(TerrainProviderFetchStatus::SourceReadError, "bad file"),
         TerrainTileLookupStatus::ProviderError, "bad file"},
        {failed(TerrainProviderFetchStatus::ConversionError, ""),
         TerrainTileLookupStatus::ProviderError, "Terrain provider fake failed: conversion-error"},
        {readyWithoutTile, TerrainTileLookupStatus::ProviderError,
         "Terrain provider fake failed: ready"},
        {failed(TerrainProviderFetchStatus::SourceUnavailable, "sea"),
         TerrainTileLookupStatus::TileUnavailable,
         "Terrain provider has no available source data for this normalized tile and dataset "
         "'copernicus-glo30'"},
        {infiniteHeight, TerrainTileLookupStatus::ProviderError,
         "Failed to encode normalized terrain tile from provider fake: Terrain tile samples must "
         "be finite or "
         "NaN no-data values"},
    };
    auto store = makeStore();
    for (const Case& c : cases) {
        state.answer = [&](const TerrainTileAddress&) { return c.answer; };
        const TerrainTileLookupResult result = store->terrainTile(kDataset, address);
        EXPECT_EQ(result.status, c.status) << c.message;
        EXPECT_EQ(result.message.toStdString(), c.message);
        EXPECT_FALSE(QFileInfo::exists(store->normalizedTilePath(kDataset, address)));
    }
}

// Damaged header, size and payload are each refused and the tile is fetched
// again; when the fetch fails the corrupt file stays and both reasons are told.
TEST_F(TerrainDataTest, CorruptTilesAreRepaired)
{
    auto store = makeStore();
    const QByteArray good
        = encodeTerrainTile(makeTile(kDataset, address, [](int, int) { return 75.0F; }), nullptr);
    const QString path = store->normalizedTilePath(kDataset, address);
    struct Case {
        std::function<void(QByteArray&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {[](QByteArray& f) { f[1] = 'X'; }, "Terrain tile magic does not match"},
        {[](QByteArray& f) { f.chop(1); }, "Terrain tile file length does not match its header"},
        {[](QByteArray& f) { f[f.size() - 2] = static_cast<char>(f[f.size() - 2] ^ 1); },
         "Terrain tile payload CRC32 check failed"},
    };
    for (const Case& c : cases) {
        QByteArray damaged = good;
        c.damage(damaged);
        writeFile(path, damaged);

        state.answer = [](const TerrainTileAddress&) {
            return failed(TerrainProviderFetchStatus::NetworkError, "link down");
        };
        const TerrainTileLookupResult unrepaired = store->terrainTile(kDataset, address);
        EXPECT_EQ(unrepaired.status, TerrainTileLookupStatus::CorruptTile);
        EXPECT_EQ(unrepaired.message,
                  QStringLiteral("Failed to decode normalized terrain tile %1: %2; automatic "
                                 "cache repair failed: link down")
                      .arg(path, c.reason));
        EXPECT_EQ(fileOf(*store, address), damaged);

        state.answer = [](const TerrainTileAddress& a) {
            return readyTile(
                a, [](int, int) { return 80.0F; }, TerrainDataOrigin::Cache);
        };
        const TerrainTileLookupResult repaired = store->terrainTile(kDataset, address);
        EXPECT_EQ(repaired.status, TerrainTileLookupStatus::Ready);
        EXPECT_EQ(repaired.origin, TerrainDataOrigin::Cache);
        EXPECT_EQ(fileOf(*store, address), repaired.data);
        ASSERT_TRUE(decodeTerrainTile(repaired.data, nullptr).has_value());
        EXPECT_EQ(decodeTerrainTile(repaired.data, nullptr)->elevationsM[0], 80.0F);
    }
}

TEST_F(TerrainDataTest, TileUnderAnotherTilesPathIsCorrupt)
{
    auto store = makeStore();
    const TerrainTileAddress other{14, 8801, 5373};
    writeFile(store->normalizedTilePath(kDataset, address),
              encodeTerrainTile(makeTile(kDataset, other, [](int, int) { return 1.0F; }), nullptr));
    state.answer = [](const TerrainTileAddress&) {
        return failed(TerrainProviderFetchStatus::SourceUnavailable, {});
    };
    const TerrainTileLookupResult result = store->terrainTile(kDataset, address);
    EXPECT_EQ(result.status, TerrainTileLookupStatus::CorruptTile);
    EXPECT_TRUE(result.message.startsWith(
        QStringLiteral("Normalized terrain tile metadata does not match its cache path: %1; ")
            .arg(store->normalizedTilePath(kDataset, address))))
        << result.message.toStdString();
}

TEST_F(TerrainDataTest, HeldLockTimesOutAndStaleLockIsTakenOver)
{
    TerrainData::Config config;
    config.lockWaitMs = 100;
    auto store = makeStore(config);
    const QString path = store->normalizedTilePath(kDataset, address);
    QDir().mkpath(QFileInfo(path).path());

    zarvo::test::writeLiveLockFile(path + ".lock", QDateTime::currentDateTimeUtc());
    const TerrainTileLookupResult waited = store->terrainTile(kDataset, address);
    EXPECT_EQ(waited.status, TerrainTileLookupStatus::ProviderError);
    EXPECT_EQ(waited.message, "Timed out waiting for normalized terrain cache fill: " + path);
    EXPECT_EQ(state.fetches, 0);

    // Older than the production limit of 600 s.
    zarvo::test::writeLiveLockFile(path + ".lock", QDateTime::currentDateTimeUtc().addSecs(-601));
    EXPECT_EQ(store->terrainTile(kDataset, address).status, TerrainTileLookupStatus::Ready);
    EXPECT_EQ(state.fetches, 1);
}

TEST_F(TerrainDataTest, ClosingEndsALockWaitAndAsksNoProviderAgain)
{
    auto store = makeStore(); // waits up to 180 s for a held lock
    const QString path = store->normalizedTilePath(kDataset, address);
    QDir().mkpath(QFileInfo(path).path());
    zarvo::test::writeLiveLockFile(path + ".lock", QDateTime::currentDateTimeUtc());

    TerrainTileLookupResult waited;
    std::thread lookup([&] { waited = store->terrainTile(kDataset, address); });
    store->close();
    lookup.join();
    EXPECT_EQ(waited.status, TerrainTileLookupStatus::RemoteFetchError);
    EXPECT_EQ(waited.message, "Terrain store is closed");

    // With the lock free again, the tile is still not fetched.
    ASSERT_TRUE(QFile::remove(path + ".lock"));
    EXPECT_EQ(store->terrainTile(kDataset, address).status, TerrainTileLookupStatus::RemoteFetchError);
    EXPECT_EQ(state.fetches, 0);
    EXPECT_EQ(state.closes, 1);
}

TEST_F(TerrainDataTest, ElevationRequestChecks)
{
    auto store = makeStore();
    struct Case {
        double latitude;
        double longitude;
        TerrainElevationLookupStatus status;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {Case{85.06, 0, TerrainElevationLookupStatus::OutsideCoverage},
                          Case{90, 0, TerrainElevationLookupStatus::OutsideCoverage},
                          Case{-85.06, 0, TerrainElevationLookupStatus::OutsideCoverage},
                          Case{90.5, 0, TerrainElevationLookupStatus::InvalidCoordinate},
                          Case{0, 180.5, TerrainElevationLookupStatus::InvalidCoordinate},
                          Case{nan, 0, TerrainElevationLookupStatus::InvalidCoordinate}}) {
        EXPECT_EQ(store->sampleElevation(kDataset, c.latitude, c.longitude, {}).status, c.status)
            << c.latitude;
    }
    const TerrainElevationLookupResult local
        = store->sampleElevation(kDataset, 1, 1, TerrainVerticalDatum::Local);
    EXPECT_EQ(local.status, TerrainElevationLookupStatus::InvalidVerticalDatum);
    EXPECT_EQ(local.message,
              "Requested vertical datum 'local' cannot be used as a terrain output datum");
    EXPECT_EQ(local.requestedVerticalDatum, TerrainVerticalDatum::Local);
    EXPECT_EQ(state.fetches, 0);
}

// Latitude 0 and longitude 0 fall exactly on sample (0, 0) of tile 14/8192/8192,
// so only that sample counts even when all its neighbours have no data.
TEST_F(TerrainDataTest, PointOnASampleReadsOnlyThatSample)
{
    auto store = makeStore();
    state.answer = [](const TerrainTileAddress& a) {
        return readyTile(a, [](int column, int row) { return column + row == 0 ? 321.0F : kNaN; });
    };
    const TerrainElevationLookupResult result = store->sampleElevation(kDataset, 0, 0, {});
    ASSERT_EQ(result.status, TerrainElevationLookupStatus::Ready) << result.message.toStdString();
    EXPECT_EQ(result.sample->elevationM, 321.0);
    EXPECT_EQ(result.tile, (TerrainTileAddress{14, 8192, 8192}));
    EXPECT_EQ(result.sample->origin, TerrainDataOrigin::Remote);

    // Slightly east the NaN neighbour counts, and no coarser zoom has data.
    const TerrainElevationLookupResult east = store->sampleElevation(kDataset, 0, 1e-4, {});
    EXPECT_EQ(east.status, TerrainElevationLookupStatus::NoData);
    EXPECT_EQ(east.message,
              "Available terrain tiles contain no elevation sample for this coordinate");
    EXPECT_EQ(east.tile, (TerrainTileAddress{14, 8192, 8192}));
}

TEST_F(TerrainDataTest, EasternEdgeUsesTheLastColumnOfTiles)
{
    auto store = makeStore();
    state.answer = [](const TerrainTileAddress& a) {
        return readyTile(a, [](int column, int) { return static_cast<float>(column); });
    };
    const TerrainElevationLookupResult result = store->sampleElevation(kDataset, 0, 180, {});
    ASSERT_EQ(result.status, TerrainElevationLookupStatus::Ready);
    EXPECT_EQ(result.tile, (TerrainTileAddress{14, 16383, 8192}));
    EXPECT_EQ(result.sample->elevationM, 64.0);
}

TEST_F(TerrainDataTest, NoTileAnywhere)
{
    auto store = makeStore();
    state.answer = [](const TerrainTileAddress&) {
        return failed(TerrainProviderFetchStatus::SourceUnavailable, {});
    };
    const TerrainElevationLookupResult result = store->sampleElevation(kDataset, 10, 10, {});
    EXPECT_EQ(result.status, TerrainElevationLookupStatus::TileUnavailable);
    EXPECT_EQ(result.message,
              "No normalized terrain tile is available for this coordinate and dataset");
    EXPECT_FALSE(result.tile.has_value());

    state.answer = [](const TerrainTileAddress&) {
        return failed(TerrainProviderFetchStatus::NetworkError, "down");
    };
    const TerrainElevationLookupResult network = store->sampleElevation(kDataset, 10, 10, {});
    EXPECT_EQ(network.status, TerrainElevationLookupStatus::RemoteFetchError);
    EXPECT_EQ(network.message, "down");
    EXPECT_EQ(network.tile->zoom, 14);
}
