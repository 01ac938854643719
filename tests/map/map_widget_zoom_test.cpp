/*
 * Tests zooming by wheel, keys and the zoom slots, in 2D and on the globe. An input sets a goal
 * that the following frames approach, so a test gives input, runs settle() and checks where the
 * view came to rest. 2D zoom is counted in levels and the globe in metres of distance, where one
 * level in halves the distance. Input in the same direction adds to the goal, while a reversal or
 * a change of the view from elsewhere starts again from the current value.
 */
#include "map_widget_fixture.h"

#include "config/gui_configuration.h"

#include <QSignalSpy>

#include <algorithm>
#include <cmath>

namespace {

class MapWidgetZoomTest : public MapWidgetTest {
protected:
    MapWidgetZoomTest() { model.setView(8.0, 47.0, 10.0, widget.size()); }

    void toGlobe(double distanceM)
    {
        model.setViewMode(MapViewMode::Globe, widget.size());
        model.setViewGlobeDistanceM(distanceM);
    }
};

TEST_F(MapWidgetZoomTest, WheelNotchesAccumulateAboutThePointer)
{
    // Away from the centre at (400, 300): a zoom about the centre would move this point and fail
    // the last two checks.
    const QPointF pointer(200, 150);
    const CoordinateWGS84 under = model.wgs84FromScreen(pointer.toPoint(), widget.size());
    for (int i = 0; i < 3; ++i)
        wheel(1, pointer);
    EXPECT_TRUE(stillMoving());
    ASSERT_TRUE(settle());
    EXPECT_NEAR(model.view2dContinuousZoom(), 11.5, 1e-5); // 3 x 0.5
    const QPointF stays = model.screenFromWgs84(under, widget.size());
    EXPECT_NEAR(stays.x(), pointer.x(), 1e-6);
    EXPECT_NEAR(stays.y(), pointer.y(), 1e-6);
}

TEST_F(MapWidgetZoomTest, ReversedNotchStartsFromTheCurrentValue)
{
    for (int i = 0; i < 3; ++i)
        wheel(1, centre());
    frames(3);
    const double now = model.view2dContinuousZoom();
    // The view must still be on its way from 10 to the goal of 11.5, or the reversal would not
    // interrupt anything.
    ASSERT_GT(now, 10.1);
    ASSERT_LT(now, 11.4);
    // Counted from the old goal, the result would be 11.0.
    wheel(-1, centre());
    ASSERT_TRUE(settle());
    EXPECT_NEAR(model.view2dContinuousZoom(), now - 0.5, 1e-5);
}

TEST_F(MapWidgetZoomTest, ZoomInKeyTapZoomsByTheLead)
{
    press(Qt::Key_E);
    release(Qt::Key_E);
    ASSERT_TRUE(settle());
    EXPECT_NEAR(model.view2dContinuousZoom(), 10.35, 1e-5);

    // Another operation moved the view: the next tap starts from there, not
    // from the old target.
    model.setView2dContinuousZoom(5.0, widget.size());
    press(Qt::Key_E);
    release(Qt::Key_E);
    ASSERT_TRUE(settle());
    EXPECT_NEAR(model.view2dContinuousZoom(), 5.35, 1e-5);

    toGlobe(100000.0);
    press(Qt::Key_E);
    release(Qt::Key_E);
    ASSERT_TRUE(settle());
    EXPECT_NEAR(model.viewGlobeDistanceM(), 100000.0 * std::exp2(-0.35), 1e-6);

    // Zoom-out taps back.
    press(Qt::Key_Q);
    release(Qt::Key_Q);
    ASSERT_TRUE(settle());
    EXPECT_NEAR(model.viewGlobeDistanceM(), 100000.0, 1e-6);
}

// The usual ceiling, and one raised by framing a network of a few
// centimetres: zooming stops there, and the zoom-out button steps back one
// level from there.
TEST_F(MapWidgetZoomTest, HeldZoomStopsAtTheLimitWithoutOvershoot)
{
    for (const double ceiling : {19.0, 31.4}) {
        SCOPED_TRACE(ceiling);
        // The limit comes first, so that 31.3 is within range when it is set in the second round.
        model.setView2dMaxZoom(ceiling, widget.size());
        model.setView2dContinuousZoom(ceiling - 0.1, widget.size());
        QSignalSpy zoomSpy(&widget, &MapWidget::signalZoomLevelChanged);
        press(Qt::Key_E);
        frames(3 * 64);
        // Looks at the reported levels too, since a brief overshoot would not show in the final
        // value.
        for (const QList<QVariant>& emitted : zoomSpy)
            EXPECT_LE(emitted.first().toDouble(), ceiling);
        EXPECT_NEAR(model.view2dContinuousZoom(), ceiling, 1e-9);
        release(Qt::Key_E);
        ASSERT_TRUE(settle());
        EXPECT_NEAR(model.view2dContinuousZoom(), ceiling, 1e-12);
        widget.zoomOut();
        ASSERT_TRUE(settle());
        // From 31.4 the step leads to 30.4, so the fraction is kept.
        EXPECT_NEAR(model.view2dContinuousZoom(), ceiling - 1.0, 1e-5);
    }
}

TEST_F(MapWidgetZoomTest, HeldZoomMovesAtTheHoldRate)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        double unitsPerSecond;
    };
    for (const Case& c : {Case{Qt::NoModifier, 1.5}, Case{Qt::ShiftModifier, 3.0}}) {
        model.setView2dContinuousZoom(3.0, widget.size());
        press(Qt::Key_E, c.modifiers);
        frames(64); // the spring's start-up has died away
        // A difference over 32 frames, half a second, leaves out the start-up lag: 0.75 levels, or
        // 1.5 with Shift.
        const double before = model.view2dContinuousZoom();
        frames(32);
        EXPECT_NEAR(model.view2dContinuousZoom() - before, c.unitsPerSecond / 2, 1e-6);
        release(Qt::Key_E, c.modifiers);
        ASSERT_TRUE(settle());
    }
}

TEST_F(MapWidgetZoomTest, GlobeNotchIsSeventeenTwentiethsOfTheDistance)
{
    const GuiMapNavigationConfiguration saved = guiConfiguration().mapNavigation;
    GuiMapNavigationConfiguration navigation = saved;
    navigation.scrollZoomSensitivity = 1.0;
    // The setting outlives this test, so the saved one is put back at the end.
    applyGuiMapNavigationConfiguration(navigation);

    toGlobe(100000.0);
    wheel(1, QPointF(10, 10)); // the globe zooms about the view centre
    ASSERT_TRUE(settle());
    // The added constant is log2(20 / 17), the levels gained by going from 100 km to 85 km.
    EXPECT_NEAR(-std::log2(model.viewGlobeDistanceM()),
                -std::log2(100000.0) + 0.23446525363702297, 1e-12);
    EXPECT_NEAR(model.viewGlobeDistanceM(), 85000.0, 1e-6);
    applyGuiMapNavigationConfiguration(saved);
}

TEST_F(MapWidgetZoomTest, ViewModeSwitchCancelsTheZoom)
{
    for (int i = 0; i < 3; ++i)
        wheel(1, centre());
    frames(2);
    model.setViewMode(MapViewMode::Globe, widget.size());
    const double zoom2d = model.view2dContinuousZoom();
    const double distance = model.viewGlobeDistanceM();
    EXPECT_FALSE(stillMoving());
    frames(20);
    EXPECT_EQ(model.view2dContinuousZoom(), zoom2d);
    EXPECT_EQ(model.viewGlobeDistanceM(), distance);

    // The next impulse works in the globe's units.
    wheel(1, centre());
    ASSERT_TRUE(settle());
    // The square root is half of a full 17/20 notch when counted in levels, a factor of about
    // 0.922.
    EXPECT_NEAR(model.viewGlobeDistanceM(), distance * std::sqrt(17.0 / 20.0), 1e-6);
    EXPECT_EQ(model.view2dContinuousZoom(), zoom2d);
}

TEST_F(MapWidgetZoomTest, ZoomSlotsMoveOneLevel)
{
    widget.zoomIn();
    widget.zoomIn();
    frames(5);
    // Counted from the goal, two levels in and one out would end at 11; here the rest of the way
    // to 12 is dropped instead.
    widget.zoomOut(); // a reversal: from where the view is
    const double now = model.view2dContinuousZoom();
    ASSERT_TRUE(settle());
    EXPECT_NEAR(model.view2dContinuousZoom(), now - 1.0, 1e-5);
}

} // namespace
