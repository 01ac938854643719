/*
 * Runs the monitor page against a recording graphics layer, so start-up, failure and first frame
 * can be tested without a real renderer. The page reacts partly at once and partly from the event
 * loop, so the tests spin until a condition holds before they check deferred effects. Input comes
 * in three ways: menu widgets, HUD action numbers, and mouse events sent to the surface's native
 * window. Effects are read from the page's signals, the shared hydraulic data, the map model and
 * two access helpers that look inside the page and the surface.
 */
#include "app/map_monitor_container.h"

#include "app/map_monitor_menu_widget.h"
#include "app/map_monitor_sliders.h"
#include "app/map_monitor_symbology_settings.h"
#include "config/gui_configuration.h"
#include "map/map_model.h"
#include "map/map_tile_repository.h"
#include "recording_map_server.h"
#include "map/map_widget.h"
#include "map/render/gfx/zgfx_recording.h"
#include "map_bgfx_surface_fixture.h"
#include "model/hydraulic_data.h"
#include "monitor_test_network.h"
#include "settings_test_support.h"
#include "spin_until.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>
#include <QRadioButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Reaches the page's internal state. It stands outside the unnamed namespace because a type inside
// it would be a different one from the type the page knows. It holds a reference, so it must not
// be used after the page is reset.
struct MapMonitorContainerTestAccess {
    MapMonitorContainer& page;
    bool pending() const { return page.updatePending_; }
    const NetworkSymbologySettings& applied() const { return page.applied_; }
    NetworkSymbologySettings& settings() { return page.settings_; }
    bool forced() const { return page.fullForced_; }
    bool valid() const { return page.appliedValid_; }
    void checkStartup() { page.checkStartup(); }
    QLabel* status() const { return page.status_; }
};

namespace {

class MapMonitorPageTest : public ::testing::Test {
protected:
    // The private configuration folder and the recorder must be in place before the page is built.
    // Kept out of the constructor so each test can choose whether the renderer fails to
    // initialise, or set up a page of its own.
    void start(bool failInit)
    {
        zarvo::test::usePrivateConfigurationFolder();
        zgfx::RecorderSettings settings;
        settings.reportAs = zgfx::RendererType::OpenGL;
        settings.failInit = failInit;
        zgfx::installRecorder(settings);
        model = std::make_unique<MapModel>();
        page = std::make_unique<MapMonitorContainer>(model.get(), nullptr, nullptr, &data, nullptr, nullptr);
        page->resize(640, 480);
        menu = page->findChild<MapMonitorMenuWidget*>();
    }
    // The page goes first, while the recorder it draws to is still installed. A test that has
    // already reset its page loses nothing by the second reset.
    void TearDown() override
    {
        page.reset();
        zgfx::removeRecorder();
    }

    // Shown, past its first frame, with the map at a street-level zoom.
    void startReady()
    {
        start(false);
        page->show();
        ASSERT_TRUE(spinUntil([&] { return page->isRendererReady(); }));
        map = page->getMap();
        surface = page->findChild<MapBgfxSurface*>();
        // Set after the page is shown, so the view is computed for the map's actual size.
        model->setCenter(8.5, 47.4, map->size());
        model->setView2dContinuousZoom(16.0, map->size());
    }

    // On the surface's native window, where the map's mouse events arrive.
    bool send(QEvent::Type type, const QPointF& point, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, point, map->mapToGlobal(point), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(surface->nativeInputWindow(), &event);
        return event.isAccepted();
    }

    // A point on the map where the HUD offers a button.
    QPointF hudButton()
    {
        for (int y = 5; y < map->height(); y += 10) {
            for (int x = 5; x < map->width(); x += 10) {
                QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, Qt::NoButton,
                                 Qt::NoModifier);
                if (surface->handleHudMouseEvent(&move).cursor == Qt::PointingHandCursor)
                    return QPointF(x, y);
            }
        }
        return {-1.0, -1.0};
    }

    // Clicks the first radio button in the menu with exactly this text, whether for nodes or
    // links. Does nothing when none fits; the test then fails at its next check.
    void clickNode(const QString& text)
    {
        for (QRadioButton* button : menu->findChildren<QRadioButton*>())
            if (button->text() == text) {
                button->click();
                return;
            }
    }

    // Declared first and so destroyed last: page and model go before the data the page points to.
    HydraulicData data;
    std::unique_ptr<MapModel> model;
    std::unique_ptr<MapMonitorContainer> page;
    MapMonitorMenuWidget* menu = nullptr;
    MapWidget* map = nullptr;
    MapBgfxSurface* surface = nullptr;
};

TEST_F(MapMonitorPageTest, LegendDockCarriesTheLegendUntilReady)
{
    start(false);
    QSignalSpy nodeLegend(page.get(), &MapMonitorContainer::signalShowMapLegendNode);
    QSignalSpy linkLegend(page.get(), &MapMonitorContainer::signalShowMapLegendLink);
    clickNode("Pressure");
    // The page is not shown yet, so the choice has to reach the legend dock through the signal.
    ASSERT_EQ(nodeLegend.size(), 1);
    EXPECT_EQ(nodeLegend[0][0].value<VisualNode>(), VisualNode::Pressure);
    EXPECT_EQ(page->symbologySettings().nodeVisual, VisualNode::Pressure);

    page->show();
    ASSERT_TRUE(spinUntil([&] { return page->isRendererReady(); }));
    // Becoming ready sends one None for nodes and one for links, which empties the dock's legend.
    // Later choices send no further signal, as the click on Head shows.
    ASSERT_EQ(nodeLegend.size(), 2);
    EXPECT_EQ(nodeLegend[1][0].value<VisualNode>(), VisualNode::None);
    ASSERT_EQ(linkLegend.size(), 1);
    EXPECT_EQ(linkLegend[0][0].value<VisualLink>(), VisualLink::None);
    EXPECT_FALSE(MapMonitorContainerTestAccess{*page}.status()->isVisible());
    clickNode("Head");
    EXPECT_EQ(nodeLegend.size(), 2);
}

TEST_F(MapMonitorPageTest, FailedRendererShowsTheMessageAndTheMenuStillWorks)
{
    start(true);
    QSignalSpy nodeLegend(page.get(), &MapMonitorContainer::signalShowMapLegendNode);
    MapMonitorContainerTestAccess access{*page};
    page->show();
    // Just the beginning is compared; the reason that follows may vary.
    ASSERT_TRUE(spinUntil([&] { return access.status()->text().startsWith("The bgfx map renderer could not start:\n"); }));
    EXPECT_FALSE(page->isRendererReady());
    EXPECT_TRUE(access.status()->isVisible());
    ASSERT_EQ(nodeLegend.size(), 1);
    EXPECT_EQ(nodeLegend[0][0].value<VisualNode>(), VisualNode::None);
    clickNode("Pressure");
    // Without a renderer the dock goes on carrying the legend, so the choice is still announced.
    ASSERT_EQ(nodeLegend.size(), 2);
    EXPECT_EQ(nodeLegend[1][0].value<VisualNode>(), VisualNode::Pressure);
}

TEST_F(MapMonitorPageTest, SizeBurstsTakeOneLightUpdateAndResultStepsOneFullApplication)
{
    start(false);
    MapMonitorContainerTestAccess access{*page};
    auto* junction = menu->findChild<JunctionSizeSlider*>();
    QCoreApplication::processEvents(); // deferred model announcements of construction
    // These four checks fix the starting point: nothing pending, nothing forced, and settings and
    // applied state alike in colour. Otherwise a full application left over from construction
    // could hide what the slider does.
    ASSERT_TRUE(spinUntil([&] { return !access.pending(); }));
    ASSERT_FALSE(access.forced());
    ASSERT_TRUE(access.valid());
    ASSERT_TRUE(monitorSymbologyColoursEqual(access.settings(), access.applied()));
    // Fifty changes run without a turn of the event loop, so they gather into one pending update
    // that sees just the last position, 59.
    for (int position = 10; position < 60; ++position)
        junction->setValue(position);
    EXPECT_TRUE(access.pending());
    ASSERT_TRUE(spinUntil([&] { return !access.pending(); }));
    EXPECT_EQ(page->symbologySettings().nodeSizePx, 59);
    // The applied state still holds 12 because a light update does not touch it; that is how the
    // test tells the two paths apart.
    EXPECT_EQ(access.applied().nodeSizePx, 12); // light path: no full application

    // A new result step forces the full path, even though no setting has changed since.
    emit data.signalCurrentSimulationResultChanged(1);
    ASSERT_TRUE(spinUntil([&] { return !access.pending(); }));
    EXPECT_EQ(access.applied().nodeSizePx, 59); // forced full application

    auto* flow = menu->findChild<FlowDirectionSizeSlider*>();
    flow->setValue(7); // 10 -> 12 px keeps the arrows: light
    ASSERT_TRUE(spinUntil([&] { return !access.pending(); }));
    EXPECT_EQ(access.applied().flowDirectionSizePx, 10);
    // Going through Off changes whether arrows are drawn at all. There is no spinning before the
    // checks, so the application must happen within setValue.
    flow->setValue(0);
    flow->setValue(1); // Off -> 6 px: applied at once
    EXPECT_EQ(access.applied().flowDirectionSizePx, 6);
    EXPECT_TRUE(access.applied().flowDirectionsVisible);
}

TEST_F(MapMonitorPageTest, FullScreenMovesTheMapHostOutAndCloseBringsItBack)
{
    start(false);
    // The map's parent, not the map itself, is what moves into full screen; the pointer stays
    // valid through both moves.
    QWidget* host = page->getMap()->parentWidget();
    page->setBgfxFullscreen(true); // not before the first frame
    EXPECT_FALSE(page->isBgfxFullscreen());
    page->show();
    ASSERT_TRUE(spinUntil([&] { return page->isRendererReady(); }));

    // The same switch, now through the HUD action, takes effect because the first frame has been
    // presented.
    page->handleBgfxHudAction(5, -1, 0, false);
    EXPECT_TRUE(page->isBgfxFullscreen());
    EXPECT_TRUE(host->isWindow());
    EXPECT_EQ(host->parentWidget(), nullptr);

    // The host refuses to close and goes back into the page instead, so the map inside it
    // survives.
    QCloseEvent close;
    QCoreApplication::sendEvent(host, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(page->isBgfxFullscreen());
    EXPECT_EQ(host->parentWidget(), page.get());
    EXPECT_FALSE(host->isWindow());
    EXPECT_TRUE(host->isVisible());
}

TEST_F(MapMonitorPageTest, CancellingTileDownloadsAsksForActivityOnceAfterwards)
{
    // This test does not use start(), because its page needs a tile repository with a recording
    // server behind it.
    zarvo::test::usePrivateConfigurationFolder();
    zgfx::installRecorder();
    RecordingMapServer* server = nullptr;
    MapRepositoryServices services;
    // The repository calls the factory, which hands the server out through the captured pointer.
    // The repository's parent object owns it, so the test must not delete it.
    services.serverFactory = [&server](MapServerMode, QObject* parent) -> InterfaceServerMap* {
        server = new RecordingMapServer(parent);
        return server;
    };
    MapTileRepository tiles(nullptr, services);
    ASSERT_NE(server, nullptr);
    model = std::make_unique<MapModel>();
    page = std::make_unique<MapMonitorContainer>(model.get(), &tiles, nullptr, &data, nullptr, nullptr);

    page->handleBgfxHudAction(1, -1, 0, false);
    // The cancel goes out at once, while the question for activity waits for the event loop; right
    // after the call its count is still 0.
    EXPECT_EQ(server->mapCancelCalls, 1);
    EXPECT_EQ(server->mapActivityCalls, 0);
    ASSERT_TRUE(spinUntil([&] { return server->mapActivityCalls > 0; }));
    // One more round gives a surplus request the chance to show up before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(server->mapActivityCalls, 1);

    page->handleBgfxHudAction(3, -1, 0, false); // already 2D: nothing
    EXPECT_EQ(model->viewMode(), MapViewMode::Map2d);
    // The repository is local to this test but the page belongs to the fixture, so the page has to
    // go before the repository leaves scope.
    page.reset();
}

TEST_F(MapMonitorPageTest, StartupWatchdogReportsOnlyALateFirstFrame)
{
    start(false);
    MapMonitorContainerTestAccess access{*page};
    page->show(); // shown, first frame not yet presented
    // Calling the check directly spares the wait of ten seconds. No frame has been presented yet,
    // so the message appears.
    access.checkStartup();
    EXPECT_TRUE(access.status()->text().startsWith(
        "The bgfx map renderer has not presented a frame after 10 s.\n"));
    ASSERT_TRUE(spinUntil([&] { return page->isRendererReady(); }));
    // The first frame takes the message away, and a later check must not bring it back.
    EXPECT_FALSE(access.status()->isVisible());
    access.checkStartup();
    EXPECT_FALSE(access.status()->isVisible());
}

TEST(MapMonitorSymbology, NormalisationClampsIntoTheOfferedRanges)
{
    NetworkSymbologySettings s;
    s.iconSizePx = 3;
    // Values below a range rise to its lower end, 0.05 to 0.1, and values above it drop to the
    // upper end, 80 to 50.
    s.nodeSizeM = 0.05;
    s.linkThicknessM = 80.0;
    s.heatmapRadiusM = 2000;
    // A value that is not a number compares false with both limits, so plain clamping would let it
    // through; it becomes 25 instead.
    s.iconSizeM = std::nan("");
    s.flowDirectionSizePx = 30;
    normalizeMonitorSymbologySettings(s);
    EXPECT_EQ(s.iconSizePx, 5);
    EXPECT_DOUBLE_EQ(s.nodeSizeM, 0.1);
    EXPECT_DOUBLE_EQ(s.linkThicknessM, 50.0);
    EXPECT_EQ(s.heatmapRadiusM, 1000);
    EXPECT_DOUBLE_EQ(s.iconSizeM, 25.0);
    EXPECT_EQ(s.flowDirectionSizePx, 24);
    // A negative size ends at 0, which also means Off: the visibility flag is cleared along with
    // it.
    s.flowDirectionSizePx = -2;
    normalizeMonitorSymbologySettings(s);
    EXPECT_EQ(s.flowDirectionSizePx, 0);
    EXPECT_FALSE(s.flowDirectionsVisible);
}

TEST_F(MapMonitorPageTest, PaletteTakenOnceAndHudCommandsRouteToThePage)
{
    start(false);
    QSignalSpy palettes(page.get(), &MapMonitorContainer::signalNodePaletteChanged);
    // Picks a palette that differs from the current one, whatever the configuration starts with,
    // so the first call is a real change. The second, identical call must send no signal.
    const auto other = page->symbologySettings().nodePalette == NetworkSymbologyPalette::Viridis
        ? NetworkSymbologyPalette::Batlow : NetworkSymbologyPalette::Viridis;
    page->setNodePalette(other, true);
    page->setNodePalette(other, true);
    EXPECT_EQ(palettes.size(), 1);
    EXPECT_EQ(guiConfiguration().nodePalette, other);
    EXPECT_TRUE(guiConfiguration().nodePaletteFlipped);

    QSignalSpy linkLegend(page.get(), &MapMonitorContainer::signalShowMapLegendLink);
    // Legend index 1 stands for the links here, and the third argument carries the quantity to
    // show.
    page->handleBgfxHudAction(8, 1, static_cast<int>(VisualLink::Velocity), false);
    EXPECT_EQ(page->symbologySettings().linkVisual, VisualLink::Velocity);
    ASSERT_EQ(linkLegend.size(), 1);
    // Collects over the radio buttons instead of stopping at the first, so it holds if a checked
    // one reads "Velocity". It shows that the menu follows a choice made in the HUD.
    bool checked = false;
    for (QRadioButton* button : menu->findChildren<QRadioButton*>())
        checked |= button->text() == "Velocity" && button->isChecked();
    EXPECT_TRUE(checked);
    page->handleBgfxHudAction(8, 5, 1, false); // unknown legend index
    EXPECT_EQ(linkLegend.size(), 1);
}

// A click on an entity selects it at its release without panning, within
// the platform's drag distance; a press on it that goes farther selects
// nothing, even when it comes back. A press on empty map clears the
// highlight and pans.
TEST_F(MapMonitorPageTest, ClickSelectsWithoutPanningAndEmptyMapClearsAndPans)
{
    startReady();
    const QPointF entity(map->width() * 0.3, map->height() * 0.6);
    const QPointF empty(map->width() * 0.6, map->height() * 0.4);
    // The junction is placed under a given pixel of the current view, so the view must be final
    // before this call.
    const QList<QUuid> junctions = loadJunctionsAt(data, *model, map->size(), {entity.toPoint()});
    // Loading the data is not enough: the surface finds the junction after it has taken the new
    // network in, which needs turns of the event loop.
    ASSERT_TRUE(spinUntil([&] { return surface->hitTest(entity).isHit(); }));
    QSignalSpy selected(&data, &HydraulicData::signalSelectedJunction);
    MapBgfxSurfaceTestAccess surfaceAccess(*surface);

    const double lon = model->centerLon();
    // Exactly the drag distance already counts as leaving, one pixel less does not: with a
    // distance of 10, a move of 10 is no click and one of 9 still is.
    const QPointF away(QApplication::startDragDistance(), 0);
    EXPECT_TRUE(send(QEvent::MouseButtonPress, entity, Qt::LeftButton, Qt::LeftButton));
    send(QEvent::MouseMove, entity + away, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, entity, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, entity, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(selected.isEmpty()) << "a press that went a drag distance away is no click";
    EXPECT_EQ(surfaceAccess.selectedKind(), InfrastructureEntity::None);

    EXPECT_TRUE(send(QEvent::MouseButtonPress, entity, Qt::LeftButton, Qt::LeftButton));
    send(QEvent::MouseMove, entity + away - QPointF(1, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(selected.isEmpty()) << "selected at the release";
    send(QEvent::MouseButtonRelease, entity + away - QPointF(1, 0), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0][0].value<HydraulicNodeJunction>().uuid, junctions[0]);
    EXPECT_EQ(surfaceAccess.selectedKind(), InfrastructureEntity::Junction);
    // The centre was read before both gestures, so an exact match shows that neither of them left
    // the map shifted.
    EXPECT_EQ(model->centerLon(), lon) << "a selecting click must not pan";

    send(QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton);
    // The highlight goes with the press, before any movement or release.
    EXPECT_EQ(surfaceAccess.selectedKind(), InfrastructureEntity::None);
    send(QEvent::MouseMove, empty + QPointF(60, 40), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, empty + QPointF(60, 40), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(selected.size(), 1);
    EXPECT_NE(model->centerLon(), lon) << "a press on empty map pans";
}

TEST_F(MapMonitorPageTest, HudTakesClicksOverEntitiesAndHoverNeedsFreeButtons)
{
    startReady();
    const QPointF button = hudButton();
    ASSERT_GE(button.x(), 0.0);
    const QPointF entity(map->width() * 0.3, map->height() * 0.6);
    // One junction is put right beneath the HUD button, so HUD and entity compete for the same
    // click; the other stands free for comparison.
    loadJunctionsAt(data, *model, map->size(), {button.toPoint(), entity.toPoint()});
    ASSERT_TRUE(spinUntil([&] { return surface->hitTest(button).isHit() && surface->hitTest(entity).isHit(); }));
    QSignalSpy selected(&data, &HydraulicData::signalSelectedJunction);

    EXPECT_TRUE(send(QEvent::MouseButtonPress, button, Qt::LeftButton, Qt::LeftButton));
    send(QEvent::MouseButtonRelease, button, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(selected.isEmpty()) << "a click on the HUD never selects";

    // With no button held, the move counts as hovering.
    send(QEvent::MouseMove, button, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(map->cursor().shape(), Qt::PointingHandCursor) << "the HUD's cursor";
    send(QEvent::MouseMove, entity, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(map->cursor().shape(), Qt::PointingHandCursor) << "hovering an entity";
    send(QEvent::MouseMove, entity, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(map->cursor().shape(), Qt::ArrowCursor) << "no hover while a button is held";
    send(QEvent::MouseMove, entity, Qt::NoButton, Qt::NoButton);
    // Gets the hand back first, so the arrow below can be put down to the leave event.
    ASSERT_EQ(map->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(map, &leave);
    EXPECT_EQ(map->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MapMonitorPageTest, GlobeCommandNeedsTheGlobeRendererAndUndergroundModesPassThrough)
{
    start(false);
    page->handleBgfxHudAction(4, -1, 0, false);
    // The request is dropped, not kept for later: the view is still 2D and the action has to be
    // sent again once the renderer runs.
    EXPECT_EQ(model->viewMode(), MapViewMode::Map2d) << "no renderer yet";

    page->show();
    ASSERT_TRUE(spinUntil([&] { return page->isRendererReady(); }));
    surface = page->findChild<MapBgfxSurface*>();
    ASSERT_TRUE(surface->globeRendererRunning());
    page->handleBgfxHudAction(4, -1, 0, false);
    EXPECT_EQ(model->viewMode(), MapViewMode::Globe);

    MapBgfxSurfaceTestAccess access(*surface);
    // The mode travels through the HUD action as a plain integer, and each value must reach the
    // surface unchanged.
    for (const MapUndergroundMode mode : {MapUndergroundMode::Solid, MapUndergroundMode::Hide, MapUndergroundMode::XRay}) {
        page->handleBgfxHudAction(12, -1, static_cast<int>(mode), false);
        EXPECT_EQ(access.undergroundMode(), mode);
    }
}

// Low in the globe, looking north along a pipe 6 km long whose south half
// runs on behind the eye: a click on it below the middle of the view
// selects it.
TEST_F(MapMonitorPageTest, InTheGlobeAClickSelectsAPipeRunningOnBehindTheEye)
{
    startReady();
    NetworkHydraulic network;
    // 3000 m divided by 111320 m per degree of latitude is about 0.027 degrees, so the ends lie
    // near 47.373 and 47.427, some 6 km apart on one meridian.
    for (const double offset : {-3000.0, 3000.0}) {
        HydraulicNodeJunction junction;
        junction.uuid = QUuid::createUuid();
        junction.id = offset < 0.0 ? "S" : "N";
        junction.coordinate = CoordinateWGS84{8.5, 47.4 + offset / 111320.0, std::nullopt};
        network.junctions.append(junction);
    }
    HydraulicLinkPipe pipe;
    pipe.id = "P1";
    pipe.uuid = QUuid::createUuid();
    pipe.node1Uuid = network.junctions[0].uuid;
    pipe.node2Uuid = network.junctions[1].uuid;
    network.pipes = {pipe};
    data.replaceNetworkHydraulic(network, {});
    page->handleBgfxHudAction(4, -1, 0, false);
    ASSERT_EQ(model->viewMode(), MapViewMode::Globe);
    model->setViewGlobeFocusAnchor(8.5, 47.4, 0.0, 0.0, 25.0, 150.0, 0.0, map->size());

    const QPointF onPipe(map->width() / 2.0, map->height() * 0.7);
    // Sixty pixels to the side must miss; this shows that the hit comes from the narrow pipe and
    // not from a wide area around it.
    const QPointF beside = onPipe + QPointF(60.0, 0.0);
    QSignalSpy selected(&data, &HydraulicData::signalSelectedPipe);
    ASSERT_TRUE(spinUntil([&] { return surface->hitTest(onPipe).isHit(); }));
    EXPECT_FALSE(surface->hitTest(beside).isHit());
    send(QEvent::MouseButtonPress, onPipe, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, onPipe, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(selected.size(), 1);
    // The uuid ties the selection to this very pipe.
    EXPECT_EQ(selected[0][0].value<HydraulicLinkPipe>().uuid, pipe.uuid);
}

TEST_F(MapMonitorPageTest, HitsWithoutUuidAreResolvedInTheRenderSnapshot)
{
    start(false);
    // The page is not shown in this test, so the size start() gives it is passed by hand instead
    // of the map's size.
    const QList<QUuid> junctions = loadJunctionsAt(data, *model, QSize(640, 480), {{100, 100}, {200, 100}});
    const NetworkRenderNode& second = data.networkRenderSnapshot().nodes[1];
    ASSERT_EQ(second.uuid, junctions[1]);
    QSignalSpy selected(&data, &HydraulicData::signalSelectedJunction);
    const auto index = static_cast<unsigned>(second.renderIndex);

    // Index 0 names no entity; the next call shows that a valid index without a kind is not enough
    // either.
    EXPECT_FALSE(page->selectNetworkEntity(0, InfrastructureEntity::Junction, QUuid()));
    EXPECT_FALSE(page->selectNetworkEntity(index, InfrastructureEntity::None, QUuid()));
    // The kind decides which list is searched: the same number is looked up among the links here
    // and among the nodes below.
    EXPECT_FALSE(page->selectNetworkEntity(index, InfrastructureEntity::Pipe, QUuid())) << "no such link";
    EXPECT_TRUE(selected.isEmpty());
    // With a null uuid, index and kind together have to lead to the second junction, and its uuid
    // shows that the right one was found.
    EXPECT_TRUE(page->selectNetworkEntity(index, InfrastructureEntity::Junction, QUuid()));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0][0].value<HydraulicNodeJunction>().uuid, junctions[1]);
}

} // namespace
