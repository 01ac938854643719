#pragma once

#include "import/epanet_result_import.h"
#include "model/hydraulic_simulation_status.h"

#include <QString>

class EpanetProject;
namespace epanet_inp_import {
class InpSourceText;
}

// Gives an imported network its map in WGS 84: node coordinates, link
// vertices, a schematic grid for nodes without coordinates, map labels and the
// backdrop; keeps the source geometry in the result. Runs after the nodes and
// links exist in the result's network.
HydraulicSimulationStatus importEpanetInpGeometry(EpanetProject& project,
                                                  const epanet_inp_import::InpSourceText& text,
                                                  EpanetResultImport& result);
