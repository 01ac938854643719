#include "app/tab_map_editor_container.h"

#include "map/canvas/map_canvas_widget.h"
#include "map/map_model.h"
#include "map/map_widget.h"
#include "map/render/map_bgfx_surface.h"
#include "model/hydraulic_data.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

struct MapEditorContainerTestAccess {
    static void hudCommand(MapEditorContainer& page, int kind)
    {
        MapBgfxHud::Command command;
        command.kind = kind;
        page.handleBgfxHudCommand(command);
    }
    static void watchdog(MapEditorContainer& page) { page.onWatchdog(); }
};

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
    QString status() const
    {
        for (QLabel* label : mapHost()->findChildren<QLabel*>(QString(),
                                                               Qt::FindDirectChildrenOnly))
            return label->isVisibleTo(mapHost()) ? label->text() : QString();
        return {};
    }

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

    QKeyEvent junctionKey(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2");
    QCoreApplication::sendEvent(canvas(), &junctionKey);
    EXPECT_EQ(canvas()->visualState().placementEntity, InfrastructureEntity::Junction);

    QCloseEvent close;
    QCoreApplication::sendEvent(mapHost(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(mapHost()->isWindow());
    EXPECT_EQ(mapHost()->parentWidget(), &page);

    // Windowed, the key is the canvas's own business again.
    QKeyEvent pumpKey(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
    QCoreApplication::sendEvent(canvas(), &pumpKey);
    EXPECT_EQ(canvas()->visualState().placementEntity, InfrastructureEntity::Junction);
}

TEST_F(MapEditorContainerTest, SectionAndGuideSignalsAreRelayed)
{
    EXPECT_TRUE(page.isEditNetworkSectionActive());
    bool guide = true;
    QObject::connect(&page, &MapEditorContainer::signalMapEditorGuideVisibilityChanged,
                     [&guide](bool visible) { guide = visible; });
    page.setMapEditorGuideChecked(false);
    EXPECT_FALSE(guide);
}

TEST_F(MapEditorContainerTest, HudViewCommandsKeepThePageIn2d)
{
    using Access = MapEditorContainerTestAccess;
    Access::hudCommand(page, 4);
    EXPECT_EQ(model.viewMode(), MapViewMode::Map2d) << "globe command ignored";

    model.setViewMode(MapViewMode::Globe, QSize(800, 600));
    ASSERT_EQ(model.viewMode(), MapViewMode::Globe);
    Access::hudCommand(page, 4);
    EXPECT_EQ(model.viewMode(), MapViewMode::Globe);
    Access::hudCommand(page, 3);
    EXPECT_EQ(model.viewMode(), MapViewMode::Map2d);

    Access::hudCommand(page, 5);
    EXPECT_FALSE(mapHost()->isWindow()) << "no full screen before the first frame";
}

TEST_F(MapEditorContainerTest, WatchdogLeavesAHiddenPageAlone)
{
    MapEditorContainerTestAccess::watchdog(page);
    EXPECT_EQ(status(), "Starting map renderer…");
}

} // namespace
