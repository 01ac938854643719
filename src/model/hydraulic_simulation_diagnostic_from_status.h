#pragma once

#include "model/hydraulic_simulation_status.h"

// The diagnostic that reports a status with the given severity.
HydraulicSimulationDiagnostic diagnosticFromStatus(const HydraulicSimulationStatus& status,
                                                   HydraulicSimulationDiagnosticSeverity severity);
