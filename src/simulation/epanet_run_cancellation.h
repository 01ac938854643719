#pragma once

#include "simulation/epanet_run_records.h"

// The simulation time of the last result a pass kept; the start when it
// kept none.
template <typename Timeline>
qint64 epanetLastKeptTimeS(const Timeline& timeline)
{
    return timeline.results.isEmpty() ? 0 : timeline.results.last().timeS;
}

// A run the user stopped says so before anything else: its status, and the
// first of its diagnostics, tell in which pass it stopped and the time of
// the last result that pass kept. The run counts as cancelled from then on.
void markEpanetRunCancelledInHydraulics(EpanetResultRun& run);
void markEpanetRunCancelledInAnalysis(EpanetResultRun& run, const EpanetQualityResult& analysis);
