#include "map_widget_fixture.h"

#include <QSignalSpy>

#include <cmath>

namespace {

// Frames of 1/64 s: the pan speed changes by acceleration / 64 per frame and
// the content moves by speed / 64, whole pixels at a time.
class MapWidgetKeysTest : public MapWidgetTest {
protected:
    MapWidgetKeysTest()
    {
        model.setView(0.0, 0.0, 10.0, widget.size());
        start = model.centerMercator();
    }

    double shiftX() const { return std::round(contentShift(start).x()); }

    QPointF start;
};

TEST_F(MapWidgetKeysTest, LeftAcceleratesToFullSpeedAndStopsExactly)
{
    QSignalSpy indicator(&widget, &MapWidget::keyboardPanChanged);
    ASSERT_TRUE(press(Qt::Key_Left));
    ASSERT_EQ(indicator.size(), 1);
    EXPECT_EQ(indicator.last().first().toPointF(), QPointF(-1, 0));

    // 2800 px/s² reaches 900 px/s after 900/2800 s, within the 21st frame:
    // 43.75 * (1 + ... + 20) / 64 px, then 900 / 64 px per frame.
    frames(21);
    EXPECT_EQ(shiftX(), std::floor(43.75 * 210 / 64 + 900.0 / 64));
    const double atFullSpeed = shiftX();
    frames(16);
    EXPECT_EQ(shiftX() - atFullSpeed, 225.0);
    EXPECT_EQ(model.centerMercator().y(), start.y());

    // Released, it slows by 3600 px/s² (56.25 per frame) to exactly zero
    // after 16 frames, 105.46875 px further.
    const double beforeRelease = 43.75 * 210 / 64 + 17 * 900.0 / 64;
    ASSERT_TRUE(release(Qt::Key_Left));
    EXPECT_EQ(indicator.last().first().toPointF(), QPointF(0, 0));
    frames(15);
    EXPECT_TRUE(stillMoving());
    frames(1);
    EXPECT_FALSE(stillMoving());
    EXPECT_EQ(shiftX(), std::floor(beforeRelease + 105.46875));
    frames(10);
    EXPECT_EQ(shiftX(), std::floor(beforeRelease + 105.46875));
}

TEST_F(MapWidgetKeysTest, OppositeKeysCancel)
{
    QSignalSpy indicator(&widget, &MapWidget::keyboardPanChanged);
    press(Qt::Key_Left);
    press(Qt::Key_D); // the default pan-right shortcut
    frames(30);
    EXPECT_EQ(model.centerMercator(), start);
    EXPECT_EQ(indicator.last().first().toPointF(), QPointF(0, 0));
    EXPECT_TRUE(stillMoving()); // keys are held
}

TEST_F(MapWidgetKeysTest, ShiftSwitchesToFastPanning)
{
    press(Qt::Key_Left);
    frames(30); // at 900 px/s
    ASSERT_TRUE(press(Qt::Key_Shift, Qt::ShiftModifier));
    // 4900 px/s² (76.5625 per frame) takes 12 frames from 900 to 1800 px/s.
    frames(8);
    double before = shiftX();
    frames(16);
    EXPECT_LT(shiftX() - before, 445.0);
    frames(4);
    before = shiftX();
    frames(16);
    EXPECT_EQ(shiftX() - before, 450.0); // 1800 / 64 * 16
}

TEST_F(MapWidgetKeysTest, ShiftHeldAtPressPansFastFromTheStart)
{
    press(Qt::Key_A, Qt::ShiftModifier); // the pan-left shortcut with Shift
    frames(24);                          // 1800 / 76.5625 = 23.5 frames
    const double before = shiftX();
    frames(16);
    EXPECT_EQ(shiftX() - before, 450.0);
}

TEST_F(MapWidgetKeysTest, ReleaseMatchesThePressByScanCode)
{
    ASSERT_TRUE(press(Qt::Key_Left, Qt::NoModifier, 105));
    frames(5);
    // Another key with another scan code is not ours.
    EXPECT_FALSE(release(Qt::Key_X, Qt::NoModifier, 53));
    EXPECT_FALSE(press(Qt::Key_X));
    // A modifier changed the reported key; the scan code still matches.
    EXPECT_TRUE(release(Qt::Key_4, Qt::KeypadModifier, 105));
    EXPECT_TRUE(settle());
    const double stopped = shiftX();
    frames(10);
    EXPECT_EQ(shiftX(), stopped);
}

TEST_F(MapWidgetKeysTest, FrameDriverOwnsTheAnimation)
{
    press(Qt::Key_Left);
    EXPECT_FALSE(animationTimer()->isActive());
    widget.setNavigationFrameDriver(false);
    EXPECT_TRUE(animationTimer()->isActive());
    widget.setNavigationFrameDriver(true);
    EXPECT_FALSE(animationTimer()->isActive());
    // Frames are ignored while the widget's own timer drives.
    widget.setNavigationFrameDriver(false);
    widget.advanceNavigationFrame(kFrame);
    EXPECT_EQ(model.centerMercator(), start);
}

TEST_F(MapWidgetKeysTest, LeavingFocusClearsHeldKeys)
{
    QSignalSpy indicator(&widget, &MapWidget::keyboardPanChanged);
    press(Qt::Key_Up);
    frames(5);
    widget.clearKeyboardPanInput();
    EXPECT_EQ(indicator.last().first().toPointF(), QPointF(0, 0));
    EXPECT_TRUE(settle());

    // Hiding stops at once, without the slow-down.
    press(Qt::Key_Up);
    frames(5);
    widget.hide();
    EXPECT_EQ(indicator.last().first().toPointF(), QPointF(0, 0));
    EXPECT_FALSE(stillMoving());
}

} // namespace
