#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "model/water_quality_solver_options.h"

#include <QList>
#include <QString>

class EpanetProject;

// The input-file text of a built engine project through the engine's own
// writer, rewritten where the writer loses what the prepared network holds.
// text is empty after a failure before the writer's output was read.
HydraulicSimulationStatus retrieveEpanetInpText(EpanetProject& project,
                                                const NetworkHydraulic& network, QString& text);

// A chemical name that the file holds on one line, told as a warning of the
// export among the project's diagnostics, as a tag is.
void appendEpanetChemicalNameChanges(const EpanetProject& project, const QList<WaterQualitySolverOptions>& analyses);
