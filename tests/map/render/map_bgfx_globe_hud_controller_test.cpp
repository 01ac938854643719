/*
 * Drives the globe HUD controller against a real MapModel and checks what reaches the model.
 * Slider fractions and numbered commands go in; view distance, yaw and the count of open rotate
 * interactions are read back. That count must return to zero after a turn, drag or wheel run, and
 * some cases wait on the event loop for it. The last case runs the other way, filling HUD state
 * from the model.
 */
#include "map/map_model.h"
#include "map/render/map_bgfx_globe_hud_controller.h"

#include <QTest>
#include <gtest/gtest.h>

#include "private_configuration.h"

namespace {

MapBgfxHud::Command command(int kind, int index, int phase, double amount, int value = 0)
{
    MapBgfxHud::Command c;
    c.kind = kind;
    c.index = index;
    c.phase = phase;
    c.amount = amount;
    c.value = value;
    return c;
}

class MapBgfxGlobeHudControllerTest : public ::testing::Test {
protected:
    void SetUp() override { model.setViewMode(MapViewMode::Globe, QSize(800, 600)); }

    // Declared before the controller, which takes its address, so the model is built first and
    // destroyed last.
    MapModel model;
    MapBgfxGlobeHudController controller{&model};
};

TEST_F(MapBgfxGlobeHudControllerTest, SlidersMapFractionsToModelValues)
{
    controller.setSliderFraction(2, 0.5);
    EXPECT_NEAR(model.viewGlobeDistanceM(), 65243.04, 0.01);
    controller.setSliderFraction(0, 0.333);
    EXPECT_DOUBLE_EQ(model.view3dNetworkGroundOffsetM(), 16.7);
    controller.setSliderFraction(3, 0.0);
    EXPECT_DOUBLE_EQ(model.view3dVerticalExaggeration(), 0.5);
    controller.setSliderFraction(3, 1.0);
    EXPECT_DOUBLE_EQ(model.view3dVerticalExaggeration(), 5.0);
}

TEST_F(MapBgfxGlobeHudControllerTest, NorthTakesTheShortestTurn)
{
    struct Case {
        double yaw;
        bool animated;
    };
    // 0.005 degrees is close enough to north that no turn starts, yet the yaw must still end on
    // north.
    for (const Case c : {Case{350.0, true}, Case{10.0, true}, Case{180.0, true}, Case{0.005, false}}) {
        model.setViewGlobeYawDeg(c.yaw);
        controller.animateNorth();
        EXPECT_EQ(model.view3dRotateInteractionCount() > 0, c.animated) << c.yaw;
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.view3dRotateInteractionCount() == 0; }, 30000));
        // The remainder accepts 360 as well as 0, so a turn from 350 may end on either.
        EXPECT_NEAR(std::remainder(model.viewGlobeYawDeg(), 360.0), 0.0, 1e-9) << c.yaw;
    }
}

TEST_F(MapBgfxGlobeHudControllerTest, CompassDragKeepsFractionsOfAPixel)
{
    const double yaw = model.viewGlobeYawDeg();
    controller.handleCommand(command(15, -1, 1, 0.0));
    controller.handleCommand(command(15, -1, 2, 0.4));
    // The moves add up to 0.8, still short of a whole pixel; the third brings 1.2 and the yaw
    // changes.
    controller.handleCommand(command(15, -1, 2, 0.4));
    EXPECT_DOUBLE_EQ(model.viewGlobeYawDeg(), yaw);
    controller.handleCommand(command(15, -1, 2, 0.4));
    EXPECT_NE(model.viewGlobeYawDeg(), yaw);
    controller.handleCommand(command(15, -1, 3, 0.0, 0));
    EXPECT_EQ(model.view3dRotateInteractionCount(), 0);
}

TEST_F(MapBgfxGlobeHudControllerTest, WheelStepsShareOneRotateInteraction)
{
    model.setViewGlobeYawDeg(0.0);
    for (int i = 0; i < 3; ++i)
        controller.handleCommand(command(16, -1, 0, 1.0));
    // Three steps of 5 degrees each.
    EXPECT_NEAR(std::remainder(model.viewGlobeYawDeg() - 15.0, 360.0), 0.0, 1e-9);
    EXPECT_EQ(model.view3dRotateInteractionCount(), 1);
    // No command ends a wheel turn; the interaction closes by itself while events are processed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.view3dRotateInteractionCount() == 0; }, 30000));
}

TEST_F(MapBgfxGlobeHudControllerTest, LeavingTheGlobeDuringATiltDragEndsItOnce)
{
    controller.handleCommand(command(13, 1, 1, 0.5));
    EXPECT_EQ(model.view3dRotateInteractionCount(), 1);
    model.setViewMode(MapViewMode::Map2d, QSize(800, 600));
    EXPECT_EQ(model.view3dRotateInteractionCount(), 0);
    // The release arrives after the mode change has already closed the drag, and must not count
    // down again.
    controller.handleCommand(command(13, 1, 3, 0.5));
    EXPECT_EQ(model.view3dRotateInteractionCount(), 0);
}

TEST_F(MapBgfxGlobeHudControllerTest, FillsTheGlobeScaleBar)
{
    zarvo::test::usePrivateConfigurationFolder();
    model.setViewGlobePitchDeg(90.0);
    model.setViewGlobeDistanceM(1000.0);
    model.setViewGlobeCameraCollisionLiftM(0.0);
    MapBgfxHud::Globe globe;
    MapBgfxGlobeHudController::fillHudState(model, QSize(1000, 800), &globe);
    ASSERT_TRUE(globe.scaleBar.valid);
    EXPECT_EQ(globe.scaleBar.label, QStringLiteral("100 m"));
    // Straight down from 1000 m, 800 px of height span 2 * 1000 * tan(22.5°) = 828.43 m, so 100 m
    // takes 96.5685 px.
    EXPECT_NEAR(globe.scaleBar.widthPx, 96.5685, 1e-4);
    EXPECT_DOUBLE_EQ(globe.sliders[1].fraction, 1.0);
    EXPECT_EQ(globe.sliders[1].valueText, QStringLiteral("90°"));
}

} // namespace
