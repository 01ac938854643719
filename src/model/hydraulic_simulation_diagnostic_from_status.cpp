/*
 * Turns a status into a diagnostic by copying its members one by one; the ok flag is not carried
 * over, and the severity comes from the caller alone.
 */
#include "model/hydraulic_simulation_diagnostic_from_status.h"

HydraulicSimulationDiagnostic diagnosticFromStatus(const HydraulicSimulationStatus& status,
                                                   HydraulicSimulationDiagnosticSeverity severity)
{
    HydraulicSimulationDiagnostic diagnostic;
    diagnostic.severity = severity;
    // A member added to both structs reaches the diagnostic only when it is also assigned here.
    diagnostic.stage = status.stage;
    diagnostic.operation = status.operation;
    diagnostic.property = status.property;
    diagnostic.entityType = status.entityType;
    diagnostic.entityId = status.entityId;
    diagnostic.entityUuid = status.entityUuid;
    diagnostic.entityIndex = status.entityIndex;
    diagnostic.message = status.message;
    diagnostic.details = status.details;
    diagnostic.backend = status.backend;
    diagnostic.backendCode = status.backendCode;
    diagnostic.backendFunction = status.backendFunction;
    diagnostic.backendMessage = status.backendMessage;
    return diagnostic;
}
