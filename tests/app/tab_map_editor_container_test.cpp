/*
 * Checks the map editor page's logic without a real renderer, and its deletion of cached map
 * tiles. The first fixture emits the surface's ready and failure signals by hand, which opens or
 * refuses full screen and sets the status text; keys, close events and HUD commands are then sent
 * to the page and its canvas. The second fixture gives the page a tile repository over a temporary
 * folder: a test writes tile files, drags a region on the canvas, deletes through the page's
 * buttons and counts the files left.
 */
#include "app/tab_map_editor_container.h"
#include "tab_map_editor_container_access.h"

#include "map/canvas/map_canvas_widget.h"
#include "map/canvas/map_editor_controller.h"
#include "map/interface_server_map_standalone.h"
#include "map/map_model.h"
#include "map/map_tile_repository.h"
#include "map/map_widget.h"
#include "map/render/map_bgfx_surface.h"
#include "model/hydraulic_data.h"
#include "spin_until.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>
#include <QToolButton>

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

// The page with its renderer's outcome driven by hand: the surface's ready
// and failure signals are emitted by the test.
class MapEditorContainerTest : public ::testing::Test {
protected:
    MapEditorContainerTest() { page.resize(1000, 700); }

    // Found once: in full screen the map host leaves the page.
    MapBgfxSurface* surface() const { return renderSurface; }
    QWidget* mapHost() const { return host; }
    MapCanvasWidget* canvas() const { return canvasWidget; }
    // Only the first label directly on the host is looked at; hidden or absent, the result is
    // empty. isVisibleTo() is needed because most of these tests never show the page, where
    // isVisible() would be false throughout.
    QString status() const
    {
        for (QLabel* label : mapHost()->findChildren<QLabel*>(QString(),
                                                               Qt::FindDirectChildrenOnly))
            return label->isVisibleTo(mapHost()) ? label->text() : QString();
        return {};
    }

    // Declaration order is initialisation order: the page takes pointers to model and data, and
    // the three pointers below are looked up in the finished page. Moving one of them up would
    // search a page that does not exist yet.
    MapModel model;
    HydraulicData data;
    MapEditorContainer page{&model, nullptr, &data, nullptr, nullptr};
    MapBgfxSurface* renderSurface =
        page.findChild<MapBgfxSurface*>("zarvo-bgfx-editor-surface");
    QWidget* host = renderSurface->parentWidget();
    MapCanvasWidget* canvasWidget = page.findChild<MapCanvasWidget*>();
};

TEST_F(MapEditorContainerTest, RefusedRendererShowsItsErrorAndFullScreenStaysOff)
{
    EXPECT_EQ(status(), "Starting map renderer…");
    page.setBgfxFullscreen(true);
    EXPECT_FALSE(mapHost()->isWindow()) << "before the first frame";

    // The signal's text is appended to a fixed first line, so the user sees the renderer's own
    // reason. The surface is hidden, and full screen stays refused because no frame ever came.
    emit surface()->signalRendererFailed("no OpenGL 3.3 context");
    EXPECT_EQ(status(), "The bgfx map renderer could not start:\nno OpenGL 3.3 context");
    EXPECT_FALSE(surface()->isVisibleTo(mapHost()));
    page.setBgfxFullscreen(true);
    EXPECT_FALSE(mapHost()->isWindow());
}

TEST_F(MapEditorContainerTest, FullScreenForwardsMenuKeysAndClosingReturnsTheMap)
{
    emit surface()->signalRendererReady();
    EXPECT_TRUE(status().isEmpty());
    page.setBgfxFullscreen(true);
    ASSERT_TRUE(mapHost()->isWindow());

    // In this test key 2 stands for placing a junction. It is sent to the canvas, whose window in
    // full screen is the host and no longer the page.
    QKeyEvent junctionKey(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2");
    QCoreApplication::sendEvent(canvas(), &junctionKey);
    EXPECT_EQ(canvas()->visualState().placementEntity, InfrastructureEntity::Junction);

    // A close event starts out accepted, so finding it not accepted means the host turned it down:
    // the window goes back into the page instead of closing.
    QCloseEvent close;
    QCoreApplication::sendEvent(mapHost(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(mapHost()->isWindow());
    EXPECT_EQ(mapHost()->parentWidget(), &page);

    // Windowed, the key is the canvas's own business again.
    QKeyEvent pumpKey(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
    QCoreApplication::sendEvent(canvas(), &pumpKey);
    // The placement still holds the junction chosen in full screen, so a forwarded key 5 would
    // show up here as a change.
    EXPECT_EQ(canvas()->visualState().placementEntity, InfrastructureEntity::Junction);
}

TEST_F(MapEditorContainerTest, SectionAndGuideSignalsAreRelayed)
{
    EXPECT_TRUE(page.isEditNetworkSectionActive());
    // Starts as true so that only a signal carrying false can change it.
    bool guide = true;
    QObject::connect(&page, &MapEditorContainer::signalMapEditorGuideVisibilityChanged,
                     [&guide](bool visible) { guide = visible; });
    page.setMapEditorGuideChecked(false);
    EXPECT_FALSE(guide);
}

// The numbers are HUD command kinds: here 4 asks for the globe, 3 for the 2D map and 5 for full
// screen.
TEST_F(MapEditorContainerTest, HudViewCommandsKeepThePageIn2d)
{
    using Access = MapEditorContainerTestAccess;
    Access::hudCommand(page, 4);
    EXPECT_EQ(model.viewMode(), MapViewMode::Map2d) << "globe command ignored";

    // Puts the model on the globe behind the page's back. Command 4 then has to leave it there,
    // which shows that it is ignored rather than turned into a switch to 2D, while 3 still leads
    // back.
    model.setViewMode(MapViewMode::Globe, QSize(800, 600));
    ASSERT_EQ(model.viewMode(), MapViewMode::Globe);
    Access::hudCommand(page, 4);
    EXPECT_EQ(model.viewMode(), MapViewMode::Globe);
    Access::hudCommand(page, 3);
    EXPECT_EQ(model.viewMode(), MapViewMode::Map2d);

    Access::hudCommand(page, 5);
    EXPECT_FALSE(mapHost()->isWindow()) << "no full screen before the first frame";
}

TEST_F(MapEditorContainerTest, EscapeDuringARectangleDragCancelsItRatherThanPressingSelect)
{
    page.show();
    page.activateWindow();
    // Key presses reach the canvas and compete with shortcuts only in an active window, so the
    // test waits for activation here and again after each change of mode.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    emit surface()->signalRendererReady();
    auto* controller = page.findChild<MapEditorController*>();
    ASSERT_TRUE(controller && controller->rectangleSelectionActive());
    QSignalSpy canceled(controller, &MapEditorController::signalRectangleSelectionCanceled);
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen);
        page.setBgfxFullscreen(fullScreen);
        // Looked up after the switch, because the canvas's top-level window is the page in one
        // pass and the map host in the other.
        QWidget* window = canvas()->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        canvas()->setFocus();
        QTest::mousePress(canvas(), Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
        QTest::mouseMove(canvas(), QPoint(220, 180));
        ASSERT_TRUE(controller->rectangleDragging());
        // Drops the signals of the earlier pass, so the counts below concern this drag alone.
        canceled.clear();

        QTest::keyClick(canvas(), Qt::Key_Escape);
        EXPECT_EQ(canceled.size(), 1);
        EXPECT_FALSE(controller->rectangleDragging());
        QTest::mouseRelease(canvas(), Qt::RightButton, Qt::NoModifier, QPoint(220, 180));
        EXPECT_EQ(canceled.size(), 1) << "the release after the cancel ends nothing more";
        // The second pass depends on this: its press starts a rectangle only while the tool is
        // still active.
        EXPECT_TRUE(controller->rectangleSelectionActive()) << "the tool stays armed";
    }
}

TEST_F(MapEditorContainerTest, WatchdogLeavesAHiddenPageAlone)
{
    // The page was never shown, so no frame could be expected, and the starting text has to stay
    // instead of a warning.
    MapEditorContainerTestAccess::watchdog(page);
    EXPECT_EQ(status(), "Starting map renderer…");
}

// The page over a tile repository whose in-process back end keeps its disk
// cache in a private folder. The 800 x 600 map is centred, at zoom 8, on
// the corner shared by tiles (136..137, 84..85), so a right drag from
// (200, 150) to (600, 450) selects exactly those four zoom-8 tiles.
class MapEditorTileCacheTest : public ::testing::Test {
protected:
    // Members are prepared from the inside out: settings, repository, page, then the view. All
    // tile services point to the same unreachable local address, so no download can add files to
    // the folders being counted.
    MapEditorTileCacheTest()
    {
        const QString unreachable = QStringLiteral("http://127.0.0.1:9/");
        settings.tileCacheRoot = root.filePath("tiles");
        settings.terrainBaseDirectory = root.filePath("terrain");
        settings.tileServiceUrls = {unreachable, unreachable, unreachable, unreachable};
        MapRepositoryServices services;
        // The factory captures this and reads settings when it is called, so settings has to
        // outlive the repository; it is declared first for that reason. The server is handed over
        // to its QObject parent.
        services.serverFactory = [this](MapServerMode, QObject* parent) {
            return new InterfaceServerMapStandalone(parent, settings);
        };
        repository = std::make_unique<MapTileRepository>(nullptr, services);
        page = std::make_unique<MapEditorContainer>(&model, repository.get(), &data, nullptr,
                                                    nullptr);
        canvas = page->findChild<MapCanvasWidget*>();
        // The size has to be fixed before setView(), which is given the canvas size, and before
        // the drag, whose pixels assume a centre at (400, 300).
        canvas->resize(800, 600);
        model.setProvider(MapProvider::StreetMap);
        model.setView(tileLongitude(137, 8), tileLatitude(85, 8), 8.0, canvas->size());
    }

    // Longitude of a tile's left edge. For x = 137 at zoom 8: 137 / 256 * 360 - 180 = 12.65625.
    static double tileLongitude(int x, int zoom) { return x / std::exp2(zoom) * 360.0 - 180.0; }
    // Latitude of a tile's top edge in the Web Mercator grid, with y counted down from the north.
    // For y = 85 at zoom 8 the result is about 51.62; y = 128 gives the equator.
    static double tileLatitude(int y, int zoom)
    {
        const double n = std::numbers::pi * (1.0 - 2.0 * y / std::exp2(zoom));
        return std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    }

    // Has to match the layout of the back end's disk cache under tileCacheRoot; with a different
    // path the tiles would never be found, and the counts of deleted ones would fail.
    QString tileFile(const QString& provider, int zoom, int x, int y) const
    {
        return root.filePath(QStringLiteral("tiles/maptiles/%1/%2/%3/%4.png")
                                 .arg(provider)
                                 .arg(zoom)
                                 .arg(x)
                                 .arg(y));
    }
    // Every tile of the block, under the street map unless said otherwise.
    void writeTiles(int zoom, int x0, int x1, int y0, int y1,
                    const QString& provider = "openstreetmap")
    {
        // Both ranges include their ends. The content is no image, as only the existence of the
        // file counts; each file is closed when it leaves the scope.
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) {
                const QString path = tileFile(provider, zoom, x, y);
                ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("tile");
            }
        }
    }
    // The tiles of the block still cached, as "z/x/y".
    QStringList cached(int zoom, int x0, int x1, int y0, int y1,
                       const QString& provider = "openstreetmap") const
    {
        QStringList tiles;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                if (QFile::exists(tileFile(provider, zoom, x, y)))
                    tiles << QStringLiteral("%1/%2/%3").arg(zoom).arg(x).arg(y);
        return tiles;
    }

    // Drags from 200 px left and 150 px above the centre to the same distances on the other side.
    // Both are less than a tile's 256 px, so the region reaches into the four tiles around the
    // centre and no further.
    void selectRegion()
    {
        const auto send = [this](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::RightButton, buttons,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(canvas, &event);
        };
        send(QEvent::MouseButtonPress, {200, 150}, Qt::RightButton);
        send(QEvent::MouseMove, {600, 450}, Qt::RightButton);
        send(QEvent::MouseButtonRelease, {600, 450}, Qt::NoButton);
    }
    // Deletes zooms from..to after confirming, and waits for the back end.
    void deleteZooms(int from, int to)
    {
        QList<QSpinBox*> zooms = page->findChildren<QSpinBox*>();
        // The boxes are told apart by position only, the first being the lower zoom, so an
        // additional spin box on the page has to stop the test here.
        ASSERT_EQ(zooms.size(), 2);
        zooms[0]->setValue(from);
        zooms[1]->setValue(to);
        QToolButton* deleteTiles = nullptr;
        for (QToolButton* button : page->findChildren<QToolButton*>())
            if (button->text() == "Delete Tiles")
                deleteTiles = button;
        ASSERT_TRUE(deleteTiles && deleteTiles->isEnabled());
        deleteTiles->click();
        // The box can be looked up right after the click only because it does not block: a modal
        // loop would never return from click().
        QMessageBox* box = page->findChild<QMessageBox*>();
        ASSERT_TRUE(box);
        // Created before the confirming click, so that no deletion signal is lost.
        QSignalSpy deleted(repository.get(), &MapTileRepository::signalTilesDeleted);
        for (QAbstractButton* choice : box->buttons())
            if (choice->text() == "Delete Tiles")
                choice->click();
        // One signal is expected per zoom level, so zooms 7 to 9 wait for three.
        ASSERT_TRUE(spinUntil([&] { return deleted.size() == to - from + 1; }));
        // Carries out pending deletions now; otherwise the next call could find this closed box
        // instead of its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Declared first and so destroyed last: the folder is removed after the page and the
    // repository that use it are gone.
    QTemporaryDir root;
    StandaloneMapServerSettings settings;
    std::unique_ptr<MapTileRepository> repository;
    MapModel model;
    HydraulicData data;
    std::unique_ptr<MapEditorContainer> page;
    MapCanvasWidget* canvas = nullptr;
};

TEST_F(MapEditorTileCacheTest, DeletesTheSelectedTilesOfTheChosenZoomsOnly)
{
    // Each block is one tile wider on every side than what will be deleted, so a region that is
    // too large shows up too. The blocks hold 9, 16 and 36 tiles, and the other map has 4.
    writeTiles(7, 67, 69, 41, 43);
    writeTiles(8, 135, 138, 83, 86);
    writeTiles(8, 136, 137, 84, 85, "opentopomap");
    writeTiles(9, 271, 276, 167, 172);
    // The page starts in its network editing section, so the other section is opened before the
    // right drag is meant to mark a tile region.
    page->findChild<QToolBox*>()->setCurrentIndex(1);

    selectRegion();
    deleteZooms(8, 8);
    const QStringList selected8 = {"8/136/84", "8/136/85", "8/137/84", "8/137/85"};
    for (const QString& tile : selected8)
        EXPECT_FALSE(cached(8, 135, 138, 83, 86).contains(tile)) << tile.toStdString();
    EXPECT_EQ(cached(8, 135, 138, 83, 86).size(), 16 - 4);
    EXPECT_EQ(cached(7, 67, 69, 41, 43).size(), 9) << "zoom 7 untouched";
    EXPECT_EQ(cached(9, 271, 276, 167, 172).size(), 36) << "zoom 9 untouched";
    EXPECT_EQ(cached(8, 136, 137, 84, 85, "opentopomap").size(), 4) << "another map untouched";

    // Over several zooms the region covers the tiles that overlap it: one
    // zoom-7 tile, the 4 x 4 zoom-9 tiles inside it.
    selectRegion();
    deleteZooms(7, 9);
    // Halving the zoom 8 numbers gives 136 / 2 = 68 and 84 / 2 = 42; doubling them gives columns
    // 272 to 275 and rows 168 to 171.
    EXPECT_EQ(cached(7, 68, 68, 42, 42).size(), 0);
    EXPECT_EQ(cached(7, 67, 69, 41, 43).size(), 8);
    EXPECT_EQ(cached(9, 272, 275, 168, 171).size(), 0);
    EXPECT_EQ(cached(9, 271, 276, 167, 172).size(), 36 - 16);
    // Still 12: the four selected tiles went in the first deletion, and deleting the same region
    // again must not touch their neighbours.
    EXPECT_EQ(cached(8, 135, 138, 83, 86).size(), 12);
}

} // namespace
