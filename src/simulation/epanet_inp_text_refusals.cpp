#include "simulation/epanet_inp_text_refusals.h"

#include "simulation/adapter/epanet_status_helpers.h"
#include "simulation/adapter/epanet_text_defects.h"
#include "simulation/epanet_project_initializer.h"
#include "simulation/epanet_refusal_file_words.h"

using namespace HydraulicSimulationStatusEnums;

QList<HydraulicSimulationStatus> epanetInpTextRefusals(const NetworkHydraulic& network,
                                                       const QList<WaterQualitySolverOptions>& analyses,
                                                       const EpanetInpSourceUnits& units)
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
        if (analysis.analysisType != WaterQualityAnalysisType::Chemical)
            continue;
        const QString defect = epanetChemicalNameDefect(analysis.chemicalName);
        if (!defect.isEmpty())
            refusals.append(makeEpanetStatus(
                Stage::ConfigureOptions, Operation::ConfigureQuality, EntityType::QualitySolver, QString(),
                QStringLiteral("The chemical name \"%1\" cannot be written to an EPANET INP file: %2")
                    .arg(analysis.chemicalName, defect)));
    }
    // The file is written in metres, where the engine reads back no pair
    // closer than its step.
    if (epanetDemandModelPressures(network).pressureUnits != EN_METERS)
        refusals.append(makeEpanetStatus(
            Stage::ConfigureOptions, Operation::ConfigureHydraulics, EntityType::HydraulicSolver, QString(),
            QStringLiteral("%1 in an exported EPANET INP file, which holds pressures in metres")
                .arg(epanetRequiredPressureStepText(network, units, EN_METERS))));
    return refusals;
}
