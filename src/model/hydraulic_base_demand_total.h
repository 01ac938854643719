#pragma once

#include "model/hydraulic_node_records.h"

#include <QList>

// The sum of the base demands (m³/h) of a junction's or demand point's
// demand entries; 0 without entries.
inline double baseDemandTotalM3PerH(const QList<HydraulicDemand>& demands)
{
    double total = 0.0;
    for (const HydraulicDemand& demand : demands)
        total += demand.baseDemandM3PerH;
    return total;
}
