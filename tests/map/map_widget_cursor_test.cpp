/*
 * Checks on a real X server that a middle-button orbit of the globe pins the mouse cursor to its
 * press point. On another platform the test just launches itself again in a child process on a
 * private display, and the child, running on xcb, does the checking. There the real cursor and the
 * mouse events are driven separately and must be kept in step by hand: QCursor::setPos moves the
 * cursor, and sendMouse tells the widget about it.
 */
#include "map/map_model.h"
#include "map/map_widget.h"

#include "child_test_process.h"
#include "private_configuration.h"
#include "xvfb_display.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Where the cursor is exists only on a real X server, so the offscreen run
// starts this test again in a child process on a private Xvfb.
bool runOnPrivateXServer(const char* filter)
{
    zarvo::test::XvfbDisplay display;
    if (!display.running()) {
        ADD_FAILURE() << "Xvfb did not start";
        return false;
    }
    QProcessEnvironment environment;
    // With xcb set, the child skips the relaunch branch and runs the test body instead of starting
    // yet another child.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", QString::fromStdString(display.display()));
    return zarvo::test::passInChildProcess(filter, environment, 120000);
}

void sendMouse(MapWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    // sendEvent delivers before it returns, so the caller can check the effect on the next line.
    QCoreApplication::sendEvent(&widget, &event);
}

TEST(MapWidgetCursor, MiddleOrbitHoldsTheCursorAndPutsItBack)
{
    if (QGuiApplication::platformName() != "xcb") {
        runOnPrivateXServer("MapWidgetCursor.MiddleOrbitHoldsTheCursorAndPutsItBack");
        return;
    }
    zarvo::test::usePrivateConfigurationFolder();
    MapModel model;
    MapWidget widget(&model, nullptr, nullptr);
    widget.resize(800, 600);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    model.setViewMode(MapViewMode::Globe, widget.size());

    const QPoint press(300, 200);
    const QPoint pressOnScreen = widget.mapToGlobal(press);
    QCursor::setPos(pressOnScreen);
    sendMouse(widget, QEvent::MouseButtonPress, press, Qt::MiddleButton, Qt::MiddleButton);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);

    // Each move is measured from the press point and the cursor warped back.
    QCursor::setPos(pressOnScreen + QPoint(25, 0));
    sendMouse(widget, QEvent::MouseMove, press + QPoint(25, 0), Qt::NoButton, Qt::MiddleButton);
    EXPECT_EQ(QCursor::pos(), pressOnScreen);
    // 25 px at 0.35 degrees per pixel and sensitivity 0.8 make 7 degrees, counted from an initial
    // yaw of 0.
    EXPECT_NEAR(model.viewGlobeYawDeg(), 25 * 0.35 * 0.8, 1e-9);

    QCursor::setPos(pressOnScreen + QPoint(40, 30));
    sendMouse(widget, QEvent::MouseButtonRelease, press + QPoint(40, 30), Qt::MiddleButton,
              Qt::NoButton);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QCursor::pos(), pressOnScreen);
}

} // namespace
