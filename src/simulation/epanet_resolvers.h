#pragma once

#include "model/hydraulic_node_records.h"

// Turn a tank's input fields into what the engine takes.
namespace EpanetResolvers {

double resolveNodeTankBottomElevation(const HydraulicNodeTank& tank);
// 0 for a volume-curve tank and for any geometry that gives no usable span.
double resolveNodeTankDiameter(const HydraulicNodeTank& tank);

} // namespace EpanetResolvers
