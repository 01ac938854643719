#pragma once

#include "model/hydraulic_simulation_status.h"
#include "simulation/epanet_prepared_project.h"

#include <QList>
#include <QString>

// Writes the engine report of the saved results. reportLines becomes every
// line the collector holds; engine warnings and the error and warning lines
// of the pass, those written while it stepped too, are merged into
// diagnostics. A failing report still stores its lines; only the returned
// status carries the failure.
HydraulicSimulationStatus generateReport(EpanetPreparedProject& prepared, QList<QString>& reportLines,
                                         QList<HydraulicSimulationDiagnostic>& diagnostics);
