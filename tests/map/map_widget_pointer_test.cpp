/*
 * Exercises what the pointer does to the map widget: drags and throws, orbits of the globe, the
 * coordinate read-out, joystick and edge panning, plus the deletion of cached tiles. Events
 * usually pass through mouse() directly to the widget's handlers, and the model is compared before
 * and after. Where an event must reach the application or another widget, it is sent with
 * QApplication::sendEvent or QTest instead. Motion that outlasts an event, such as a throw, needs
 * frames() afterwards, and drag speeds depend on the nowMs set before the moves.
 */
#include "map_widget_fixture.h"

#include "map/map_tile_repository.h"

#include "recording_map_server.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QSignalSpy>

#include <cmath>
#include <vector>

namespace {

class MapWidgetPointerTest : public MapWidgetTest {
protected:
    // Centred on longitude and latitude 0, so the 2D read-out at the widget's middle must be 0, 0.
    MapWidgetPointerTest() { model.setView(0.0, 0.0, 10.0, widget.size()); }

    bool mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons,
                          modifiers);
        switch (type) {
        case QEvent::MouseButtonPress:
            return widget.handleMousePressEvent(&event);
        case QEvent::MouseMove:
            return widget.handleMouseMoveEvent(&event);
        default:
            return widget.handleMouseReleaseEvent(&event);
        }
    }
    // As Qt reports it, the held buttons include the one just pressed, a move has no button of its
    // own, and a release no longer lists the one let go.
    bool pressLeft(QPoint at) { return mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    bool dragTo(QPoint at) { return mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    bool releaseLeft(QPoint at) { return mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    static const QCursor* overrideCursor() { return QGuiApplication::overrideCursor(); }
};

TEST_F(MapWidgetPointerTest, DragThrowsOnlyWhenReleasedSoonAfterAFastLongMove)
{
    struct Move {
        qint64 atMs;
        int x;
    };
    struct Case {
        const char* name;
        std::vector<Move> moves;
        qint64 releaseAtMs;
        int movedAfterOneFrame; // content pixels, drag included
    };
    // 10 px in 10 ms, then 20 px in 10 ms: 1000, then 0.35 * 1000 + 0.65 *
    // 2000 = 1650 px/s; a throw's first frame loses 2600 / 64 px/s and moves
    // (1650 - 40.625) / 64 = 25.1 px.
    const std::vector<Move> fast{{10, 110}, {20, 130}};
    // The last case covers 5 px in 1 ms, which is fast enough but too short: the content follows
    // the 5 px and no throw is added. The second stops at the 30 px dragged, because 150 ms have
    // passed since the move at 20 ms.
    const Case cases[] = {
        {"released 50 ms after the last move", fast, 70, 30 + 25},
        {"released 150 ms after the last move", fast, 170, 30},
        {"shorter than the start-drag distance", {{1, 105}}, 2, 5},
    };
    // The start-drag distance is an application-wide setting; at 5 px or less the third case would
    // no longer be a short move.
    ASSERT_GT(QApplication::startDragDistance(), 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view is not reset between cases, so the shift is measured from where the previous
        // case came to rest.
        const QPointF start = model.centerMercator();
        nowMs = 0;
        ASSERT_TRUE(pressLeft(QPoint(100, 100)));
        for (const Move& move : c.moves) {
            // The clock moves before the event, because the widget derives the drag speed from the
            // time it reads while handling it.
            nowMs = move.atMs;
            ASSERT_TRUE(dragTo(QPoint(move.x, 100)));
        }
        nowMs = c.releaseAtMs;
        ASSERT_TRUE(releaseLeft(QPoint(c.moves.back().x, 100)));
        frames(1);
        EXPECT_EQ(std::round(contentShift(start).x()), c.movedAfterOneFrame);
        ASSERT_TRUE(settle());
    }
}

// One move is worth 0.8 px, less than a whole pixel. Dropping the fraction each time would pan
// nothing; carrying it gives 10 x 0.8 = 8 px.
TEST_F(MapWidgetPointerTest, GlobeDragCarriesTheScaledRemainder)
{
    model.setViewMode(MapViewMode::Globe, widget.size());
    MapModel reference;
    reference.setView(0.0, 0.0, 10.0, widget.size());
    reference.setViewMode(MapViewMode::Globe, widget.size());

    // At the default sensitivity 0.8 ten one-pixel moves pan 8 whole pixels.
    pressLeft(QPoint(300, 300));
    for (int i = 1; i <= 10; ++i) {
        nowMs += 10;
        dragTo(QPoint(300 + i, 300));
    }
    for (int i = 0; i < 8; ++i)
        reference.panByPixelsGlobe(QPoint(1, 0), widget.size(), 0.0);
    EXPECT_NEAR(model.centerLon(), reference.centerLon(), 1e-12);
    EXPECT_NEAR(model.centerLat(), reference.centerLat(), 1e-12);
    // A ninth pixel must show as a clear difference, which proves that the comparison above can
    // tell 8 px from 9.
    reference.panByPixelsGlobe(QPoint(1, 0), widget.size(), 0.0);
    EXPECT_GT(std::abs(model.centerLon() - reference.centerLon()), 1e-6);
}

TEST_F(MapWidgetPointerTest, MiddleOrbitHidesTheCursorUntilAnyRelease)
{
    model.setViewMode(MapViewMode::Globe, widget.size());
    QWidget other;
    struct Case {
        const char* name;
        QObject* releaseTarget;
    };
    // The second target is a different widget: the orbit must end even though the map does not
    // receive the release itself.
    for (const Case& c : {Case{"release on the map", &widget}, Case{"release elsewhere", &other}}) {
        SCOPED_TRACE(c.name);
        // Read afresh because the first round leaves the globe turned; fmod below wraps a sum past
        // 360.
        const double yaw = model.viewGlobeYawDeg();
        ASSERT_TRUE(mouse(QEvent::MouseButtonPress, QPoint(300, 200), Qt::MiddleButton,
                          Qt::MiddleButton));
        ASSERT_NE(overrideCursor(), nullptr);
        EXPECT_EQ(overrideCursor()->shape(), Qt::BlankCursor);
        EXPECT_EQ(model.view3dRotateInteractionCount(), 1);

        // 10 px to the right: 0.35 degrees per pixel at sensitivity 0.8.
        ASSERT_TRUE(mouse(QEvent::MouseMove, QPoint(310, 200), Qt::NoButton, Qt::MiddleButton));
        EXPECT_NEAR(model.viewGlobeYawDeg(), std::fmod(yaw + 2.8, 360.0), 1e-9);

        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::MiddleButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(c.releaseTarget, &up);
        EXPECT_EQ(overrideCursor(), nullptr);
        EXPECT_EQ(model.view3dRotateInteractionCount(), 0);
    }
}

TEST_F(MapWidgetPointerTest, MiddleButtonOn2dMapIsNotConsumed)
{
    EXPECT_FALSE(mouse(QEvent::MouseButtonPress, QPoint(300, 200), Qt::MiddleButton,
                       Qt::MiddleButton));
    EXPECT_EQ(overrideCursor(), nullptr);
}

TEST_F(MapWidgetPointerTest, ControlOrbitStartsWithoutClickAndEndsOnAButton)
{
    model.setViewMode(MapViewMode::Globe, widget.size());
    EXPECT_TRUE(mouse(QEvent::MouseMove, QPoint(300, 200), Qt::NoButton, Qt::NoButton,
                      Qt::ControlModifier));
    EXPECT_EQ(model.view3dRotateInteractionCount(), 1);
    // A move with a button down ends the orbit and is itself reported as not consumed, so it stays
    // available for other handling.
    EXPECT_FALSE(mouse(QEvent::MouseMove, QPoint(305, 200), Qt::NoButton, Qt::LeftButton,
                       Qt::ControlModifier));
    EXPECT_EQ(model.view3dRotateInteractionCount(), 0);
    EXPECT_EQ(overrideCursor(), nullptr);
}

TEST_F(MapWidgetPointerTest, ReadOutUnderThePointer)
{
    QSignalSpy coordinates(&widget, &MapWidget::signalCoordsChangedWgs84);
    QSignalSpy utm(&widget, &MapWidget::signalCoordsChangedUTM);
    QSignalSpy unavailable(&widget, &MapWidget::signalCoordsUnavailable);

    // 2D, with the altitude of cached terrain.
    widget.setCachedTerrainElevationResolver([](const CoordinateWGS84&, double* height) {
        *height = 412.5;
        return true;
    });
    mouse(QEvent::MouseMove, QPoint(400, 300), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(coordinates.size(), 1);
    auto read = coordinates.last().first().value<CoordinateWGS84>();
    EXPECT_NEAR(read.longitude, 0.0, 1e-9);
    EXPECT_NEAR(read.latitude, 0.0, 1e-9);
    EXPECT_EQ(read.altitude, 412.5);
    EXPECT_EQ(utm.size(), 1);

    // Globe without a render surface: the ellipsoid; above the horizon
    // there is nothing.
    model.setViewMode(MapViewMode::Globe, widget.size());
    // Far enough out that the corner pixel (2, 2) looks past the ellipsoid while the middle (400,
    // 300) still hits it.
    model.setViewGlobeDistanceM(11810260.0);
    // Cleared so that the next counts belong to the globe; the unavailable spy is not cleared,
    // which is why it reaches 2 further down.
    coordinates.clear();
    mouse(QEvent::MouseMove, QPoint(2, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(unavailable.size(), 1);
    EXPECT_EQ(coordinates.size(), 0);
    mouse(QEvent::MouseMove, QPoint(400, 300), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(coordinates.size(), 1);
    read = coordinates.last().first().value<CoordinateWGS84>();
    EXPECT_NEAR(read.longitude, model.centerLon(), 0.5);
    EXPECT_NEAR(read.latitude, model.centerLat(), 0.5);

    // With the render surface's resolver, its answer counts.
    widget.setRenderSurfaceScreenCoordinateResolver([](const QPointF& p, CoordinateWGS84* out) {
        if (p.x() < 100)
            return false;
        *out = CoordinateWGS84{7.0, 46.0, 1200.0};
        return true;
    });
    mouse(QEvent::MouseMove, QPoint(50, 300), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(unavailable.size(), 2);
    mouse(QEvent::MouseMove, QPoint(400, 300), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(coordinates.last().first().value<CoordinateWGS84>(),
              (CoordinateWGS84{7.0, 46.0, 1200.0}));
}

TEST_F(MapWidgetPointerTest, DeletingCachedTilesUsesTheSourceOfTheClampedZoom)
{
    RecordingMapServer* server = nullptr;
    MapRepositoryServices services;
    // The factory keeps the server it makes in the local pointer, so the test can read the
    // recorded calls later.
    services.serverFactory = [&server](MapServerMode, QObject* parent) -> InterfaceServerMap* {
        server = new RecordingMapServer(parent);
        return server;
    };
    MapTileRepository repository(nullptr, services);
    MapWidget tiles(&model, &repository, nullptr);
    ASSERT_NE(server, nullptr);

    // Zoom 25 is clamped to 19 before the source is chosen, so both recorded values belong to zoom
    // 19; the tile ranges pass through unchanged.
    tiles.deleteCachedTiles(25, 0, 3, 0, 3);
    ASSERT_EQ(server->deletionCalls.size(), 1);
    const RecordingMapServer::DeletionCall& call = server->deletionCalls.first();
    EXPECT_EQ(call.source, "osmcyclo");
    EXPECT_EQ(call.zoom, 19);
    EXPECT_EQ(std::tie(call.xMin, call.xMax, call.yMin, call.yMax), std::make_tuple(0, 3, 0, 3));
}

} // namespace

namespace {

TEST_F(MapWidgetPointerTest, ControlKeyOrbitEndsOnControlReleaseAnywhere)
{
    model.setViewMode(MapViewMode::Globe, widget.size());
    // A key event carries no position, so the cursor must already be over the map when Control
    // goes down.
    QCursor::setPos(widget.mapToGlobal(QPoint(300, 200)));
    ASSERT_TRUE(press(Qt::Key_Control, Qt::ControlModifier));
    EXPECT_EQ(model.view3dRotateInteractionCount(), 1);
    ASSERT_NE(overrideCursor(), nullptr);

    QWidget other;
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(&other, &up);
    EXPECT_EQ(model.view3dRotateInteractionCount(), 0);
    EXPECT_EQ(overrideCursor(), nullptr);
}

TEST_F(MapWidgetPointerTest, JoystickPansTowardsItsDeflection)
{
    QSignalSpy joystick(&widget, &MapWidget::joystickChanged);
    const QPoint knob(400, 300);
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, knob);
    widget.beginJoystickPan(QPointF(knob));
    ASSERT_TRUE(widget.joystickPanActive());

    // 60 px right is half the radius: the view travels right at 0.5² x 1800
    // px/s, so the content moves 450 / 64 px left per frame.
    const QPointF start = model.centerMercator();
    mouse(QEvent::MouseMove, knob + QPoint(60, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(widget.joystickDeflection(), QPointF(0.5, 0));
    EXPECT_EQ(joystick.last()[0].toPointF(), QPointF(0.5, 0));
    frames(2);
    // 2 x 450 / 64 = 14.06 px to the left, rounded to -14.
    EXPECT_EQ(std::round(contentShift(start).x()), -14);

    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, knob);
    EXPECT_FALSE(widget.joystickPanActive());
    EXPECT_EQ(joystick.last()[0].toPointF(), QPointF(0, 0));
    EXPECT_FALSE(joystick.last()[1].toBool());
    EXPECT_TRUE(settle()); // the view coasts to a stop
}

TEST_F(MapWidgetPointerTest, EdgePanningNeedsAFullScreenWindow)
{
    widget.setEdgePanningEnabled(true);
    const QRect screen = widget.screen()->geometry();
    // One pixel inside the left edge at half height, so the top and bottom edges play no part and
    // y stays unchanged below.
    QCursor::setPos(screen.topLeft() + QPoint(1, screen.height() / 2));
    QPointF start = model.centerMercator();
    frames(10);
    EXPECT_EQ(model.centerMercator(), start);
    EXPECT_FALSE(stillMoving());

    // Full screen and active, the left edge pans the view left.
    widget.showFullScreen();
    widget.activateWindow();
    // The window system activates a window asynchronously, and edge panning needs an active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    // Taken again, since the change to full screen may resize the widget and so touch the view.
    start = model.centerMercator();
    frames(10);
    EXPECT_GT(contentShift(start).x(), 10.0);
    EXPECT_EQ(contentShift(start).y(), 0.0);
    // The cursor still rests on the edge; turning the feature off is what lets the view stop.
    widget.setEdgePanningEnabled(false);
    EXPECT_TRUE(settle());
}

} // namespace
