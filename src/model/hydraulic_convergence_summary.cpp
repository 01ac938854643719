/*
 * Folds the time steps of a run into the worst value per statistic, each with the time of the step
 * that set it; of starts from an empty summary and passes the steps to add in list order.
 */
#include "model/hydraulic_convergence_summary.h"

#include "model/hydraulic_simulation_result.h"

namespace {

template <typename Value>
void track(HydraulicConvergenceSummary::Worst<Value>& worst, Value value, qint64 timeS, bool first)
{
    // Without first, a statistic that is 0 in all steps would keep timeS -1, as 0 > 0 is false.
    if (first || value > worst.value)
        worst = {value, timeS};
}

} // namespace

void HydraulicConvergenceSummary::add(const HydraulicSimulationResult& step)
{
    // The count before the increment is compared, so only the first call sees 0.
    const bool first = steps++ == 0;
    const qint64 time = step.timeS;
    track(iterations, step.iterations, time, first);
    track(relativeError, step.relativeError, time, first);
    track(maximumHeadErrorM, step.maximumHeadErrorM, time, first);
    track(maximumFlowChangeM3PerH, step.maximumFlowChangeM3PerH, time, first);
    track(deficientNodeCount, step.deficientNodeCount, time, first);
    track(demandReductionPercent, step.demandReductionPercent, time, first);
    track(leakageLossPercent, step.leakageLossPercent, time, first);
}

HydraulicConvergenceSummary HydraulicConvergenceSummary::of(const QList<HydraulicSimulationResult>& steps)
{
    HydraulicConvergenceSummary summary;
    for (const HydraulicSimulationResult& step : steps)
        summary.add(step);
    return summary;
}
