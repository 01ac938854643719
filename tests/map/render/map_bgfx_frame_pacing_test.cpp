/*
 * Checks how uneven timer ticks become animation steps of whole screen periods. A refresh rate
 * gives a period, the period gives the timer interval, and step() rounds each tick to periods
 * while carrying the remainder to the next. Without a known period, step() uses an estimate
 * learned from the ticks, so the order of calls on one object matters.
 */
#include "map/render/map_bgfx_frame_pacing.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(MapBgfxFramePacing, TimerIntervalFollowsUsableRefreshRatesOnly)
{
    const struct {
        double rateHz;
        int intervalMs;
    } cases[] = {{60.0, 15}, {144.0, 5}, {20.0, 49}, {500.0, 1}, {0.0, 15}, {1000.0, 15}, {19.9, 15},
                 {std::numeric_limits<double>::quiet_NaN(), 15}, {std::numeric_limits<double>::infinity(), 15}};
    // The interval is one millisecond less than the period, rounded down: 144 Hz gives 6.94 ms,
    // then 5. Rates of 20 and 500 Hz still count, whereas 19.9, 1000 and non-finite ones fall back
    // to 15 ms.
    for (const auto& c : cases) {
        const double period = MapBgfxFramePacing::periodForRefreshRate(c.rateHz);
        EXPECT_EQ(MapBgfxFramePacing::timerIntervalMs(period), c.intervalMs) << c.rateHz;
    }
    EXPECT_DOUBLE_EQ(MapBgfxFramePacing::periodForRefreshRate(60.0), 1.0 / 60.0);
    EXPECT_EQ(MapBgfxFramePacing::periodForRefreshRate(1000.0), 0.0);
}

TEST(MapBgfxFramePacing, SnapsJitteredTicksToWholePeriodsCarryingTheRest)
{
    const double period = 1.0 / 60.0;
    MapBgfxFramePacing pacing;
    const struct {
        double tick;
        double dt;
        double residual;
    } ticks[] = {
        {0.0169, period, 0.0169 - period},
        {0.0164, period, 0.0169 + 0.0164 - 2 * period},
        {0.0020, 0.0, 0.0169 + 0.0164 + 0.0020 - 2 * period},
    };
    // The second tick plus the carried 0.000233 is 0.016633, nearest to one period, which leaves
    // -0.0000333. The third then adds up to 0.0019667, nearest to zero periods, so nothing
    // advances and the time is kept.
    for (const auto& t : ticks) {
        EXPECT_NEAR(pacing.step(t.tick, period), t.dt, 1e-12) << t.tick;
        EXPECT_NEAR(pacing.residual, t.residual, 1e-12) << t.tick;
    }
    // The residuals of the three ticks, as rounded figures.
    EXPECT_NEAR(ticks[0].residual, 0.000233, 1e-6);
    EXPECT_NEAR(ticks[1].residual, -0.0000333, 1e-7);
    EXPECT_NEAR(ticks[2].residual, 0.0019667, 1e-7);
}

TEST(MapBgfxFramePacing, WithoutScreenRateSnapsToTheEstimateAndIgnoresOutliers)
{
    MapBgfxFramePacing pacing;
    pacing.estimatedPeriod = 0.016;
    // 0.035 is 2.19 estimated periods, so two are stepped and 0.003 is carried. Such a tick is too
    // far from the estimate to change it.
    EXPECT_NEAR(pacing.step(0.035, 0.0), 0.032, 1e-12);
    EXPECT_NEAR(pacing.residual, 0.003, 1e-12);
    EXPECT_DOUBLE_EQ(pacing.estimatedPeriod, 0.016);

    // A tick close to the estimate moves it by a twentieth of the difference.
    pacing.restart();
    pacing.step(0.018, 0.0);
    EXPECT_NEAR(pacing.estimatedPeriod, 0.016 + 0.05 * 0.002, 1e-12);
}

TEST(MapBgfxFramePacing, FirstEstimableTickWithoutRateIsItsOwnPeriod)
{
    MapBgfxFramePacing pacing;
    EXPECT_NEAR(pacing.step(0.02, 0.0), 0.02, 1e-12);
    EXPECT_DOUBLE_EQ(pacing.estimatedPeriod, 0.02);
    EXPECT_NEAR(pacing.residual, 0.0, 1e-12);
    // No estimate to snap to: a 60 ms tick passes unsnapped.
    MapBgfxFramePacing fresh;
    EXPECT_DOUBLE_EQ(fresh.step(0.06, 0.0), 0.06);
}

TEST(MapBgfxFramePacing, StallPassesUnsnappedAndClearsTheResidual)
{
    MapBgfxFramePacing pacing;
    pacing.residual = 0.004;
    // 0.3 s is itself 18 periods, so the returned step would be the same with snapping; the
    // residual dropping from 0.004 to 0 shows that the stall took its own path.
    EXPECT_DOUBLE_EQ(pacing.step(0.3, 1.0 / 60.0), 0.3);
    EXPECT_EQ(pacing.residual, 0.0);
}

TEST(MapBgfxFramePacing, NonPositiveOrNonFiniteTicksRenderAZeroStep)
{
    MapBgfxFramePacing pacing;
    pacing.residual = 0.001;
    for (const double tick : {0.0, -0.01, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(pacing.step(tick, 1.0 / 60.0), 0.0);
        // The carried time must come through unchanged, so that a bad tick does not lose it.
        EXPECT_EQ(pacing.residual, 0.001);
    }
}

} // namespace
