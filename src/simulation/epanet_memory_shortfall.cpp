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

QString importAdvice()
{
    return QStringLiteral("The network that was open stays as it was.");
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
    if (!epanetOutOfMemory(status))
        return status;
    status.details.prepend(status.message);
    status.details.append(advice);
    status.message = shortfallMessage(subject);
    return status;
}

HydraulicSimulationStatus epanetImportShortfall(const QString& subject)
{
    return epanetMemoryShortfall(subject, importAdvice());
}

HydraulicSimulationStatus epanetWordedImportShortfall(HydraulicSimulationStatus status)
{
    return epanetWordedShortfall(std::move(status), QStringLiteral("Importing this file"), importAdvice());
}

bool epanetOutOfMemory(const HydraulicSimulationStatus& status)
{
    return !status.ok && status.backendCode == kEngineOutOfMemory;
}

HydraulicSimulationStatus epanetExportShortfall()
{
    return epanetMemoryShortfall(exportSubject(), exportAdvice());
}

HydraulicSimulationStatus epanetWordedExportShortfall(HydraulicSimulationStatus status)
{
    return epanetWordedShortfall(std::move(status), exportSubject(), exportAdvice());
}
