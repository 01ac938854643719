/*
 * Checks the numbers of nodes, links, simple controls and rules, one entity at a time, and appends
 * the failures to the caller's list. collectEntityNumericFailures drives the work: it visits the
 * lists in a fixed order, asks for a stop before each entity and calls the check function for that
 * kind. Those functions choose which fields to test from the entity's input types, so a field that
 * its chosen type does not use is often left alone. Besides single values, some checks compare an
 * entity with the network or with an earlier junction, because EPANET holds certain orders and
 * exponents just once.
 */
#include "simulation/adapter/epanet_network_validator_numerics_entities.h"

#include "simulation/adapter/epanet_network_validator_numeric_checks.h"
#include "simulation/adapter/epanet_network_validator_support.h"

#include <cmath>
#include <optional>

using HydraulicSimulationStatusEnums::EntityType;
using HydraulicSimulationStatusEnums::Operation;
using namespace EpanetNetworkValidatorSupport;

namespace EpanetNetworkValidatorParts {

namespace {

using Failures = QList<HydraulicSimulationStatus>;

// An absolute tolerance that forgives rounding in the last digits: 1 and 1 + 1e-13 count as equal,
// 1 and 1.000001 do not. It suits small numbers such as orders and exponents; from 8192 upwards
// neighbouring doubles lie further apart than this, and the test amounts to exact equality.
constexpr double kOrderTolerance = 1e-12;

template <typename Entity>
NumericChecks entityChecks(Failures& failures, EntityType type, const Entity& entity)
{
    // Works for any record that has an id and a uuid member. The object keeps a reference to
    // failures, not to the entity.
    return NumericChecks(failures, type, entity.id, entity.uuid);
}

// An order the engine keeps once for the whole network; a value that is not
// finite is left to its own row.
bool differsFromNetworkOrder(double order, double networkOrder)
{
    // With a NaN network order the difference is NaN and the comparison false, so entities get no
    // extra rows for it; the network's own row from checkReactionOptions reports it.
    return std::isfinite(order) && std::fabs(order - networkOrder) > kOrderTolerance;
}

bool isTerrainPlusOffset(HydraulicNodeElevationInputType type)
{
    return type == HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
}

template <typename Node>
void checkInitialQuality(NumericChecks& check, const Node& node)
{
    // Concentration, age and source are all tested, whichever kind of quality run the network is
    // set up for.
    check.nonNegative(node.initialChemicalConcentrationMgPerL, QStringLiteral("initial_chemical_concentration_mg_per_l"));
    check.nonNegative(node.initialWaterAgeH, QStringLiteral("initial_water_age_h"));
    check.qualitySource(node.qualitySource);
}

const QString& coordinatePrefix()
{
    // Built on the first call and shared afterwards, since every node checked here needs the same
    // prefix.
    static const QString prefix = QStringLiteral("coordinate_wgs84.");
    return prefix;
}

void checkJunction(Failures& failures, const HydraulicNodeJunction& junction)
{
    NumericChecks check = entityChecks(failures, EntityType::Junction, junction);
    checkInitialQuality(check, junction);
    // The elevation has two forms and only the chosen one is read. A junction set to terrain plus
    // offset may hold NaN in elevationM without a row, and the other way round.
    if (isTerrainPlusOffset(junction.elevationInputType)) {
        check.finite(junction.terrainElevationM, QStringLiteral("terrain_elevation_m"));
        check.finite(junction.elevationOffsetM, QStringLiteral("elevation_offset_m"));
    } else {
        check.finite(junction.elevationM, QStringLiteral("elevation_m"));
    }
    check.nonNegative(junction.emitterCoefficient, QStringLiteral("emitter.coefficient"));
    // Tested even when the coefficient is 0 and the junction has no emitter; the comparison
    // between junctions further down does leave such a junction out.
    check.positive(junction.emitterPressureExponent, QStringLiteral("emitter.pressure_exponent"));
    check.coordinate(junction.coordinate, coordinatePrefix());
    for (qsizetype i = 0; i < junction.demands.size(); ++i) {
        // A negative base demand passes, as it stands for water flowing into the network.
        check.finite(junction.demands.at(i).baseDemandM3PerH,
                     indexedPath(QStringLiteral("demands[%1].base_demand_m3_per_h"), i));
    }
}

QString exponentText(double exponent)
{
    // 17 significant digits tell any two different doubles apart. With the default of 6, 0.5 and
    // 0.5000001 would both print as 0.5, and the message would show two equal numbers.
    return QString::number(exponent, 'g', 17);
}

// The engine has one emitter exponent; every junction with an emitter must
// use the one of the first such junction.
void checkCommonEmitterExponent(Failures& failures, const NetworkHydraulic& network)
{
    std::optional<double> reference;
    for (const HydraulicNodeJunction& junction : enabledEntities(network.junctions)) {
        const double exponent = junction.emitterPressureExponent;
        // An exponent that is not finite already has its row from checkJunction. It must not
        // become the reference either: every difference from NaN is NaN, so no later mismatch
        // would be found.
        if (junction.emitterCoefficient <= 0.0 || !std::isfinite(exponent))
            continue;
        if (!reference) {
            // The reference is set once and then kept, so the order of the junctions decides who
            // is reported. Exponents 0.5, 0.6, 0.5 give one row, for the second junction; 0.6,
            // 0.5, 0.5 give two, for the second and third.
            reference = exponent;
        } else if (std::fabs(exponent - *reference) > kOrderTolerance) {
            entityChecks(failures, EntityType::Junction, junction)
                .inconsistent(Operation::ConfigureHydraulics,
                              QStringLiteral("Enabled junction emitters must use one common pressure exponent "
                                             "because EPANET exposes a network-wide emitter exponent"),
                              {QStringLiteral("emitter.pressure_exponent: %1; expected %2")
                                   .arg(exponentText(exponent), exponentText(*reference))});
        }
    }
}

void checkReservoir(Failures& failures, const HydraulicNodeReservoir& reservoir)
{
    NumericChecks check = entityChecks(failures, EntityType::Reservoir, reservoir);
    checkInitialQuality(check, reservoir);
    // As with junctions, only the chosen form of the head is read.
    if (isTerrainPlusOffset(reservoir.headInputType)) {
        check.finite(reservoir.terrainElevationM, QStringLiteral("terrain_elevation_m"));
        check.finite(reservoir.headOffsetM, QStringLiteral("hydraulic_head_offset_m"));
    } else {
        check.finite(reservoir.headM, QStringLiteral("hydraulic_head_m"));
    }
    check.coordinate(reservoir.coordinate, coordinatePrefix());
}

void checkTankGeometry(NumericChecks& check, const HydraulicNodeTank& tank)
{
    // Only the size that the chosen geometry is computed from must be positive: a cylindrical tank
    // with a cross section area of 0 passes if its diameter is above 0.
    switch (tank.geometryInputType) {
    case HydraulicNodeTankGeometryInputType::Cylindrical:
        check.positive(tank.diameterM, QStringLiteral("diameter_m"));
        break;
    case HydraulicNodeTankGeometryInputType::UniformArea:
        check.positive(tank.crossSectionAreaM2, QStringLiteral("cross_section_area_m2"));
        break;
    case HydraulicNodeTankGeometryInputType::MaximumVolume:
        check.positive(tank.volumeAtMaximumLevelM3, QStringLiteral("volume_at_maximum_level_m3"));
        break;
    // The tank itself has no number to test here; the points of tank volume curves are tested by
    // checkAllCurves.
    case HydraulicNodeTankGeometryInputType::VolumeCurve:
        break;
    }
}

void checkTank(Failures& failures, const HydraulicNodeTank& tank, double networkTankOrder)
{
    NumericChecks check = entityChecks(failures, EntityType::Tank, tank);
    checkInitialQuality(check, tank);
    // Tested whatever the mixing model, so the fraction must lie within 0 to 1 even where it may
    // not be used.
    check.zeroToOne(tank.qualityMixingFraction, QStringLiteral("mixing_fraction"));
    check.finite(tank.bulkReactionCoefficient, QStringLiteral("bulk_reaction.coefficient"));
    check.finite(tank.bulkReactionOrder, QStringLiteral("bulk_reaction.order"));
    // The order must be finite in any case, but it is compared only when the tank overrides the
    // reaction. With a network order of 1, a tank order of 2 gives a row if the override is on and
    // none if it is off.
    if (tank.overrideBulkReaction && differsFromNetworkOrder(tank.bulkReactionOrder, networkTankOrder)) {
        check.inconsistent(Operation::ConfigureQuality,
                           QStringLiteral("Tank bulk reaction order must match the network-wide EPANET tank "
                                          "reaction order"));
    }
    if (isTerrainPlusOffset(tank.elevationInputType)) {
        check.finite(tank.terrainElevationM, QStringLiteral("terrain_elevation_m"));
        check.finite(tank.bottomOffsetM, QStringLiteral("bottom_offset_m"));
    } else {
        check.finite(tank.bottomElevationM, QStringLiteral("bottom_elevation_m"));
    }
    // The levels are tested one by one and not against each other, so an initial level above the
    // maximum gives no row here.
    check.finite(tank.waterLevelInitialM, QStringLiteral("water_level_initial_m"));
    check.finite(tank.waterLevelMinimumM, QStringLiteral("water_level_minimum_m"));
    check.finite(tank.waterLevelMaximumM, QStringLiteral("water_level_maximum_m"));
    check.nonNegative(tank.minimumVolumeM3, QStringLiteral("minimum_volume_m3"));
    checkTankGeometry(check, tank);
    check.coordinate(tank.coordinate, coordinatePrefix());
}

void checkPipeReactions(NumericChecks& check, const HydraulicLinkPipe& pipe, const NetworkHydraulic& network)
{
    check.finite(pipe.bulkReactionCoefficient, QStringLiteral("bulk_reaction.coefficient"));
    check.finite(pipe.bulkReactionOrder, QStringLiteral("bulk_reaction.order"));
    check.finite(pipe.wallReactionCoefficient, QStringLiteral("wall_reaction.coefficient"));
    check.zeroOrOne(pipe.wallReactionOrder, QStringLiteral("wall_reaction.order"));
    // The override flag guards only this comparison; the value tests above run for every pipe
    // handed in.
    if (pipe.overrideBulkReaction && differsFromNetworkOrder(pipe.bulkReactionOrder, network.reactionBulkOrder)) {
        check.inconsistent(Operation::ConfigureQuality,
                           QStringLiteral("Pipe bulk reaction order must match the network-wide EPANET bulk "
                                          "reaction order"));
    }
    // This adds to the zeroOrOne test and does not replace it. With a network order of 1 and the
    // override on, a wall order of 0 is a legal value but gets a row here, while an order of 2
    // gets two rows, one from each test.
    if (pipe.overrideWallReaction && differsFromNetworkOrder(pipe.wallReactionOrder, network.reactionWallOrder)) {
        check.inconsistent(Operation::ConfigureQuality,
                           QStringLiteral("Pipe wall reaction order must match the network-wide EPANET wall "
                                          "reaction order"));
    }
}

// Only the roughness of the network's formula reaches the engine.
void checkPipeRoughness(NumericChecks& check, const HydraulicLinkPipe& pipe, HydraulicHeadlossFormula formula)
{
    // Finiteness is the only demand, so a roughness of 0 passes. The switch has no default: a
    // formula added to the enum needs its own case, or its roughness goes untested.
    switch (formula) {
    case HydraulicHeadlossFormula::HazenWilliams:
        check.finite(pipe.roughnessHw, QStringLiteral("roughness_hazen_williams"));
        break;
    case HydraulicHeadlossFormula::DarcyWeisbach:
        check.finite(pipe.roughnessDwMm, QStringLiteral("roughness_darcy_weisbach_mm"));
        break;
    case HydraulicHeadlossFormula::ChezyManning:
        check.finite(pipe.roughnessCm, QStringLiteral("roughness_chezy_manning"));
        break;
    }
}

void checkPipe(Failures& failures, const HydraulicLinkPipe& pipe, const NetworkHydraulic& network)
{
    NumericChecks check = entityChecks(failures, EntityType::Pipe, pipe);
    checkPipeReactions(check, pipe, network);
    // A measured length wins over lengthM whenever it is set, even when it is bad: measured 120
    // with lengthM 0 passes, measured 0 with lengthM 100 fails. The row says "length_m" in both
    // cases.
    check.positive(pipe.measuredLengthM.value_or(pipe.lengthM), QStringLiteral("length_m"));
    check.positive(pipe.diameterMm, QStringLiteral("diameter_mm"));
    checkPipeRoughness(check, pipe, network.headlossFormula);
    check.nonNegative(pipe.minorLoss, QStringLiteral("minor_loss_coefficient"));
    check.nonNegative(pipe.leakAreaMm2Per100M, QStringLiteral("leak_area_mm2_per_100m"));
    check.nonNegative(pipe.leakExpansionMm2PerMHead, QStringLiteral("leak_area_expansion_per_pressure_head_mm2_per_m"));
    check.vertices(pipe.vertices);
}

void checkPump(Failures& failures, const HydraulicLinkPump& pump)
{
    NumericChecks check = entityChecks(failures, EntityType::Pump, pump);
    // The power is read only for a pump defined by constant power; for other definitions it may
    // hold anything.
    if (pump.definitionType == HydraulicLinkPumpDefinitionType::ConstantPower)
        check.positive(pump.constantPowerKw, QStringLiteral("constant_power_kw"));
    // A speed of 0 is allowed, unlike a constant efficiency, which must be above 0.
    check.nonNegative(pump.initialSpeed, QStringLiteral("initial_speed_ratio"));
    if (pump.efficiencyInputType == HydraulicLinkPumpEfficiencyInputType::Constant)
        check.positive(pump.constantEfficiencyPercent, QStringLiteral("constant_efficiency_percent"));
    // Written as "not Global" so that a pump price is tested for every other input type, including
    // any added later. The price may be negative.
    if (pump.energyPriceInputType != HydraulicLinkPumpEnergyPriceInputType::Global)
        check.finite(pump.energyPricePerKwh, QStringLiteral("energy_price_per_kw_h"));
    check.vertices(pump.vertices);
}

// Only the setting of the valve's own type reaches the engine; a GPV has none.
void checkValveSetting(NumericChecks& check, const HydraulicLinkValve& valve)
{
    // Three valve types share the pressure setting. An FCV with NaN in settingPressureHeadM and a
    // finite flow passes, since only its flow is read.
    switch (valve.valveType) {
    case HydraulicLinkValveType::PRV:
    case HydraulicLinkValveType::PSV:
    case HydraulicLinkValveType::PBV:
        check.finite(valve.settingPressureHeadM, QStringLiteral("setting_pressure_head_m"));
        break;
    case HydraulicLinkValveType::FCV:
        check.finite(valve.settingFlowM3PerH, QStringLiteral("setting_flow_m3_per_h"));
        break;
    case HydraulicLinkValveType::TCV:
        check.finite(valve.settingLossCoefficient, QStringLiteral("setting_loss_coefficient"));
        break;
    case HydraulicLinkValveType::PCV:
        check.finite(valve.settingPositionPercent, QStringLiteral("setting_position_percent"));
        break;
    case HydraulicLinkValveType::GPV:
        break;
    }
}

void checkValve(Failures& failures, const HydraulicLinkValve& valve)
{
    NumericChecks check = entityChecks(failures, EntityType::Valve, valve);
    check.positive(valve.diameterMm, QStringLiteral("diameter_mm"));
    check.nonNegative(valve.minorLoss, QStringLiteral("minor_loss_coefficient"));
    checkValveSetting(check, valve);
    check.vertices(valve.vertices);
}

void checkControl(Failures& failures, const HydraulicControlSimple& control)
{
    NumericChecks check = entityChecks(failures, EntityType::Control, control);
    // Other actions do not use the setting, so its values are left unread for them.
    if (control.action == HydraulicControlActionType::Setting)
        check.linkSetting(control.setting, QStringLiteral("setting."));
    // One control type covers both a water level and a pressure, so both trigger values must be
    // finite, whichever of them the control's node calls for. For the remaining types neither is
    // read.
    if (control.type == HydraulicControlSimpleType::BelowLevelOrPressure
        || control.type == HydraulicControlSimpleType::AboveLevelOrPressure) {
        check.finite(control.triggerWaterLevelM, QStringLiteral("trigger_water_level_m"));
        check.finite(control.triggerPressureHeadM, QStringLiteral("trigger_pressure_head_m"));
    }
}

void checkPremise(NumericChecks& check, const HydraulicControlRulePremise& premise, qsizetype index)
{
    // The path grows in steps: "premises[1]." here, "link_setting." below and the field name in
    // linkSetting, which ends as "premises[1].link_setting.pump_speed_ratio".
    const FieldPath prefix = indexedPath(QStringLiteral("premises[%1]."), index);
    // Unset fields are skipped, so a premise that fills in just one quantity is tested on that one
    // alone.
    check.finiteIfSet(premise.demandM3PerH, prefix + QStringLiteral("demand_m3_per_h"));
    check.finiteIfSet(premise.headM, prefix + QStringLiteral("hydraulic_head_m"));
    check.finiteIfSet(premise.levelM, prefix + QStringLiteral("water_level_m"));
    check.finiteIfSet(premise.pressureM, prefix + QStringLiteral("pressure_head_m"));
    check.finiteIfSet(premise.flowM3PerH, prefix + QStringLiteral("flow_m3_per_h"));
    check.finiteIfSet(premise.powerKw, prefix + QStringLiteral("power_kw"));
    check.linkSetting(premise.setting, prefix + QStringLiteral("link_setting."));
}

void checkRule(Failures& failures, const HydraulicControlRule& rule)
{
    NumericChecks check = entityChecks(failures, EntityType::Rule, rule);
    check.finiteIfSet(rule.priority, QStringLiteral("priority"));
    for (qsizetype i = 0; i < rule.premises.size(); ++i)
        checkPremise(check, rule.premises.at(i), i);
    // Both branches share this prefix, and it holds no position. Rows for one rule list the then
    // actions before the else actions, but the path does not name the branch.
    const QString actionPrefix = QStringLiteral("action.setting.");
    for (const HydraulicControlRuleAction& action : rule.thenActions)
        check.linkSetting(action.setting, actionPrefix);
    for (const HydraulicControlRuleAction& action : rule.elseActions)
        check.linkSetting(action.setting, actionPrefix);
}

} // namespace

void collectEntityNumericFailures(Failures& failures, const NetworkHydraulic& network,
                                  const std::function<bool()>& stopRequest)
{
    // Checks each entity in list order; false when a stop request came first.
    const auto each = [&stopRequest](const auto& entities, const auto& check) {
        for (const auto& entity : entities) {
            // An empty std::function throws when called, so it is tested first. The request is
            // asked for before the entity is checked, so an entity is checked either completely or
            // not at all, and rows from earlier entities stay in the list.
            if (stopRequest && stopRequest())
                return false;
            check(entity);
        }
        // An empty list also gets here, so a network without tanks, say, still goes on to its
        // pipes.
        return true;
    };
    // The early return also skips the emitter comparison, so after a stop it never runs on a
    // network whose junctions were only partly checked.
    if (!each(enabledEntities(network.junctions),
              [&](const HydraulicNodeJunction& junction) { checkJunction(failures, junction); }))
        return;
    // Needs a pass of its own because it compares junctions with each other. It runs without
    // asking for a stop.
    checkCommonEmitterExponent(failures, network);
    // The && chain stops at the first list that returns false: a stop among the tanks leaves
    // pipes, pumps, valves, controls and rules unvisited. Moving a list changes the order of the
    // rows.
    const bool nodesAndLinks =
        each(enabledEntities(network.reservoirs),
             [&](const HydraulicNodeReservoir& reservoir) { checkReservoir(failures, reservoir); })
        && each(enabledEntities(network.tanks),
                [&](const HydraulicNodeTank& tank) { checkTank(failures, tank, network.reactionTankOrder); })
        && each(enabledEntities(network.pipes),
                [&](const HydraulicLinkPipe& pipe) { checkPipe(failures, pipe, network); })
        && each(enabledEntities(network.pumps), [&](const HydraulicLinkPump& pump) { checkPump(failures, pump); })
        && each(enabledEntities(network.valves),
                [&](const HydraulicLinkValve& valve) { checkValve(failures, valve); });
    // Controls and rules do not pass through enabledEntities, so all of them are checked. The
    // result of the last call is not needed, as no list follows it.
    if (nodesAndLinks
        && each(network.controlsSimple,
                [&](const HydraulicControlSimple& control) { checkControl(failures, control); }))
        each(network.controlRules, [&](const HydraulicControlRule& rule) { checkRule(failures, rule); });
}

} // namespace EpanetNetworkValidatorParts
