#include "simulation/epanet_memory_shortfall.h"

#include "simulation/adapter/epanet_status_helpers.h"

#include <utility>

namespace {

// The engine's code for memory it could not obtain.
constexpr int kEngineOutOfMemory = 101;

QString exportSubject()
{
    return QStringLiteral("Exporting this network");
}

QString exportAdvice()
{
    return QStringLiteral("Nothing was written.");
}

QString shortfallMessage(const QString& subject)
{
    return QStringLiteral("%1 needs more memory than is free").arg(subject);
}

} // namespace

HydraulicSimulationStatus epanetMemoryShortfall(const QString& subject, const QString& advice)
{
    HydraulicSimulationStatus status =
        makeEpanetStatus(HydraulicSimulationStatusEnums::Stage::None, HydraulicSimulationStatusEnums::Operation::None,
                         HydraulicSimulationStatusEnums::EntityType::Project, QString(), shortfallMessage(subject));
    status.details.append(advice);
    return status;
}

HydraulicSimulationStatus epanetWordedShortfall(HydraulicSimulationStatus status, const QString& subject,
                                                const QString& advice)
{
    if (status.ok || status.backendCode != kEngineOutOfMemory)
        return status;
    status.details.prepend(status.message);
    status.details.append(advice);
    status.message = shortfallMessage(subject);
    return status;
}

HydraulicSimulationStatus epanetExportShortfall()
{
    return epanetMemoryShortfall(exportSubject(), exportAdvice());
}

HydraulicSimulationStatus epanetWordedExportShortfall(HydraulicSimulationStatus status)
{
    return epanetWordedShortfall(std::move(status), exportSubject(), exportAdvice());
}
