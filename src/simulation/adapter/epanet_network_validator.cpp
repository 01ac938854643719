/*
 * Runs the groups of network checks one after another and joins their failures into a single list,
 * then does the same for the options of a water-quality run. Both public functions collect into a
 * local list and hand it to one finishing step, which fills the caller's list and picks the
 * returned status. The order in which groups are appended is therefore also their priority, as the
 * first entry becomes the result. Only the network check can be stopped between groups.
 */
#include "simulation/adapter/epanet_network_validator.h"

#include "simulation/adapter/epanet_msx_validator.h"
#include "simulation/adapter/epanet_network_validator_identity.h"
#include "simulation/adapter/epanet_network_validator_numerics.h"
#include "simulation/adapter/epanet_network_validator_references.h"
#include "simulation/adapter/epanet_network_validator_support.h"
#include "simulation/adapter/epanet_network_validator_topology.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <utility>

using HydraulicSimulationStatusEnums::EntityType;
using HydraulicSimulationStatusEnums::Stage;
using namespace EpanetNetworkValidatorSupport;

namespace {

using Failures = QList<HydraulicSimulationStatus>;

// Overwrites the caller's list even when nothing was found, so failures from an earlier validation
// cannot linger in it.
HydraulicSimulationStatus finishValidation(const Failures& collected, Failures* failures)
{
    if (failures)
        *failures = collected;
    return collected.isEmpty() ? makeEpanetSuccess() : collected.first();
}

// Quality-run failures concern the run's options, not the network build.
void appendRunOptionFailure(Failures& failures, HydraulicSimulationStatus status)
{
    // Successful results are dropped here, so callers can pass on each check's result untested.
    // Without this, a success could become the first entry and be returned as the outcome.
    if (status.ok)
        return;
    status.stage = Stage::ConfigureOptions;
    failures.append(status);
}

// The traced node must be an enabled junction, reservoir or tank.
Failures validateQualityRunReferences(const NetworkHydraulic& network, const WaterQualitySolverOptions& options)
{
    Failures failures;
    // The traced node matters only to a source trace; other analyses may leave its UUID unset
    // without a failure.
    if (options.analysisType != WaterQualityAnalysisType::SourceTrace)
        return failures;
    appendRunOptionFailure(failures,
                           validateReference(nodeTargets(network).target(options.sourceTraceNodeUuid),
                                             options.sourceTraceNodeUuid,
                                             EntityType::QualitySolver, network.name, network.uuid,
                                             QStringLiteral("source-trace node"), false));
    return failures;
}

Failures validateQualityRunNumerics(const NetworkHydraulic& network, const WaterQualitySolverOptions& options)
{
    // These values are checked whatever the analysis type is, so a bad water-age tolerance is
    // reported for a chemical run too.
    const std::pair<double, const char*> values[] = {
        {options.chemicalToleranceMgPerL, "quality_run.chemical_tolerance_mg_per_l"},
        {options.waterAgeToleranceH, "quality_run.water_age_tolerance_h"},
        {options.sourceTraceTolerancePercent, "quality_run.source_trace_tolerance_percent"},
        {options.relativeDiffusivity, "quality_run.relative_diffusivity"},
    };
    Failures failures;
    for (const auto& [value, path] : values) {
        appendRunOptionFailure(failures, validateFiniteNonNegative(value, EntityType::QualitySolver, network.name,
                                                                   network.uuid, QLatin1String(path)));
    }
    // The name is trimmed for the test only, so a name made of blanks counts as missing.
    if (options.analysisType == WaterQualityAnalysisType::Chemical && options.chemicalName.trimmed().isEmpty()) {
        failures.append(makeEpanetStatus(Stage::ConfigureOptions,
                                         HydraulicSimulationStatusEnums::Operation::ConfigureQuality,
                                         EntityType::QualitySolver, network.name, network.uuid,
                                         QStringLiteral("Chemical water-quality analysis requires a chemical name")));
    }
    return failures;
}

} // namespace

HydraulicSimulationStatus validateEpanetNetwork(const NetworkHydraulic& network, Failures* failures,
                                                const std::function<bool()>& stopRequest)
{
    // An empty std::function throws when called, so it is tested first; the default argument then
    // means "never stop".
    const auto stopped = [&stopRequest] { return stopRequest && stopRequest(); };
    Failures collected;
    // Identity failures go first: with a duplicate ID and a bad number in the same network, the
    // returned status is the duplicate ID.
    appendValidationFailures(collected, EpanetNetworkValidatorParts::validateIdentities(network));
    // If nothing was found before the stop, this returns success although later groups never ran.
    // A caller that can stop the run must look at its own stop state before relying on that
    // result.
    if (stopped())
        return finishValidation(collected, failures);
    appendValidationFailures(collected, EpanetNetworkValidatorParts::validateReferences(network));
    if (stopped())
        return finishValidation(collected, failures);
    appendValidationFailures(collected, EpanetNetworkValidatorParts::validateTopology(network));
    if (stopped())
        return finishValidation(collected, failures);
    appendValidationFailures(collected, EpanetNetworkValidatorParts::validateNumerics(network, stopRequest));
    if (stopped())
        return finishValidation(collected, failures);
    // Its returned status repeats the first entry of its list; only the list is kept.
    Failures multiSpecies;
    // This call replaces the contents of the list it is given, so it needs a list of its own;
    // passing the collected one would erase the earlier groups' failures.
    validateEpanetMultiSpeciesModel(network, &multiSpecies);
    appendValidationFailures(collected, multiSpecies);
    return finishValidation(collected, failures);
}

HydraulicSimulationStatus validateEpanetQualityRun(const NetworkHydraulic& network,
                                                   const WaterQualitySolverOptions& options,
                                                   Failures* failures)
{
    Failures collected;
    appendValidationFailures(collected, validateQualityRunReferences(network, options));
    appendValidationFailures(collected, validateQualityRunNumerics(network, options));
    return finishValidation(collected, failures);
}
