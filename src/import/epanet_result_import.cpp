/*
 * Stamps every import diagnostic with the same stage and backend, then lets the result's index
 * decide whether the list grows.
 */
#include "import/epanet_result_import.h"

using namespace HydraulicSimulationStatusEnums;

void appendEpanetImportDiagnostic(EpanetResultImport& result,
                                  HydraulicSimulationDiagnosticSeverity severity,
                                  Operation operation, EntityType entityType,
                                  const QString& backendFunction, const QString& message,
                                  const QStringList& details, bool lossy)
{
    HydraulicSimulationDiagnostic diagnostic;
    diagnostic.severity = severity;
    diagnostic.stage = Stage::ReadInput;
    diagnostic.operation = operation;
    diagnostic.entityType = entityType;
    diagnostic.message = message;
    diagnostic.details = details;
    diagnostic.backend = QStringLiteral("EPANET");
    diagnostic.backendFunction = backendFunction;
    // The index belongs to the same result as the list, so both change together in this one call.
    result.diagnosticIndex.appendIfUnique(result.diagnostics, diagnostic);
    // A call that is not lossy leaves an earlier loss standing.
    if (lossy)
        result.clean = false;
}
