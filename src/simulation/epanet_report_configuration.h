#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "simulation/epanet_project.h"

#include <QStringList>

// Sends the network's report options to the engine as [REPORT] lines: page
// size, status, summary, messages, energy, the node and link selections, the
// fourteen fields and then the stored backend commands. Lines naming a
// secondary report file are never sent: the report reaches the program only
// through the report callback. Returns the first failure; a selection that
// names no entity of the network fails before any line is sent.
HydraulicSimulationStatus configureEpanetReport(EpanetProject& project, const NetworkHydraulic& network);

// The lines configureEpanetReport sends, in order, without blank ones and
// without those naming a report file.
HydraulicSimulationStatus epanetReportCommands(const NetworkHydraulic& network, QStringList& commands);
