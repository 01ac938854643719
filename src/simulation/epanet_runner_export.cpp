/*
 * Exports a network as configured input text and imports input files, with a check on either way.
 * An export refuses what one file cannot hold, prepares and configures the project, writes the
 * text and reads it back through the importer before it counts as a success. An import that
 * succeeds is put through the readiness check, whose findings become warnings and leave the status
 * ok. Both entries catch std::bad_alloc and answer with a fresh result that carries the failure
 * and nothing read or written so far.
 */
#include "simulation/epanet_runner.h"

#include "import/epanet_inp_exporter.h"
#include "import/epanet_inp_importer.h"

#include "simulation/epanet_inp_text_refusals.h"
#include "simulation/epanet_memory_shortfall.h"
#include "simulation/epanet_prepared_project.h"
#include "simulation/epanet_run_readiness.h"
#include "simulation/adapter/scratch_directory.h"

#include <QFile>

#include <new>

namespace {

using Stage = HydraulicSimulationStatusEnums::Stage;
using Operation = HydraulicSimulationStatusEnums::Operation;
using EntityType = HydraulicSimulationStatusEnums::EntityType;

// Copies the report lines and diagnostics out of the project, which is gone once retrieveInp()
// returns. Failed exports pass through here too, so they keep what was collected up to the failing
// step.
EpanetResultInp finishInp(EpanetResultInp result, const HydraulicSimulationStatus& status,
                          const EpanetPreparedProject& prepared)
{
    result.status = status;
    result.reportLines = prepared.reportCollector().lines();
    result.diagnostics = prepared.project().diagnostics();
    return result;
}

// What an input file cannot hold is refused before anything is built.
HydraulicSimulationStatus checkRepresentable(const EpanetRunRequest& request)
{
    const NetworkHydraulic& network = request.network;
    // Comes first, so a request with several obstacles, say no node and two analyses, is told of
    // the missing nodes.
    const HydraulicSimulationStatus empty = EpanetRunner::refuseEmptyExport(network);
    if (!empty.ok)
        return empty;
    if (request.multiSpeciesRun)
        return makeEpanetStatus(
            Stage::ConfigureOptions, Operation::ConfigureMultiSpecies, EntityType::MultiSpeciesSolver,
            network.name, network.uuid,
            QStringLiteral("A multi-species (MSX) run cannot be represented in a single EPANET INP "
                           "file; retrieveInp() does not support multi_species_run"));
    if (request.qualityRuns.size() > 1)
        return makeEpanetStatus(
            Stage::ConfigureOptions, Operation::ConfigureQuality, EntityType::QualitySolver,
            network.name, network.uuid,
            QStringLiteral("An EPANET INP file can contain only one water-quality analysis configuration"));
    return epanetInpTextRefusal(network, request.qualityRuns);
}

// An export is only as good as its import: a text the importer refuses is
// never handed out as a success.
HydraulicSimulationStatus checkReadBack(const QString& text)
{
    const auto failure = [](const QString& reason) {
        return makeEpanetStatus(Stage::GenerateReport, Operation::GenerateReport, EntityType::Project, QString(),
                                QStringLiteral("The exported INP text cannot be read back: %1").arg(reason));
    };
    // Declared before the file, so it is destroyed after it: the file is closed by the time the
    // directory object goes.
    const ScratchDirectory directory("zarvo-export-check-");
    if (!directory.isValid())
        return failure(directory.failure());
    QFile file(directory.filePath(QStringLiteral("export-check.inp")));
    if (!file.open(QIODevice::WriteOnly))
        return failure(QStringLiteral("no scratch file to read it from"));
    const QByteArray bytes = text.toUtf8();
    // Compares bytes with bytes: in UTF-8 one character can take several, as "é" takes two, so the
    // length of the text would not match.
    const bool written = file.write(bytes) == bytes.size();
    // Closing flushes what QFile still buffers; the importer opens the file by name and would
    // otherwise miss the end of the text.
    file.close();
    if (!written)
        return failure(file.errorString());
    HydraulicSimulationStatus imported = importEpanetInp(file.fileName()).status;
    if (imported.ok)
        return makeEpanetSuccess();
    // failure() fills in only the message, so the importer's details and engine error are carried
    // over one by one to keep the reason visible.
    HydraulicSimulationStatus status = failure(imported.message);
    status.details = imported.details;
    status.backendCode = imported.backendCode;
    status.backendFunction = imported.backendFunction;
    status.backendMessage = imported.backendMessage;
    return status;
}

// Prepares, configures and writes; the first failing step ends it.
HydraulicSimulationStatus writeConfiguredInp(const EpanetRunRequest& request,
                                             EpanetPreparedProject& prepared,
                                             const EpanetInpTextWriter& writer, QString& text)
{
    HydraulicSimulationStatus status = checkRepresentable(request);
    if (!status.ok)
        return status;
    // An empty list gives default-constructed options and a list of one gives its entry; longer
    // lists were refused above, so no analysis is dropped silently.
    status = prepareConfiguredProject(prepared, request.network,
                                      request.qualityRuns.value(0, WaterQualitySolverOptions {}));
    if (!status.ok)
        return status;
    // The writer is handed in through the constructor and may be empty, which cannot be called;
    // the export then ends with a status.
    if (!writer)
        return makeEpanetStatus(Stage::GenerateReport, Operation::GenerateReport, EntityType::Project,
                                QString(),
                                QStringLiteral("No writer of the configured INP text is available"));
    status = writer(prepared.project(), prepared.network(), text);
    if (!status.ok)
        return status;
    appendEpanetChemicalNameChanges(prepared.project(), request.qualityRuns);
    status = checkReadBack(text);
    // text is the caller's inpText, already filled by the writer; it is emptied so that a refused
    // export hands out no text beside its failure.
    if (!status.ok)
        text.clear();
    return status;
}

} // namespace

EpanetResultInp EpanetRunner::retrieveInp(const EpanetRunRequest& request) const
{
    try {
        EpanetResultInp result;
        EpanetPreparedProject prepared;
        // A step of its own: the call fills result.inpText through a reference, which has to be
        // finished before result is moved into finishInp().
        const HydraulicSimulationStatus status =
            writeConfiguredInp(request, prepared, inpTextWriter_, result.inpText);
        return finishInp(std::move(result), epanetWordedExportShortfall(status), prepared);
    } catch (const std::bad_alloc&) {
        // The text and the project went with the unwinding, so there is room to say why.
        EpanetResultInp refused;
        refused.status = epanetExportShortfall();
        return refused;
    }
}

HydraulicSimulationStatus EpanetRunner::refuseEmptyExport(const NetworkHydraulic& network)
{
    // One node of any of the three kinds is enough, so a single tank passes. Links are not looked
    // at: pipes without a node are still refused.
    if (!network.junctions.isEmpty() || !network.reservoirs.isEmpty() || !network.tanks.isEmpty())
        return makeEpanetSuccess();
    return makeEpanetStatus(
        Stage::GenerateReport, Operation::GenerateReport, EntityType::Network, network.name, network.uuid,
        QStringLiteral("The network has no junction, reservoir or tank: there is nothing to export"));
}

EpanetResultImport EpanetRunner::importInp(const QString& path) const
{
    try {
        EpanetResultImport result = importEpanetInp(path);
        result.status = epanetWordedImportShortfall(result.status);
        // A failed import goes back as it is; the readiness check is meant for a network that was
        // read in full.
        if (!result.status.ok)
            return result;
        for (const HydraulicSimulationDiagnostic& warning :
             runReadinessWarnings(result.network, result.qualityAnalyses, result.sourceUnits)) {
            // clean turns false with the first warning, even one that the index finds already
            // listed, while the status stays ok and the network remains usable.
            result.diagnosticIndex.appendIfUnique(result.diagnostics, warning);
            result.clean = false;
        }
        return result;
    } catch (const std::bad_alloc&) {
        // Starts from an empty result, so no half-read network is returned with the failure.
        EpanetResultImport refused;
        refused.status = epanetImportShortfall();
        refused.clean = false;
        return refused;
    }
}
