/*
 * Finds pairs of enabled valves that EPANET would refuse because of their types and the junction
 * they share, and turns them into failure statuses. validateTopology keeps the valves that run
 * between enabled junctions, pairs those that share an end and passes each pair to pairConflict,
 * which picks the rule for the two types. The rules read node1Uuid as the upstream end and
 * node2Uuid as the downstream end, so a valve's direction decides the outcome. Valves are handled
 * by their index in the filtered list, which must not change while pairs refer to it.
 */
#include "simulation/adapter/epanet_network_validator_topology.h"

#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_network_validator_support.h"

#include <QUuid>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using HydraulicSimulationStatusEnums::EntityType;
using HydraulicSimulationStatusEnums::Operation;
using namespace EpanetNetworkValidatorSupport;

namespace EpanetNetworkValidatorParts {

namespace {

using Valve = HydraulicLinkValve;
using Type = HydraulicLinkValveType;

QString valveTypeName(HydraulicLinkValveType type)
{
    switch (type) {
    case Type::PRV: return QStringLiteral("PRV");
    case Type::PSV: return QStringLiteral("PSV");
    case Type::FCV: return QStringLiteral("FCV");
    case Type::PBV: return QStringLiteral("PBV");
    case Type::TCV: return QStringLiteral("TCV");
    case Type::GPV: return QStringLiteral("GPV");
    case Type::PCV: return QStringLiteral("PCV");
    }
    // The switch has no default, so a value outside the listed ones ends up here and is told by
    // its number.
    return QStringLiteral("valve type %1").arg(static_cast<int>(type));
}

QString endpointDescription(const Valve& valve, const ThrowingHash<QUuid, QString>& nodeIds)
{
    // The four texts go into one arg call, which fills all places in a single pass: an ID that
    // itself holds "%3" is left as it is.
    return QStringLiteral("%1 (%2): start=%3, end=%4")
        .arg(valve.id, valveTypeName(valve.valveType), nodeIds.value(valve.node1Uuid),
             nodeIds.value(valve.node2Uuid));
}

// Later lists win when two nodes share a UUID.
ThrowingHash<QUuid, QString> nodeIdLookup(const NetworkHydraulic& network)
{
    ThrowingHash<QUuid, QString> ids;
    for (const HydraulicNodeJunction& junction : network.junctions)
        ids.insert(junction.uuid, junction.id);
    for (const HydraulicNodeReservoir& reservoir : network.reservoirs)
        ids.insert(reservoir.uuid, reservoir.id);
    for (const HydraulicNodeTank& tank : network.tanks)
        ids.insert(tank.uuid, tank.id);
    return ids;
}

// A broken rule: the junction where the two valves meet and the reason as the user reads it.
struct Conflict {
    QUuid junction;
    QString reason;
};

std::optional<Conflict> conflictOf(const QUuid& junction, const char* reason)
{
    return Conflict {junction, QString::fromLatin1(reason)};
}

// The downstream end of a PRV is the one it controls. With a from 1 to 2, a PRV from 3 to 2
// conflicts at 2 and one from 2 to 3 is in series at 2, but one from 1 to 3 shares only the
// upstream end and passes.
std::optional<Conflict> prvPrvConflict(const Valve& a, const Valve& b)
{
    if (a.node2Uuid == b.node2Uuid)
        return conflictOf(a.node2Uuid, "two PRVs cannot control the same downstream junction");
    if (a.node2Uuid == b.node1Uuid)
        return conflictOf(a.node2Uuid, "two PRVs cannot be connected in series");
    // The same series rule with b ahead of a: both directions are needed because the pair comes in
    // list order, not flow order.
    if (b.node2Uuid == a.node1Uuid)
        return conflictOf(a.node1Uuid, "two PRVs cannot be connected in series");
    return std::nullopt;
}

// Mirrors prvPrvConflict with the upstream end as the controlled one: PSVs from 1 to 2 and from 1
// to 3 conflict at 1, while two that share only their downstream end pass.
std::optional<Conflict> psvPsvConflict(const Valve& a, const Valve& b)
{
    if (a.node1Uuid == b.node1Uuid)
        return conflictOf(a.node1Uuid, "two PSVs cannot control the same upstream junction");
    if (a.node2Uuid == b.node1Uuid)
        return conflictOf(a.node2Uuid, "two PSVs cannot be connected in series");
    if (a.node1Uuid == b.node2Uuid)
        return conflictOf(a.node1Uuid, "two PSVs cannot be connected in series");
    return std::nullopt;
}

std::optional<Conflict> prvPsvConflict(const Valve& prv, const Valve& psv)
{
    // A PRV from 1 to 2 and a PSV from 2 to 3 would both hold the pressure at 2. A PSV from 3 to 2
    // meets the same junction with its downstream end and passes.
    if (psv.node1Uuid == prv.node2Uuid) {
        return conflictOf(psv.node1Uuid,
                          "a PSV cannot use the controlled downstream junction of a PRV as its upstream junction");
    }
    return std::nullopt;
}

std::optional<Conflict> prvFcvConflict(const Valve& prv, const Valve& fcv)
{
    if (prv.node2Uuid == fcv.node1Uuid)
        return conflictOf(prv.node2Uuid, "a PRV cannot control the upstream junction of an FCV");
    return std::nullopt;
}

std::optional<Conflict> psvFcvConflict(const Valve& psv, const Valve& fcv)
{
    if (psv.node1Uuid == fcv.node2Uuid)
        return conflictOf(psv.node1Uuid, "a PSV cannot use the downstream junction of an FCV as its upstream junction");
    return std::nullopt;
}

// The rules for a pair of types that may conflict in either listing order;
// `first` and `second` are the valve of each type.
using PairRule = std::optional<Conflict> (*)(const Valve& first, const Valve& second);

// Puts the valves in the order the rule expects: for a PSV listed before a PRV, prvPsvConflict
// still gets the PRV as its first argument. Gives nothing when the types are not the wanted two.
std::optional<Conflict> eitherOrder(const Valve& a, const Valve& b, Type first, Type second, PairRule rule)
{
    if (a.valveType == first && b.valveType == second)
        return rule(a, b);
    if (a.valveType == second && b.valveType == first)
        return rule(b, a);
    return std::nullopt;
}

// Picks the rule by the two types. Pairs without a rule here, such as two FCVs or a TCV with a
// PRV, fall through the last call and give no conflict.
std::optional<Conflict> pairConflict(const Valve& a, const Valve& b)
{
    if (a.valveType == Type::PRV && b.valveType == Type::PRV)
        return prvPrvConflict(a, b);
    if (a.valveType == Type::PSV && b.valveType == Type::PSV)
        return psvPsvConflict(a, b);
    if (auto conflict = eitherOrder(a, b, Type::PRV, Type::PSV, prvPsvConflict))
        return conflict;
    if (auto conflict = eitherOrder(a, b, Type::PRV, Type::FCV, prvFcvConflict))
        return conflict;
    return eitherOrder(a, b, Type::PSV, Type::FCV, psvFcvConflict);
}

// The status is filed under b, the later valve in the list, and the message names it first; the
// details keep list order, so there "Valve 1" is a.
HydraulicSimulationStatus conflictFailure(const Valve& a, const Valve& b, const Conflict& conflict,
                                          const ThrowingHash<QUuid, QString>& nodeIds)
{
    const QString junction = nodeIds.value(conflict.junction);
    const QString message =
        QStringLiteral("EPANET cannot represent valve '%1' (%2) together with valve '%3' (%4) at junction '%5': %6")
            .arg(b.id, valveTypeName(b.valveType), a.id, valveTypeName(a.valveType), junction, conflict.reason);
    const QStringList details {
        QStringLiteral("EPANET restriction: Error 220 (illegal valve connection to another valve)"),
        QStringLiteral("Valve 1: %1").arg(endpointDescription(a, nodeIds)),
        QStringLiteral("Valve 2: %1").arg(endpointDescription(b, nodeIds)),
        QStringLiteral("Conflicting junction: %1").arg(junction),
        QStringLiteral("Reason: %1").arg(conflict.reason),
        QStringLiteral("Revise the topology so these regulating valves do not impose incompatible "
                       "constraints on the same junction."),
    };
    return validationStatus(Operation::SetEntityMetadata, EntityType::Valve, b.id, b.uuid, message, details);
}

// Valves with an end that is not an enabled junction never take part.
QList<Valve> valvesBetweenEnabledJunctions(const NetworkHydraulic& network)
{
    // Spares building the junction set for a network without valves.
    if (network.valves.isEmpty())
        return {};
    const ThrowingSet<QUuid> junctions = entityUuids(enabledEntities(network.junctions));
    QList<Valve> valves;
    for (const Valve& valve : enabledEntities(network.valves)) {
        if (junctions.contains(valve.node1Uuid) && junctions.contains(valve.node2Uuid))
            valves.append(valve);
    }
    return valves;
}

using ValvePair = std::pair<qsizetype, qsizetype>;

// Every rule compares an end of one valve with an end of the other, so only
// valves that share an end can conflict: those pairs, each once, in list
// order, without looking at every pair of a network with thousands of valves.
std::vector<ValvePair> pairsSharingAnEnd(const QList<Valve>& valves)
{
    ThrowingHash<QUuid, QList<qsizetype>> valvesAtNode;
    for (qsizetype i = 0; i < valves.size(); ++i) {
        // Indexes are appended in rising order, so the pairs built below always have the smaller
        // index first.
        valvesAtNode[valves.at(i).node1Uuid].append(i);
        // A valve with both ends at one node is entered there once; entered twice, it would be
        // paired with itself.
        if (valves.at(i).node2Uuid != valves.at(i).node1Uuid)
            valvesAtNode[valves.at(i).node2Uuid].append(i);
    }
    std::vector<ValvePair> pairs;
    for (const auto& [node, atNode] : valvesAtNode) {
        for (qsizetype first = 0; first < atNode.size(); ++first) {
            for (qsizetype second = first + 1; second < atNode.size(); ++second)
                pairs.emplace_back(atNode.at(first), atNode.at(second));
        }
    }
    // The hash gives its nodes in no set order, so sorting is what makes the failures follow the
    // valve list. It also brings equal pairs together for unique: parallel valves 0 and 1 give (0,
    // 1) at both of their nodes, and one is kept.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

} // namespace

QList<HydraulicSimulationStatus> validateTopology(const NetworkHydraulic& network)
{
    const QList<Valve> valves = valvesBetweenEnabledJunctions(network);
    // Node IDs only name the junctions of a conflict.
    std::optional<ThrowingHash<QUuid, QString>> nodeIds;
    QList<HydraulicSimulationStatus> failures;
    for (const auto& [first, second] : pairsSharingAnEnd(valves)) {
        const Valve& a = valves.at(first);
        const Valve& b = valves.at(second);
        // A pair gives at most one failure, for the first rule that matches: PRVs from 1 to 2 and
        // from 2 to 1 meet in series at both junctions, but only 2 is reported.
        if (const std::optional<Conflict> conflict = pairConflict(a, b)) {
            // Built at the first conflict and reused for later ones, so a network without
            // conflicts never pays for it.
            if (!nodeIds)
                nodeIds = nodeIdLookup(network);
            failures.append(conflictFailure(a, b, *conflict, *nodeIds));
        }
    }
    return failures;
}

} // namespace EpanetNetworkValidatorParts
