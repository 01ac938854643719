#include "app/map_monitor_container.h"

#include "../../maplib/tile_images.h"
#include "loopback_http_server.h"
#include "manual_retry_clock.h"
#include "map/interface_server_map_standalone.h"
#include "map/map_model.h"
#include "map/map_tile_repository.h"
#include "map/map_widget.h"
#include "map/render/gfx/zgfx.h"
#include "map_bgfx_surface_fixture.h"
#include "model/hydraulic_data.h"
#include "monitor_test_network.h"
#include "private_configuration.h"
#include "recording_map_server.h"
#include "spin_until.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <gtest/gtest.h>

struct MapMonitorContainerTestAccess {
    MapMonitorContainer& page;
    void checkStartup() { page.checkStartup(); }
    QLabel* status() const { return page.status_; }
};

namespace {

// The 3 x 3 pixels around a point of the last frame, or nothing when they
// are not all of one colour.
std::optional<QColor> solidBlock(const QPoint& centre)
{
    const QImage image = zgfx::readBackBuffer();
    if (image.isNull())
        return std::nullopt;
    const QColor colour = image.pixelColor(centre);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.pixelColor(centre + QPoint(dx, dy)) != colour)
                return std::nullopt;
        }
    }
    return colour;
}

// Each step gives each junction its pressure, in junction order.
HydraulicSimulationResultTimeline pressureSteps(const QList<QUuid>& junctions,
                                                const QList<QList<double>>& steps)
{
    HydraulicSimulationResultTimeline timeline;
    timeline.validity = 0;
    for (qsizetype step = 0; step < steps.size(); ++step) {
        HydraulicSimulationResult result;
        result.timeS = 3600 * step;
        for (qsizetype i = 0; i < junctions.size(); ++i) {
            HydraulicSimulationResultNodeJunction junction;
            junction.uuid = junctions[i];
            junction.pressureM = steps[step][i];
            junction.headM = 100.0 + steps[step][i];
            result.junctions.append(junction);
        }
        timeline.results.append(result);
    }
    return timeline;
}

// OpenGL on Mesa: the page's surface draws the network in the colours of
// the current time step.
TEST(MapMonitorPageGl, ReadyQuietlyAndAJunctionTakesTheColourOfItsStep)
{
    zarvo::test::usePrivateConfigurationFolder();
    MapModel model;
    HydraulicData data;
    MapMonitorContainer page(&model, nullptr, nullptr, &data, nullptr, nullptr);
    MapMonitorContainerTestAccess access{page};
    page.resize(520, 320);
    page.show();
    ASSERT_TRUE(spinUntil([&] { return page.isRendererReady(); }, 20000));
    access.checkStartup();
    EXPECT_FALSE(access.status()->isVisible()) << "the watchdog stays silent after the first frame";

    const MapWidget* map = page.getMap();
    model.setCenter(8.5, 47.4, map->size());
    model.setView2dContinuousZoom(16.0, map->size());
    const QPoint low(map->width() / 4, map->height() * 3 / 4);
    const QPoint high(map->width() * 3 / 4, map->height() / 4);
    const QList<QUuid> junctions = loadJunctionsAt(data, model, map->size(), {low, high});
    page.handleBgfxHudAction(8, 0, static_cast<int>(VisualNode::Pressure), false);
    data.setSimulationResultTimeline(pressureSteps(junctions, {{10.0, 50.0}, {50.0, 10.0}}));
    ASSERT_TRUE(data.setCurrentSimulationResultIndex(0));

    std::optional<QColor> lowAtFirst;
    std::optional<QColor> highAtFirst;
    ASSERT_TRUE(spinUntil([&] {
        lowAtFirst = solidBlock(low);
        highAtFirst = solidBlock(high);
        return lowAtFirst && highAtFirst && *lowAtFirst != *highAtFirst;
    }, 20000));

    ASSERT_TRUE(data.setCurrentSimulationResultIndex(1));
    std::optional<QColor> lowAtSecond;
    ASSERT_TRUE(spinUntil([&] {
        lowAtSecond = solidBlock(low);
        return lowAtSecond && *lowAtSecond != *lowAtFirst;
    }, 20000));
    // The values swapped, so the colours did.
    EXPECT_EQ(*lowAtSecond, *highAtFirst);
}

// A map back end without a network: every tile fails, after trying for
// a while, during which it counts as a running download.
class OfflineMapServer : public RecordingMapServer {
public:
    static constexpr int kTryingMs = 300;

    using RecordingMapServer::RecordingMapServer;

    void requestTile(const QString& endpoint, const QString& key, int x, int y) override
    {
        RecordingMapServer::requestTile(endpoint, key, x, y);
        ++trying;
        QTimer::singleShot(kTryingMs, this, [this, key] {
            --trying;
            emit signalTileFailed(key);
        });
    }
    void requestMapTileUpstreamActivity() override
    {
        MapUpstreamActivity activity;
        activity.active = trying;
        emit signalMapTileUpstreamActivity(activity);
    }

    int trying = 0;
};

// Runs the event loop for a while.
void idle(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    spinUntil([&] { return elapsed.elapsed() >= ms; }, ms + 1000);
}

// A monitor page shown with its renderer running and a junction in the
// middle of its map.
class ShownMonitorPage : public ::testing::Test {
protected:
    void showPage(MapTileRepository* tiles, const QSize& size)
    {
        page = std::make_unique<MapMonitorContainer>(&model, tiles, nullptr, &data, nullptr, nullptr);
        page->resize(size);
        page->show();
        ASSERT_TRUE(spinUntil([&] { return page->isRendererReady(); }, 20000));
        surface = page->findChild<MapBgfxSurface*>();
        ASSERT_TRUE(surface);
        access = std::make_unique<MapBgfxSurfaceTestAccess>(*surface);
        const MapWidget* map = page->getMap();
        model.setCenter(8.5, 47.4, map->size());
        model.setView2dContinuousZoom(16.0, map->size());
        loadJunctionsAt(data, model, map->size(), {QPoint(map->width() / 2, map->height() / 2)});
    }
    // The page goes before what a fixture gave it.
    void TearDown() override { page.reset(); }

    // A click on a HUD element once a frame has drawn it.
    void clickHud(MapBgfxHud::Element element)
    {
        QPoint centre;
        ASSERT_TRUE(spinUntil([&] {
            for (const MapBgfxHud::HitBox& hit : access->hud().hitBoxes) {
                if (hit.target.element == element) {
                    centre = QPoint(int(hit.rect.x + hit.rect.width / 2), int(hit.rect.y + hit.rect.height / 2));
                    return true;
                }
            }
            return false;
        }, 20000));
        QTest::mouseClick(surface->nativeInputWindow(), Qt::LeftButton, Qt::NoModifier, centre);
    }
    quint64 sceneFrames() const { return access->framesPresented() - access->hudOnlyFramesPresented(); }

    // Before the model: settings and unit profiles from a private folder.
    struct PrivateConfiguration {
        PrivateConfiguration() { zarvo::test::usePrivateConfigurationFolder(); }
    } configuration;
    MapModel model;
    HydraulicData data;
    std::unique_ptr<MapMonitorContainer> page;
    MapBgfxSurface* surface = nullptr;
    std::unique_ptr<MapBgfxSurfaceTestAccess> access;
};

// The page on a map back end without a network, its retries on a clock of
// the test's own, with a junction in the middle of the map.
class MapMonitorPageOffline : public ShownMonitorPage {
protected:
    void SetUp() override
    {
        MapRepositoryServices services;
        services.clock = &clock;
        services.serverFactory = [this](MapServerMode, QObject* parent) {
            return server = new OfflineMapServer(parent);
        };
        tiles = std::make_unique<MapTileRepository>(nullptr, services);
        ASSERT_TRUE(server);
        showPage(tiles.get(), QSize(520, 320));
    }

    qsizetype tileRequests() const { return server->tileCalls.size(); }
    // Every tile failed and waits for its retry; nothing asks for a frame.
    bool resting() const
    {
        return tileRequests() > 0 && server->trying == 0 && access->hud().tilesActive == 0
            && !access->redrawRequested();
    }

    // One retry of the failed tiles: it asks again, and while it tries, only
    // the row of download panels is drawn again, over the map kept from
    // before, until the picture is as it was.
    void retryRedrawsOnlyTheRow(int delayMs)
    {
        const qsizetype requestsBefore = tileRequests();
        const quint64 scenesBefore = sceneFrames();
        const quint64 hudAloneBefore = access->hudOnlyFramesPresented();
        const QImage before = zgfx::readBackBuffer();
        QImage counting;
        MapBgfxHudRect countingRow;
        clock.advance(delayMs);
        ASSERT_TRUE(spinUntil([&] {
            if (counting.isNull() && access->hud().tilesActive > 0 && access->hudOnlyFramesPresented() > hudAloneBefore) {
                counting = zgfx::readBackBuffer();
                countingRow = access->hud().topCentreRect;
            }
            return !counting.isNull() && resting();
        }, 20000));
        // The frame that shows the counters gone.
        ASSERT_TRUE(spinUntil([&] { return zgfx::readBackBuffer() == before; }, 20000))
            << "the map and the HUD as they were";
        EXPECT_GT(tileRequests(), requestsBefore) << "the retry asks again";
        EXPECT_EQ(sceneFrames(), scenesBefore) << "the map is not drawn again";
        EXPECT_GE(access->hudOnlyFramesPresented() - hudAloneBefore, 2u) << "the counters are shown, and their end";
        EXPECT_TRUE(access->hud().topCentreRect.isEmpty()) << "no panel once the counters are gone";
        EXPECT_NE(counting, before) << "the counters were shown";
        // Its antialiased edge included.
        const int below = int(std::ceil(countingRow.y + countingRow.height)) + 2;
        EXPECT_EQ(counting.copy(0, below, counting.width(), counting.height() - below),
                  before.copy(0, below, before.width(), before.height() - below))
            << "below the row of panels, the kept map";
    }

    ManualRetryClock clock;
    OfflineMapServer* server = nullptr;
    std::unique_ptr<MapTileRepository> tiles;
};

// Offline with a network loaded and no input: once the tiles have failed,
// the map draws no frames while they wait for their retries, and while a
// retry tries again and only the download counters change, a few frames a
// second draw the row of panels alone over the map kept from before.
TEST_F(MapMonitorPageOffline, OfflineAndIdleTheMapRedrawsOnlyItsPanelsWhileTilesAreRetried)
{
    ASSERT_TRUE(spinUntil([&] { return resting(); }, 20000));
    idle(500);

    // Retries after 1, 2, 4 and 8 s, each trying for a while and failing again.
    for (const int delayMs : {1000, 2000, 4000, 8000}) {
        SCOPED_TRACE(delayMs);
        const quint64 framesBefore = access->framesPresented();
        QElapsedTimer retrying;
        retrying.start();
        retryRedrawsOnlyTheRow(delayMs);
        // One as they first show, then one in 300 ms at the most.
        const quint64 frames = access->framesPresented() - framesBefore;
        EXPECT_LE(double(frames), 1.0 + retrying.elapsed() / 300.0)
            << frames << " frames in " << retrying.elapsed() << " ms";

        const quint64 framesWaiting = access->framesPresented();
        idle(600);
        EXPECT_EQ(access->framesPresented(), framesWaiting) << "no frames while the tiles wait";
    }

    page->hide();
    const qsizetype requestsWhileShown = tileRequests();
    clock.advance(16000);
    idle(300);
    EXPECT_EQ(tileRequests(), requestsWhileShown) << "a hidden map asks once it is shown again";
}

// Offline in the globe with no input: the 3D button draws the globe once,
// and while a retry tries again, the globe asks again without drawing and
// only its row of panels is drawn again.
TEST_F(MapMonitorPageOffline, OfflineAndIdleTheGlobeRedrawsOnlyItsPanelsWhileTilesAreRetried)
{
    clickHud(MapBgfxHud::Element::View3d);
    ASSERT_TRUE(spinUntil([&] { return model.viewMode() == MapViewMode::Globe; }, 20000));
    ASSERT_TRUE(spinUntil([&] { return resting(); }, 20000));
    idle(500);
    for (const int delayMs : {1000, 2000, 4000}) {
        SCOPED_TRACE(delayMs);
        retryRedrawsOnlyTheRow(delayMs);
    }
}

// A tile server on loopback that is down until it is brought back: every
// tile gets a 503 in 50 ms, long enough for the download counters to show a
// wave of failures and short enough for its tiles to fail together. It
// counts the failures it served by tile.
class OutageTileServer {
public:
    OutageTileServer()
    {
        server.setHandler([this](const zarvo::test::LoopbackHttpRequest& request) {
            QMutexLocker lock(&mutex);
            if (down) {
                ++failures[request.path];
                auto response = zarvo::test::LoopbackHttpResponse::withBody(503, "text/plain", "down");
                response.dripChunkBytes = 2;
                response.dripIntervalMs = 50;
                return response;
            }
            return zarvo::test::LoopbackHttpResponse::withBody(200, "image/png", pngTile(request.path));
        });
    }
    QString baseUrl() const { return server.baseUrl(); }
    void comeBack()
    {
        QMutexLocker lock(&mutex);
        down = false;
    }
    int mostFailuresOfATile() const
    {
        QMutexLocker lock(&mutex);
        int most = 0;
        for (const auto& [path, count] : failures)
            most = std::max(most, count);
        return most;
    }

private:
    zarvo::test::LoopbackHttpServer server;
    mutable QMutex mutex;
    bool down = true;
    std::map<QByteArray, int> failures;
};

// The page in 2D (false) or on the globe (true) with the in-process map
// server fetching its tiles from a server on loopback that is down, on the
// real clock and Qt's timers.
class MapMonitorPageTileOutage : public ShownMonitorPage, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        StandaloneMapServerSettings settings;
        settings.tileCacheRoot = folder.filePath("tiles");
        settings.terrainBaseDirectory = folder.filePath("terrain");
        const QString tiles = tileServer.baseUrl() + "/tiles/";
        settings.tileServiceUrls.openStreetMap = tiles;
        settings.tileServiceUrls.openTopoMap = tiles;
        settings.tileServiceUrls.arcgis = tiles;
        settings.tileServiceUrls.cycloTemplate = tiles + "%1/";
        MapRepositoryServices services;
        services.serverFactory = [settings](MapServerMode, QObject* parent) {
            return new InterfaceServerMapStandalone(parent, settings);
        };
        repository = std::make_unique<MapTileRepository>(nullptr, services);
        showPage(repository.get(), QSize(520, 320));
        if (GetParam()) {
            clickHud(MapBgfxHud::Element::View3d);
            ASSERT_TRUE(spinUntil([&] { return model.viewMode() == MapViewMode::Globe; }, 20000));
        }
    }

    // The pixels of the last frame in the colour of the map without tiles.
    static qsizetype bareMapPixels(QRgb bare)
    {
        const QImage image = zgfx::readBackBuffer().convertToFormat(QImage::Format_RGB32);
        if (image.isNull())
            return -1;
        qsizetype count = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            count += std::count(line, line + image.width(), bare);
        }
        return count;
    }

    QTemporaryDir folder;
    OutageTileServer tileServer;
    std::unique_ptr<MapTileRepository> repository;
};

// Down for a while, then back, with no input: the tiles have waited 1 s
// and 2 s and wait 4 s now, two steps where Qt's coarse timers may fire a
// little early; each tile is asked again at its retry time, so the map
// shows them within the step it waits plus 2 s of the server's return.
TEST_P(MapMonitorPageTileOutage, TilesShowWithinTheirBackOffStepOfTheServersReturn)
{
    ASSERT_TRUE(spinUntil([&] { return tileServer.mostFailuresOfATile() >= 1; }, 20000));
    bool countersShown = false;
    QElapsedTimer outage;
    outage.start();
    spinUntil([&] {
        countersShown = countersShown || access->hud().tilesActive > 0;
        return outage.elapsed() >= 4500;
    }, 10000);
    EXPECT_TRUE(countersShown) << "the downloads were counted on the map";
    const QImage withoutTiles = zgfx::readBackBuffer().convertToFormat(QImage::Format_RGB32);
    const QRgb bare = withoutTiles.pixel(withoutTiles.width() / 4, withoutTiles.height() / 2);
    ASSERT_GT(bareMapPixels(bare), withoutTiles.width() * withoutTiles.height() / 2) << "the map without tiles";
    const int failures = tileServer.mostFailuresOfATile();
    ASSERT_GE(failures, 2);
    // 1, 2, 4, 8, 16, then 30 s.
    const int stepMs = std::min(1000 << (failures - 1), 30000);
    tileServer.comeBack();
    QElapsedTimer back;
    back.start();
    EXPECT_TRUE(spinUntil([&] { return bareMapPixels(bare) == 0; }, stepMs + 2000))
        << "the map lacks tiles " << back.elapsed() << " ms after the server came back, " << failures
        << " failures";
}

INSTANTIATE_TEST_SUITE_P(MapAndGlobe, MapMonitorPageTileOutage, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Globe" : "Map2d");
                         });

// The page with "Node IDs" ticked in its menu, in the globe: the globe
// places no labels, so nothing draws without a change; back in 2D the
// labels are laid out once.
TEST_F(ShownMonitorPage, NodeIdsOnTheGlobeDrawNoFramesAndAreLaidOutOnceBackIn2d)
{
    showPage(nullptr, QSize(1000, 700));
    clickHud(MapBgfxHud::Element::View3d);
    ASSERT_TRUE(spinUntil([&] { return model.viewMode() == MapViewMode::Globe; }, 20000));
    QCheckBox* nodeIds = nullptr;
    for (QCheckBox* box : page->findChildren<QCheckBox*>())
        nodeIds = box->text() == QStringLiteral("Node IDs") ? box : nodeIds;
    ASSERT_TRUE(nodeIds && nodeIds->isVisible());
    QTest::mouseClick(nodeIds, Qt::LeftButton);
    ASSERT_TRUE(nodeIds->isChecked());
    ASSERT_TRUE(spinUntil([&] { return access->labelSettings().nodeIds && !access->redrawRequested(); }, 20000));
    const quint64 built = access->labelLayoutsBuilt();
    // 300 ms without a frame.
    const auto framesStop = [&] {
        return spinUntil([&] {
            const quint64 frames = access->framesPresented();
            idle(300);
            return access->framesPresented() == frames;
        }, 20000);
    };
    ASSERT_TRUE(framesStop()) << "the globe settles";
    const quint64 framesAtRest = access->framesPresented();
    idle(1000);
    EXPECT_EQ(access->framesPresented(), framesAtRest) << "no globe frame without a change";
    EXPECT_TRUE(access->labelsDirty()) << "the layout waits for the 2D map";

    clickHud(MapBgfxHud::Element::View2d);
    ASSERT_TRUE(spinUntil([&] { return model.viewMode() == MapViewMode::Map2d && !access->labelsDirty(); }, 20000));
    ASSERT_TRUE(framesStop());
    EXPECT_EQ(access->labelLayoutsBuilt(), built + 1);
}

// The 3D button and then the 2D button, six times, on a map as high as the
// window's by default and on a 3840 x 2160 screen: each visit to the globe
// brings the 2D view back as it was.
TEST_F(ShownMonitorPage, VisitsToTheGlobeKeepThe2dZoomAndCentre)
{
    for (const QSize size : {QSize(1000, 610), QSize(3840, 2160)}) {
        SCOPED_TRACE(size.height());
        showPage(nullptr, size);
        const QSize map = page->getMap()->size();
        ASSERT_EQ(map.height(), size.height());
        model.setView2dContinuousZoom(9.02, map);
        const double zoom = model.view2dContinuousZoom();
        const double lon = model.centerLon();
        const double lat = model.centerLat();
        // A hundredth of a level, and of a pixel at that zoom.
        const double hundredthPixelDeg = 0.01 * 360.0 / (256.0 * std::exp2(zoom));
        for (int trip = 1; trip <= 6; ++trip) {
            SCOPED_TRACE(trip);
            for (const auto& [button, mode] : {std::pair{MapBgfxHud::Element::View3d, MapViewMode::Globe},
                                               std::pair{MapBgfxHud::Element::View2d, MapViewMode::Map2d}}) {
                const quint64 frames = access->framesPresented();
                clickHud(button);
                ASSERT_TRUE(spinUntil([&] {
                    return model.viewMode() == mode && access->framesPresented() > frames && !access->redrawRequested();
                }, 20000));
            }
            EXPECT_NEAR(model.view2dContinuousZoom(), zoom, 0.01);
            EXPECT_NEAR(model.centerLon(), lon, hundredthPixelDeg);
            EXPECT_NEAR(model.centerLat(), lat, hundredthPixelDeg);
        }
    }
}

// The HUD under a real mouse: clicks on the map's native window, the page
// active as a user's window would be.
class MonitorHudMouse : public ShownMonitorPage {
protected:
    using E = MapBgfxHud::Element;

    void SetUp() override
    {
        showPage(nullptr, QSize(1200, 800));
        ASSERT_TRUE(nextFrame());
    }

    MapBgfxHud& hud() { return access->hud(); }
    QWindow* window() const { return surface->nativeInputWindow(); }

    // Lets the queued events run, then waits for the frame they asked for,
    // if any: a change that asks for none leaves the last frame standing.
    bool settle()
    {
        const quint64 before = access->framesPresented();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (!access->redrawRequested())
            return true;
        return spinUntil([&] { return access->framesPresented() > before && !access->redrawRequested(); }, 20000);
    }

    bool nextFrame()
    {
        access->redrawRequested() = true;
        return settle();
    }

    const MapBgfxHud::HitBox* box(E element, int index = -1, int item = -1)
    {
        for (const MapBgfxHud::HitBox& hit : hud().hitBoxes) {
            if (hit.target.element == element && (index < 0 || hit.target.index == index)
                && (item < 0 || hit.target.item == item))
                return &hit;
        }
        return nullptr;
    }

    QPointF centre() const { return QPointF(model.centerLon(), model.centerLat()); }

    // How far the view's centre has gone after each move of a left drag
    // from a point, 100 px to the right and back, held still before its
    // release so that the map is not thrown.
    QList<QPointF> dragShifts(QPoint from)
    {
        QList<QPointF> centres;
        const QPointF start = centre();
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from);
        for (const int dx : {25, 50, 75, 100, 75, 50, 25, 0}) {
            QTest::mouseMove(window(), from + QPoint(dx, 0));
            centres.append(centre() - start);
        }
        QTest::qWait(250);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, from);
        return centres;
    }

    // A click at the centre of a rectangle, then the frames it asks for.
    bool click(const MapBgfxHudRect& rect)
    {
        const QPoint at(int(rect.x + rect.width / 2.0), int(rect.y + rect.height / 2.0));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, at);
        return settle() && settle();
    }
};

TEST_F(MonitorHudMouse, ALegendComboOpensChoosesAndClosesUnderClicks)
{
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        ASSERT_FALSE(hud().comboRects[row].isEmpty());
        ASSERT_TRUE(click(hud().comboRects[row]));
        EXPECT_EQ(hud().openComboRow, row) << "the list stays open after its click";
        EXPECT_NE(box(E::ComboItem, row), nullptr) << "and is drawn with its rows";
        ASSERT_TRUE(click(MapBgfxHudRect{40, double(window()->height() - 60), 1, 1}));
        EXPECT_EQ(hud().openComboRow, -1);
        EXPECT_EQ(box(E::ComboItem), nullptr) << "the next frame no longer draws it";
    }

    ASSERT_TRUE(click(hud().comboRects[0]));
    const MapBgfxHud::HitBox* elevation = box(E::ComboItem, 0, 1);
    ASSERT_NE(elevation, nullptr);
    ASSERT_TRUE(click(elevation->rect));
    EXPECT_NE(page->symbologySettings().nodeVisual, VisualNode::None);
    EXPECT_EQ(hud().openComboRow, -1);
    EXPECT_EQ(box(E::ComboItem), nullptr);
}

TEST_F(MonitorHudMouse, ThePaletteMenuOpensFromTheRampBarAndClosesElsewhere)
{
    ASSERT_TRUE(click(hud().comboRects[0]));
    ASSERT_NE(box(E::ComboItem, 0, 1), nullptr);
    ASSERT_TRUE(click(box(E::ComboItem, 0, 1)->rect));
    ASSERT_TRUE(nextFrame());
    ASSERT_FALSE(hud().rampBarRects[0].isEmpty());
    ASSERT_TRUE(click(hud().rampBarRects[0]));
    EXPECT_EQ(hud().openPaletteRow, 0);
    EXPECT_NE(box(E::PaletteChoice, 0), nullptr);
    ASSERT_TRUE(click(MapBgfxHudRect{40, double(window()->height() - 60), 1, 1}));
    EXPECT_EQ(hud().openPaletteRow, -1);
    EXPECT_EQ(box(E::PaletteChoice), nullptr);
}

// A press on a junction that goes 100 pixels away and comes back before
// the release is no click: on the 2D map as on the globe, the view follows
// the pointer from the press as it does from a press on empty map, and
// nothing is selected. A click there, within the drag distance, then
// selects the junction and leaves the view.
TEST_F(MonitorHudMouse, APressOnAJunctionThatWentAwayPansAndAClickSelects)
{
    for (const bool globe : {false, true}) {
        SCOPED_TRACE(globe ? "globe" : "2D map");
        if (globe)
            page->handleBgfxHudAction(4, -1, 0, false);
        ASSERT_EQ(model.viewMode(), globe ? MapViewMode::Globe : MapViewMode::Map2d);
        const QPoint junction(window()->width() / 2, window()->height() / 2);
        ASSERT_TRUE(spinUntil([&] { return nextFrame() && surface->hitTest(junction).isHit(); }, 20000));
        QSignalSpy selected(&data, &HydraulicData::signalSelectedJunction);

        const QList<QPointF> onEmptyMap = dragShifts(junction + QPoint(0, 150));
        const QList<QPointF> onJunction = dragShifts(junction);
        ASSERT_EQ(onJunction.size(), onEmptyMap.size());
        // Within a millimetre on the ground.
        for (qsizetype i = 0; i < onJunction.size(); ++i) {
            EXPECT_NEAR(onJunction[i].x(), onEmptyMap[i].x(), 1e-8) << "move " << i;
            EXPECT_NEAR(onJunction[i].y(), onEmptyMap[i].y(), 1e-8) << "move " << i;
        }
        EXPECT_LT(onJunction[3].x(), -1e-3) << "100 px to the right moves the view west";
        if (!globe) {
            // 100 px of a 256 px world at zoom 16.
            EXPECT_NEAR(onJunction[3].x(), -100.0 / (256.0 * std::exp2(16.0)) * 360.0, 1e-9);
        }
        EXPECT_NEAR(onJunction.last().x(), 0.0, 1e-8) << "and back";
        ASSERT_TRUE(settle() && settle());
        EXPECT_TRUE(selected.isEmpty());
        EXPECT_EQ(access->selectedKind(), InfrastructureEntity::None);

        // Within the drag distance the release selects, and the view stays.
        const QPointF before = centre();
        const QPoint nearby = junction + QPoint(QApplication::startDragDistance() - 1, 0);
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, junction);
        QTest::mouseMove(window(), nearby);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, nearby);
        ASSERT_TRUE(settle() && settle());
        EXPECT_EQ(selected.size(), 1);
        EXPECT_EQ(access->selectedKind(), InfrastructureEntity::Junction);
        EXPECT_EQ(centre(), before);
        // A click on empty map clears the highlight.
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, junction + QPoint(0, 150));
        ASSERT_TRUE(settle() && settle());
        ASSERT_EQ(access->selectedKind(), InfrastructureEntity::None);
    }
}

TEST_F(MonitorHudMouse, GlobeButtonsAnswerClicks)
{
    page->handleBgfxHudAction(4, -1, 0, false);
    ASSERT_EQ(model.viewMode(), MapViewMode::Globe);
    ASSERT_TRUE(spinUntil([&] { return nextFrame() && box(E::UndergroundMode, -1, 2); }, 20000));
    // Buttons from the top: Solid, Hide, X-Ray.
    for (const MapUndergroundMode mode : {MapUndergroundMode::Solid, MapUndergroundMode::Hide}) {
        ASSERT_TRUE(click(box(E::UndergroundMode, -1, 2 - int(mode))->rect));
        EXPECT_EQ(access->undergroundMode(), mode);
    }
    ASSERT_NE(box(E::View2d), nullptr);
    ASSERT_TRUE(click(box(E::View2d)->rect));
    EXPECT_EQ(model.viewMode(), MapViewMode::Map2d);
}

} // namespace
