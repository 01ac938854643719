#pragma once

#include "model/hydraulic_simulation_result.h"
#include "model/water_quality_simulation_result.h"

// Settle a timeline's validity once its run has ended. Only the timeline's own
// diagnostics count, and only blocking ones: failures while closing, saving
// hydraulics, writing the report or cleaning up leave the results usable.
void finalizeEpanetHydraulicResultValidity(HydraulicSimulationResultTimeline& timeline);
void finalizeEpanetQualityResultValidity(WaterQualitySimulationResultTimeline& timeline);

// After a cancellation: partial with results, else no results; diagnostics
// and the analysis type are not looked at.
void markEpanetHydraulicResultCancelled(HydraulicSimulationResultTimeline& timeline);
void markEpanetQualityResultCancelled(WaterQualitySimulationResultTimeline& timeline);
