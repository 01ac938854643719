/*
 * Writes the headloss formula and then the pipe roughnesses into an engine project that is already
 * built. Pipes are found through the index registry made with that project, so the registry and
 * the network must belong to it. Both steps hand their failures to collectConfigurationFailure,
 * which records them on the project and keeps the first as the status to return.
 */
#include "epanet_hydraulic_run_configuration.h"

#include "model/hydraulic_pipe_roughness.h"
#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_status_helpers.h"

using namespace HydraulicSimulationStatusEnums;

namespace {

// Takes successful statuses too and ignores them, so callers can pass on whatever
// processEpanetReturnCode made of a nonzero code.
void collectConfigurationFailure(EpanetProject& project, const HydraulicSimulationStatus& failure,
                                 HydraulicSimulationStatus& accumulated)
{
    if (failure.ok)
        return;
    project.appendDiagnostic(diagnosticFromStatus(failure, HydraulicSimulationDiagnosticSeverity::Error));
    if (accumulated.ok)
        accumulated = failure;
}

void configurePipe(EpanetProject& project, const HydraulicLinkPipe& pipe, HydraulicHeadlossFormula formula,
                   const EpanetIndexRegistry& indices, HydraulicSimulationStatus& accumulated)
{
    // Engine indices start at 1, so the default 0 stands for a pipe the registry does not know.
    const int index = indices.pipeIndices.value(pipe.uuid, 0);
    if (index < 1) {
        collectConfigurationFailure(project,
                                    makeEpanetStatus(Stage::ConfigureOptions, Operation::ResolveEntity,
                                                     EntityType::Pipe, pipe.id, pipe.uuid,
                                                     QStringLiteral("Failed to resolve pipe for hydraulic run configuration")),
                                    accumulated);
        return;
    }
    // The roughness depends on the formula, since a Hazen-Williams coefficient, a Darcy-Weisbach
    // height and a Manning coefficient are different quantities.
    const int code = EN_setlinkvalue(project.handle(), index, EN_ROUGHNESS, hydraulicPipeRoughness(pipe, formula));
    if (code != 0)
        collectConfigurationFailure(
            project,
            processEpanetReturnCode(project, code, Stage::ConfigureOptions, Operation::ConfigureHydraulics,
                                    QStringLiteral("EN_setlinkvalue(EN_ROUGHNESS)"), EntityType::Pipe, pipe.id,
                                    pipe.uuid, QStringLiteral("Failed to configure formula-specific pipe roughness")),
            accumulated);
}

} // namespace

HydraulicSimulationStatus configureEpanetHydraulicRun(EpanetProject& project, const NetworkHydraulic& network,
                                                      const EpanetIndexRegistry& indices)
{
    HydraulicSimulationStatus accumulated = makeEpanetSuccess();
    // The enum's number goes to the engine as it is, so its values must keep matching the engine's
    // codes: 0 Hazen-Williams, 1 Darcy-Weisbach, 2 Chezy-Manning.
    const int formula = static_cast<int>(network.headlossFormula);
    if (formula < 0 || formula > 2) {
        collectConfigurationFailure(project,
                                    makeEpanetStatus(Stage::ConfigureOptions, Operation::ConfigureHydraulics,
                                                     EntityType::HydraulicSolver, QString(),
                                                     QStringLiteral("Unsupported hydraulic headloss formula")),
                                    accumulated);
        return accumulated;
    }
    const int code = EN_setoption(project.handle(), EN_HEADLOSSFORM, formula);
    if (code != 0) {
        const HydraulicSimulationStatus status = processEpanetReturnCode(
            project, code, Stage::ConfigureOptions, Operation::ConfigureHydraulics,
            QStringLiteral("EN_setoption(EN_HEADLOSSFORM)"), EntityType::HydraulicSolver, QString(),
            QStringLiteral("Failed to configure EPANET headloss formula"));
        collectConfigurationFailure(project, status, accumulated);
        // A nonzero code may still come out as ok, and then the pipes are written as usual.
        if (!status.ok)
            return accumulated;
    }
    // Has to follow the formula: the engine interprets a roughness by the formula in force when it
    // is set.
    for (const HydraulicLinkPipe& pipe : network.pipes)
        configurePipe(project, pipe, network.headlossFormula, indices, accumulated);
    return accumulated.ok ? makeEpanetSuccess() : accumulated;
}
