/*
 * Checks the button that retrieves a junction's terrain elevation against a real in-process map
 * server instead of a recorded one. The fixture points that server at temporary directories and at
 * a loopback source for missing tiles, so no test needs the network. One test puts a tile in the
 * store and follows its height into the junction record; the other lets the source stall and
 * checks that the event loop keeps running and the inspector closes promptly. A source handler or
 * stored tile must be in place before the button is clicked.
 */
#include "inspector_groups_test_support.h"
#include "loopback_http_server.h"
#include "map/interface_server_map_standalone.h"
#include "maplib/terrain_point_interpolation.h"
#include "qstring_printer.h"
#include "spin_until.h"
#include "terrain_tile_files.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

using zarvo::test::LoopbackHttpRequest;
using zarvo::test::LoopbackHttpResponse;
using zarvo::test::LoopbackHttpServer;

constexpr double kLatitude = 46.5;
constexpr double kLongitude = 7.9;
constexpr int kDownloadTimeoutMs = 60000;

// Junction inspectors whose Elevation group asks an in-process map server
// over a temporary terrain store, with a loopback source for missing tiles.
class InspectorTerrainServerTest : public ::testing::Test {
protected:
    InspectorTerrainServerTest()
        : terrain([this](QObject* parent) -> InterfaceServerMap* {
            return new InterfaceServerMapStandalone(parent, settings);
        })
    {
        settings.tileCacheRoot = root.filePath("tiles");
        settings.terrainBaseDirectory = root.filePath("cache");
        settings.copernicus.baseUrl = sourceServer.baseUrl(); // 404 unless a test says otherwise
        settings.copernicus.transferTimeoutMs = kDownloadTimeoutMs;
        // Position records take longitude first, whereas terrainTilePosition() below takes
        // latitude first.
        junction = data.addJunction({kLongitude, kLatitude, std::nullopt});
        data.setJunctionElevationInputType(
            junction, HydraulicNodeElevationInputType::TerrainElevationPlusOffset);
    }
    // The body runs before any member is destroyed, so stalled replies are let go while the map
    // server and the source both still exist.
    ~InspectorTerrainServerTest() override { sourceServer.releaseStalled(); }

    // Returned as a unique_ptr so that a test can close the inspector at a moment of its choosing.
    std::unique_ptr<ui_test::GroupsInspector> inspect()
    {
        auto inspector = std::make_unique<ui_test::GroupsInspector>(
            &data, InfrastructureEntity::Junction, junction);
        inspector->setCurrentTabIndex(1);
        inspector->show();
        return inspector;
    }

    static QPushButton* retrieveButton(EntityInspectorWidget& inspector)
    {
        return ui_test::gridCell<QPushButton>(
            ui_test::groupTitled(inspector.layoutConfiguration(), "Elevation"), 1, 0);
    }

    QTemporaryDir root;
    LoopbackHttpServer sourceServer;
    StandaloneMapServerSettings settings;
    ui_test::ScopedUnits units;
    ui_test::ScopedTerrainServer terrain;
    HydraulicData data;
    QUuid junction;
};

TEST_F(InspectorTerrainServerTest, RetrievedElevationIsWrittenAsTerrainElevation)
{
    const Zarvo::Map::TerrainTileAddress address
        = Zarvo::Map::terrainTilePosition(kLatitude, kLongitude, 14).address;
    // The tile is stored before the click, so the height can come from disk although the source
    // answers 404.
    ASSERT_FALSE(terrain_tile_files::storeNormalizedTile(settings.terrainBaseDirectory,
        terrain_tile_files::flatTile("copernicus-glo30", address, 1234.5F))
                     .isEmpty());
    auto inspector = inspect();
    QPushButton* retrieve = retrieveButton(*inspector);

    retrieve->click();
    // The button is enabled again once the request is over, which marks the point where the record
    // can be checked.
    ASSERT_TRUE(spinUntil([&] { return retrieve->isEnabled(); }, 20000));

    // 1234.5 has an exact binary form in float and double, so exact equality is sound here.
    EXPECT_EQ(data.junction(junction)->terrainElevationM, 1234.5);
    EXPECT_EQ(inspector->findChild<QMessageBox*>(), nullptr);
}

TEST_F(InspectorTerrainServerTest, ADownloadNeitherFreezesTheGuiNorHoldsUpTheNextSelection)
{
    LoopbackHttpResponse stalled;
    stalled.stall = true;
    sourceServer.setHandler([stalled](const LoopbackHttpRequest&) { return stalled; });
    auto inspector = inspect();
    QPushButton* retrieve = retrieveButton(*inspector);
    // The ticks come from the test thread's event loop. If the click blocked that thread, the
    // timer could not fire and the wait for three ticks would fail.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);

    retrieve->click();
    // Makes sure the source has received the request, so the inspector is closed during a download
    // and not before it.
    ASSERT_TRUE(sourceServer.waitForRequests(1, 20000));
    ASSERT_TRUE(spinUntil([&] { return ticks >= 3; }, 20000));
    EXPECT_EQ(retrieve->text(), QStringLiteral("Retrieving Terrain Elevation..."));

    QElapsedTimer closing;
    closing.start();
    inspector.reset();
    // Far below the download's own timeout.
    EXPECT_LT(closing.elapsed(), kDownloadTimeoutMs / 2);
    EXPECT_EQ(data.junction(junction)->terrainElevationM, 0.0);
}

} // namespace
