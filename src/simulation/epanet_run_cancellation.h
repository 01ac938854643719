#pragma once

#include "simulation/epanet_run_records.h"

// A run the user stopped says so before anything else: its status, and the
// first of its diagnostics, tell in which pass and at what simulation time
// it stopped. The run counts as cancelled from then on.
void markEpanetRunCancelledInHydraulics(EpanetResultRun& run, qint64 timeS);
void markEpanetRunCancelledInAnalysis(EpanetResultRun& run, WaterQualityAnalysisType analysis, qint64 timeS);
