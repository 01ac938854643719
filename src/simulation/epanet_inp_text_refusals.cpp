/*
 * Collects the texts and option values of a network that an EPANET INP file could not give back,
 * as one failed status per defect. Title lines come first, then the chemical names of the
 * analyses, then the options, and that order decides which refusal leads. The list form keeps them
 * apart, while the single form folds the same list into one status, so both speak in the same
 * words. Everything is judged from the network and the analyses alone.
 */
#include "simulation/epanet_inp_text_refusals.h"

#include "simulation/adapter/epanet_status_helpers.h"
#include "simulation/adapter/epanet_text_defects.h"
#include "simulation/epanet_project_initializer.h"
#include "simulation/epanet_refusal_file_words.h"

#include <cmath>

using namespace HydraulicSimulationStatusEnums;

namespace {

// Options the engine is given at values its reader refuses in a file: a run
// takes them, an export of them would not read back.
struct FileOptionFloor {
    int code;
    double lowest;  // the lowest value the reader takes
    bool inclusive; // whether it takes the lowest itself
    const char* rule;
};

// With inclusive false, a value equal to lowest is refused: a demand multiplier of 0 is refused
// and 0.001 passes, while a CHECKFREQ of 1 passes and 0 is refused. A new row also needs words for
// its code in epanetOptionWords, whose result is dereferenced below without a test.
constexpr FileOptionFloor fileOptionFloors[] = {
    {EN_DEMANDMULT, 0.0, false, "must be above 0"},
    {EN_CHECKFREQ, 1.0, true, "must be a whole number from 1 up"},
    {EN_MAXCHECK, 1.0, true, "must be a whole number from 1 up"},
};

void appendOptionRefusals(const NetworkHydraulic& network, QList<HydraulicSimulationStatus>& refusals)
{
    for (const EpanetOptionSetting& setting : epanetOptionSettings(network)) {
        for (const FileOptionFloor& floor : fileOptionFloors) {
            const double value = setting.value;
            const bool taken = floor.inclusive ? value >= floor.lowest : value > floor.lowest;
            // A NaN fails both comparisons and would count as not taken. The finite test keeps it
            // and the infinities out, so that the rule is told only for real numbers.
            if (floor.code != setting.code || taken || !std::isfinite(value))
                continue;
            refusals.append(makeEpanetStatus(
                Stage::ConfigureOptions, Operation::ConfigureHydraulics, EntityType::HydraulicSolver, QString(),
                QStringLiteral("%1 cannot be written to an EPANET INP file: there it %2")
                    .arg(epanetOptionInFileWords(*epanetOptionWords(floor.code), network, {}),
                         QLatin1String(floor.rule))));
        }
    }
}

} // namespace

QList<HydraulicSimulationStatus> epanetInpTextRefusals(const NetworkHydraulic& network,
                                                       const QList<WaterQualitySolverOptions>& analyses)
{
    QList<HydraulicSimulationStatus> refusals;
    const QString titles[] = {network.titleLine1, network.titleLine2, network.titleLine3};
    for (int i = 0; i < 3; ++i) {
        const QString defect = epanetTitleLineDefect(titles[i]);
        if (!defect.isEmpty())
            refusals.append(makeEpanetStatus(
                Stage::ConfigureOptions, Operation::SetEntityMetadata, EntityType::Network, network.name, network.uuid,
                QStringLiteral("Title line %1 \"%2\" cannot be written to an EPANET INP file: %3")
                    .arg(QString::number(i + 1), titles[i], defect)));
    }
    for (const WaterQualitySolverOptions& analysis : analyses) {
        // The name matters for a chemical analysis only; the other types are passed over even if
        // the field holds text.
        if (analysis.analysisType != WaterQualityAnalysisType::Chemical)
            continue;
        const QString defect = epanetChemicalNameDefect(analysis.chemicalName);
        if (!defect.isEmpty())
            refusals.append(makeEpanetStatus(
                Stage::ConfigureOptions, Operation::ConfigureQuality, EntityType::QualitySolver, QString(),
                QStringLiteral("The chemical name \"%1\" cannot be written to an EPANET INP file: %2")
                    .arg(analysis.chemicalName, defect)));
    }
    appendOptionRefusals(network, refusals);
    return refusals;
}

HydraulicSimulationStatus epanetInpTextRefusal(const NetworkHydraulic& network,
                                               const QList<WaterQualitySolverOptions>& analyses)
{
    const QList<HydraulicSimulationStatus> refusals = epanetInpTextRefusals(network, analyses);
    if (refusals.isEmpty())
        return makeEpanetSuccess();
    HydraulicSimulationStatus refusal = refusals.constFirst();
    // Starts at 1 because the first refusal is the status itself. Three refusals without details
    // of their own give the first one's message and two lines of details.
    for (qsizetype i = 1; i < refusals.size(); ++i) {
        refusal.details.append(refusals.at(i).message);
        refusal.details.append(refusals.at(i).details);
    }
    return refusal;
}
