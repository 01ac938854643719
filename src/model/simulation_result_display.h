#pragma once

#include "model/hydraulic_simulation_result.h"
#include "model/water_quality_simulation_result.h"

#include <QtGlobal>

// Whether a timeline has results that may be put on show, as long as the
// network has not changed since the run: a complete hydraulic run with at
// least one result; a complete or partial water-quality analysis with at
// least one result.
bool hydraulicTimelineShowable(const HydraulicSimulationResultTimeline& timeline);
bool waterQualityTimelineShowable(const WaterQualitySimulationResultTimeline& timeline);

// The last water-quality result whose time is not later than timeS, the
// results being in ascending time order; null when the first is later.
// Times compare as unsigned second counts.
const WaterQualitySimulationResult* waterQualityResultAtTime(
    const WaterQualitySimulationResultTimeline& timeline, qint64 timeS);
