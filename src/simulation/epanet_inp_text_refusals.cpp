#include "simulation/epanet_inp_text_refusals.h"

#include "simulation/adapter/epanet_status_helpers.h"
#include "simulation/adapter/epanet_text_defects.h"

using namespace HydraulicSimulationStatusEnums;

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
        if (analysis.analysisType != WaterQualityAnalysisType::Chemical)
            continue;
        const QString defect = epanetChemicalNameDefect(analysis.chemicalName);
        if (!defect.isEmpty())
            refusals.append(makeEpanetStatus(
                Stage::ConfigureOptions, Operation::ConfigureQuality, EntityType::QualitySolver, QString(),
                QStringLiteral("The chemical name \"%1\" cannot be written to an EPANET INP file: %2")
                    .arg(analysis.chemicalName, defect)));
    }
    return refusals;
}
