#pragma once

#include "model/network_hydraulic.h"

#include <QList>

// The enabled junctions that no chain of enabled pipes, pumps and valves,
// open or closed, joins to an enabled reservoir or tank, in network order:
// nothing fixes their heads, so the engine can solve no time of a run.
QList<const HydraulicNodeJunction*> epanetCutOffJunctions(const NetworkHydraulic& network);

// The enabled junctions that no enabled pipe, pump or valve ends at, in
// network order: the engine refuses to start a run for them.
QList<const HydraulicNodeJunction*> epanetUnlinkedJunctions(const NetworkHydraulic& network);
