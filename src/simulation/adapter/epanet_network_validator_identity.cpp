/*
 * Checks that the entities of a network can be told apart: each needs a UUID unique in the whole
 * model and an ID unique within its engine namespace, and most IDs must also be text EPANET
 * accepts. One walk object holds the UUID set, the ID sets and the failures, and the entity lists
 * are passed through it one by one. Because the sets outlive each list, a clash between two lists
 * is found as well. The entity visited later is the one reported, so the order of the visits
 * decides which one gets the blame.
 */
#include "simulation/adapter/epanet_network_validator_identity.h"

#include "model/prefetching_walk.h"
#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_network_validator_support.h"
#include "simulation/adapter/epanet_text_defects.h"
#include "simulation/adapter/epanet_text_encoding.h"


using HydraulicSimulationStatusEnums::EntityType;
using HydraulicSimulationStatusEnums::Operation;

namespace EpanetNetworkValidatorSupport {

namespace {

HydraulicSimulationStatus identityFailure(EntityType entityType,
                                          const QString& id,
                                          const QUuid& uuid,
                                          const QString& message,
                                          const QStringList& details = {})
{
    return validationStatus(Operation::ResolveEntity, entityType, id, uuid, message, details);
}

} // namespace

// Both sets are read and extended, so this must run once per entity; a second call for the same
// entity would report it as its own duplicate. Null UUIDs and empty IDs are never inserted: two
// junctions without an ID give two "has no ID" failures and no duplicate.
void collectIdentityFailures(QList<HydraulicSimulationStatus>& failures,
                             UuidIndexTable& seenUuids,
                             IdTextSet& seenIds,
                             const QString& namespaceName,
                             EntityType entityType,
                             const QString& kindLabel,
                             const QString& id,
                             const QUuid& uuid)
{
    if (uuid.isNull())
        failures.append(identityFailure(entityType, id, uuid, QStringLiteral("%1 has no UUID").arg(kindLabel)));
    if (id.isEmpty()) {
        failures.append(identityFailure(entityType, id, uuid, QStringLiteral("%1 has no ID").arg(kindLabel)));
        if (uuid.isNull())
            return;
    }
    // Only the presence of the key matters here, so the stored index is a plain 0.
    if (!uuid.isNull() && !seenUuids.insertIfAbsent(uuid, 0)) {
        failures.append(identityFailure(
            entityType, id, uuid,
            QStringLiteral("%1 UUID is duplicated across the hydraulic model").arg(kindLabel),
            {QStringLiteral("Duplicate UUID: %1").arg(uuid.toString(QUuid::WithoutBraces))}));
    }
    // Still reached after a duplicate UUID, so an entity copied whole within its namespace yields
    // two failures, one for the UUID and one for the ID.
    if (!id.isEmpty() && !seenIds.insert(id)) {
        failures.append(identityFailure(
            entityType, id, uuid,
            QStringLiteral("%1 ID is duplicated in the EPANET %2 namespace").arg(kindLabel, namespaceName),
            {QStringLiteral("Duplicate ID: %1").arg(id)}));
    }
}

} // namespace EpanetNetworkValidatorSupport

namespace EpanetNetworkValidatorParts {

namespace {

// Simple controls are not named in the engine; every other visited ID is.
enum class EngineId { Checked, Unused };

// The working sets of one identity validation: one UUID set for the whole
// model and one ID set per engine namespace.
class IdentityWalk {
public:
    // Sized once: the sets of a large network would otherwise be rehashed
    // again and again as they grow.
    explicit IdentityWalk(qsizetype entities) { uuids_.reserve(std::size_t(entities)); }

    // Useful only before the first visit to the namespace, while its set is still empty.
    void reserve(const QString& namespaceName, qsizetype count)
    {
        idsByNamespace_[namespaceName].reserve(count);
    }

    template <typename List>
    void visit(const List& entities, const QString& namespaceName, EntityType entityType,
               const QString& kindLabel, EngineId engineId = EngineId::Checked)
    {
        using Entity = typename List::value_type;
        // This reference is held for the whole walk, so nothing inside the walk may add another
        // namespace to the hash, which could move the set.
        IdTextSet& ids = idsByNamespace_[namespaceName];
        // Lookups in large tables jump around in memory; asking for the slots of upcoming entities
        // early shortens the wait. It changes no result.
        const auto prefetch = [this, &ids](const Entity& entity) {
            uuids_.prefetch(entity.uuid);
            ids.prefetch(entity.id);
        };
        walkPrefetchingAhead(entities, prefetch, [&](const Entity& entity) {
            EpanetNetworkValidatorSupport::collectIdentityFailures(
                failures_, uuids_, ids, namespaceName, entityType, kindLabel, entity.id, entity.uuid);
            if (engineId == EngineId::Checked)
                checkIdText(entityType, kindLabel, entity.id, entity.uuid);
            // The same value is returned whatever was found, so a bad entity does not hide
            // failures in those after it.
            return true;
        });
    }

    QList<HydraulicSimulationStatus> failures() const { return failures_; }

private:
    // Caught here, the user can rename the entity before the first run fails
    // inside the engine.
    void checkIdText(EntityType entityType, const QString& kindLabel, const QString& id,
                     const QUuid& uuid)
    {
        // An empty ID has already been reported as missing; checking its text would give a second
        // failure for the same cause.
        if (id.isEmpty())
            return;
        const QString defect = epanetIdDefect(id);
        if (defect.isEmpty())
            return;
        // The three texts go into one arg call, which replaces all places in a single pass. With
        // chained calls, an ID containing "%3" would have the defect text put inside it.
        failures_.append(EpanetNetworkValidatorSupport::validationStatus(
            Operation::ResolveEntity, entityType, id, uuid,
            QStringLiteral("%1 ID \"%2\" cannot be used by EPANET: %3").arg(kindLabel, visibleEpanetText(id), defect),
            {}));
    }

    QList<HydraulicSimulationStatus> failures_;
    UuidIndexTable uuids_;
    // Kept across visits, which is how a tank is compared with the junctions seen before it.
    ThrowingHash<QString, IdTextSet> idsByNamespace_;
};

} // namespace

QList<HydraulicSimulationStatus> validateIdentities(const NetworkHydraulic& network)
{
    const QString node = QStringLiteral("node");
    const QString link = QStringLiteral("link");
    const QString curve = QStringLiteral("curve");

    // With 905 nodes and 1015 links the UUID set is sized for 1920 entries. Patterns, curves,
    // controls and rules enter the same set without being counted, so it may still grow.
    const qsizetype nodes =
        network.junctions.size() + network.reservoirs.size() + network.tanks.size();
    const qsizetype links = network.pipes.size() + network.pumps.size() + network.valves.size();
    IdentityWalk walk(nodes + links);
    walk.reserve(node, nodes);
    walk.reserve(link, links);
    // Junctions, reservoirs and tanks share one namespace: if a junction and a tank are both "T1",
    // the tank is reported. A pipe named "T1" is fine, as links have their own.
    walk.visit(network.junctions, node, EntityType::Junction, QStringLiteral("Junction"));
    walk.visit(network.reservoirs, node, EntityType::Reservoir, QStringLiteral("Reservoir"));
    walk.visit(network.tanks, node, EntityType::Tank, QStringLiteral("Tank"));
    walk.visit(network.pipes, link, EntityType::Pipe, QStringLiteral("Pipe"));
    walk.visit(network.pumps, link, EntityType::Pump, QStringLiteral("Pump"));
    walk.visit(network.valves, link, EntityType::Valve, QStringLiteral("Valve"));
    walk.visit(network.timePatterns, QStringLiteral("pattern"), EntityType::Pattern,
               QStringLiteral("Time pattern"));
    // All six curve lists share a namespace, so a pump head curve and a generic curve cannot both
    // be "C1".
    walk.visit(network.curvesTankVolume, curve, EntityType::Curve, QStringLiteral("Tank volume curve"));
    walk.visit(network.curvesPumpHead, curve, EntityType::Curve, QStringLiteral("Pump head curve"));
    walk.visit(network.curvesPumpEfficiency, curve, EntityType::Curve,
               QStringLiteral("Pump efficiency curve"));
    walk.visit(network.curvesValveHeadloss, curve, EntityType::Curve,
               QStringLiteral("Valve head-loss curve"));
    walk.visit(network.curvesValveCharacteristic, curve, EntityType::Curve,
               QStringLiteral("Valve characteristic curve"));
    walk.visit(network.curvesGeneric, curve, EntityType::Curve, QStringLiteral("Generic curve"));
    // Missing and duplicate IDs are still reported for simple controls; only the check of the ID's
    // text is left out.
    walk.visit(network.controlsSimple, QStringLiteral("simple-control"), EntityType::Control,
               QStringLiteral("Simple control"), EngineId::Unused);
    walk.visit(network.controlRules, QStringLiteral("rule"), EntityType::Rule,
               QStringLiteral("Control rule"));
    return walk.failures();
}

} // namespace EpanetNetworkValidatorParts
