#include "simulation/simulation_run_work.h"

#include "model/simulation_result_display.h"
#include "simulation/epanet_runner.h"

#include <functional>
#include <new>

namespace {

// What the model will not show of a cancelled run is let go on the run's
// own thread, not held until the next run: a long run's results take
// gigabytes, which the GUI thread would take a noticeable time to free.
void dropHiddenResults(EpanetResultRun& result)
{
    if (!result.cancelled)
        return;
    const bool hydraulicShown = hydraulicTimelineShowable(result.hydraulic);
    if (!hydraulicShown)
        result.hydraulic.results = {};
    for (EpanetQualityResult& quality : result.qualityResults) {
        if (!hydraulicShown || !waterQualityTimelineShowable(quality.timeline))
            quality.timeline.results = {};
    }
}

} // namespace

void SimulationRunWork::operator()() const noexcept
{
    try {
        const std::function<bool()> cancelRequested = [flag = stopFlag] { return flag->load(); };
        const EpanetRunner runner(retrieveEpanetInpText, resultBudgetBytes, diskReserveBytes);
        *result = runner.run(request, *result, cancelRequested, progress.get());
        dropHiddenResults(*result);
    } catch (const std::bad_alloc&) {
        // The record keeps the shortfall it was made with; or the run's
        // result, whose hidden parts the GUI thread lets go with the rest.
    }
}
