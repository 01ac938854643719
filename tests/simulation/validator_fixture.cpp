/*
 * Builds in memory the valid network that tests then break. Entities refer to one another by
 * numbered uuids: 1 is the reservoir, 2 to 7 the junctions, 8 the tank, 10 to 16 the links, 20 the
 * pattern, 21 to 26 the curves, 30 and 31 the controls, 32 the label and 40 the network itself.
 * validNetwork() fills the lists, the lookups reach an entity by its id, and text() flattens a
 * failure into one comparable line.
 */
#include "validator_fixture.h"

#include <stdexcept>

namespace validator_fixture {

namespace {

CoordinateWGS84 at(double longitude)
{
    return CoordinateWGS84 {longitude, 11.98, std::nullopt};
}

// Gives the entity in the list itself, not a copy, so that a change reaches the network. A
// mistyped id throws; otherwise a test would go on with a network it never broke.
template <typename Entity>
Entity& byId(RecordList<Entity>& entities, const QString& id)
{
    for (Entity& entity : entities) {
        if (entity.id == id)
            return entity;
    }
    throw std::logic_error("no entity " + id.toStdString() + " in the fixture");
}

template <typename Entity>
Entity named(const QString& id, int uuidNumber)
{
    Entity entity;
    entity.id = id;
    entity.uuid = uuid(uuidNumber);
    return entity;
}

template <typename Curve>
Curve curve(const QString& id, int uuidNumber, std::initializer_list<std::pair<double, double>> points)
{
    Curve result = named<Curve>(id, uuidNumber);
    for (const auto& [x, y] : points)
        result.points.append({x, y});
    return result;
}

// Ends are uuid numbers, not ids: link("P1", 10, 1, 2) runs from R1 to J1. Nothing checks that a
// number belongs to a node.
template <typename Link>
Link link(const QString& id, int uuidNumber, int from, int to)
{
    Link result = named<Link>(id, uuidNumber);
    result.node1Uuid = uuid(from);
    result.node2Uuid = uuid(to);
    return result;
}

void addNodes(NetworkHydraulic& network)
{
    HydraulicNodeReservoir reservoir = named<HydraulicNodeReservoir>("R1", 1);
    reservoir.coordinate = at(18.190);
    reservoir.headM = 120.0;
    reservoir.headPatternMode = HydraulicTimePatternMode::TimePattern;
    reservoir.headPatternUuid = uuid(20);
    network.reservoirs = {reservoir};

    // Junction i gets uuid 1 + i and lies 0.001 degrees past the one before: J1 is 2 at 18.191 and
    // J6 is 7 at 18.196, between the reservoir at 18.190 and the tank at 18.199.
    for (int i = 1; i <= 6; ++i)
        network.junctions.append(makeJunction(QStringLiteral("J%1").arg(i), 1 + i, 18.190 + 0.001 * i));
    network.junctions[0].qualitySource = {HydraulicNodeQualitySourceType::Concentration, 1.0, 0.0, uuid(20)};
    network.junctions[1].emitterCoefficient = 0.5;

    HydraulicNodeTank tank = named<HydraulicNodeTank>("T1", 8);
    tank.coordinate = at(18.199);
    tank.bottomElevationM = 60.0;
    // The levels stay in order, 1 <= 2 <= 5, and within the 0 to 5 that the volume curve VC1
    // covers. The 1.5 m of control C1 and the 4 m of RULE1 lie between the limits as well.
    tank.waterLevelMinimumM = 1.0;
    tank.waterLevelInitialM = 2.0;
    tank.waterLevelMaximumM = 5.0;
    tank.diameterM = 10.0;
    tank.geometryInputType = HydraulicNodeTankGeometryInputType::VolumeCurve;
    tank.volumeCurveUuid = uuid(21);
    network.tanks = {tank};
}

// Joins all the nodes: R1 - P1 - J1 - P2 - J2 - PU1 - J3 - P3 - T1, and J4 - V1 - J5 - V2 - J6 -
// V3 - J3. EPANET does not allow a PRV directly at a reservoir or tank, so V1 has to sit between
// junctions.
void addLinks(NetworkHydraulic& network)
{
    for (const auto& [id, number, from, to] : {std::tuple {"P1", 10, 1, 2}, {"P2", 11, 2, 3}, {"P3", 12, 4, 8}}) {
        HydraulicLinkPipe pipe = link<HydraulicLinkPipe>(id, number, from, to);
        pipe.lengthM = 100.0;
        pipe.diameterMm = 150.0;
        network.pipes.append(pipe);
    }
    // P2 runs from 18.191 to 18.192, so its vertices lie between its ends and in that direction.
    network.pipes[1].vertices = {{at(18.1915)}, {at(18.1918)}};

    HydraulicLinkPump pump = link<HydraulicLinkPump>("PU1", 13, 3, 4);
    pump.definitionType = HydraulicLinkPumpDefinitionType::OnePointCurve;
    pump.headCurveUuid = uuid(22);
    pump.speedPatternUuid = uuid(20);
    pump.efficiencyInputType = HydraulicLinkPumpEfficiencyInputType::Curve;
    pump.efficiencyCurveUuid = uuid(23);
    pump.energyPriceInputType = HydraulicLinkPumpEnergyPriceInputType::Pattern;
    pump.energyPricePatternUuid = uuid(20);
    pump.energyPricePerKwh = 0.1;
    network.pumps = {pump};

    // The indexes below count on this order to give each valve what its type uses: a pressure for
    // the PRV, a head loss curve for the GPV, a characteristic curve and a position for the PCV.
    network.valves = {
        makeValve("V1", 14, HydraulicLinkValveType::PRV, uuid(5), uuid(6)),
        makeValve("V2", 15, HydraulicLinkValveType::GPV, uuid(6), uuid(7)),
        makeValve("V3", 16, HydraulicLinkValveType::PCV, uuid(7), uuid(4)),
    };
    network.valves[0].settingPressureHeadM = 30.0;
    network.valves[1].headLossCurveUuid = uuid(24);
    network.valves[2].characteristicCurveUuid = uuid(25);
    network.valves[2].settingPositionPercent = 50.0;
}

void addPatternsAndCurves(NetworkHydraulic& network)
{
    // PAT1 is shared by the reservoir's head, J1's quality source, every junction's demand, the
    // pump's speed and price, and two network-wide defaults, so taking it out breaks all of these
    // at once.
    HydraulicPatternTime pattern = named<HydraulicPatternTime>("PAT1", 20);
    pattern.multipliers = {1.0, 1.2, 0.8};
    network.timePatterns = {pattern};
    network.curvesTankVolume = {curve<HydraulicCurveTankVolume>("VC1", 21, {{0, 0}, {5, 400}})};
    network.curvesPumpHead = {curve<HydraulicCurvePumpHead>("HC1", 22, {{50, 30}})};
    network.curvesPumpEfficiency = {curve<HydraulicCurvePumpEfficiency>("EC1", 23, {{0, 0}, {50, 70}})};
    network.curvesValveHeadloss = {curve<HydraulicCurveValveHeadloss>("GC1", 24, {{0, 0}, {50, 2}})};
    network.curvesValveCharacteristic = {curve<HydraulicCurveValveCharacteristic>("CC1", 25, {{0, 0}, {100, 100}})};
    network.curvesGeneric = {curve<HydraulicCurveGeneric>("G1", 26, {{1, 2}})};
    network.defaultDemandPatternUuid = uuid(20);
    network.energyGlobalPricePatternUuid = uuid(20);
}

void addControlsAndLabels(NetworkHydraulic& network)
{
    HydraulicControlSimple control = named<HydraulicControlSimple>("C1", 30);
    control.type = HydraulicControlSimpleType::BelowLevelOrPressure;
    control.linkUuid = uuid(13);
    control.triggerNodeUuid = uuid(8);
    control.triggerWaterLevelM = 1.5;
    control.action = HydraulicControlActionType::Setting;
    control.setting.pumpSpeed = 0.9;
    network.controlsSimple = {control};

    HydraulicControlRule rule = named<HydraulicControlRule>("RULE1", 31);
    HydraulicControlRulePremise level;
    level.object = HydraulicControlRuleObject::Node;
    level.entityUuid = uuid(8);
    level.variable = HydraulicControlRuleVariable::Level;
    level.levelM = 4.0;
    HydraulicControlRulePremise flow;
    flow.logicalOperator = HydraulicControlRuleLogicalOperator::And;
    flow.object = HydraulicControlRuleObject::Link;
    flow.entityUuid = uuid(10);
    flow.variable = HydraulicControlRuleVariable::Flow;
    flow.flowM3PerH = 10.0;
    HydraulicControlRulePremise clock;
    clock.logicalOperator = HydraulicControlRuleLogicalOperator::Or;
    clock.object = HydraulicControlRuleObject::System;
    clock.variable = HydraulicControlRuleVariable::ClockTime;
    clock.clockTimeS = 3600;
    rule.premises = {level, flow, clock};
    rule.thenActions = {{uuid(13), HydraulicControlRuleStatus::Closed, {}}};
    // An action here carries a status or a setting: PU1 is closed by status above, while V1 has no
    // status and, as a PRV, takes a pressure.
    HydraulicControlRuleAction throttle {uuid(14), std::nullopt, {}};
    throttle.setting.valvePressureHeadM = 25.0;
    rule.elseActions = {throttle};
    rule.priority = 1.0;
    network.controlRules = {rule};

    HydraulicMapLabel label = named<HydraulicMapLabel>("L1", 32);
    label.coordinate = at(18.1905);
    label.anchorNodeUuid = uuid(2);
    network.mapLabels = {label};
}

} // namespace

QString uuidText(int number)
{
    return uuid(number).toString(QUuid::WithoutBraces);
}

HydraulicNodeJunction makeJunction(const QString& id, int uuidNumber, double longitude)
{
    HydraulicNodeJunction junction = named<HydraulicNodeJunction>(id, uuidNumber);
    junction.coordinate = at(longitude);
    junction.elevationM = 50.0;
    junction.demands = {{QString(), 2.0, HydraulicTimePatternMode::TimePattern, uuid(20), {}, {}}};
    return junction;
}

// Leaves the setting and the curve to the caller, as these depend on the type.
HydraulicLinkValve makeValve(const QString& id, int uuidNumber, HydraulicLinkValveType type, const QUuid& from,
                             const QUuid& to)
{
    HydraulicLinkValve valve = named<HydraulicLinkValve>(id, uuidNumber);
    valve.valveType = type;
    valve.node1Uuid = from;
    valve.node2Uuid = to;
    valve.diameterMm = 200.0;
    return valve;
}

// Each call builds a new network, so breaking one leaves the next whole. The add functions could
// run in any order, as references are plain uuids that are not looked up here.
NetworkHydraulic validNetwork()
{
    NetworkHydraulic network;
    network.name = QStringLiteral("Fixture");
    network.uuid = uuid(40);
    addPatternsAndCurves(network);
    addNodes(network);
    addLinks(network);
    addControlsAndLabels(network);
    return network;
}

HydraulicNodeJunction& junction(NetworkHydraulic& network, const QString& id)
{
    return byId(network.junctions, id);
}

HydraulicNodeTank& tank(NetworkHydraulic& network, const QString& id)
{
    return byId(network.tanks, id);
}

HydraulicLinkPipe& pipe(NetworkHydraulic& network, const QString& id)
{
    return byId(network.pipes, id);
}

HydraulicLinkValve& valve(NetworkHydraulic& network, const QString& id)
{
    return byId(network.valves, id);
}

std::string text(const HydraulicSimulationStatus& failure)
{
    QString line = failure.message;
    for (const QString& detail : failure.details)
        line += QStringLiteral(" | ") + detail;
    return line.toStdString();
}

// Keeps the order of the failures; an empty list gives an empty vector.
std::vector<std::string> texts(const QList<HydraulicSimulationStatus>& failures)
{
    std::vector<std::string> lines;
    for (const HydraulicSimulationStatus& failure : failures)
        lines.push_back(text(failure));
    return lines;
}

} // namespace validator_fixture
