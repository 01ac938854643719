/*
 * The two finalizers and the hydraulic cancellation pass the timeline to the model's shared rules,
 * with a flag telling whether the run was cancelled; a cancelled quality run is settled here from
 * its result list alone.
 */
#include "epanet_result_validity.h"

#include "model/simulation_result_validity.h"

void finalizeEpanetHydraulicResultValidity(HydraulicSimulationResultTimeline& timeline)
{
    timeline.validity = hydraulicResultValidity(timeline, false);
}

void finalizeEpanetQualityResultValidity(WaterQualitySimulationResultTimeline& timeline)
{
    timeline.state = waterQualityResultState(timeline, false);
}

void markEpanetHydraulicResultCancelled(HydraulicSimulationResultTimeline& timeline)
{
    timeline.validity = hydraulicResultValidity(timeline, true);
}

void markEpanetQualityResultCancelled(WaterQualitySimulationResultTimeline& timeline)
{
    // One kept result is enough for 2, partial; an empty list gives 3, no results.
    timeline.state = timeline.results.isEmpty() ? 3 : 2;
}
