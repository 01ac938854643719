/*
 * Tests a timeline's stored code and result list before display, and scans for the result in force
 * at a given time.
 */
#include "simulation_result_display.h"

bool hydraulicTimelineShowable(const HydraulicSimulationResultTimeline& timeline)
{
    return timeline.validity == 0 && !timeline.results.isEmpty();
}

bool waterQualityTimelineShowable(const WaterQualitySimulationResultTimeline& timeline)
{
    return !timeline.results.isEmpty() && (timeline.state == 1 || timeline.state == 2);
}

const WaterQualitySimulationResult* waterQualityResultAtTime(
    const WaterQualitySimulationResultTimeline& timeline, qint64 timeS)
{
    const quint64 time = static_cast<quint64>(timeS);
    const WaterQualitySimulationResult* candidate = nullptr;
    for (const WaterQualitySimulationResult& result : timeline.results) {
        // With times 0, 3600 and 7200, timeS 5000 stops at 7200 and returns 3600; -1 wraps to the
        // maximum and returns the last.
        if (static_cast<quint64>(result.timeS) > time)
            break;
        candidate = &result;
    }
    return candidate;
}
