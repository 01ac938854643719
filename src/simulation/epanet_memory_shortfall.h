#pragma once

#include "model/hydraulic_simulation_status.h"

#include <QString>

// The failure of a run or an import that met an allocation failure, told in
// the user's words. subject names what needed the memory, for example
// "This run".
HydraulicSimulationStatus epanetMemoryShortfall(const QString& subject, const QString& advice);

// A failure whose engine call found no memory, told as the same shortfall;
// the call that failed and the engine's words stay in the details. Any other
// status comes back as it was.
HydraulicSimulationStatus epanetWordedShortfall(HydraulicSimulationStatus status, const QString& subject,
                                                const QString& advice);

// The same two for an import, after which the network that was open stays;
// subject names what was imported.
HydraulicSimulationStatus epanetImportShortfall(const QString& subject = QStringLiteral("Importing this file"));
HydraulicSimulationStatus epanetWordedImportShortfall(HydraulicSimulationStatus status);

// Whether a failure is the engine's for memory it could not obtain.
bool epanetOutOfMemory(const HydraulicSimulationStatus& status);

// The same two for an export, after which nothing was written.
HydraulicSimulationStatus epanetExportShortfall();
HydraulicSimulationStatus epanetWordedExportShortfall(HydraulicSimulationStatus status);
