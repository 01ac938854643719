#include "simulation/epanet_runner.h"

#include "simulation/epanet_hydraulic_run_configuration.h"
#include "simulation/epanet_network_validator.h"
#include "simulation/epanet_prepared_project.h"
#include "simulation/epanet_quality_run_configuration.h"
#include "simulation/epanet_report_configuration.h"

namespace {

using Stage = HydraulicSimulationStatusEnums::Stage;
using Operation = HydraulicSimulationStatusEnums::Operation;
using EntityType = HydraulicSimulationStatusEnums::EntityType;

EpanetResultInp finishInp(EpanetResultInp result, const HydraulicSimulationStatus& status,
                          const EpanetPreparedProject& prepared)
{
    result.status = status;
    result.reportLines = prepared.reportCollector().lines();
    return result;
}

// What an input file cannot hold is refused before anything is built.
HydraulicSimulationStatus checkRepresentable(const EpanetRunRequest& request)
{
    const NetworkHydraulic& network = request.network;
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
    return makeEpanetSuccess();
}

HydraulicSimulationStatus configureQuality(EpanetPreparedProject& prepared,
                                           const WaterQualitySolverOptions& options)
{
    QList<HydraulicSimulationStatus> failures;
    const HydraulicSimulationStatus valid =
        validateEpanetQualityRun(prepared.network(), options, &failures);
    if (!valid.ok)
        return valid;
    return configureEpanetQualityRun(prepared.project(), prepared.network(), prepared.indices(),
                                     options);
}

// Prepares, configures and writes; the first failing step ends it.
HydraulicSimulationStatus writeConfiguredInp(const EpanetRunRequest& request,
                                             EpanetPreparedProject& prepared,
                                             const EpanetInpTextWriter& writer, QString& text)
{
    HydraulicSimulationStatus status = checkRepresentable(request);
    if (!status.ok)
        return status;
    status = prepared.prepare(request.network);
    if (!status.ok)
        return status;
    status = configureEpanetHydraulicRun(prepared.project(), prepared.network(), prepared.indices());
    if (!status.ok)
        return status;
    status = configureQuality(prepared, request.qualityRuns.value(0, WaterQualitySolverOptions {}));
    if (!status.ok)
        return status;
    status = configureEpanetReport(prepared.project(), prepared.network());
    if (!status.ok)
        return status;
    if (!writer)
        return makeEpanetStatus(Stage::GenerateReport, Operation::GenerateReport, EntityType::Project,
                                QString(),
                                QStringLiteral("No writer of the configured INP text is available"));
    return writer(prepared.project(), prepared.network(), text);
}

} // namespace

EpanetResultInp EpanetRunner::retrieveInp(const EpanetRunRequest& request) const
{
    EpanetResultInp result;
    EpanetPreparedProject prepared;
    const HydraulicSimulationStatus status =
        writeConfiguredInp(request, prepared, inpTextWriter_, result.inpText);
    return finishInp(std::move(result), status, prepared);
}
