/*
 * Checks which result timelines may be shown and which water quality result applies at a given
 * time.
 */
#include "model/simulation_result_display.h"

#include <gtest/gtest.h>

namespace {

WaterQualitySimulationResultTimeline timelineAt(std::initializer_list<qint64> times)
{
    WaterQualitySimulationResultTimeline timeline;
    // A showable state, so the empty timeline in the first test is turned down for its lack of
    // results alone.
    timeline.state = 1;
    for (const qint64 time : times) {
        WaterQualitySimulationResult result;
        result.timeS = time;
        timeline.results.append(result);
    }
    return timeline;
}

} // namespace

TEST(SimulationResultDisplay, ShowableTimelines)
{
    HydraulicSimulationResultTimeline hydraulic;
    hydraulic.validity = 0;
    EXPECT_FALSE(hydraulicTimelineShowable(hydraulic));
    hydraulic.results.append(HydraulicSimulationResult());
    EXPECT_TRUE(hydraulicTimelineShowable(hydraulic));
    hydraulic.validity = 1;
    EXPECT_FALSE(hydraulicTimelineShowable(hydraulic));

    WaterQualitySimulationResultTimeline quality = timelineAt({0});
    // States 1 and 2 both show, whereas a hydraulic timeline shows only with validity 0.
    for (const auto& [state, showable] :
         {std::pair {0, false}, {1, true}, {2, true}, {3, false}}) {
        quality.state = state;
        EXPECT_EQ(waterQualityTimelineShowable(quality), showable) << state;
    }
    EXPECT_FALSE(waterQualityTimelineShowable(timelineAt({}))) << "no results";
}

TEST(SimulationResultDisplay, WaterQualityResultIsTheLastOneNotLaterThanTheTime)
{
    const WaterQualitySimulationResultTimeline timeline = timelineAt({0, 300, 600, 900});
    const struct {
        qint64 time;
        int expectedIndex;
    } cases[] = {{0, 0}, {299, 0}, {300, 1}, {750, 2}, {5000, 3}};
    // Compares addresses: the function returns a pointer into the timeline it was given. Time 750
    // falls between 600 and 900 and gives index 2; 5000 stays on the last result.
    for (const auto& c : cases)
        EXPECT_EQ(waterQualityResultAtTime(timeline, c.time), &timeline.results[c.expectedIndex])
            << c.time;

    // Time 300 lies before the first result, so there is none to show.
    EXPECT_EQ(waterQualityResultAtTime(timelineAt({600, 900}), 300), nullptr);
    EXPECT_EQ(waterQualityResultAtTime(timelineAt({}), 300), nullptr);
}
