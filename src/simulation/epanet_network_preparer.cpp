/*
 * Turns a source network into the copy that is ready for the engine, with each stage working on
 * the result of the one before. Pipe roughness is resolved into a full copy first, that copy is
 * validated, its enabled entities are projected into the target, and the target is validated again
 * if projection may have changed it. Report selections are trimmed last, because they are compared
 * with the UUIDs that survived. The first failing stage ends the sequence and its status is
 * returned.
 */
#include "simulation/epanet_network_preparer.h"

#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_network_validator.h"
#include "simulation/adapter/epanet_network_validator_support.h"
#include "simulation/adapter/epanet_status_helpers.h"
#include "simulation/hydraulic_node_demand_projection.h"


#include <algorithm>
#include <cmath>
#include <optional>

using namespace HydraulicSimulationStatusEnums;
using EpanetNetworkValidatorSupport::enabledEntities;
using EpanetNetworkValidatorSupport::linkUuids;
using EpanetNetworkValidatorSupport::nodeUuids;

namespace {

// Builds the status for a pipe whose roughness cannot be taken from the material library. The
// helper that makes it is shared with engine failures, so the backend field is cleared here.
HydraulicSimulationStatus pipeMaterialFailure(const HydraulicLinkPipe& pipe,
                                              const QString& message,
                                              const QStringList& details = {})
{
    HydraulicSimulationStatus status = makeEpanetStatus(
        Stage::BuildNetwork, Operation::ResolveEntity, EntityType::Pipe, pipe.id, pipe.uuid,
        message);
    // The engine is not involved yet.
    status.backend.clear();
    status.details = details;
    return status;
}

// Linear search; the first material with the UUID wins. The pointer leads into the network's own
// list, so it holds only while that list is unchanged. Null means no match.
const HydraulicPipeMaterial* findMaterial(const NetworkHydraulic& network, const QUuid& uuid)
{
    for (const HydraulicPipeMaterial& material : network.pipeMaterials) {
        if (material.uuid == uuid)
            return &material;
    }
    return nullptr;
}

// Selects the one roughness field that belongs to the headloss formula and returns it by reference
// for writing. Hazen-Williams leaves the switch by break, so it shares the final return with a
// value outside the enumeration.
double& roughnessField(HydraulicLinkPipe& pipe, HydraulicHeadlossFormula formula)
{
    switch (formula) {
    case HydraulicHeadlossFormula::DarcyWeisbach:
        return pipe.roughnessDwMm;
    case HydraulicHeadlossFormula::ChezyManning:
        return pipe.roughnessCm;
    case HydraulicHeadlossFormula::HazenWilliams:
        break;
    }
    return pipe.roughnessHw;
}

// Reads the material and the formula from source but writes into pipe, which belongs to the copy.
// The checks run from reference to material, date, age and value, each relying on the one before,
// and the pipe is written only after all have passed. A refused pipe therefore keeps its old
// roughness.
HydraulicSimulationStatus resolvePipeRoughness(const NetworkHydraulic& source,
                                               HydraulicLinkPipe& pipe, const QDate& referenceDate)
{
    if (pipe.materialUuid.isNull())
        return pipeMaterialFailure(pipe,
                                   QStringLiteral("Pipe material-library roughness requires a material"));
    const HydraulicPipeMaterial* material = findMaterial(source, pipe.materialUuid);
    if (material == nullptr)
        return pipeMaterialFailure(
            pipe,
            QStringLiteral("Pipe references a material that is not present in the network "
                           "material library"),
            {QStringLiteral("material_uuid: %1")
                 .arg(pipe.materialUuid.toString(QUuid::WithoutBraces))});
    const QString materialDetail = QStringLiteral("material: %1").arg(material->name);
    if (!pipe.metadata.dateInstalled)
        return pipeMaterialFailure(
            pipe, QStringLiteral("Pipe material-library roughness requires an installation date"),
            {materialDetail});
    const std::optional<int> age = hydraulicPipeAgeYears(*pipe.metadata.dateInstalled, referenceDate);
    if (!age)
        return pipeMaterialFailure(
            pipe, QStringLiteral("Pipe installation date is invalid for material-library roughness"),
            {materialDetail,
             QStringLiteral("date_installed: %1")
                 .arg(pipe.metadata.dateInstalled->toString(Qt::ISODate)),
             QStringLiteral("reference_date: %1").arg(referenceDate.toString(Qt::ISODate))});
    const QString ageDetail = QStringLiteral("pipe_age_years: %1").arg(*age);
    const std::optional<double> roughness =
        resolveHydraulicPipeMaterialRoughness(*material, source.headlossFormula, *age);
    if (!roughness)
        return pipeMaterialFailure(pipe,
                                   QStringLiteral("No applicable material roughness is defined "
                                                  "for the pipe age and active headloss formula"),
                                   {materialDetail, ageDetail});
    // Infinity and NaN fail the first test, zero and negative values the second. The 17 digits in
    // the detail let a double be read back exactly.
    if (!std::isfinite(*roughness) || !(*roughness > 0.0))
        return pipeMaterialFailure(
            pipe,
            QStringLiteral("Resolved material roughness must be finite and greater than zero"),
            {materialDetail, ageDetail,
             QStringLiteral("roughness: %1").arg(QString::number(*roughness, 'g', 17))});
    roughnessField(pipe, source.headlossFormula) = *roughness;
    return makeEpanetSuccess();
}

// Stops at the first failing pipe.
HydraulicSimulationStatus resolveMaterialLibraryRoughness(const NetworkHydraulic& source,
                                                          NetworkHydraulic& target,
                                                          const QDate& referenceDate)
{
    target = source;
    // Indexed, so that the shared pipe list is copied only when a pipe changes.
    for (qsizetype i = 0; i < source.pipes.size(); ++i) {
        const HydraulicLinkPipe& pipe = source.pipes.at(i);
        // A disabled pipe is passed over before its material is looked at, so a missing material
        // or date on it does not stop the run.
        if (!pipe.metadata.enabled || pipe.roughnessMode != HydraulicPipeRoughnessMode::MaterialAndAge)
            continue;
        const HydraulicSimulationStatus status = resolvePipeRoughness(source, target.pipes[i], referenceDate);
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

// Drops from an explicit selection the UUIDs of entities that were left out;
// UUIDs of no entity at all stay. A selection left empty selects nothing.
void removeDisabledReportSelections(HydraulicSimulationReportSelection& selection,
                                    const ThrowingSet<QUuid>& sourceUuids,
                                    const ThrowingSet<QUuid>& preparedUuids)
{
    QList<QUuid> kept;
    for (const QUuid& uuid : std::as_const(selection.entityUuids)) {
        // With A enabled, B disabled and X unknown to the source, a selection of A, B and X
        // becomes A and X in the same order. B goes because the source has it and the prepared
        // network does not.
        if (!sourceUuids.contains(uuid) || preparedUuids.contains(uuid))
            kept.append(uuid);
    }
    selection.entityUuids = kept;
    if (kept.isEmpty())
        selection.mode = 0;
}

// Starts from a full copy so that everything without an enabled flag filtered here, such as the
// pipe materials, comes along; then the seven entity lists are replaced by their enabled members.
NetworkHydraulic enabledOnly(const NetworkHydraulic& network)
{
    NetworkHydraulic enabled = network;
    enabled.junctions = enabledEntities(network.junctions);
    enabled.reservoirs = enabledEntities(network.reservoirs);
    enabled.tanks = enabledEntities(network.tanks);
    enabled.demandPoints = enabledEntities(network.demandPoints);
    enabled.pipes = enabledEntities(network.pipes);
    enabled.pumps = enabledEntities(network.pumps);
    enabled.valves = enabledEntities(network.valves);
    return enabled;
}

// True for an empty list.
template <typename Entity>
bool allEnabled(const RecordList<Entity>& entities)
{
    return std::all_of(entities.cbegin(), entities.cend(),
                       [](const Entity& entity) { return entity.metadata.enabled; });
}

// Without demand points and disabled entities the projection returns the
// network unchanged, and validating it again would repeat the first verdict.
bool projectionKeepsNetwork(const NetworkHydraulic& network)
{
    // One demand point is enough to make this false, even a disabled one, since only the list's
    // size is asked.
    return network.demandPoints.isEmpty() && allEnabled(network.junctions)
        && allEnabled(network.reservoirs) && allEnabled(network.tanks) && allEnabled(network.pipes)
        && allEnabled(network.pumps) && allEnabled(network.valves);
}

void appendFailure(QList<HydraulicSimulationStatus>* failures,
                   const HydraulicSimulationStatus& status)
{
    if (failures)
        failures->append(status);
}

} // namespace

HydraulicSimulationStatus prepareEpanetNetwork(const NetworkHydraulic& source,
                                               NetworkHydraulic& target,
                                               QList<HydraulicSimulationStatus>* failures,
                                               const EpanetReferenceDateClock& clock,
                                               const std::function<bool()>& stopRequest)
{
    // An empty stopRequest means that nobody asks to stop.
    const auto stopped = [&stopRequest] { return stopRequest && stopRequest(); };
    // Read once, so that all pipes get their age from the same day even when the run passes
    // midnight.
    const QDate referenceDate = clock ? clock() : QDate::currentDate();
    NetworkHydraulic resolved;
    HydraulicSimulationStatus status =
        resolveMaterialLibraryRoughness(source, resolved, referenceDate);
    if (!status.ok) {
        appendFailure(failures, status);
        return status;
    }
    // Disabled entities are still present here, so references from enabled
    // ones to them are caught.
    status = validateEpanetNetwork(resolved, failures, stopRequest);
    // Validation was given the failure list itself, so its status is not appended here. After a
    // stop the returned status can be a success although target has not been filled yet, so the
    // caller has to consult its own stop request as well.
    if (!status.ok || stopped())
        return status;
    status = buildHydraulicNodeDemandProjection(enabledOnly(resolved), target, stopRequest);
    if (!status.ok) {
        appendFailure(failures, status);
        return status;
    }
    if (stopped())
        return status;
    QList<HydraulicSimulationStatus> secondFailures;
    // When the check is skipped, status still holds the projection's success and the test below
    // lets it through. The second findings are gathered in a list of their own and reach the
    // caller only if this validation fails.
    if (!projectionKeepsNetwork(resolved))
        status = validateEpanetNetwork(target, &secondFailures, stopRequest);
    if (!status.ok) {
        if (failures)
            failures->append(secondFailures);
        return status;
    }
    HydraulicSimulationReportOptions& report = target.reportOptions;
    // The UUID sets are made only for an explicit selection.
    if (report.nodes.mode == 2)
        removeDisabledReportSelections(report.nodes, nodeUuids(source), nodeUuids(target));
    if (report.links.mode == 2)
        removeDisabledReportSelections(report.links, linkUuids(source), linkUuids(target));
    return makeEpanetSuccess();
}
