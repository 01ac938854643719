#pragma once

#include "import/epanet_inp_exporter.h"
#include "import/epanet_result_import.h"
#include "simulation/epanet_result_budget.h"
#include "simulation/epanet_run_progress.h"
#include "simulation/epanet_reusable_hydraulics.h"
#include "simulation/epanet_run_records.h"

#include <QString>

#include <functional>

class EpanetPreparedProject;

// Entry of the simulation back end. run() carries one request from the
// network copy through preparation, the hydraulics, every water-quality
// analysis and the optional multi-species model to a finished result with
// report text. Every outcome, failures and cancellation included, is reported
// inside the result, an allocation failure included. Runs on the caller's
// thread, but for the engine project's closing, which runs beside it once the
// results are taken; keeps nothing between runs.
class EpanetRunner {
public:
    // inpTextWriter writes the configured input text of an export and the one
    // that a multi-species run reads beside the saved hydraulics. The results
    // of one run together may hold resultBudgetBytes; a run leaves
    // diskReserveBytes free where the engine keeps its scratch files.
    explicit EpanetRunner(EpanetInpTextWriter inpTextWriter = retrieveEpanetInpText,
                          qint64 resultBudgetBytes = EpanetResultBudget::defaultLimitBytes(),
                          qint64 diskReserveBytes = EpanetResultBudget::defaultDiskReserveBytes());

    // cancel is polled between steps; an empty one never cancels and is never
    // called. progress, when given, follows the hydraulics and the analyses.
    EpanetResultRun run(const EpanetRunRequest& request, const std::function<bool()>& cancel,
                        EpanetRunProgress* progress = nullptr) const;
    EpanetResultRun run(const EpanetRunRequest& request) const;
    // As above, for a caller that built the result of a memory shortfall
    // ahead with memoryShortfall(): a run that runs out of memory ends in
    // it, moved out, which needs no memory.
    EpanetResultRun run(const EpanetRunRequest& request, EpanetResultRun& shortfall,
                        const std::function<bool()>& cancel, EpanetRunProgress* progress = nullptr) const;

    // The result of a run of the request that ran out of memory, built
    // ahead while there is room; on a heap already full, the words alone.
    static EpanetResultRun memoryShortfall(const EpanetRunRequest& request) noexcept;
    // The words alone, without the request's analyses: built as the program
    // loads, they need no memory.
    static EpanetResultRun memoryShortfall() noexcept;

    // The input text of the request's network configured exactly as a run
    // configures it, with at most one water-quality analysis and no
    // multi-species model. Synchronous, not cancellable.
    EpanetResultInp retrieveInp(const EpanetRunRequest& request) const;
    // A network without a node has nothing to export: that refusal, which
    // retrieveInp() gives first, else success.
    static HydraulicSimulationStatus refuseEmptyExport(const NetworkHydraulic& network);

    // The importer's result for an input file; what a run or an export of
    // the imported network would refuse is added to it as import warnings.
    // An allocation failure is a failed import.
    EpanetResultImport importInp(const QString& path) const;

private:
    EpanetResultRun runWithin(const EpanetRunRequest& request, EpanetPreparedProject& prepared,
                              const std::function<bool()>& cancel, EpanetRunProgress* progress,
                              const QDateTime& start) const;

    EpanetInpTextWriter inpTextWriter_;
    qint64 resultBudgetBytes_;
    qint64 diskReserveBytes_;
};
