/*
 * Words allocation failures for the user, either from nothing or by rewriting a status in which
 * the engine reported one. Import and export add their own subject and advice to the same two
 * general functions. epanetOutOfMemory decides which statuses are reworded; the others pass
 * through unchanged.
 */
#include "simulation/epanet_memory_shortfall.h"

#include "simulation/adapter/epanet_status_helpers.h"

#include <utility>

namespace {

// The engine's code for memory it could not obtain.
constexpr int kEngineOutOfMemory = 101;
// What the creation of a project returns when there is no memory for it.
constexpr int kNoMemoryForProject = -1;

// QStringLiteral keeps its characters in the program's own data, so fetching these fixed texts
// takes no heap; only joining a subject to the message does.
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

QString fileImportSubject()
{
    return QStringLiteral("Importing this file");
}

// Built as the program loads: a copy shares their texts, so that a heap
// full to the last byte still gets its words.
const HydraulicSimulationStatus fileImportShortfall = epanetMemoryShortfall(fileImportSubject(), importAdvice());
const HydraulicSimulationStatus exportShortfall = epanetMemoryShortfall(exportSubject(), exportAdvice());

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
    // A success also leaves here, since epanetOutOfMemory is false for it.
    if (!epanetOutOfMemory(status))
        return status;
    // The old message has to move into the details before it is overwritten below. It goes to the
    // front and the advice to the end, with the earlier details between them.
    status.details.prepend(status.message);
    status.details.append(advice);
    status.message = shortfallMessage(subject);
    return status;
}

HydraulicSimulationStatus epanetImportShortfall(const QString& subject)
{
    // The header's default argument must hold the same text as fileImportSubject, or the
    // ready-made status is passed by and a new one is built, which needs heap.
    if (subject == fileImportSubject())
        return fileImportShortfall;
    return epanetMemoryShortfall(subject, importAdvice());
}

HydraulicSimulationStatus epanetWordedImportShortfall(HydraulicSimulationStatus status)
{
    return epanetWordedShortfall(std::move(status), fileImportSubject(), importAdvice());
}

bool epanetOutOfMemory(const HydraulicSimulationStatus& status)
{
    if (status.ok)
        return false;
    // Code 101 counts from whichever function it came, but -1 only from EN_createproject.
    return status.backendCode == kEngineOutOfMemory
           || (status.backendCode == kNoMemoryForProject
               && status.backendFunction == QLatin1String("EN_createproject"));
}

HydraulicSimulationStatus epanetExportShortfall()
{
    return exportShortfall;
}

HydraulicSimulationStatus epanetWordedExportShortfall(HydraulicSimulationStatus status)
{
    return epanetWordedShortfall(std::move(status), exportSubject(), exportAdvice());
}
