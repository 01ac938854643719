/*
 * Checks the HUD, labels, overlay and hit test of a surface by sending it hand-made events and
 * frames and reading its private state. The fixture shows an 800 by 600 surface, stops its timer
 * and draws one frame, so a test starts with hit boxes and atlases in place. Input tests take a
 * point from a hit box, pass an event straight to the surface and run the event loop before they
 * look at the commands, which are delivered later. Drawing tests change the model, scene or
 * settings, call frame() and inspect the layout, atlas or recorded draws.
 */
#include "map_bgfx_surface_fixture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// Holds a reference, so the surface must outlive it. Several accessors return mutable references,
// which lets a test plant state as well as read it.
struct MapBgfxSurfaceHudTestAccess {
    explicit MapBgfxSurfaceHudTestAccess(MapBgfxSurface& s) : surface(s) {}

    MapBgfxHud& hud() { return surface.hud; }
    MapBgfxSurface::LabelLayout& labelLayout() { return surface.labelLayout; }
    bool hasLabelTextCache() const { return surface.labelTextCache != nullptr; }
    const QImage& hudAtlas() const { return surface.hudTextCache.atlas; }
    const QImage& overlayAtlas() const { return surface.overlayTextCache.atlas; }
    bool labelsDirty() const { return surface.labelsDirty; }
    // Writable so that a test can clear the flag and then see whether a single event sets it
    // again.
    bool& redrawRequested() { return surface.redrawRequested; }
    MapBgfx2dScene& scene() { return surface.scene2d; }
    MapRetainedNetworkScene& retained() { return surface.retainedScene; }
    // Keyed by mapBgfx2dEntityKey() of the entity's type and index; hitTest() takes the UUID of
    // its hit from here.
    QHash<quint64, QUuid>& uuids() { return surface.entityUuidsByKey; }
    // Asks which margin a new layout would get for this camera, judged against the layout now held
    // in labelLayout(). Plant that layout first.
    double margin(const QSizeF& size, const MapBgfx2d::Camera& camera, double dpr) const
    {
        return surface.labelPanMargin(size, camera, dpr);
    }
    // Draws in the caller, with a fixed step of a sixtieth of a second, so no timer or clock is
    // involved.
    void frame() { surface.renderFrameAt(1.0 / 60.0); }
    // The raw handle index, which recorded draws carry too; it tells the draws of the HUD from
    // those of the overlay.
    uint16_t hudProgram() const { return surface.hudGpu.program.idx; }
    uint16_t overlayProgram() const { return surface.overlayGpu.program.idx; }

    MapBgfxSurface& surface;
};

namespace zarvo::test {
namespace {

using HudAccess = MapBgfxSurfaceHudTestAccess;

// Returns the centre of the first hit box that matches the element, and the item too unless item
// is negative. A box at x 10 with width 30 gives x 25. Without a match the result is (-1, -1), so
// a caller recognises a missing element by its negative x.
QPointF centreOf(const MapBgfxHud& hud, MapBgfxHud::Element element, int item = -1)
{
    for (const MapBgfxHud::HitBox& box : hud.hitBoxes) {
        if (box.target.element == element && (item < 0 || box.target.item == item))
            return {box.rect.x + box.rect.width / 2.0, box.rect.y + box.rect.height / 2.0};
    }
    return {-1.0, -1.0};
}

class MapBgfxSurfaceHud : public RecordedSurfaceTest {
protected:
    void SetUp() override
    {
        RecordedSurfaceTest::SetUp();
        surface = &addSurface();
        surface->resize(800, 600);
        // A fatal failure in SetUp() keeps the test body from running, so no test meets a null
        // access.
        ASSERT_TRUE(showUntilReady(*surface));
        // Stopped before the events are processed, so that no timer tick draws a frame between
        // those the tests draw themselves.
        MapBgfxSurfaceTestAccess(*surface).stopTimer();
        QCoreApplication::processEvents();
        access = std::make_unique<HudAccess>(*surface);
        // The request is needed because a tick with nothing to redraw submits no frame.
        surface->requestRedraw();
        access->frame();
    }

    // A release reports no button as held, as Qt does once the button is up. A press or move
    // reports the given button as held, so a move with LeftButton is a drag and one with NoButton
    // is a hover.
    MapBgfxSurface::HudMouseResult mouse(QEvent::Type type, const QPointF& p, Qt::MouseButton button)
    {
        QMouseEvent event(type, p, p, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        return surface->handleHudMouseEvent(&event);
    }

    // The command that a click causes is still waiting when this returns; process the events
    // before reading it.
    void click(const QPointF& p)
    {
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton);
    }

    void recordCommands()
    {
        surface->setHudActionHandler([&](const MapBgfxHud::Command& command) { received.append(command); });
    }

    // Two globe frames; false where this back end has no globe surface.
    bool showGlobe()
    {
        model.setViewMode(MapViewMode::Globe, QSize(800, 600));
        access->frame();
        if (!MapBgfxSurfaceTestAccess(*surface).globeSurfaceReady())
            return false;
        access->frame();
        return true;
    }

    MapBgfxSurface* surface = nullptr;
    std::unique_ptr<HudAccess> access;
    // Stays empty until recordCommands() has been called and the event loop has run.
    QList<MapBgfxHud::Command> received;
};

// An atlas's pixels exist only once its pass has drawn: a surface never
// shown has none, and without an overlay builder the overlay has none.
TEST_F(MapBgfxSurfaceHud, TextAtlasesAreMadeByTheirFirstDrawnPass)
{
    MapBgfxSurface& hidden = addSurface();
    const HudAccess never(hidden);
    EXPECT_TRUE(never.hudAtlas().isNull());
    EXPECT_TRUE(never.overlayAtlas().isNull());

    // The side is 1024 logical pixels, so at a device pixel ratio of 2 the image is 2048 by 2048.
    EXPECT_EQ(access->hudAtlas().size(), QSize(1024, 1024) * surface->devicePixelRatioF());
    EXPECT_TRUE(access->overlayAtlas().isNull());
    // This builder draws nothing: having one set is enough for the overlay's atlas to be made.
    surface->setOverlayBuilder([](MapBgfxHudCanvas*, MapBgfxHudTextCache*, const MapBgfx2d::Camera&,
                                  const QSizeF&) { return QPointF(); });
    surface->requestRedraw();
    access->frame();
    EXPECT_EQ(access->overlayAtlas().width(), access->hudAtlas().width() * 2);
}

TEST_F(MapBgfxSurfaceHud, ScaleBarMeasuresTheGroundAlongTheBar)
{
    // The two points lie one degree apart and span 200 px. The bar for 100 km is therefore 200 x
    // 100000 / 111194.93, about 179.86 px.
    const MapBgfxHud::ScaleBar bar = access->hud().scaleBarProvider(0.0, 0.0, 1.0, 0.0, 200.0);
    ASSERT_TRUE(bar.valid);
    // 12 742 km x asin(sin 0.5 deg) = 111 194.93 m; 100 km of it is drawn.
    EXPECT_NEAR(bar.widthPx, 200.0 * 100000.0 / 111194.93, 1e-3);
    EXPECT_EQ(bar.label, QStringLiteral("100 km"));
    // Both ends are the same point, so there is no distance to measure and the bar is invalid with
    // an empty label.
    const MapBgfxHud::ScaleBar none = access->hud().scaleBarProvider(5.0, 5.0, 5.0, 5.0, 200.0);
    EXPECT_FALSE(none.valid);
    EXPECT_TRUE(none.label.isEmpty());
}

TEST_F(MapBgfxSurfaceHud, PanMarginIsAFifthOfTheLargerSideCappedAndInDevicePixels)
{
    struct Case {
        QSizeF size;
        double dpr;
        double margin;
    };
    // A fifth of 1920 is 384. A fifth of 2560 would be 512, which the cap cuts to 400. A fifth of
    // 1001 is 200.2, or 300.3 device pixels at a ratio of 1.5; this is rounded up to 301 and
    // divided by 1.5 again.
    for (const Case& c : {Case{{1920, 1080}, 1.0, 384.0}, Case{{2560, 1440}, 1.0, 400.0},
                          Case{{1001, 600}, 1.5, 301.0 / 1.5}}) {
        const MapBgfx2d::Camera camera{0.5, 0.5, 1000.0, c.size.width(), c.size.height()};
        // The planted layout differs from the camera only in its centre, 0.4 against 0.5, so the
        // view counts as panning.
        access->labelLayout() = {true, 0.4, 0.5, 1000.0, c.size, c.dpr, 0.0};
        EXPECT_DOUBLE_EQ(access->margin(c.size, camera, c.dpr), c.margin) << c.size.width();
        // A view at rest is laid out without margin.
        access->labelLayout().centerX = 0.5;
        EXPECT_EQ(access->margin(c.size, camera, c.dpr), 0.0);
    }
}

TEST_F(MapBgfxSurfaceHud, ClickCommandReachesTheHandlerAfterTheEvent)
{
    recordCommands();
    const QPointF zoomIn = centreOf(access->hud(), MapBgfxHud::Element::ZoomIn);
    ASSERT_GE(zoomIn.x(), 0.0);
    EXPECT_TRUE(mouse(QEvent::MouseButtonPress, zoomIn, Qt::LeftButton).consumed);
    EXPECT_TRUE(mouse(QEvent::MouseButtonRelease, zoomIn, Qt::LeftButton).consumed);
    // The command waits for the event loop, so the handler does not run inside the surface's own
    // event handling.
    EXPECT_TRUE(received.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.front().kind, MapBgfxHud::actionFor(MapBgfxHud::Element::ZoomIn));

    // A middle release over the HUD is taken but dispatches nothing.
    received.clear();
    const auto middle = mouse(QEvent::MouseButtonRelease, zoomIn, Qt::MiddleButton);
    EXPECT_EQ(middle.consumed, middle.overHud);
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.isEmpty());
}

// The flag is cleared before each move, so each check sees the effect of that move alone. Moving
// onto the button and off it both need a redraw; a further move over the map does not, or each
// mouse move there would cost a frame.
TEST_F(MapBgfxSurfaceHud, LeavingTheHudRedrawsOnce)
{
    const QPointF zoomIn = centreOf(access->hud(), MapBgfxHud::Element::ZoomIn);
    ASSERT_GE(zoomIn.x(), 0.0);
    access->redrawRequested() = false;
    const auto over = mouse(QEvent::MouseMove, zoomIn, Qt::NoButton);
    EXPECT_EQ(over.cursor, Qt::PointingHandCursor);
    EXPECT_TRUE(access->redrawRequested());
    const QPointF map(400.0, 300.0);
    access->redrawRequested() = false;
    mouse(QEvent::MouseMove, map, Qt::NoButton);
    EXPECT_TRUE(access->redrawRequested());
    access->redrawRequested() = false;
    mouse(QEvent::MouseMove, map, Qt::NoButton);
    EXPECT_FALSE(access->redrawRequested());
}

TEST_F(MapBgfxSurfaceHud, WheelOverTheZoomButtonsZoomsAboutTheViewCentre)
{
    QPointF seen(-1.0, -1.0);
    surface->setNavigationWheelHandler([&](QWheelEvent* event) { seen = event->position(); });
    const QPointF zoomIn = centreOf(access->hud(), MapBgfxHud::Element::ZoomIn);
    // An angle delta of 120 is one notch of a common wheel. The pointer is on the button, yet the
    // handler must see (400, 300), the middle of the 800 by 600 view, or the map would zoom about
    // the button.
    QWheelEvent wheel(zoomIn, zoomIn, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    EXPECT_TRUE(surface->handleHudWheelEvent(&wheel));
    EXPECT_EQ(seen, QPointF(400.0, 300.0));
}

TEST_F(MapBgfxSurfaceHud, EscapeClosesOnlyAnOpenPopup)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // With no popup open the key is left alone, so it can still go to the navigation handler.
    EXPECT_FALSE(surface->handleHudKeyPress(&escape));
    access->hud().openCombo(0);
    EXPECT_TRUE(surface->handleHudKeyPress(&escape));
}

TEST_F(MapBgfxSurfaceHud, SolidButtonSendsTheSolidUndergroundMode)
{
    if (!showGlobe())
        GTEST_SKIP() << "globe surface not ready on this back end";
    recordCommands();
    // The buttons read Solid, Hide, X-Ray from the top.
    const QPointF solid = centreOf(access->hud(), MapBgfxHud::Element::UndergroundMode, 0);
    ASSERT_GE(solid.x(), 0.0);
    click(solid);
    QCoreApplication::processEvents();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.front().kind, 12);
    EXPECT_EQ(received.front().value, int(MapUndergroundMode::Solid));
}

TEST_F(MapBgfxSurfaceHud, HitTestCoversTheViewportEdgesAndKeysWithoutUuid)
{
    model.setCenter(0.0, 0.0, QSize());
    model.setView2dContinuousZoom(10.0, QSize());
    const QSizeF size(surface->width(), surface->height());
    // Matches the view set on the model: at zoom 10 the world is 256 x 2^10 = 262,144 px wide, and
    // longitude 0, latitude 0 lies at its middle, (0.5, 0.5).
    const MapBgfx2d::Camera camera{0.5, 0.5, 256.0 * 1024.0, size.width(), size.height()};
    // A junction drawn at the bottom-right corner, one without a UUID.
    const double x = 0.5 + (size.width() / 2.0) / camera.scale;
    const double y = 0.5 + (size.height() / 2.0) / camera.scale;
    // At a width of 800 the x is 0.5 + 400 / 262144, about 0.501526, which the camera maps back to
    // 800 px.
    access->scene().points = {{x, y, 3, InfrastructureEntity::Junction}};
    // Set by hand because the points were planted without a call to prepare().
    access->scene().prepared = true;
    const MapBgfxEntityHit hit = surface->hitTest({size.width(), size.height()});
    EXPECT_EQ(hit.entityIndex, 3u);
    EXPECT_EQ(hit.entityType, InfrastructureEntity::Junction);
    EXPECT_TRUE(hit.uuid.isNull());
    // One pixel from the junction, but outside the viewport. The next hit test is farther from it,
    // about 1.4 px, and succeeds, so it is the viewport's edge that rules this one out.
    EXPECT_FALSE(surface->hitTest({size.width() + 1.0, size.height()}).isHit());

    const QUuid uuid = QUuid::createUuid();
    access->uuids().insert(mapBgfx2dEntityKey(InfrastructureEntity::Junction, 3), uuid);
    EXPECT_EQ(surface->hitTest({size.width() - 1.0, size.height() - 1.0}).uuid, uuid);
}

// All three commands are waiting when the events are processed, and must come out in the order of
// the input: phase 1 for the press, 2 for the drag, 3 for the release.
TEST_F(MapBgfxSurfaceHud, SliderDragSendsPressDragAndReleaseInOrder)
{
    if (!showGlobe())
        GTEST_SKIP() << "globe surface not ready on this back end";
    recordCommands();
    const QPointF knob = centreOf(access->hud(), MapBgfxHud::Element::Slider, 1);
    ASSERT_GE(knob.x(), 0.0);
    EXPECT_TRUE(mouse(QEvent::MouseButtonPress, knob, Qt::LeftButton).consumed);
    EXPECT_TRUE(mouse(QEvent::MouseMove, knob + QPointF(0.0, 10.0), Qt::LeftButton).consumed);
    mouse(QEvent::MouseButtonRelease, knob + QPointF(0.0, 10.0), Qt::LeftButton);
    EXPECT_TRUE(received.isEmpty());
    QCoreApplication::processEvents();
    QList<int> phases;
    for (const MapBgfxHud::Command& command : received) {
        EXPECT_EQ(command.kind, 13);
        phases.append(command.phase);
    }
    EXPECT_EQ(phases, (QList<int>{1, 2, 3}));
}

// Places J1 and J2 near longitude 0, latitude 0. At zoom 14, where a degree is about 11,651 px,
// they lie about 12 and 23 px from the centre along each axis, well inside the view. The UUIDs are
// new on each call.
NetworkRenderSnapshot twoJunctions()
{
    NetworkRenderSnapshot snapshot;
    snapshot.geometryRevision = 1;
    snapshot.visualRevision = 1;
    for (int i = 1; i <= 2; ++i) {
        NetworkRenderNode node;
        node.renderIndex = i;
        node.id = QStringLiteral("J%1").arg(i);
        node.uuid = QUuid::createUuid();
        node.entityType = InfrastructureEntity::Junction;
        node.coordinate = CoordinateWGS84{0.001 * i, 0.001 * i, 0.0};
        snapshot.nodes.append(node);
    }
    return snapshot;
}

TEST_F(MapBgfxSurfaceHud, LabelLayoutIsReusedUntilThePanLeavesItsMargin)
{
    model.setCenter(0.0, 0.0, QSize());
    model.setView2dContinuousZoom(14.0, QSize());
    access->retained().takeSnapshot(twoJunctions());
    access->scene().prepare(access->retained());
    MapLabelSettings settings;
    // One label kind has to be on, since without one there is not even a label text cache.
    settings.nodeIds = true;
    surface->setLabelSettings(settings);
    access->frame();
    ASSERT_TRUE(access->labelLayout().valid);
    EXPECT_FALSE(access->labelsDirty());
    EXPECT_EQ(access->labelLayout().margin, 0.0);

    // A redraw for the GPS marker alone keeps the layout.
    const auto atRest = access->labelLayout();
    surface->setHudGpsPosition(true, 0.0, 0.0);
    access->frame();
    EXPECT_EQ(access->labelLayout().centerX, atRest.centerX);

    // 10 px east: one rebuild with a margin, then reuse inside it.
    const double degreesPerPixel = 360.0 / (256.0 * std::exp2(14.0));
    model.setCenter(10.0 * degreesPerPixel, 0.0, QSize());
    access->frame();
    const auto panned = access->labelLayout();
    EXPECT_GT(panned.margin, 0.0);
    EXPECT_NE(panned.centerX, atRest.centerX);
    // Now 20 px from the centre of the rebuilt layout, well inside its margin of about 160 px, a
    // fifth of the 800 px width.
    model.setCenter(30.0 * degreesPerPixel, 0.0, QSize());
    access->frame();
    EXPECT_EQ(access->labelLayout().centerX, panned.centerX);
}

TEST_F(MapBgfxSurfaceHud, OverlayBuilderFillsItsCanvasEveryTwoDimensionalFrame)
{
    QSizeF seenSize;
    int calls = 0;
    surface->setOverlayBuilder([&](MapBgfxHudCanvas* canvas, MapBgfxHudTextCache*, const MapBgfx2d::Camera&,
                                   const QSizeF& size) {
        ++calls;
        seenSize = size;
        canvas->clear();
        return QPointF();
    });
    access->frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenSize, QSizeF(surface->width(), surface->height()));
    model.setViewMode(MapViewMode::Globe, QSize(800, 600));
    // The globe frame leaves the count at 1: the builder is handed a 2D camera and is not called
    // in this view.
    access->frame();
    EXPECT_EQ(calls, 1);
}

// An overlay of some 11,600 selected bent pipes in view filled the frame's
// transient space, and the zoom buttons, legends, scale bar and labels drawn
// after it were left out for as long as the view stayed.
TEST_F(MapBgfxSurfaceHud, ALargeOverlayLeavesRoomForTheHud)
{
    // All but 60 of the 838,860 vertices that the frame's 16 MiB hold.
    constexpr int kRects = 209700;
    // Each rectangle takes four vertices, so 209,700 of them make 838,800. At 20 bytes a vertex,
    // 16 MiB hold 838,860, which leaves the 60.
    surface->setOverlayBuilder([](MapBgfxHudCanvas* canvas, MapBgfxHudTextCache* cache, const MapBgfx2d::Camera&,
                                  const QSizeF&) {
        canvas->clear();
        canvas->whiteUv = cache->whiteUv;
        // The rectangles fill rows of 700, and 209,700 / 700 is below 300, so no position repeats
        // and all lie inside the 800 by 600 view.
        for (int i = 0; i < kRects; ++i)
            canvas->fillRect({double(i % 700), double(i / 700 % 500), 1.0, 1.0}, 0xFF00BEFF);
        return QPointF();
    });
    access->frame();

    const zgfx::RecordedFrame& frame = zgfx::recordedFrames().back();
    const auto drawsOf = [&](uint16_t program) {
        return std::count_if(frame.draws.cbegin(), frame.draws.cend(),
                             [&](const zgfx::RecordedDraw& draw) { return draw.program == program; });
    };
    EXPECT_GE(drawsOf(access->overlayProgram()), 1);
    // Asserted before the search below, whose result is dereferenced and would be the end iterator
    // if the HUD had no draw.
    ASSERT_EQ(drawsOf(access->hudProgram()), 1);
    // More than the 60 vertices the overlay alone would have left, so the HUD was not merely cut
    // down to the remaining space.
    EXPECT_GT(std::find_if(frame.draws.cbegin(), frame.draws.cend(),
                           [&](const zgfx::RecordedDraw& draw) { return draw.program == access->hudProgram(); })
                  ->streams[0]
                  .numVertices,
              60u);
}

TEST_F(MapBgfxSurfaceHud, NoLabelKindMeansNoLabelTextCache)
{
    // The network has two junctions that could carry labels, so a missing cache comes from the
    // settings and not from an empty scene.
    access->retained().takeSnapshot(twoJunctions());
    access->scene().prepare(access->retained());
    surface->setLabelSettings(MapLabelSettings{});
    surface->requestRedraw();
    access->frame();
    EXPECT_FALSE(access->hasLabelTextCache());
}

} // namespace
} // namespace zarvo::test
