/*
 * Checks that the UUIDs by which nodes, links, network options, map labels, controls and rules
 * point at other entities lead to something usable. validateReferences builds one ReferenceWalk,
 * whose target sets are filled once, and hands it to the check functions in turn. Those decide
 * which references matter for an entity's mode and pass them to the walk, which looks up the
 * target and lets the support validators turn the result into a status. Failures gather in the
 * walk in visiting order, so one entity can add several.
 */
#include "simulation/adapter/epanet_network_validator_references.h"

#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_network_validator_support.h"

#include <QUuid>

using HydraulicSimulationStatusEnums::EntityType;
using namespace EpanetNetworkValidatorSupport;

namespace EpanetNetworkValidatorParts {

namespace {

// The entity whose reference is checked; its identity goes into a failure.
struct Referrer {
    EntityType type;
    QString id;
    QUuid uuid;
};

template <typename Entity>
Referrer referrer(EntityType type, const Entity& entity)
{
    return Referrer {type, entity.id, entity.uuid};
}

// One reference validation: the target sets, built once, and the failures.
class ReferenceWalk {
public:
    // Node and link targets include disabled entities, so a failure can tell disabled from
    // missing. Patterns are kept as a plain set, where a UUID is either known or missing.
    explicit ReferenceWalk(const NetworkHydraulic& network)
        : nodes_(nodeTargets(network))
        , links_(linkTargets(network))
        , patterns_(entityUuids(network.timePatterns))
    {
    }

    // The look-up runs even for a null reference; its result is then unused, as validateReference
    // tests for null first. The final false makes null a failure.
    void node(const Referrer& from, const QUuid& reference, const QString& label)
    {
        appendValidationFailure(failures_, validateReference(nodes_.target(reference), reference, from.type,
                                                             from.id, from.uuid, label, false));
    }

    // Starts loading what checking the link's end nodes will read.
    template <typename Link>
    void prefetchEnds(const Link& link) const
    {
        nodes_.prefetch(link.node1Uuid);
        nodes_.prefetch(link.node2Uuid);
    }

    void link(const Referrer& from, const QUuid& reference, const QString& label)
    {
        appendValidationFailure(failures_, validateReference(links_.target(reference), reference, from.type,
                                                             from.id, from.uuid, label, false));
    }

    // With optional set, a null reference passes, but a non-null UUID outside patterns_ still
    // fails.
    void pattern(const Referrer& from, const QUuid& reference, const QString& label, bool optional = false)
    {
        appendValidationFailure(failures_, validatePatternReference(patterns_, reference, from.type, from.id,
                                                                    from.uuid, label, optional));
    }

    // The caller passes the set for one kind of curve, so the UUID of an existing curve of another
    // kind is reported as missing.
    void curve(const ThrowingSet<QUuid>& curves, const Referrer& from, const QUuid& reference, const QString& label)
    {
        appendValidationFailure(
            failures_, validateCurveReference(curves, reference, from.type, from.id, from.uuid, label, false));
    }

    // A source without a pattern is constant; only a named pattern must exist.
    void qualitySource(const HydraulicNodeQualitySource& source, const Referrer& from)
    {
        // A pattern UUID left on a source of type None is ignored.
        if (source.type != HydraulicNodeQualitySourceType::None && !source.patternUuid.isNull())
            pattern(from, source.patternUuid, QStringLiteral("quality-source pattern"), true);
    }

    QList<HydraulicSimulationStatus> failures() const { return failures_; }

private:
    QList<HydraulicSimulationStatus> failures_;
    ReferenceTargets nodes_;
    ReferenceTargets links_;
    ThrowingSet<QUuid> patterns_;
};

void checkNodes(ReferenceWalk& walk, const NetworkHydraulic& network)
{
    for (const HydraulicNodeJunction& junction : enabledEntities(network.junctions)) {
        const Referrer from = referrer(EntityType::Junction, junction);
        walk.qualitySource(junction.qualitySource, from);
        // A demand in TimePattern mode may leave its pattern null, unlike the reservoir head
        // pattern below, where null is a failure.
        for (const HydraulicDemand& demand : junction.demands) {
            if (demand.patternMode == HydraulicTimePatternMode::TimePattern)
                walk.pattern(from, demand.patternUuid, QStringLiteral("demand pattern"), true);
        }
    }
    for (const HydraulicNodeReservoir& reservoir : enabledEntities(network.reservoirs)) {
        const Referrer from = referrer(EntityType::Reservoir, reservoir);
        walk.qualitySource(reservoir.qualitySource, from);
        if (reservoir.headPatternMode == HydraulicTimePatternMode::TimePattern)
            walk.pattern(from, reservoir.headPatternUuid, QStringLiteral("head pattern"));
    }
    const ThrowingSet<QUuid> volumeCurves = entityUuids(network.curvesTankVolume);
    for (const HydraulicNodeTank& tank : enabledEntities(network.tanks)) {
        const Referrer from = referrer(EntityType::Tank, tank);
        walk.qualitySource(tank.qualitySource, from);
        // For other geometry types the volume curve UUID is not looked at, even when it is set.
        if (tank.geometryInputType == HydraulicNodeTankGeometryInputType::VolumeCurve)
            walk.curve(volumeCurves, from, tank.volumeCurveUuid, QStringLiteral("tank volume curve"));
    }
}

// Checks both ends independently: a pipe P1 with a disabled start node and a null end node yields
// two failures, "P1 references a disabled start node" and "P1 has no end node UUID".
template <typename Link>
void checkEndNodes(ReferenceWalk& walk, const Referrer& from, const Link& link)
{
    walk.node(from, link.node1Uuid, QStringLiteral("start node"));
    walk.node(from, link.node2Uuid, QStringLiteral("end node"));
}

void checkPumps(ReferenceWalk& walk, const NetworkHydraulic& network)
{
    const ThrowingSet<QUuid> headCurves = entityUuids(network.curvesPumpHead);
    const ThrowingSet<QUuid> efficiencyCurves = entityUuids(network.curvesPumpEfficiency);
    for (const HydraulicLinkPump& pump : enabledEntities(network.pumps)) {
        const Referrer from = referrer(EntityType::Pump, pump);
        checkEndNodes(walk, from, pump);
        if (pump.definitionType != HydraulicLinkPumpDefinitionType::ConstantPower)
            walk.curve(headCurves, from, pump.headCurveUuid, QStringLiteral("head curve"));
        // A null speed pattern means there is nothing to check, whereas the curve and price
        // pattern below are required once their input type selects them.
        if (!pump.speedPatternUuid.isNull())
            walk.pattern(from, pump.speedPatternUuid, QStringLiteral("speed pattern"));
        if (pump.efficiencyInputType == HydraulicLinkPumpEfficiencyInputType::Curve)
            walk.curve(efficiencyCurves, from, pump.efficiencyCurveUuid, QStringLiteral("efficiency curve"));
        if (pump.energyPriceInputType == HydraulicLinkPumpEnergyPriceInputType::Pattern)
            walk.pattern(from, pump.energyPricePatternUuid, QStringLiteral("energy-price pattern"));
    }
}

void checkLinks(ReferenceWalk& walk, const NetworkHydraulic& network)
{
    // The first callback starts loading the table entries of a pipe's end nodes, the second reads
    // them. The list from enabledEntities is a temporary that lives until this call ends, so the
    // callbacks can take pipes by reference but must not keep them.
    walkPrefetchingAhead(
        enabledEntities(network.pipes), [&walk](const HydraulicLinkPipe& pipe) { walk.prefetchEnds(pipe); },
        [&walk](const HydraulicLinkPipe& pipe) {
            checkEndNodes(walk, referrer(EntityType::Pipe, pipe), pipe);
            return true;
        });
    checkPumps(walk, network);
    const ThrowingSet<QUuid> headlossCurves = entityUuids(network.curvesValveHeadloss);
    const ThrowingSet<QUuid> characteristicCurves = entityUuids(network.curvesValveCharacteristic);
    for (const HydraulicLinkValve& valve : enabledEntities(network.valves)) {
        const Referrer from = referrer(EntityType::Valve, valve);
        checkEndNodes(walk, from, valve);
        // A GPV must name a head-loss curve, so null fails. For a PCV the curve is optional and
        // checked once set; for the remaining valve types neither curve is looked at.
        if (valve.valveType == HydraulicLinkValveType::GPV)
            walk.curve(headlossCurves, from, valve.headLossCurveUuid, QStringLiteral("GPV head-loss curve"));
        if (valve.valveType == HydraulicLinkValveType::PCV && !valve.characteristicCurveUuid.isNull()) {
            walk.curve(characteristicCurves, from, valve.characteristicCurveUuid,
                       QStringLiteral("PCV characteristic curve"));
        }
    }
}

// The network's own pattern references are reported under fixed names with
// the referenced pattern's UUID.
void checkNetworkPatterns(ReferenceWalk& walk, const NetworkHydraulic& network)
{
    const QUuid& demandPattern = network.defaultDemandPatternUuid;
    // Null means that no default is set and is not a failure. An unknown UUID yields
    // "default-demand-pattern references a missing default demand pattern".
    if (!demandPattern.isNull()) {
        walk.pattern(Referrer {EntityType::Pattern, QStringLiteral("default-demand-pattern"), demandPattern},
                     demandPattern, QStringLiteral("default demand pattern"));
    }
    const QUuid& pricePattern = network.energyGlobalPricePatternUuid;
    if (!pricePattern.isNull()) {
        walk.pattern(Referrer {EntityType::Pattern, QStringLiteral("global-energy-price-pattern"), pricePattern},
                     pricePattern, QStringLiteral("global energy-price pattern"));
    }
}

void checkRule(ReferenceWalk& walk, const HydraulicControlRule& rule)
{
    const Referrer from = referrer(EntityType::Rule, rule);
    // Premises on an object other than a node or link are passed over without a look-up.
    for (const HydraulicControlRulePremise& premise : rule.premises) {
        if (premise.object == HydraulicControlRuleObject::Node)
            walk.node(from, premise.entityUuid, QStringLiteral("premise node"));
        else if (premise.object == HydraulicControlRuleObject::Link)
            walk.link(from, premise.entityUuid, QStringLiteral("premise link"));
    }
    // Actions name links alone, and a null link fails. A bad link used in both branches is
    // reported twice, under different labels.
    for (const HydraulicControlRuleAction& action : rule.thenActions)
        walk.link(from, action.linkUuid, QStringLiteral("THEN-action link"));
    for (const HydraulicControlRuleAction& action : rule.elseActions)
        walk.link(from, action.linkUuid, QStringLiteral("ELSE-action link"));
}

void checkMapLabelsAndControls(ReferenceWalk& walk, const NetworkHydraulic& network)
{
    // Labels, controls and rules are visited without an enabled filter, so a control on a disabled
    // link is reported even though that link's own references were skipped.
    for (const HydraulicMapLabel& label : network.mapLabels) {
        if (!label.anchorNodeUuid.isNull())
            walk.node(referrer(EntityType::Network, label), label.anchorNodeUuid,
                      QStringLiteral("map-label anchor node"));
    }
    for (const HydraulicControlSimple& control : network.controlsSimple) {
        const Referrer from = referrer(EntityType::Control, control);
        walk.link(from, control.linkUuid, QStringLiteral("controlled link"));
        // The other control types do not have their trigger node read, so a null or outdated UUID
        // there passes.
        if (control.type == HydraulicControlSimpleType::BelowLevelOrPressure
            || control.type == HydraulicControlSimpleType::AboveLevelOrPressure) {
            walk.node(from, control.triggerNodeUuid, QStringLiteral("trigger node"));
        }
    }
    for (const HydraulicControlRule& rule : network.controlRules)
        checkRule(walk, rule);
}

} // namespace

QList<HydraulicSimulationStatus> validateReferences(const NetworkHydraulic& network)
{
    ReferenceWalk walk(network);
    // The order of these calls sets the order of the failures: nodes, links, network patterns,
    // then labels, simple controls and rules.
    checkNodes(walk, network);
    checkLinks(walk, network);
    checkNetworkPatterns(walk, network);
    checkMapLabelsAndControls(walk, network);
    return walk.failures();
}

} // namespace EpanetNetworkValidatorParts
