#pragma once

#include "import/epanet_inp_source_units.h"
#include "import/epanet_result_import.h"
#include "model/hydraulic_simulation_status.h"

#include <QString>

class EpanetProject;
namespace epanet_inp_import {
class InpSourceText;
}

// Reads the [REPORT] lines of the source file into the network's report
// options, with value limits converted from the file's units. What the typed
// options cannot hold is kept as text in backendCommands.
HydraulicSimulationStatus importEpanetInpReport(const EpanetProject& project,
                                                const epanet_inp_import::InpSourceText& text,
                                                EpanetResultImport& result,
                                                const EpanetInpSourceUnits& units);
