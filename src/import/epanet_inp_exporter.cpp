/*
 * Turns a loaded EPANET project into INP text: the engine saves a scratch file, the text is read
 * back, and a chain of rewrites puts the network's own values in place of what the engine wrote.
 * The project and the network have to describe the same model, because lines written from the one
 * are replaced with values from the other. Steps report through a status, and the first one that
 * is not ok ends the export. Warnings about changed texts are gathered on the way and reach the
 * project only once nothing can fail any more.
 */
#include "import/epanet_inp_exporter.h"

#include "import/epanet_demand_model_pressures.h"
#include "import/epanet_inp_export_rewrites.h"
#include "import/epanet_inp_text_overruns.h"

#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_single_line_text.h"
#include "simulation/adapter/epanet_status_helpers.h"
#include "simulation/adapter/epanet_text_encoding.h"
#include "simulation/adapter/scratch_directory.h"

#include <QByteArray>
#include <QFile>

#include <cmath>

using namespace HydraulicSimulationStatusEnums;
using namespace epanet_inp_export;

namespace {

// An expected answer here rather than a failure: it is what ends the search in unusedSentinel.
constexpr int patternNotFoundCode = 205;

HydraulicSimulationStatus exportFailure(const QString& message)
{
    return makeEpanetStatus(Stage::GenerateReport, Operation::GenerateReport, EntityType::Project,
                            QString(), message);
}

HydraulicSimulationStatus exportEngineCall(const EpanetProject& project, int code,
                                           const QString& function, const QString& message)
{
    return processEpanetReturnCode(project, code, Stage::GenerateReport, Operation::GenerateReport,
                                   function, EntityType::Project, QString(), message);
}

// Assigns text only after the whole file was read, so a failed read leaves the caller's string as
// it was.
HydraulicSimulationStatus readWriterOutput(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return exportFailure(
            QStringLiteral("Failed to read the EPANET INP export: %1").arg(file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    // readAll has no error result of its own; without this check a read that broke off halfway
    // would pass as a complete file.
    if (file.error() != QFileDevice::NoError) {
        return exportFailure(QStringLiteral("Failed while reading the EPANET INP export: %1")
                                 .arg(file.errorString()));
    }
    text = QString::fromUtf8(bytes);
    return makeEpanetSuccess();
}

HydraulicSimulationStatus setPressureUnits(const EpanetProject& project, int units)
{
    return exportEngineCall(project, EN_setoption(project.handle(), EN_PRESS_UNITS, double(units)),
                            QStringLiteral("EN_setoption(EN_PRESS_UNITS)"),
                            QStringLiteral("Failed to set the pressure units of the EPANET INP export"));
}

// In the pressure units in which the run gave the engine the demand model's
// pair, so that its reader takes that pair back; the project is left in
// metres, as the run set it.
HydraulicSimulationStatus saveInpFile(const EpanetProject& project, int pressureUnits, const QString& path)
{
    if (pressureUnits != EN_METERS) {
        const HydraulicSimulationStatus status = setPressureUnits(project, pressureUnits);
        if (!status.ok)
            return status;
    }
    // The path goes through the local 8-bit encoding because the engine takes a plain char string;
    // the temporary byte array lives until the call has returned.
    const HydraulicSimulationStatus status =
        exportEngineCall(project, EN_saveinpfile(project.handle(), path.toLocal8Bit().constData()),
                         QStringLiteral("EN_saveinpfile"),
                         QStringLiteral("Failed to serialize the EPANET project as an INP file"));
    if (!status.ok || pressureUnits == EN_METERS)
        return status;
    // A failure to switch back is returned as a failure of the save, even though the file has been
    // written by then.
    return setPressureUnits(project, EN_METERS);
}

// A pattern name the project does not have, so that reading the file back
// gives no default demand pattern.
HydraulicSimulationStatus unusedSentinel(const EpanetProject& project, QString& sentinel)
{
    sentinel = QStringLiteral("__ZARVO_NO_DEFAULT");
    // Tries the bare name first, then the numbered ones. With __ZARVO_NO_DEFAULT and
    // __ZARVO_NO_DEFAULT_1 both taken, the third lookup finds __ZARVO_NO_DEFAULT_2 free and
    // returns it. The loop ends because a project has a finite number of patterns.
    for (int counter = 1;; ++counter) {
        int index = 0;
        const int code =
            EN_getpatternindex(project.handle(), sentinel.toUtf8().constData(), &index);
        if (code == patternNotFoundCode)
            return makeEpanetSuccess();
        // Code 0 means the name is taken. Another code ends the search only if its status is not
        // ok; otherwise the candidate is treated as taken and the next one is tried.
        if (code != 0) {
            const HydraulicSimulationStatus status = exportEngineCall(
                project, code, QStringLiteral("EN_getpatternindex"),
                QStringLiteral("Failed to choose an unused default-demand-pattern sentinel for "
                               "EPANET INP export"));
            if (!status.ok)
                return status;
        }
        sentinel = QStringLiteral("__ZARVO_NO_DEFAULT_%1").arg(counter);
    }
}

// The builder and the demand lines cut such texts at a character's end;
// each cut is told with the entity it belongs to.
void appendOverrunCuts(const NetworkHydraulic& network, QList<HydraulicSimulationDiagnostic>& cuts)
{
    for (const EpanetTextOverrun& overrun : epanetTextOverruns(network)) {
        cuts.append(exportTextWarning(
            {overrun.entityType, overrun.entityId, overrun.entityUuid, overrun.what},
            QStringLiteral("The %1 was cut at the end of a character to at most %2 of its %3 bytes in UTF-8, "
                           "as much as an EPANET INP file holds")
                .arg(overrun.what)
                .arg(overrun.limit)
                .arg(overrun.bytes)));
    }
}

// A text the file cannot hold as it is: what was written instead, and why.
HydraulicSimulationDiagnostic textChangeWarning(const TextOwner& owner, const QString& written,
                                                const QStringList& changes)
{
    // An empty replacement means that nothing of the text reached the file, so the message says so
    // instead of quoting an empty string.
    const QString outcome = written.isEmpty() ? QStringLiteral("was left out")
                                              : QStringLiteral("was written as \"%1\"").arg(written);
    // The three texts are filled in by one arg call, so a percent sign followed by a digit inside
    // a model text is not taken for a placeholder.
    return exportTextWarning(owner, QStringLiteral("The %1 %2: %3")
                                        .arg(owner.what, outcome, changes.join(QStringLiteral("; "))));
}

void appendTagChanges(const NetworkHydraulic& network, QList<HydraulicSimulationDiagnostic>& cuts)
{
    for (const EpanetTagChange& change : epanetTagChanges(network))
        cuts.append(textChangeWarning({change.entityType, change.entityId, change.entityUuid, change.what},
                                      change.written, change.changes));
}

// The engine's writer leaves out what its reader would refuse or read as
// something else; the demand-driven model does not use those values.
void appendDemandModelCut(const NetworkHydraulic& network, QList<HydraulicSimulationDiagnostic>& cuts)
{
    // An empty string means that no value was left out. Otherwise it is already the full message,
    // and it concerns the solver settings as a whole, so the owner has no ID.
    const QString unwritten = epanetDemandModelValuesNotWritten(network);
    if (!unwritten.isEmpty())
        cuts.append(exportTextWarning({EntityType::HydraulicSolver, QString(), QUuid(), QString()}, unwritten));
}

} // namespace

// Attaches its warnings to the project directly. retrieveEpanetInpText does not call it, so a
// caller who wants these warnings has to do so itself. Names of analyses that are not chemical are
// passed over.
void appendEpanetChemicalNameChanges(const EpanetProject& project, const QList<WaterQualitySolverOptions>& analyses)
{
    for (const WaterQualitySolverOptions& analysis : analyses) {
        if (analysis.analysisType != WaterQualityAnalysisType::Chemical)
            continue;
        const QString& name = analysis.chemicalName;
        const QString lineBreaks = epanetLineBreakChange(name, QStringLiteral("chemical name"));
        if (lineBreaks.isEmpty())
            continue;
        const QString what = QStringLiteral("chemical name \"%1\"").arg(visibleEpanetText(name));
        project.appendDiagnostic(textChangeWarning({EntityType::QualitySolver, QString(), QUuid(), what},
                                                   epanetSingleLineText(name), {lineBreaks}));
    }
}

// The status alone tells whether the text is usable: it is cleared at the start, but a failure in
// the sentinel search comes after it has been filled.
HydraulicSimulationStatus retrieveEpanetInpText(EpanetProject& project,
                                                const NetworkHydraulic& network, QString& text)
{
    text.clear();
    double defaultPattern = 0.0;
    HydraulicSimulationStatus status = exportEngineCall(
        project, EN_getoption(project.handle(), EN_DEMANDPATTERN, &defaultPattern),
        QStringLiteral("EN_getoption(EN_DEMANDPATTERN)"),
        QStringLiteral("Failed to inspect the default demand pattern before EPANET INP export"));
    if (!status.ok)
        return status;
    const ScratchDirectory directory("zarvo-export-");
    if (!directory.isValid()) {
        HydraulicSimulationStatus failure =
            exportFailure(QStringLiteral("Failed to create a temporary directory for the EPANET INP export"));
        failure.details.append(directory.failure());
        return failure;
    }
    const QString path = directory.filePath(QStringLiteral("network.inp"));
    // Used both for saving the file and for rewriting the pressure limits below. The two must
    // agree, or the limits would be numbers in a different unit from the one the file declares.
    const int pressureUnits = epanetDemandModelPressures(network).pressureUnits;
    status = saveInpFile(project, pressureUnits, path);
    if (status.ok)
        status = readWriterOutput(path, text);
    if (!status.ok)
        return status;
    // Collected here rather than attached at once, so that an export failing later leaves none of
    // these warnings on the project.
    QList<HydraulicSimulationDiagnostic> cuts;
    appendOverrunCuts(network, cuts);
    appendTagChanges(network, cuts);
    appendDemandModelCut(network, cuts);
    // Each rewrite takes the complete text and returns the complete new one, so the result must be
    // assigned back; in the nested calls the inner rewrite runs first.
    text = preserveDemandCategories(normalizeSavedRuleFillDrainTimes(text), network);
    text = preserveReactions(text, network);
    text = preservePipeRoughness(preserveNodeElevations(text, network), network);
    text = preserveClosedPumpSpeeds(preserveTankValues(text, network), network);
    text = preservePressureLimits(text, network.reportOptions.pressure,
                                  {EN_CMH, pressureUnits, network.specificGravity});
    // The engine returns the pattern index as a double, and 0 means no default pattern. A file
    // that says nothing about it would be read with the pattern labelled "1" as the default,
    // giving demands without a pattern a variation the model does not have. Naming a pattern that
    // does not exist prevents that.
    if (std::lround(defaultPattern) == 0) {
        QString sentinel;
        status = unusedSentinel(project, sentinel);
        if (!status.ok)
            return status;
        text = insertDefaultPatternSentinel(text, sentinel);
    }
    const HydraulicSimulationReportOptions& report = network.reportOptions;
    // Runs before the friction field is added, so that rewrite sees the report section with the
    // preserved commands already in it.
    if (!report.backendCommands.isEmpty())
        text = mergeReportCommands(text, report.backendCommands);
    // Can add warnings of its own to cuts, so it has to come before the loop that hands them to
    // the project.
    text = preserveMapLayoutSections(preserveFrictionReportField(text, report), network, cuts);
    text = preciseMapCoordinates(text, network);
    for (const HydraulicSimulationDiagnostic& cut : cuts)
        project.appendDiagnostic(cut);
    return makeEpanetSuccess();
}
