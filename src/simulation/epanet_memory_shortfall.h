#pragma once

#include "model/hydraulic_simulation_status.h"

#include <QString>

// The failure of a run or an import that met an allocation failure, told in
// the user's words. subject names what needed the memory, for example
// "This run".
HydraulicSimulationStatus epanetMemoryShortfall(const QString& subject, const QString& advice);
