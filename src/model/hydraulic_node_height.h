#pragma once

#include "model/hydraulic_node_records.h"

// The hydraulic height of a node: terrain elevation plus offset when the
// input type is terrain + offset, else the direct value. Both sets of values
// stay in the record, so switching the input type loses nothing.
double resolvedNodeHeightM(const HydraulicNodeJunction& junction);
double resolvedNodeHeightM(const HydraulicNodeReservoir& reservoir);   // total head
double resolvedNodeHeightM(const HydraulicNodeTank& tank);             // bottom
