#include "simulation/epanet_memory_shortfall.h"

#include "simulation/adapter/epanet_status_helpers.h"

HydraulicSimulationStatus epanetMemoryShortfall(const QString& subject, const QString& advice)
{
    HydraulicSimulationStatus status =
        makeEpanetStatus(HydraulicSimulationStatusEnums::Stage::None, HydraulicSimulationStatusEnums::Operation::None,
                         HydraulicSimulationStatusEnums::EntityType::Project, QString(),
                         QStringLiteral("%1 needs more memory than is free").arg(subject));
    status.details.append(advice);
    return status;
}
