#pragma once

#include "model/hydraulic_node_records.h"

// Turn a tank's input fields into what the engine takes; its bottom is the
// model's node height.
namespace EpanetResolvers {

// 0 for a volume-curve tank and for any geometry that gives no usable span.
double resolveNodeTankDiameter(const HydraulicNodeTank& tank);

} // namespace EpanetResolvers
