#pragma once

#include "simulation/epanet_reusable_hydraulics.h"
#include "simulation/epanet_run_records.h"

#include <functional>

class EpanetPreparedProject;
class EpanetResultBudget;
class EpanetRunProgress;

// Carries one run through a prepared engine project: configures and solves the
// hydraulics into the run's hydraulic timeline, saves them, writes the
// hydraulic report, then runs every requested water-quality analysis in order
// on those hydraulics, each with its own configuration, timeline, report and
// diagnostics. Decides the state of every analysis and of the run; the first
// failure is the run's status. The timelines share the run's result budget.
// The prepared project and the budget must outlive it.
class EpanetMultiQualityRunExecutor {
public:
    // persistReusableHydraulics keeps a copy of the saved hydraulics and the
    // matching input text, written by inpTextWriter, for a multi-species run
    // that follows.
    EpanetMultiQualityRunExecutor(EpanetPreparedProject& prepared, EpanetResultBudget& budget,
                                  bool persistReusableHydraulics, EpanetInpTextWriter inpTextWriter = {});

    // Fills run in place: its timelines are the budget's, which may thin a
    // finished one for a later one. cancel may be empty, which never
    // cancels. progress, when given, is begun; its first pass is the
    // hydraulics, then one per analysis.
    void run(EpanetResultRun& run, const std::function<bool()>& cancel, EpanetRunProgress* progress = nullptr);

    bool hasHydraulicFile() const;
    QString hydraulicFilePath() const;
    QString hydraulicInpText() const;

private:
    // False when the run ended with the hydraulics.
    bool runHydraulics(EpanetResultRun& run, const std::function<bool()>& cancel, EpanetRunProgress* progress);
    // False when the run was cancelled during the analysis.
    bool runQualityAnalysis(EpanetResultRun& run, qsizetype index,
                            const std::function<bool()>& cancel, EpanetRunProgress* progress);

    EpanetPreparedProject& prepared_;
    EpanetResultBudget& budget_;
    EpanetReusableHydraulics hydraulics_;
};

// A later timeline short of the budget may have thinned earlier ones: their
// warnings join the run's, and a completed analysis becomes one with warnings.
void gatherEpanetTimelineWarnings(EpanetResultRun& run);

// Gives every analysis still NotRun the state.
void markPendingQualityRuns(EpanetResultRun& run, EpanetRunState state);
