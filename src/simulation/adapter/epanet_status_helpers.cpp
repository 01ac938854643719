/*
 * Turns the return codes of engine calls into HydraulicSimulationStatus values. A code of 0 gives
 * success, 1 to 99 gives success plus a warning diagnostic on the project, and the rest give a
 * failed status. The makers build on each other: the error maker adds the engine's code, function
 * and message to the plain failure, which itself starts from a status with only ok and the backend
 * name set. Overloads without a UUID forward a null one, so each kind of status is filled in at
 * one place.
 */
#include "simulation/adapter/epanet_status_helpers.h"

#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_project.h"

using namespace HydraulicSimulationStatusEnums;

namespace {

// Sets only the outcome and the backend; the other fields keep what HydraulicSimulationStatus
// gives them by default.
HydraulicSimulationStatus emptyEpanetStatus(bool ok)
{
    HydraulicSimulationStatus status;
    status.ok = ok;
    status.backend = QStringLiteral("EPANET");
    return status;
}

} // namespace

bool isEpanetWarningCode(int code)
{
    return code >= 1 && code <= 99;
}

bool isEpanetErrorCode(int code)
{
    // The cast turns a negative code into a large unsigned number, so one comparison covers both
    // sides: with a 32-bit int, -1 becomes 4294967295 and counts as an error, while 0 and 99 do
    // not.
    return static_cast<unsigned>(code) > 99u;
}

HydraulicSimulationStatus makeEpanetSuccess()
{
    return emptyEpanetStatus(true);
}

HydraulicSimulationStatus makeEpanetStatus(Stage stage, Operation operation, EntityType entityType,
                                           const QString& entityId, const QString& message)
{
    return makeEpanetStatus(stage, operation, entityType, entityId, QUuid(), message);
}

HydraulicSimulationStatus makeEpanetStatus(Stage stage, Operation operation, EntityType entityType,
                                           const QString& entityId, const QUuid& entityUuid,
                                           const QString& message)
{
    HydraulicSimulationStatus status = emptyEpanetStatus(false);
    status.stage = stage;
    status.operation = operation;
    status.entityType = entityType;
    status.entityId = entityId;
    status.entityUuid = entityUuid;
    status.message = message;
    return status;
}

HydraulicSimulationStatus makeEpanetError(const EpanetProject& project, int code, Stage stage,
                                          Operation operation, const QString& functionName,
                                          EntityType entityType, const QString& entityId,
                                          const QString& message)
{
    return makeEpanetError(project, code, stage, operation, functionName, entityType, entityId,
                           QUuid(), message);
}

HydraulicSimulationStatus makeEpanetError(const EpanetProject& project, int code, Stage stage,
                                          Operation operation, const QString& functionName,
                                          EntityType entityType, const QString& entityId,
                                          const QUuid& entityUuid, const QString& message)
{
    // The code is not tested here, so even 0 would give a status with ok false;
    // processEpanetReturnCode rules that out before it calls this.
    HydraulicSimulationStatus status =
        makeEpanetStatus(stage, operation, entityType, entityId, entityUuid, message);
    status.backendCode = code;
    status.backendFunction = functionName;
    status.backendMessage = project.errorMessage(code);
    return status;
}

HydraulicSimulationStatus processEpanetReturnCode(const EpanetProject& project, int code,
                                                  Stage stage, Operation operation,
                                                  const QString& functionName,
                                                  EntityType entityType, const QString& entityId,
                                                  const QUuid& entityUuid, const QString& message)
{
    if (code == 0)
        return makeEpanetSuccess();
    // Built for warnings too, since the diagnostic below is made from it.
    const HydraulicSimulationStatus error = makeEpanetError(
        project, code, stage, operation, functionName, entityType, entityId, entityUuid, message);
    if (!isEpanetWarningCode(code))
        return error;
    // The call counts as done; the warning lives on in the project's list.
    project.appendDiagnostic(
        diagnosticFromStatus(error, HydraulicSimulationDiagnosticSeverity::Warning));
    // With ok true the caller goes on as after a clean call, so the returned status itself does
    // not show that there was a warning.
    return makeEpanetSuccess();
}

HydraulicSimulationStatus processEpanetReturnCode(const EpanetProject& project, int code,
                                                  Stage stage, Operation operation,
                                                  const QString& functionName,
                                                  EntityType entityType, const QString& entityId,
                                                  const QString& message)
{
    return processEpanetReturnCode(project, code, stage, operation, functionName, entityType,
                                   entityId, QUuid(), message);
}
