/*
 * Runs the engine's report pass on a prepared project and hands back the collected lines, a status
 * and the merged diagnostics.
 */
#include "epanet_report_generation.h"

#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_status_helpers.h"

using namespace HydraulicSimulationStatusEnums;

HydraulicSimulationStatus generateReport(EpanetPreparedProject& prepared, QList<QString>& reportLines,
                                         QList<HydraulicSimulationDiagnostic>& diagnostics)
{
    // Taken before the engine call, so that appendSince adds only the diagnostics recorded from
    // here on.
    const EpanetDiagnosticCheckpoint checkpoint(prepared.project().diagnostics());
    const int code = EN_report(prepared.project().handle());
    reportLines = prepared.reportCollector().lines();

    HydraulicSimulationStatus status = makeEpanetSuccess();
    if (code != 0) {
        status = processEpanetReturnCode(prepared.project(), code, Stage::GenerateReport, Operation::GenerateReport,
                                         QStringLiteral("EN_report"), EntityType::Report, QString(),
                                         QStringLiteral("Failed to generate EPANET report"));
        // A code other than 0 can still leave the status ok, as a warning does; only a real
        // failure becomes a diagnostic here.
        if (!status.ok)
            appendEpanetDiagnosticIfUnique(diagnostics, epanetDiagnosticFromStatus(status));
    }
    checkpoint.appendSince(diagnostics, prepared.project().diagnostics());
    prepared.reportCollector().appendDiagnostics(diagnostics);
    return status;
}
