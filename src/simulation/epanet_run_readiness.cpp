/*
 * Tries a network and its analyses on an engine project without running them, and turns what is
 * refused into import warnings. prepareConfiguredProject() does the shared setup in a fixed order;
 * the check then configures the remaining analyses on the same project and opens the hydraulic
 * solver. Refusals from the input text, the project, the failing status and the report collector
 * meet in one list, which is reworded, freed of duplicates and folded. Running out of memory
 * leaves as an exception instead.
 */
#include "simulation/epanet_run_readiness.h"

#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_network_validator.h"
#include "simulation/adapter/epanet_report_collector.h"
#include "simulation/adapter/epanet_status_helpers.h"
#include "simulation/adapter/epanet_text_encoding.h"
#include "simulation/epanet_hydraulic_run_configuration.h"
#include "simulation/epanet_inp_text_refusals.h"
#include "simulation/epanet_memory_shortfall.h"
#include "simulation/epanet_prepared_project.h"
#include "simulation/epanet_quality_run_configuration.h"
#include "simulation/epanet_refusal_file_words.h"
#include "simulation/epanet_report_configuration.h"

#include <new>

using namespace HydraulicSimulationStatusEnums;
using Severity = HydraulicSimulationDiagnosticSeverity;

namespace {

HydraulicSimulationStatus configureQuality(EpanetPreparedProject& prepared, const WaterQualitySolverOptions& options)
{
    // Options that fail validation never reach the engine project.
    const HydraulicSimulationStatus valid = validateEpanetQualityRun(prepared.network(), options, nullptr);
    if (!valid.ok)
        return valid;
    return configureEpanetQualityRun(prepared.project(), prepared.network(), prepared.indices(), options);
}

// The engine checks tanks, pumps, patterns and curves when its solver opens.
HydraulicSimulationStatus openHydraulics(EpanetProject& project)
{
    const int code = EN_openH(project.handle());
    // Closing follows whether or not opening succeeded; the code of the opening is already held
    // and is the one translated.
    EN_closeH(project.handle());
    return processEpanetReturnCode(project, code, Stage::RunHydraulics, Operation::OpenHydraulics,
                                   QStringLiteral("EN_openH"), EntityType::HydraulicSolver, QString(),
                                   QStringLiteral("Failed to open EPANET hydraulics"));
}

HydraulicSimulationStatus checkRun(EpanetPreparedProject& prepared, const NetworkHydraulic& network,
                                   const QList<WaterQualitySolverOptions>& analyses)
{
    // An empty list still gets one full setup, with default options.
    HydraulicSimulationStatus status =
        prepareConfiguredProject(prepared, network, analyses.value(0, WaterQualitySolverOptions {}));
    // The first analysis was configured above, so the loop starts at 1. With three analyses, a
    // failure of the second skips both the third and the opening of the solver.
    for (qsizetype i = 1; status.ok && i < analyses.size(); ++i)
        status = configureQuality(prepared, analyses[i]);
    return status.ok ? openHydraulics(prepared.project()) : status;
}

// A warning says what was refused as the file names it, or else names its
// entity also where the failure's message does not.
HydraulicSimulationDiagnostic asImportWarning(HydraulicSimulationDiagnostic diagnostic, const NetworkHydraulic& network,
                                              const EpanetInpSourceUnits& units)
{
    diagnostic.severity = Severity::Warning;
    const QString fileWords = epanetRefusalInFileWords(diagnostic, network, units);
    if (!fileWords.isEmpty()) {
        diagnostic.message = fileWords;
        return diagnostic;
    }
    // The engine call names the option or the field that an entity lacks.
    QStringList names;
    const QString id = visibleEpanetText(diagnostic.entityId);
    // An ID the message already holds is not put in front again.
    if (!id.isEmpty() && !diagnostic.message.contains(id))
        names.append(id);
    if (!diagnostic.backendFunction.isEmpty())
        names.append(diagnostic.backendFunction);
    // For example, ID P1, function EN_setlinkvalue and message "Failed" become "P1,
    // EN_setlinkvalue: Failed".
    if (!names.isEmpty())
        diagnostic.message = QStringLiteral("%1: %2").arg(names.join(QStringLiteral(", ")), diagnostic.message);
    return diagnostic;
}

// Many entities refused for one reason make one warning: the first one's,
// with the IDs of the others. Such messages differ only in the quoted ID.
QList<HydraulicSimulationDiagnostic> foldRepeatedWarnings(const QList<HydraulicSimulationDiagnostic>& warnings)
{
    // The place of the first warning in the folded list, the IDs of later ones up to a limit, and
    // the number of all later ones; the first is not counted.
    struct Repeats {
        qsizetype first = 0;
        QStringList ids;
        qsizetype count = 0;
    };
    ThrowingHash<QString, Repeats> repeats; // by the message without its ID
    QList<HydraulicSimulationDiagnostic> folded;
    for (const HydraulicSimulationDiagnostic& warning : warnings) {
        const QString id = QStringLiteral("\"%1\"").arg(visibleEpanetText(warning.entityId));
        // Without its quoted ID in the message a warning has no key to compare by, so it passes
        // through unchanged. The quotes keep an ID such as 1 from matching inside 10.
        if (warning.entityId.isEmpty() || !warning.message.contains(id)) {
            folded.append(warning);
            continue;
        }
        // Works on a copy, as replace() changes its string. Pump "P1" has no curve and Pump "P2"
        // has no curve both give the key Pump "" has no curve.
        const QString reason = QString(warning.message).replace(id, QStringLiteral("\"\""));
        Repeats* found = repeats.find(reason);
        if (!found) {
            // The size is read before the append and so is the index the warning is about to get;
            // appending first would make it one too high.
            repeats.insert(reason, Repeats{folded.size(), {}, 0});
            folded.append(warning);
            continue;
        }
        if (found->ids.size() < epanetFirstFewCount)
            found->ids.append(id);
        // Counts on past the limit of kept IDs, so the closing text is given the full number.
        ++found->count;
    }
    for (const auto& [reason, repeat] : repeats) {
        // Added only now that the counts are final. The order in which the hash is walked does not
        // matter, as each entry changes its own warning. For P1, P2 and P3 with one reason, P1's
        // warning gains the IDs P2 and P3 with a count of 2.
        if (repeat.count > 0)
            folded[repeat.first].message += QStringLiteral("; the same holds for %1").arg(epanetFirstFew(repeat.ids, repeat.count));
    }
    return folded;
}

} // namespace

HydraulicSimulationStatus prepareConfiguredProject(EpanetPreparedProject& prepared, const NetworkHydraulic& network,
                                                   const WaterQualitySolverOptions& quality)
{
    // Must come first: the later steps take the network and the indices from the prepared project,
    // not from the argument.
    HydraulicSimulationStatus status = prepared.prepare(network);
    if (!status.ok)
        return status;
    status = configureEpanetHydraulicRun(prepared.project(), prepared.network(), prepared.indices());
    if (!status.ok)
        return status;
    status = configureQuality(prepared, quality);
    if (!status.ok)
        return status;
    return configureEpanetReport(prepared.project(), prepared.network());
}

QList<HydraulicSimulationDiagnostic> runReadinessWarnings(const NetworkHydraulic& network,
                                                          const QList<WaterQualitySolverOptions>& analyses,
                                                          const EpanetInpSourceUnits& units)
{
    EpanetPreparedProject prepared;
    const HydraulicSimulationStatus status = checkRun(prepared, network, analyses);
    // An engine that found no memory says nothing of the network.
    if (epanetOutOfMemory(status))
        throw std::bad_alloc();
    QList<HydraulicSimulationDiagnostic> refused;
    // Gathered even when the engine check failed, so one call can report both kinds of refusal.
    for (const HydraulicSimulationStatus& text : epanetInpTextRefusals(network, analyses))
        refused.append(epanetDiagnosticFromStatus(text));
    for (const HydraulicSimulationDiagnostic& diagnostic : prepared.project().diagnostics()) {
        // Relies on the severities being declared in rising order; anything below an error is left
        // out.
        if (diagnostic.severity >= Severity::Error)
            refused.append(diagnostic);
    }
    if (!status.ok)
        refused.append(epanetDiagnosticFromStatus(status));
    prepared.reportCollector().appendDiagnostics(refused);
    QList<HydraulicSimulationDiagnostic> warnings;
    EpanetDiagnosticIndex index;
    // Duplicates are sought after rewording, among the texts the user would see, and before
    // folding, so that a refusal reported twice is not counted as a second entity.
    for (const HydraulicSimulationDiagnostic& diagnostic : std::as_const(refused))
        index.appendIfUnique(warnings, asImportWarning(diagnostic, network, units));
    return foldRepeatedWarnings(warnings);
}
