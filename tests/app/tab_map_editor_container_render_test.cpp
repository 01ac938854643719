/*
 * Checks the drawing side of the map editor page: when the overlay is rebuilt or merely shifted,
 * which cursor shows, how a move hides or shifts the network, and how the page behaves up to its
 * first frame. The page runs on a recorder in place of a graphics device. The main fixture waits
 * for the first frame, stops the surface's timer and loads a small network; its tests then call
 * the overlay builder themselves and read the surface's state through the access object. The
 * second fixture only creates the page, so its tests decide when the first frame comes.
 */
#include "app/tab_map_editor_container.h"
#include "config/gui_shortcut_registry.h"
#include "map_bgfx_surface_fixture.h"
#include "tab_map_editor_container_access.h"

#include "map/canvas/map_canvas_entities.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/canvas/map_editor_controller.h"
#include "map/map_model.h"
#include "map/render/gfx/zgfx_recording.h"
#include "map/render/map_bgfx_2d.h"
#include "map/render/map_bgfx_hud_canvas.h"
#include "map/render/map_bgfx_hud_text_cache.h"
#include "map/render/map_bgfx_surface.h"
#include "model/hydraulic_data.h"
#include "private_configuration.h"
#include "spin_until.h"

#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QShortcut>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// The editor page shown over the recording back end until its first frame,
// then held still (no further frames) so that the test drives the surface's
// callbacks itself. The network, in canvas pixels:
//
//   J1 (300, 300) - P1 - J2 (500, 300);  J3 (400, 450) on its own.
class MapEditorRenderedPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        create();
        // The spy has to exist before show(), or a ready signal sent early would be missed and the
        // wait would time out.
        QSignalSpy ready(surface, &MapBgfxSurface::signalRendererReady);
        page->show();
        ASSERT_TRUE(spinUntil([&] { return ready.count() > 0; }));
        access = std::make_unique<MapBgfxSurfaceTestAccess>(*surface);
        // With the timer stopped, no frame of the surface's own can slip in between two steps of a
        // test and use up a pending rebuild.
        access->stopTimer();
        // The view is set before the network is loaded because junction() turns pixels into
        // coordinates through it; the other way round, J1 would not lie at pixel (300, 300).
        model.setView(0.0, 0.0, 17.0, canvas->size());
        loadNetwork();
    }
    void TearDown() override
    {
        // Order matters: the access object refers to the surface, the page owns the surface, and
        // the surface draws through the recorder, so each goes before what it depends on. In the
        // starting-page tests access is still null, which reset() accepts.
        access.reset();
        page.reset();
        zgfx::removeRecorder();
    }

    // Builds the page without showing it. The configuration folder and the recorder are set up
    // first because the page may use both as soon as it is constructed. The three pointers belong
    // to the page and dangle once it is reset.
    void create()
    {
        zarvo::test::usePrivateConfigurationFolder();
        zgfx::RecorderSettings settings;
        settings.reportAs = zgfx::RendererType::OpenGL;
        zgfx::installRecorder(settings);
        page = std::make_unique<MapEditorContainer>(&model, nullptr, &data, nullptr, nullptr);
        page->resize(1000, 700);
        surface = page->findChild<MapBgfxSurface*>("zarvo-bgfx-editor-surface");
        canvas = page->findChild<MapCanvasWidget*>();
        controller = page->findChild<MapEditorController*>();
        ASSERT_TRUE(surface && canvas && controller);
    }

    // The pipe names its ends by UUID, so the shared id "J" of the junctions does no harm. The
    // tests also identify entities by these UUIDs.
    void loadNetwork()
    {
        NetworkHydraulic network;
        network.junctions = {junction(j1, {300, 300}), junction(j2, {500, 300}),
                             junction(j3, {400, 450})};
        HydraulicLinkPipe pipe;
        pipe.id = "P1";
        pipe.uuid = p1;
        pipe.node1Uuid = j1;
        pipe.node2Uuid = j2;
        network.pipes = {pipe};
        data.replaceNetworkHydraulic(network, {});
    }
    // Inverse of drawing: takes the canvas pixel where the junction shall appear and asks the
    // model for the coordinate there, so the result holds only for the current view and canvas
    // size.
    HydraulicNodeJunction junction(const QUuid& uuid, QPoint pixel) const
    {
        HydraulicNodeJunction record;
        record.id = "J";
        record.uuid = uuid;
        record.coordinate = model.wgs84FromScreen(pixel, canvas->size());
        return record;
    }

    // The 2D camera of a 1000 x 600 view of the model's map, its centre
    // moved by (x, y) pixels.
    MapBgfx2d::Camera camera(double x, double y, double zoomStep = 0.0) const
    {
        const MapBgfx2d::WorldPoint centre =
            MapBgfx2d::worldFromWgs84(model.centerLon(), model.centerLat());
        // Pixels per world unit. At a continuous zoom of 17 this is 256 * 2^17 = 33,554,432, so a
        // move of 10 px is about 3e-7 units; a zoomStep of 1 doubles the scale.
        const double scale = 256.0 * std::exp2(model.view2dContinuousZoom() + zoomStep);
        return MapBgfx2d::Camera{centre.x + x / scale, centre.y + y / scale, scale, 1000.0, 600.0};
    }

    // One overlay frame as the surface would ask for it; the canvas is
    // marked first, so an unmarked canvas afterwards was built anew.
    QPointF frame(const MapBgfx2d::Camera& view)
    {
        // The mark is appended, not set, so vertices of an earlier build stay in front of it when
        // the builder leaves the canvas alone.
        overlayCanvas.vertices.append(kMark);
        return access->overlayBuilder()(&overlayCanvas, &textCache, view,
                                        QSizeF(view.viewportWidth, view.viewportHeight));
    }
    // Tells whether the last frame() replaced the canvas: an untouched one still ends in kMark. An
    // empty canvas counts as built too, since the mark itself is gone. The comparison of floats is
    // exact because the mark is copied, never computed.
    bool built() const
    {
        return overlayCanvas.vertices.isEmpty() || overlayCanvas.vertices.last().abgr != kMark.abgr
               || overlayCanvas.vertices.last().x != kMark.x;
    }
    // Use only after a frame that was built: a leftover mark would pull the left edge to -12345.
    // With no vertices the limits stay crossed, which gives an empty rectangle that the caller can
    // test for.
    QRectF drawnBounds() const
    {
        double left = std::numeric_limits<double>::max(), top = left;
        double right = std::numeric_limits<double>::lowest(), bottom = right;
        for (const MapBgfxHudVertex& vertex : overlayCanvas.vertices) {
            left = std::min(left, double(vertex.x));
            right = std::max(right, double(vertex.x));
            top = std::min(top, double(vertex.y));
            bottom = std::max(bottom, double(vertex.y));
        }
        return QRectF(QPointF(left, top), QPointF(right, bottom));
    }

    // Sends the event straight to the canvas and returns when it has been handled, so results can
    // be checked on the next line. For a move, button is NoButton and buttons holds what is down;
    // for a release, buttons no longer contains the released button.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    }
    Qt::CursorShape canvasCursor() const
    {
        // Without WA_SetCursor the widget has no cursor of its own and cursor() would report an
        // inherited one, so that case is read as the plain arrow.
        return canvas->testAttribute(Qt::WA_SetCursor) ? canvas->cursor().shape()
                                                       : Qt::ArrowCursor;
    }
    Qt::CursorShape mapCursor() const { return surface->nativeInputWindow()->cursor().shape(); }
    // Centre of the first hit box of the element, from the HUD layout of the last frame. The point
    // (-1, -1) means the element was not laid out; callers check for it before sending the mouse
    // there.
    QPointF hudCentre(MapBgfxHud::Element element) const
    {
        for (const MapBgfxHud::HitBox& box : access->hud().hitBoxes)
            if (box.target.element == element)
                return {box.rect.x + box.rect.width / 2.0, box.rect.y + box.rect.height / 2.0};
        return {-1.0, -1.0};
    }

    // Starts moving the selected markers from J1 under the pointer.
    void startMoveFromJ1()
    {
        // startSelectedMarkerMove() is given no position, so the real pointer is put on J1 first.
        // Later offsets count from this point.
        QCursor::setPos(canvas->mapToGlobal(QPoint(300, 300)));
        canvas->mapCanvasEntities()->startSelectedMarkerMove(j1);
        ASSERT_TRUE(canvas->mapCanvasEntities()->isMoveActive());
    }

    static constexpr MapBgfxHudVertex kMark{-12345.0f, -54321.0f, 0.0f, 0.0f, 0x01020304u};

    // The model and the data are declared before the page, which holds pointers to them, so they
    // outlive it on destruction as well.
    MapModel model;
    HydraulicData data;
    std::unique_ptr<MapEditorContainer> page;
    MapBgfxSurface* surface = nullptr;
    MapCanvasWidget* canvas = nullptr;
    MapEditorController* controller = nullptr;
    std::unique_ptr<MapBgfxSurfaceTestAccess> access;
    MapBgfxHudCanvas overlayCanvas;
    MapBgfxHudTextCache textCache{2048};
    QUuid j1 = QUuid::createUuid();
    QUuid j2 = QUuid::createUuid();
    QUuid j3 = QUuid::createUuid();
    QUuid p1 = QUuid::createUuid();
};

// The steps build on one another: each expected offset is the border plus the camera's distance
// from the last build, so inserting a frame that builds changes the numbers after it.
TEST_F(MapEditorRenderedPageTest, OverlayIsBuiltOnceWithABorderWhilePanningThenOnlyShifted)
{
    EXPECT_EQ(frame(camera(0, 0)), QPointF(0, 0));
    ASSERT_TRUE(built());
    const QRectF plain = drawnBounds();
    ASSERT_FALSE(plain.isEmpty()) << "the network's markers are drawn by the overlay";
    EXPECT_EQ(frame(camera(0, 0)), QPointF(0, 0));
    EXPECT_FALSE(built()) << "nothing changed";

    // 10 px to the right: built once with a 200 px border, the network
    // 200 px further in and 10 px further left.
    EXPECT_EQ(frame(camera(10, 0)), QPointF(-200, -200));
    ASSERT_TRUE(built());
    const QRectF widened = drawnBounds();
    EXPECT_NEAR(widened.left(), plain.left() + 190.0, 0.01);
    EXPECT_NEAR(widened.top(), plain.top() + 200.0, 0.01);

    // (centre - camera) * scale = (30, -50): shifted, not built.
    EXPECT_EQ(frame(camera(-20, 50)), QPointF(-170, -250));
    EXPECT_FALSE(built());
    // The last build was at x = 10, and 10 + 191 = 201 px is one more than the border covers, so a
    // shift would leave a bare strip at the edge.
    EXPECT_EQ(frame(camera(-191, 0)), QPointF(-200, -200)) << "201 px from the last build";
    EXPECT_TRUE(built());

    // The camera stays where the last build was, so only the reset can cause the new one.
    textCache.reset();
    frame(camera(-191, 0));
    EXPECT_TRUE(built()) << "text-cache reset";
    frame(camera(-191, 0, 1.0));
    EXPECT_TRUE(built()) << "zoom";
    frame(camera(-191, 0, 1.0));
    EXPECT_FALSE(built());
    // The camera is unchanged here, so the build comes from the selection alone and goes back to
    // the plain size without a border, hence the zero offset.
    canvas->mapCanvasEntities()->selectMarker(j3);
    EXPECT_EQ(frame(camera(-191, 0, 1.0)), QPointF(0, 0));
    EXPECT_TRUE(built()) << "an editor state change";
}

TEST_F(MapEditorRenderedPageTest, FloatingMarkerFollowsTheMouseWhileTheMapPans)
{
    controller->startEntityPositioning(InfrastructureEntity::Junction);
    canvas->mapCanvasEntities()->floatEntity(QPointF(300, 200));
    // This frame fills the cached editor state that the rest of the test compares against.
    frame(camera(0, 0));
    ASSERT_TRUE(MapEditorContainerTestAccess::cachedVisualState(*page).floatingMarkerVisible);

    // The pointer rests; the map pans beneath it: every frame is built
    // without a border and the marker's place is taken again at the pointer.
    model.setCenter(model.wgs84FromScreen(QPoint(435, 380), canvas->size()).longitude,
                    model.wgs84FromScreen(QPoint(435, 380), canvas->size()).latitude,
                    canvas->size());
    EXPECT_EQ(frame(camera(0, 0)), QPointF(0, 0));
    EXPECT_TRUE(built());
    const std::optional<CoordinateWGS84> refreshed =
        MapEditorContainerTestAccess::cachedVisualState(*page).mouseCoordinate;
    // Computed after the pan, so it is the coordinate now under the resting pointer. At zoom 17
    // one pixel is about 1.1e-5 degrees of longitude; a tolerance of 1e-9 therefore rejects a
    // coordinate kept from before the pan.
    const CoordinateWGS84 underMouse = model.wgs84FromScreen(QPoint(300, 200), canvas->size());
    ASSERT_TRUE(refreshed);
    EXPECT_NEAR(refreshed->longitude, underMouse.longitude, 1e-9);
    EXPECT_NEAR(refreshed->latitude, underMouse.latitude, 1e-9);

}

TEST_F(MapEditorRenderedPageTest, HudCursorWinsOverTheEditorsAndBothReachTheMapWindow)
{
    const QPointF zoomIn = hudCentre(MapBgfxHud::Element::ZoomIn);
    ASSERT_GE(zoomIn.x(), 0.0) << "the first frame laid out the HUD";
    const QPointF empty(150, 350);

    // A right drag on the empty map selects by rectangle: a cross.
    mouse(QEvent::MouseButtonPress, empty, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(canvasCursor(), Qt::CrossCursor);
    EXPECT_EQ(mapCursor(), Qt::CrossCursor);

    // The right button is not released before this hover, so the rectangle's cross is still the
    // editor's wish while the HUD's hand covers it.
    mouse(QEvent::MouseMove, zoomIn, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(canvasCursor(), Qt::PointingHandCursor);
    EXPECT_EQ(mapCursor(), Qt::PointingHandCursor);

    // Back off the HUD, the cross returns without a new press, which shows that the editor's
    // cursor was kept beneath the hand.
    mouse(QEvent::MouseMove, empty + QPointF(40, -40), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(canvasCursor(), Qt::CrossCursor);
    EXPECT_EQ(mapCursor(), Qt::CrossCursor);

    mouse(QEvent::MouseButtonRelease, empty + QPointF(40, -40), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(canvasCursor(), Qt::ArrowCursor);
    // canvasCursor() also answers arrow for an arrow set explicitly, so the attribute is checked
    // on its own: the canvas must have given its cursor up.
    EXPECT_FALSE(canvas->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(mapCursor(), Qt::ArrowCursor);
}

TEST_F(MapEditorRenderedPageTest, MovingPartOfTheNetworkHidesExactlyThatPartUntilTheMoveEnds)
{
    // The rectangle spans x 290 to 509 and y 290 to 309: J1 and J2 lie inside, J3 at y = 450 does
    // not. P1 is hidden with them because both its ends move.
    canvas->mapCanvasEntities()->onRectangleSelect(QRect(290, 290, 220, 20),
                                                   RectangleSelectMode::Replace);
    startMoveFromJ1();
    canvas->mapCanvasEntities()->floatEntity(QPointF(330, 320));
    EXPECT_EQ(access->hiddenEntities(), (QSet<QUuid>{j1, j2, p1}));
    EXPECT_EQ(access->networkScreenTranslation(), QPointF(0, 0));

    // Anchoring ends the move; if the hidden set were not emptied then, the moved part would stay
    // invisible in the network layer.
    ASSERT_TRUE(canvas->mapCanvasEntities()->anchorMarker(QPointF(330, 320)));
    EXPECT_TRUE(access->hiddenEntities().isEmpty());
    EXPECT_EQ(access->networkScreenTranslation(), QPointF(0, 0));
}

TEST_F(MapEditorRenderedPageTest, MovingTheWholeNetworkShiftsItByTheMouseOffset)
{
    // The rectangle covers the whole canvas, so all three junctions are selected. Nothing needs
    // hiding then, since one translation moves everything together.
    canvas->mapCanvasEntities()->onRectangleSelect(QRect(QPoint(0, 0), canvas->size()),
                                                   RectangleSelectMode::Replace);
    startMoveFromJ1();
    canvas->mapCanvasEntities()->floatEntity(QPointF(330, 320));
    EXPECT_TRUE(access->hiddenEntities().isEmpty());
    EXPECT_EQ(access->networkScreenTranslation(), QPointF(30, 20));
    canvas->mapCanvasEntities()->floatEntity(QPointF(280, 290));
    // The offset counts from the start of the move, not from the previous position: 280 - 300 =
    // -20 and 290 - 300 = -10.
    EXPECT_EQ(access->networkScreenTranslation(), QPointF(-20, -10));

    // The overlay is told too: it draws the whole network shifted.
    EXPECT_EQ(frame(camera(0, 0)), QPointF(0, 0));
    EXPECT_TRUE(built());

    ASSERT_TRUE(canvas->mapCanvasEntities()->anchorMarker(QPointF(280, 290)));
    EXPECT_TRUE(access->hiddenEntities().isEmpty());
    EXPECT_EQ(access->networkScreenTranslation(), QPointF(0, 0));
}

TEST_F(MapEditorRenderedPageTest, ALoadedNetworkGetsTheEditorsColours)
{
    const MapNetworkRenderSymbology colours = surface->globeSymbology();
    EXPECT_EQ(colours.nodeColors.size(), 3);
    // Must be fatal: with no entry, begin() below would have nothing to read. With exactly one, it
    // is P1's colour.
    ASSERT_EQ(colours.linkColors.size(), 1);
    EXPECT_EQ(colours.linkColors.begin().value(), qRgba(0, 0, 0, 255));
    EXPECT_EQ(colours.nodeSizePx, 10);
    EXPECT_FALSE(colours.iconsVisible) << "icons come from the overlay";
}

// The same page before its first frame.
class MapEditorStartingPageTest : public MapEditorRenderedPageTest {
protected:
    // Leaves out showing, the access object and the network, so helpers that go through access
    // must not be called in these tests.
    void SetUp() override { create(); }

    // Text of the label laid directly on the map host, or empty when it is hidden. isVisibleTo()
    // asks about the label's own state, so it also works while the page has not been shown.
    QString status() const
    {
        const QLabel* label = surface->parentWidget()->findChild<QLabel*>(
            QString(), Qt::FindDirectChildrenOnly);
        return label && label->isVisibleTo(surface->parentWidget()) ? label->text() : QString();
    }
};

TEST_F(MapEditorStartingPageTest, WatchdogReportsASlowStartAndAFirstFrameStillClearsIt)
{
    page->show();
    // Called by hand instead of waiting for the timer. The page has to be shown first, because the
    // watchdog does nothing for a hidden page.
    MapEditorContainerTestAccess::watchdog(*page);
    EXPECT_EQ(status(), "The bgfx map renderer has not presented a frame after 10 s.\n"
                            + surface->startupDiagnostics());
    EXPECT_TRUE(surface->isVisible()) << "the surface is never stopped";

    QSignalSpy ready(surface, &MapBgfxSurface::signalRendererReady);
    ASSERT_TRUE(spinUntil([&] { return ready.count() > 0; }));
    EXPECT_TRUE(status().isEmpty());
}

TEST_F(MapEditorStartingPageTest, FullScreenShortcutWorksOnlyWithAFrameAndNoCapture)
{
    QShortcut* shortcut = surface->parentWidget()->findChild<QShortcut*>();
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(shortcut->key(), QKeySequence("Ctrl+F11"));
    QString error;
    ASSERT_TRUE(guiShortcutRegistry()->setShortcut(GuiShortcutId::MapMonitorFullscreen,
                                                   QKeySequence("F10"), &error))
        << error.toStdString();
    EXPECT_EQ(shortcut->key(), QKeySequence("F10"));
    // The registry is shared by the whole program, so the default key is restored before the test
    // goes on; the shortcut has to follow this change as well.
    guiShortcutRegistry()->resetAllShortcuts();
    EXPECT_EQ(shortcut->key(), QKeySequence("Ctrl+F11"));
    EXPECT_FALSE(shortcut->isEnabled());
    // Emitting the signal bypasses the disabled state, so this checks that the handler itself
    // refuses full screen too.
    emit shortcut->activated();
    EXPECT_FALSE(surface->parentWidget()->isWindow()) << "before the first frame";

    QSignalSpy ready(surface, &MapBgfxSurface::signalRendererReady);
    page->show();
    ASSERT_TRUE(spinUntil([&] { return ready.count() > 0; }));
    EXPECT_TRUE(shortcut->isEnabled());
    guiShortcutRegistry()->setShortcutCaptureActive(true);
    EXPECT_FALSE(shortcut->isEnabled()) << "a key editor is capturing";
    guiShortcutRegistry()->setShortcutCaptureActive(false);
    EXPECT_TRUE(shortcut->isEnabled());

    // The host is remembered because it becomes a window of its own and then has to return to the
    // same page; the second activation undoes the first.
    QWidget* host = surface->parentWidget();
    emit shortcut->activated();
    EXPECT_TRUE(host->isWindow());
    emit shortcut->activated();
    EXPECT_FALSE(host->isWindow());
    EXPECT_EQ(host->parentWidget(), page.get());
}

} // namespace
