/*
 * Checks validateNumerics by spoiling single numbers in a valid network and comparing the complete
 * list of failures. Most failures name the entity, the path of the field and the range it must
 * keep; mismatches between an element and the network-wide settings have messages of their own.
 * Many fields are looked at just when a mode, type or flag puts them to use, so the table pairs
 * refused values with the same values in a setting where they are ignored. The last tests fix the
 * order of failures and the entity and operation they are filed under.
 */
#include "simulation/adapter/epanet_network_validator_numerics.h"

#include "validator_fixture.h"
#include "test_numbers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace validator_fixture;
using EpanetNetworkValidatorParts::validateNumerics;
using HydraulicSimulationStatusEnums::EntityType;
using HydraulicSimulationStatusEnums::Operation;

namespace {

using zarvo::test::kNaN;
// Infinity passes a plain "greater than zero" comparison, so fields that must be positive or
// non-negative are tested with it and with NaN for finiteness as well.
constexpr double kInf = std::numeric_limits<double>::infinity();

// These texts must match the validator's wording to the letter. They differ in what happens at
// zero: the non-negative range accepts it, the positive range refuses it.
const char* const kFinite = "must be finite";
const char* const kNonNegative = "must be finite and non-negative";
const char* const kPositive = "must be finite and positive";
const char* const kZeroOrOne = "must be either 0 or 1 for EPANET";
const char* const kZeroToOne = "must be finite and between 0 and 1";

// Builds the text for one spoiled field. For J1, elevation_m and kFinite it gives "J1 contains an
// invalid numeric value | elevation_m: must be finite". Network-wide settings use the network's
// name, Fixture, as the entity. Order mismatches and differing emitter exponents do not have this
// form and are written out in full.
std::string invalid(const std::string& entity, const std::string& path, const std::string& reason)
{
    return entity + " contains an invalid numeric value | " + path + ": " + reason;
}

// Each case breaks one value of the valid fixture; an empty expectation means
// the changed value must be accepted.
class NumericRule : public ::testing::TestWithParam<BrokenRule> {};

// Compares the complete list, so a value that sets off a second rule fails its case as well.
TEST_P(NumericRule, GivesExactlyItsFailure)
{
    NetworkHydraulic network = validNetwork();
    GetParam().breakIt(network);
    std::vector<std::string> expected;
    // An empty expectation must give an empty list. Pushing the empty string would instead ask for
    // one failure without text.
    if (!GetParam().expected.empty())
        expected.push_back(GetParam().expected);
    EXPECT_EQ(texts(validateNumerics(network)), expected);
}

// The wall order may be just 0 or 1, so 0.5 and 2 are refused along with NaN and infinity, while
// -0.0 compares equal to 0 and passes. The accuracy needs no more than to be finite, so -1 is
// accepted here. Indices in paths start at 0. Coordinates are given as longitude, then latitude,
// and their limits belong to the range: -180 and 90 pass, 180.5 does not.
INSTANTIATE_TEST_SUITE_P(
    NetworkWide, NumericRule,
    ::testing::Values(
        BrokenRule {"WallOrderHalf", [](NetworkHydraulic& n) { n.reactionWallOrder = 0.5; },
                    invalid("Fixture", "options_reaction.global_pipe_wall_reaction.order", kZeroOrOne)},
        BrokenRule {"WallOrderTwo", [](NetworkHydraulic& n) { n.reactionWallOrder = 2.0; },
                    invalid("Fixture", "options_reaction.global_pipe_wall_reaction.order", kZeroOrOne)},
        BrokenRule {"WallOrderNaN", [](NetworkHydraulic& n) { n.reactionWallOrder = kNaN; },
                    invalid("Fixture", "options_reaction.global_pipe_wall_reaction.order", kZeroOrOne)},
        BrokenRule {"WallOrderInfinite", [](NetworkHydraulic& n) { n.reactionWallOrder = kInf; },
                    invalid("Fixture", "options_reaction.global_pipe_wall_reaction.order", kZeroOrOne)},
        BrokenRule {"WallOrderNegativeZero", [](NetworkHydraulic& n) { n.reactionWallOrder = -0.0; }, ""},
        BrokenRule {"TankOrderNaN", [](NetworkHydraulic& n) { n.reactionTankOrder = kNaN; },
                    invalid("Fixture", "options_reaction.global_tank_bulk_reaction.order", kFinite)},
        BrokenRule {"LimitingConcentrationNegative",
                    [](NetworkHydraulic& n) { n.reactionLimitingConcentrationMgPerL = -1.0; },
                    invalid("Fixture", "options_reaction.limiting_concentration_mg_per_l", kNonNegative)},
        BrokenRule {"RoughnessFactorInfinite", [](NetworkHydraulic& n) { n.reactionRoughnessCorrelation = -kInf; },
                    invalid("Fixture", "options_reaction.roughness_reaction_factor", kFinite)},
        BrokenRule {"SpecificGravityNaN", [](NetworkHydraulic& n) { n.specificGravity = kNaN; },
                    invalid("Fixture", "specific_gravity", kFinite)},
        BrokenRule {"NegativeAccuracyOnlyNeedsToBeFinite", [](NetworkHydraulic& n) { n.accuracy = -1.0; }, ""},
        BrokenRule {"DemandChargeNaN", [](NetworkHydraulic& n) { n.energyDemandCharge = kNaN; },
                    invalid("Fixture", "demand_charge_per_kw", kFinite)},
        BrokenRule {"ReportPressureAboveInfinite",
                    [](NetworkHydraulic& n) { n.reportOptions.pressure.above = kInf; },
                    invalid("Fixture", "fields_node.pressure.above_m", "must be finite when configured")},
        BrokenRule {"ReportFrictionBelowNaN",
                    [](NetworkHydraulic& n) { n.reportOptions.frictionFactor.below = kNaN; },
                    invalid("Fixture", "fields_link.friction.below_friction_factor", "must be finite when configured")},
        BrokenRule {"PatternMultiplierNaN",
                    [](NetworkHydraulic& n) { n.timePatterns[0].multipliers = {1.0, kNaN, 2.0}; },
                    invalid("PAT1", "multipliers[1]", kFinite)},
        BrokenRule {"ValveCurvePointY", [](NetworkHydraulic& n) { n.curvesValveCharacteristic[0].points[1].y = kInf; },
                    invalid("CC1", "points[1].relative_flow_percent", kFinite)},
        BrokenRule {"LabelLongitudeEdge", [](NetworkHydraulic& n) { n.mapLabels[0].coordinate = {-180.0, 90.0, {}}; },
                    ""},
        BrokenRule {"LabelLongitudePastEdge", [](NetworkHydraulic& n) { n.mapLabels[0].coordinate.longitude = 180.5; },
                    invalid("L1", "map_labels.coordinate_wgs84.longitude_deg",
                            "must be finite and between -180 and 180 degrees")},
        BrokenRule {"BackdropCornerLatitude",
                    [](NetworkHydraulic& n) {
                        // The backdrop is looked at just when it is marked present. Without this
                        // line the bad corner below would pass unnoticed, as in the
                        // absent-backdrop case.
                        n.mapBackdrop.present = true;
                        n.mapBackdrop.upperRight.latitude = 95.0;
                        // An offset of 500 is no failure even though it is far outside the range
                        // of degrees: offsets are checked for being finite, not against coordinate
                        // limits.
                        n.mapBackdrop.offsetX = 500.0;
                    },
                    invalid("Fixture", "map_backdrop.upper_right_wgs84.latitude_deg",
                            "must be finite and between -90 and 90 degrees")},
        BrokenRule {"AbsentBackdropIsNotLookedAt",
                    [](NetworkHydraulic& n) { n.mapBackdrop.lowerLeft.latitude = kNaN; }, ""}),
    [](const ::testing::TestParamInfo<BrokenRule>& info) { return info.param.name; });

// Fields that a mode leaves unused are ignored in some places and checked in others. A curve
// tank's diameter may be NaN, but the emitter exponent of a junction without an emitter and the
// concentration of an unused source must still be valid. The mixing fraction is held to its limits
// without tolerance: 1.0000001 is refused, while -0.0 counts as 0 and is accepted.
INSTANTIATE_TEST_SUITE_P(
    Nodes, NumericRule,
    ::testing::Values(
        BrokenRule {"ElevationOffsetNaN",
                    [](NetworkHydraulic& n) {
                        // With the offset input type the offset is checked in place of the
                        // elevation. Both are NaN, yet one failure is expected, which shows that
                        // the plain elevation is not looked at.
                        n.junctions[0].elevationInputType = HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
                        n.junctions[0].elevationM = kNaN;
                        n.junctions[0].elevationOffsetM = kNaN;
                    },
                    invalid("J1", "elevation_offset_m", kFinite)},
        BrokenRule {"ExponentWithoutEmitter", [](NetworkHydraulic& n) { n.junctions[0].emitterPressureExponent = 0.0; },
                    invalid("J1", "emitter.pressure_exponent", kPositive)},
        BrokenRule {"EmitterCoefficientNegative", [](NetworkHydraulic& n) { n.junctions[0].emitterCoefficient = -0.1; },
                    invalid("J1", "emitter.coefficient", kNonNegative)},
        BrokenRule {"SecondDemandInfinite",
                    [](NetworkHydraulic& n) {
                        // Copies a valid demand three times and spoils the middle one, so the path
                        // must carry the index 1 and the neighbours must stay silent.
                        HydraulicDemand demand = n.junctions[2].demands[0];
                        n.junctions[2].demands = {demand, demand, demand};
                        n.junctions[2].demands[1].baseDemandM3PerH = kInf;
                    },
                    invalid("J3", "demands[1].base_demand_m3_per_h", kFinite)},
        BrokenRule {"UnusedSourceNegative",
                    [](NetworkHydraulic& n) { n.junctions[3].qualitySource.chemicalConcentrationMgPerL = -1.0; },
                    invalid("J4", "quality_source.chemical_concentration_mg_per_l", kNonNegative)},
        BrokenRule {"InitialAgeNegative", [](NetworkHydraulic& n) { n.junctions[3].initialWaterAgeH = -1.0; },
                    invalid("J4", "initial_water_age_h", kNonNegative)},
        BrokenRule {"JunctionLatitude", [](NetworkHydraulic& n) { n.junctions[3].coordinate.latitude = -90.1; },
                    invalid("J4", "coordinate_wgs84.latitude_deg", "must be finite and between -90 and 90 degrees")},
        BrokenRule {"ReservoirHeadNaN", [](NetworkHydraulic& n) { n.reservoirs[0].headM = kNaN; },
                    invalid("R1", "hydraulic_head_m", kFinite)},
        BrokenRule {"ReservoirOffsetNaN",
                    [](NetworkHydraulic& n) {
                        // Selects the offset as the head's source. The plain head keeps its valid
                        // value, so the single failure comes from the offset.
                        n.reservoirs[0].headInputType = HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
                        n.reservoirs[0].headOffsetM = kNaN;
                    },
                    invalid("R1", "hydraulic_head_offset_m", kFinite)},
        BrokenRule {"ReservoirMassFlowNegative",
                    [](NetworkHydraulic& n) { n.reservoirs[0].qualitySource.massFlowMgPerMin = -5.0; },
                    invalid("R1", "quality_source.chemical_mass_flow_mg_per_min", kNonNegative)},
        BrokenRule {"MixingFractionJustAboveOne",
                    [](NetworkHydraulic& n) { n.tanks[0].qualityMixingFraction = 1.0000001; },
                    invalid("T1", "mixing_fraction", kZeroToOne)},
        BrokenRule {"MixingFractionNegative", [](NetworkHydraulic& n) { n.tanks[0].qualityMixingFraction = -0.1; },
                    invalid("T1", "mixing_fraction", kZeroToOne)},
        BrokenRule {"MixingFractionNaN", [](NetworkHydraulic& n) { n.tanks[0].qualityMixingFraction = kNaN; },
                    invalid("T1", "mixing_fraction", kZeroToOne)},
        BrokenRule {"MixingFractionNegativeZero", [](NetworkHydraulic& n) { n.tanks[0].qualityMixingFraction = -0.0; },
                    ""},
        BrokenRule {"CurveTankIgnoresDiameter", [](NetworkHydraulic& n) { n.tanks[0].diameterM = kNaN; }, ""},
        BrokenRule {"CylindricalTankDiameterNaN",
                    [](NetworkHydraulic& n) {
                        // The fixture's tank takes its volume from a curve, which makes its
                        // diameter irrelevant. The type has to change before a NaN diameter
                        // counts.
                        n.tanks[0].geometryInputType = HydraulicNodeTankGeometryInputType::Cylindrical;
                        n.tanks[0].diameterM = kNaN;
                    },
                    invalid("T1", "diameter_m", kPositive)},
        BrokenRule {"UniformAreaZero",
                    [](NetworkHydraulic& n) {
                        // No area is set here: the value the fixture leaves in the field is
                        // already refused once this geometry puts it to use.
                        n.tanks[0].geometryInputType = HydraulicNodeTankGeometryInputType::UniformArea;
                    },
                    invalid("T1", "cross_section_area_m2", kPositive)},
        BrokenRule {"TankMinimumVolumeNegative", [](NetworkHydraulic& n) { n.tanks[0].minimumVolumeM3 = -1.0; },
                    invalid("T1", "minimum_volume_m3", kNonNegative)},
        BrokenRule {"TankMaximumLevelNaN", [](NetworkHydraulic& n) { n.tanks[0].waterLevelMaximumM = kNaN; },
                    invalid("T1", "water_level_maximum_m", kFinite)},
        BrokenRule {"TankOrderDiffersFromNetwork",
                    [](NetworkHydraulic& n) {
                        // The tank's order is compared with the network's just when the tank
                        // overrides its bulk reaction. The case after this one gives the tank a
                        // different order without the override and passes.
                        n.tanks[0].overrideBulkReaction = true;
                        // The network's order is changed and the tank's left alone. 2.0 is a valid
                        // order in itself, so the mismatch is the one failure.
                        n.reactionTankOrder = 2.0;
                    },
                    "Tank bulk reaction order must match the network-wide EPANET tank reaction order"},
        BrokenRule {"TankOrderWithoutOverride", [](NetworkHydraulic& n) { n.tanks[0].bulkReactionOrder = 2.0; }, ""},
        BrokenRule {"DisabledNodesAreSkipped",
                    [](NetworkHydraulic& n) {
                        // One case covers the three node kinds. Being disabled shields an
                        // element's own numbers completely, unlike in the identity checks, where a
                        // disabled junction still claims its ID.
                        n.junctions[0].metadata.enabled = false;
                        n.junctions[0].elevationM = kNaN;
                        n.junctions[0].emitterPressureExponent = kNaN;
                        n.reservoirs[0].metadata.enabled = false;
                        n.reservoirs[0].headM = kNaN;
                        n.tanks[0].metadata.enabled = false;
                        n.tanks[0].qualityMixingFraction = kNaN;
                    },
                    ""}),
    [](const ::testing::TestParamInfo<BrokenRule>& info) { return info.param.name; });

// A pipe's wall order must be 0 or 1 even without an override, but it has to agree with the
// network's order just when the override is set. Pumps and valves have fields chosen by type: the
// curve pump accepts a power of 0, and the valve V1 is checked for its pressure setting while its
// flow setting may be NaN.
INSTANTIATE_TEST_SUITE_P(
    Links, NumericRule,
    ::testing::Values(
        BrokenRule {"PipeWallOrderHalfWithoutOverride", [](NetworkHydraulic& n) { n.pipes[0].wallReactionOrder = 0.5; },
                    invalid("P1", "wall_reaction.order", kZeroOrOne)},
        BrokenRule {"PipeBulkOrderDiffers",
                    [](NetworkHydraulic& n) {
                        // Without this flag the pipe's own order would not be compared with the
                        // network's.
                        n.pipes[0].overrideBulkReaction = true;
                        n.pipes[0].bulkReactionOrder = 2.0;
                    },
                    "Pipe bulk reaction order must match the network-wide EPANET bulk reaction order"},
        BrokenRule {"PipeWallOrderDiffers",
                    [](NetworkHydraulic& n) {
                        n.pipes[0].overrideWallReaction = true;
                        // 0 is a legal wall order, so the range check stays quiet and the mismatch
                        // is left. This relies on the fixture's network-wide wall order being 1.
                        n.pipes[0].wallReactionOrder = 0.0;
                    },
                    "Pipe wall reaction order must match the network-wide EPANET wall reaction order"},
        BrokenRule {"MeasuredLengthWins",
                    [](NetworkHydraulic& n) {
                        // A measured length takes the place of the computed one, so the NaN here
                        // is not looked at. The next case spoils the same field without a measured
                        // length and fails.
                        n.pipes[0].lengthM = kNaN;
                        n.pipes[0].measuredLengthM = 120.0;
                    },
                    ""},
        BrokenRule {"ComputedLengthNaN", [](NetworkHydraulic& n) { n.pipes[0].lengthM = kNaN; },
                    invalid("P1", "length_m", kPositive)},
        BrokenRule {"PipeDiameterZero", [](NetworkHydraulic& n) { n.pipes[0].diameterMm = 0.0; },
                    invalid("P1", "diameter_mm", kPositive)},
        BrokenRule {"DarcyWeisbachIgnoresHazenWilliams",
                    [](NetworkHydraulic& n) {
                        // The formula decides which roughness is checked. Under Darcy-Weisbach the
                        // Hazen-Williams value is not used and may be NaN.
                        n.headlossFormula = HydraulicHeadlossFormula::DarcyWeisbach;
                        n.pipes[0].roughnessHw = kNaN;
                    },
                    ""},
        BrokenRule {"DarcyWeisbachRoughnessNaN",
                    [](NetworkHydraulic& n) {
                        // The counterpart to the case above: under this formula the other
                        // roughness field is the one in use, so NaN is refused there.
                        n.headlossFormula = HydraulicHeadlossFormula::DarcyWeisbach;
                        n.pipes[0].roughnessDwMm = kNaN;
                    },
                    invalid("P1", "roughness_darcy_weisbach_mm", kFinite)},
        BrokenRule {"LeakExpansionNegative", [](NetworkHydraulic& n) { n.pipes[0].leakExpansionMm2PerMHead = -1.0; },
                    invalid("P1", "leak_area_expansion_per_pressure_head_mm2_per_m", kNonNegative)},
        BrokenRule {"SecondVertexLatitude", [](NetworkHydraulic& n) { n.pipes[1].vertices[1].coordinate.latitude = 91.0; },
                    invalid("P2", "vertices[1].latitude_deg", "must be finite and between -90 and 90 degrees")},
        BrokenRule {"CurvePumpIgnoresPower", [](NetworkHydraulic& n) { n.pumps[0].constantPowerKw = 0.0; }, ""},
        BrokenRule {"ConstantPowerZero",
                    [](NetworkHydraulic& n) {
                        // Switching the type is enough to fail. The power left in the fixture is
                        // not a positive number, which does not matter as long as the pump is
                        // defined by a curve.
                        n.pumps[0].definitionType = HydraulicLinkPumpDefinitionType::ConstantPower;
                    },
                    invalid("PU1", "constant_power_kw", kPositive)},
        BrokenRule {"ConstantEfficiencyZero",
                    [](NetworkHydraulic& n) {
                        // The constant percentage is read just with this input type, so both lines
                        // are needed: one puts the field to use, the other spoils it.
                        n.pumps[0].efficiencyInputType = HydraulicLinkPumpEfficiencyInputType::Constant;
                        n.pumps[0].constantEfficiencyPercent = 0.0;
                    },
                    invalid("PU1", "constant_efficiency_percent", kPositive)},
        BrokenRule {"PumpPriceNaN", [](NetworkHydraulic& n) { n.pumps[0].energyPricePerKwh = kNaN; },
                    invalid("PU1", "energy_price_per_kw_h", kFinite)},
        BrokenRule {"UnpricedPumpIgnoresPrice",
                    [](NetworkHydraulic& n) {
                        // The fixture's pump has a price of its own, as the NaN price case above
                        // shows. With the global price selected, the pump's own price is not
                        // looked at.
                        n.pumps[0].energyPriceInputType = HydraulicLinkPumpEnergyPriceInputType::Global;
                        n.pumps[0].energyPricePerKwh = kNaN;
                    },
                    ""},
        BrokenRule {"PumpSpeedNegative", [](NetworkHydraulic& n) { n.pumps[0].initialSpeed = -0.5; },
                    invalid("PU1", "initial_speed_ratio", kNonNegative)},
        BrokenRule {"PrvPressureNaN", [](NetworkHydraulic& n) { n.valves[0].settingPressureHeadM = kNaN; },
                    invalid("V1", "setting_pressure_head_m", kFinite)},
        BrokenRule {"PrvIgnoresFlowSetting", [](NetworkHydraulic& n) { n.valves[0].settingFlowM3PerH = kNaN; }, ""},
        BrokenRule {"GpvHasNoSetting",
                    [](NetworkHydraulic& n) {
                        // The second valve is of the kind that has no numeric setting, so its four
                        // setting fields are spoiled at once and none may be reported.
                        HydraulicLinkValve& gpv = n.valves[1];
                        gpv.settingPressureHeadM = gpv.settingFlowM3PerH = kNaN;
                        gpv.settingLossCoefficient = gpv.settingPositionPercent = kNaN;
                    },
                    ""},
        BrokenRule {"PcvPositionInfinite", [](NetworkHydraulic& n) { n.valves[2].settingPositionPercent = kInf; },
                    invalid("V3", "setting_position_percent", kFinite)},
        BrokenRule {"ValveMinorLossNegative", [](NetworkHydraulic& n) { n.valves[2].minorLoss = -1.0; },
                    invalid("V3", "minor_loss_coefficient", kNonNegative)},
        BrokenRule {"DisabledLinksAreSkipped",
                    [](NetworkHydraulic& n) {
                        // One case covers the three link kinds. The spoiled fields are refused on
                        // enabled links, so the empty result comes from the disabled flag.
                        n.pipes[0].metadata.enabled = false;
                        n.pipes[0].diameterMm = kNaN;
                        n.pumps[0].metadata.enabled = false;
                        n.pumps[0].initialSpeed = kNaN;
                        n.valves[0].metadata.enabled = false;
                        n.valves[0].diameterMm = kNaN;
                    },
                    ""}),
    [](const ::testing::TestParamInfo<BrokenRule>& info) { return info.param.name; });

// A simple control's setting is checked just when its action uses it, and its trigger values when
// its type is not tied to the clock. Within such a control the triggers are checked even if they
// are not the one in use. Premise paths carry an index, action paths do not.
INSTANTIATE_TEST_SUITE_P(
    ControlsAndRules, NumericRule,
    ::testing::Values(
        BrokenRule {"ControlSpeedNaN", [](NetworkHydraulic& n) { n.controlsSimple[0].setting.pumpSpeed = kNaN; },
                    invalid("C1", "setting.pump_speed_ratio", kFinite)},
        BrokenRule {"OpeningControlIgnoresSetting",
                    [](NetworkHydraulic& n) {
                        // Opening a link needs no setting, so the NaN speed is not looked at. The
                        // case above spoils the same field with the fixture's action and fails.
                        n.controlsSimple[0].action = HydraulicControlActionType::Open;
                        n.controlsSimple[0].setting.pumpSpeed = kNaN;
                    },
                    ""},
        BrokenRule {"UnusedTriggerPressureNaN",
                    [](NetworkHydraulic& n) { n.controlsSimple[0].triggerPressureHeadM = kNaN; },
                    invalid("C1", "trigger_pressure_head_m", kFinite)},
        BrokenRule {"ClockControlIgnoresTriggers",
                    [](NetworkHydraulic& n) {
                        // A control tied to the time of day has no use for level or pressure, so
                        // both triggers may be NaN. With the fixture's own type, the NaN pressure
                        // in the case above is refused.
                        n.controlsSimple[0].type = HydraulicControlSimpleType::AtTimeOfDay;
                        n.controlsSimple[0].triggerWaterLevelM = kNaN;
                        n.controlsSimple[0].triggerPressureHeadM = kNaN;
                    },
                    ""},
        BrokenRule {"RulePriorityInfinite", [](NetworkHydraulic& n) { n.controlRules[0].priority = kInf; },
                    invalid("RULE1", "priority", kFinite)},
        BrokenRule {"SecondPremiseLevelNaN", [](NetworkHydraulic& n) { n.controlRules[0].premises[1].levelM = kNaN; },
                    invalid("RULE1", "premises[1].water_level_m", kFinite)},
        BrokenRule {"PremiseSettingNaN",
                    [](NetworkHydraulic& n) { n.controlRules[0].premises[0].setting.valveFlowM3PerH = kNaN; },
                    invalid("RULE1", "premises[0].link_setting.valve_flow_m3_per_h", kFinite)},
        BrokenRule {"ElseActionSettingNaN",
                    [](NetworkHydraulic& n) { n.controlRules[0].elseActions[0].setting.valvePressureHeadM = kNaN; },
                    invalid("RULE1", "action.setting.valve_pressure_head_m", kFinite)}),
    [](const ::testing::TestParamInfo<BrokenRule>& info) { return info.param.name; });

// Spoils one value in each of five sections to show which entity type, operation and identity a
// failure is filed under. The values are set in the order in which the failures are expected.
TEST(NumericValidation, FailureIdentityFollowsTheSection)
{
    NetworkHydraulic network = validNetwork();
    network.reactionLimitingConcentrationMgPerL = -1.0;
    network.specificGravity = kNaN;
    network.reportOptions.demand.below = kNaN;
    network.mapLabels[0].coordinate.latitude = kNaN;
    network.controlsSimple[0].triggerWaterLevelM = kNaN;
    const QList<HydraulicSimulationStatus> failures = validateNumerics(network);
    // The loop below indexes five failures, so a different count has to stop the test here.
    ASSERT_EQ(failures.size(), 5);
    // Network-wide settings carry the network's own name and UUID, but differ in type and
    // operation: reaction limits belong to the quality solver, specific gravity to the hydraulic
    // one. The map label is filed under the network type, yet keeps its own ID and UUID so that it
    // can be found.
    const std::tuple<EntityType, Operation, QString, QUuid> expected[] = {
        {EntityType::QualitySolver, Operation::ConfigureQuality, "Fixture", uuid(40)},
        {EntityType::HydraulicSolver, Operation::ConfigureHydraulics, "Fixture", uuid(40)},
        {EntityType::Report, Operation::ConfigureReport, "Fixture", uuid(40)},
        {EntityType::Network, Operation::SetEntityMetadata, "L1", uuid(32)},
        {EntityType::Control, Operation::AddControl, "C1", uuid(30)},
    };
    // The index is added to the messages because the expectations do not name the section that
    // failed.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(failures[i].entityType, std::get<0>(expected[i])) << i;
        EXPECT_EQ(failures[i].operation, std::get<1>(expected[i])) << i;
        EXPECT_EQ(failures[i].entityId, std::get<2>(expected[i])) << i;
        EXPECT_EQ(failures[i].entityUuid, std::get<3>(expected[i])) << i;
    }
}

// The values are spoiled in an order much like the reverse of the expected one, so the order of
// the failures has to come from the validator. Network-wide options come first, then patterns,
// curves, the backdrop, nodes, links and rules. This differs from the identity checks, where
// patterns come after junctions.
TEST(NumericValidation, SectionsRunInOrderAndRowsWithinAnElement)
{
    NetworkHydraulic network = validNetwork();
    network.controlRules[0].priority = kNaN;
    network.valves[0].diameterMm = kNaN;
    network.pipes[0].diameterMm = kNaN;
    // Three faults in one pipe show the order within an element: the bulk coefficient, then the
    // mismatch of orders, then the diameter. The mismatch takes its place among the range checks
    // and is not held back to the end.
    network.pipes[0].overrideBulkReaction = true;
    network.pipes[0].bulkReactionOrder = 0.0;
    network.pipes[0].bulkReactionCoefficient = kNaN;
    network.tanks[0].waterLevelInitialM = kNaN;
    network.junctions[0].elevationM = kNaN;
    // A point with two bad coordinates gives two failures, x before y. A generic curve names them
    // x and y, whereas the valve curve's path names the quantity.
    network.curvesGeneric[0].points[0] = {kNaN, kNaN};
    network.timePatterns[0].multipliers[2] = kNaN;
    network.reactionWallOrder = kNaN;
    // Needed for the offset below to be checked at all.
    network.mapBackdrop.present = true;
    network.mapBackdrop.offsetY = kInf;
    EXPECT_EQ(texts(validateNumerics(network)),
              (std::vector<std::string> {
                  invalid("Fixture", "options_reaction.global_pipe_wall_reaction.order", kZeroOrOne),
                  invalid("PAT1", "multipliers[2]", kFinite),
                  invalid("G1", "points[0].x", kFinite),
                  invalid("G1", "points[0].y", kFinite),
                  invalid("Fixture", "map_backdrop.offset_latitude_deg", kFinite),
                  invalid("J1", "elevation_m", kFinite),
                  invalid("T1", "water_level_initial_m", kFinite),
                  invalid("P1", "bulk_reaction.coefficient", kFinite),
                  "Pipe bulk reaction order must match the network-wide EPANET bulk reaction order",
                  invalid("P1", "diameter_mm", kPositive),
                  invalid("V1", "diameter_mm", kPositive),
                  invalid("RULE1", "priority", kFinite),
              }));
}

// EPANET has one emitter exponent for the whole network, so enabled junctions with an emitter must
// agree. The first of them sets the value, here J2 with 0.5, and later ones are compared with it
// and not with each other.
TEST(NumericValidation, EmitterExponentsMustAgreeWithTheFirstEmitter)
{
    NetworkHydraulic network = validNetwork();   // J2 has an emitter with exponent 0.5
    network.junctions[2].emitterCoefficient = 1.0;
    // The comparison has a small tolerance: a difference of 1e-13, as rounding could leave behind,
    // is accepted.
    network.junctions[2].emitterPressureExponent = 0.5 + 1e-13;
    network.junctions[3].emitterCoefficient = 1.0;
    network.junctions[3].emitterPressureExponent = 0.6;
    network.junctions[4].emitterCoefficient = 1.0;
    // J4 and J5 agree on 0.6, but both differ from the first emitter, so both are reported.
    network.junctions[4].emitterPressureExponent = 0.6;
    // Without a coefficient the exponent has no effect on the network-wide value, so 0.7 is
    // accepted. It is still a positive number, as the range check demands.
    network.junctions[5].emitterPressureExponent = 0.7;       // no emitter
    // J1 stands first in the list. If it counted, 0.9 would become the expected exponent and J2 to
    // J5 would be reported in place of J4 and J5.
    network.junctions[0].emitterCoefficient = 1.0;            // disabled: takes no part
    network.junctions[0].emitterPressureExponent = 0.9;
    network.junctions[0].metadata.enabled = false;

    const QList<HydraulicSimulationStatus> failures = validateNumerics(network);
    // The value is printed with 17 significant digits. 0.6 has no exact binary form and shows as
    // 0.59999999999999998, while 0.5 is exact and stays short.
    const std::string message = "Enabled junction emitters must use one common pressure exponent because EPANET "
                                "exposes a network-wide emitter exponent | emitter.pressure_exponent: "
                                "0.59999999999999998; expected 0.5";
    EXPECT_EQ(texts(failures), (std::vector<std::string> {message, message}));
    ASSERT_EQ(failures.size(), 2);
    // The texts are identical, so the entity ID is what tells the two failures apart.
    EXPECT_EQ(failures[0].entityId, "J4");
    EXPECT_EQ(failures[1].entityId, "J5");
    EXPECT_EQ(failures[0].operation, Operation::ConfigureHydraulics);
    EXPECT_EQ(failures[0].entityType, EntityType::Junction);
}

// Both lists of actions use the path "action.setting" without an index or a word for the branch.
// Two equal lines therefore show that both lists are checked, but not which line belongs to which.
TEST(NumericValidation, ThenAndElseActionsShareTheirPath)
{
    NetworkHydraulic network = validNetwork();
    network.controlRules[0].thenActions[0].setting.pumpSpeed = kNaN;
    // Infinity here and NaN above give the same text, because the message names the broken rule
    // and not the value found.
    network.controlRules[0].elseActions[0].setting.pumpSpeed = kInf;
    const std::string line = invalid("RULE1", "action.setting.pump_speed_ratio", kFinite);
    EXPECT_EQ(texts(validateNumerics(network)), (std::vector<std::string> {line, line}));
}

} // namespace
