/*
 * Checks that a slider and a spin box joined in one control follow the same number, and that the
 * control's own value is kept apart from what either widget can show. The fixture configures one
 * control and finds its two children; tests act on a child or on the control, then compare values,
 * positions and the signal count. With the fixture's range, a position stands for 0.1 + position *
 * 0.0014, so a snapped value seldom falls exactly on a position.
 */
#include "ui/slider_number_control.h"

#include "numeric_editor_test_support.h"

#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The map page's speed control: 0.1 to 1.5 over 1000 positions, so one
// position is 0.0014 and the slider snaps to hundredths.
class SliderNumberControlTest : public ::testing::Test {
protected:
    SliderNumberControlTest()
    {
        control.setRange(0.1, 1.5);
        control.setSingleStep(0.05);
        control.setDecimals(2);
        control.setSliderStep(0.01);
        control.setSuffix(QStringLiteral("x"));
        control.setValue(0.8);
        slider = control.findChild<QSlider*>();
        spin = control.findChild<QDoubleSpinBox*>();
    }

    // What a mouse drag does to the slider, without the pixel geometry.
    void drag(int position)
    {
        // Pressed before it moves: while the handle is down, the control leaves it where the drag
        // put it.
        slider->setSliderDown(true);
        slider->setSliderPosition(position);
    }

    SliderNumberControl control;
    QSlider* slider = nullptr;
    QDoubleSpinBox* spin = nullptr;
};

TEST_F(SliderNumberControlTest, DraggingSnapsTheValueAndKeepsTheHandleUntilRelease)
{
    // Moves away from the fixture's 0.8, so that the first drag changes the value and gives a
    // signal.
    control.setValue(0.5);
    QSignalSpy changed(&control, &SliderNumberControl::valueChanged);

    drag(503);  // 0.8042
    ASSERT_EQ(changed.count(), 1);
    EXPECT_NEAR(changed.at(0).at(0).toDouble(), 0.8, 1e-12);
    EXPECT_NEAR(control.value(), 0.8, 1e-12);
    EXPECT_EQ(ui_test::shownText(*spin), QStringLiteral("0.8x"));
    EXPECT_EQ(slider->sliderPosition(), 503);

    slider->setSliderPosition(504);  // 0.8056
    ASSERT_EQ(changed.count(), 2);
    EXPECT_NEAR(changed.at(1).at(0).toDouble(), 0.81, 1e-12);
    EXPECT_EQ(slider->sliderPosition(), 504);

    // Back at 503 the value falls from 0.81 to 0.80, which is the third signal. 502 is 0.8028 and
    // snaps to 0.80 again.
    slider->setSliderPosition(503);
    slider->setSliderPosition(502);  // still 0.80: no signal
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(slider->sliderPosition(), 502);

    slider->setSliderDown(false);
    // 0.80 lies at position 500, and the handle goes there on release without another signal.
    EXPECT_EQ(slider->value(), 500);
    EXPECT_EQ(changed.count(), 3);
}

// A snap step of 0.01 is 7.14 positions, rounded up to 8 so that a key press covers a full
// hundredth. From 507 the second press reaches 515, or 0.821; that snaps to 0.82, whose nearest
// position is 514.
TEST_F(SliderNumberControlTest, ArrowKeysStepBySnappedPositions)
{
    QSignalSpy changed(&control, &SliderNumberControl::valueChanged);
    EXPECT_EQ(slider->singleStep(), 8);
    EXPECT_EQ(slider->pageStep(), 10);

    QTest::keyClick(slider, Qt::Key_Right);  // 508 is 0.8112
    ASSERT_EQ(changed.count(), 1);
    EXPECT_NEAR(control.value(), 0.81, 1e-12);
    EXPECT_EQ(slider->value(), 507);

    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_NEAR(control.value(), 0.82, 1e-12);
    EXPECT_EQ(slider->value(), 514);
    EXPECT_EQ(changed.count(), 2);
}

// 0.8042 is no whole hundredth, so it would become 0.80 if typed values were snapped like dragged
// ones. Typing the same number again changes nothing and gives no signal.
TEST_F(SliderNumberControlTest, TypedValuesAreKeptUnsnapped)
{
    control.setDecimals(4);
    QSignalSpy changed(&control, &SliderNumberControl::valueChanged);
    ui_test::typeOver(*spin, QStringLiteral("0.8042"));
    ui_test::pressEnter(*spin);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(control.value(), 0.8042);
    EXPECT_EQ(slider->value(), 503);

    ui_test::typeOver(*spin, QStringLiteral("0.8042"));
    ui_test::pressEnter(*spin);
    EXPECT_EQ(changed.count(), 1);
}

// The two widgets stop at the top of their ranges, 1.5 and 1000, while the control still returns
// 2.0. NaN is ignored and leaves that 2.0 in place.
TEST_F(SliderNumberControlTest, ProgramValuesAreStoredAsGivenWithoutSignal)
{
    QSignalSpy changed(&control, &SliderNumberControl::valueChanged);
    control.setValue(2.0);
    EXPECT_EQ(control.value(), 2.0);
    EXPECT_EQ(spin->value(), 1.5);
    EXPECT_EQ(slider->value(), 1000);

    control.setValue(std::nan(""));
    EXPECT_EQ(control.value(), 2.0);
    EXPECT_EQ(changed.count(), 0);
}

// The reversed range collapses to its minimum, 5 to 5. No position could then tell two values
// apart, so the slider gets the range 0 to 0 and is disabled.
TEST_F(SliderNumberControlTest, ASpanOfNothingDisablesTheSlider)
{
    control.setRange(5, 2);
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 0);
    EXPECT_EQ(spin->minimum(), 5);
    EXPECT_EQ(spin->maximum(), 5);
}

// A negative step is ignored and the earlier 0.01 stays; zero turns snapping off, so an arrow key
// moves by one position. Decimals are clamped to 0 and 323 instead of being ignored.
TEST_F(SliderNumberControlTest, StepsAndDecimalsAreCheckedAndClamped)
{
    control.setSliderStep(-1);
    EXPECT_EQ(slider->singleStep(), 8);
    control.setSliderStep(0);
    EXPECT_EQ(slider->singleStep(), 1);
    EXPECT_EQ(slider->pageStep(), 10);

    QSignalSpy changed(&control, &SliderNumberControl::valueChanged);
    drag(503);  // unsnapped now
    ASSERT_EQ(changed.count(), 1);
    EXPECT_NEAR(control.value(), 0.8042, 1e-12);

    control.setDecimals(400);
    EXPECT_EQ(spin->decimals(), 323);
    control.setDecimals(-3);
    EXPECT_EQ(spin->decimals(), 0);
}

// Read in the new range at once, position 600 would turn into 6.0 under the user's hand. The drag
// therefore ends with its old value, 0.94, which is position 94 of 1000 between 0 and 10.
TEST_F(SliderNumberControlTest, ARangeSetDuringADragAppliesOnRelease)
{
    drag(600);
    control.setRange(0.0, 10.0);
    EXPECT_EQ(slider->sliderPosition(), 600);
    slider->setSliderDown(false);
    // 0.94 is the snapped value of position 600 in the old range.
    EXPECT_NEAR(control.value(), 0.94, 1e-12);
    EXPECT_EQ(slider->value(), 94);
}

} // namespace
