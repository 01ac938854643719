#pragma once

#include "model/hydraulic_simulation_result.h"
#include "model/water_quality_simulation_result.h"

// An error or fatal diagnostic blocks the results unless it was raised while
// closing, saving hydraulics, writing the report or cleaning up: those leave
// the results usable.
bool isBlockingSimulationDiagnostic(const HydraulicSimulationDiagnostic& diagnostic);

// The validity a hydraulic timeline gets when its run ends: 0 complete,
// 1 partial (a blocking diagnostic or a cancellation, with results), 2 no
// results.
int hydraulicResultValidity(const HydraulicSimulationResultTimeline& timeline, bool cancelled);

// The state a water-quality timeline gets when its analysis ends: 0 no
// analysis, 1 complete, 2 partial, 3 no results.
int waterQualityResultState(const WaterQualitySimulationResultTimeline& timeline, bool cancelled);
