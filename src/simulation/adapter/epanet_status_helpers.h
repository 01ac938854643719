/*
 * Lets code that calls the engine turn a return code into a status. The caller hands the code to
 * processEpanetReturnCode together with the stage, operation, function and entity it was working
 * on, and can then go by ok alone, as a warning comes back as success and is kept on the project.
 * Failures that have no engine code go through makeEpanetStatus, which needs no project. The
 * failure makers and processEpanetReturnCode each come with and without the entity's UUID.
 */
#pragma once

#include "model/hydraulic_simulation_status.h"

#include <QString>
#include <QUuid>

// A forward declaration is enough, as the project is only taken by reference here.
class EpanetProject;

// 1 to 99: the call succeeded with a warning.
bool isEpanetWarningCode(int code);
// Everything that is neither success nor a warning, negative codes included.
bool isEpanetErrorCode(int code);

// Only ok and the backend name are set; stage, entity and message stay at their defaults.
HydraulicSimulationStatus makeEpanetSuccess();

// A failure without an engine code.
HydraulicSimulationStatus makeEpanetStatus(HydraulicSimulationStatusEnums::Stage stage,
                                           HydraulicSimulationStatusEnums::Operation operation,
                                           HydraulicSimulationStatusEnums::EntityType entityType,
                                           const QString& entityId, const QString& message);
// entityUuid goes into the status beside entityId; the form above leaves it null.
HydraulicSimulationStatus makeEpanetStatus(HydraulicSimulationStatusEnums::Stage stage,
                                           HydraulicSimulationStatusEnums::Operation operation,
                                           HydraulicSimulationStatusEnums::EntityType entityType,
                                           const QString& entityId, const QUuid& entityUuid,
                                           const QString& message);

// A failure of the engine call functionName with its code and text.
HydraulicSimulationStatus makeEpanetError(const EpanetProject& project, int code,
                                          HydraulicSimulationStatusEnums::Stage stage,
                                          HydraulicSimulationStatusEnums::Operation operation,
                                          const QString& functionName,
                                          HydraulicSimulationStatusEnums::EntityType entityType,
                                          const QString& entityId, const QString& message);
// The code is stored as given, without a test for 0 or the warning range; where the call may have
// succeeded, processEpanetReturnCode makes that choice.
HydraulicSimulationStatus makeEpanetError(const EpanetProject& project, int code,
                                          HydraulicSimulationStatusEnums::Stage stage,
                                          HydraulicSimulationStatusEnums::Operation operation,
                                          const QString& functionName,
                                          HydraulicSimulationStatusEnums::EntityType entityType,
                                          const QString& entityId, const QUuid& entityUuid,
                                          const QString& message);

// Success for 0; for a warning code records a warning diagnostic on the
// project and returns success; otherwise the error status.
HydraulicSimulationStatus processEpanetReturnCode(
    const EpanetProject& project, int code, HydraulicSimulationStatusEnums::Stage stage,
    HydraulicSimulationStatusEnums::Operation operation, const QString& functionName,
    HydraulicSimulationStatusEnums::EntityType entityType, const QString& entityId,
    const QUuid& entityUuid, const QString& message);
// For an entity without a UUID at hand: the status behind an error or a warning then holds a null
// one.
HydraulicSimulationStatus processEpanetReturnCode(
    const EpanetProject& project, int code, HydraulicSimulationStatusEnums::Stage stage,
    HydraulicSimulationStatusEnums::Operation operation, const QString& functionName,
    HydraulicSimulationStatusEnums::EntityType entityType, const QString& entityId,
    const QString& message);
