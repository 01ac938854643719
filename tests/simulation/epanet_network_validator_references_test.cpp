/*
 * Checks that following the UUID references of a hydraulic network yields exactly the expected
 * failures, in text, order and identifying fields. Each test starts from its own validNetwork()
 * from the fixture, changes it and passes it to validateReferences. A parameterized suite covers
 * single broken references one row at a time, so a row may leave no second reference dangling. The
 * remaining tests cover references that must be ignored, the order of several failures, and how a
 * failure names its entity.
 */
#include "simulation/adapter/epanet_network_validator_references.h"

#include "validator_fixture.h"

#include <gtest/gtest.h>

using namespace validator_fixture;
using EpanetNetworkValidatorParts::validateReferences;
using HydraulicSimulationStatusEnums::EntityType;
using HydraulicSimulationStatusEnums::Operation;
using HydraulicSimulationStatusEnums::Stage;

namespace {

// Shared tail of the expected texts for references to kStray. Rows whose reference points at
// another UUID, such as 26 or 8, spell out their own tail, and a null reference is expected
// without a tail.
const std::string kStrayDetail = " | Referenced UUID: " + uuidText(kStray).toStdString();

// Builds the text expected when a non-null reference finds no match. For example, missing("J1",
// "demand pattern") gives "J1 references a missing demand pattern" followed by the kStray tail.
std::string missing(const std::string& referrer, const std::string& label)
{
    return referrer + " references a missing " + label + kStrayDetail;
}

class ReferenceRule : public ::testing::TestWithParam<BrokenRule> {};

// Comparing the whole list against a one-element vector makes a row fail on a wrong text, on no
// failure and also on any extra failure. Side effects of a change therefore have to be removed
// inside breakIt.
TEST_P(ReferenceRule, GivesExactlyItsFailure)
{
    NetworkHydraulic network = validNetwork();
    GetParam().breakIt(network);
    EXPECT_EQ(texts(validateReferences(network)), std::vector<std::string> {GetParam().expected});
}

// Being at namespace scope, this can be read by the row lambdas without a capture.
const QUuid kStrayUuid = uuid(kStray);

// The rows separate three outcomes: a null UUID gives "has no ... UUID", an unmatched one gives
// "references a missing ...", and one that matches a disabled entity gives "references a disabled
// ...". A match must also be of the right kind: UUID 26 exists as a generic curve, yet it is
// reported missing as a tank volume curve and as a pump head curve. Each row name becomes part of
// the test name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReferenceRule,
    ::testing::Values(
        BrokenRule {"QualitySourcePattern",
                    [](NetworkHydraulic& n) { n.junctions[0].qualitySource.patternUuid = kStrayUuid; },
                    missing("J1", "quality-source pattern")},
        BrokenRule {"DemandPattern", [](NetworkHydraulic& n) { n.junctions[2].demands[0].patternUuid = kStrayUuid; },
                    missing("J3", "demand pattern")},
        BrokenRule {"ReservoirHeadPatternUnset", [](NetworkHydraulic& n) { n.reservoirs[0].headPatternUuid = QUuid(); },
                    "R1 has no head pattern UUID"},
        BrokenRule {"TankVolumeCurveOfOtherKind",
                    [](NetworkHydraulic& n) { n.tanks[0].volumeCurveUuid = n.curvesGeneric[0].uuid; },
                    "T1 references a missing tank volume curve | Referenced UUID: " + uuidText(26).toStdString()},
        BrokenRule {"PipeEndNode", [](NetworkHydraulic& n) { n.pipes[1].node2Uuid = kStrayUuid; },
                    missing("P2", "end node")},
        BrokenRule {"PipeStartNodeDisabled", [](NetworkHydraulic& n) { n.reservoirs[0].metadata.enabled = false; },
                    "P1 references a disabled start node | Referenced UUID: " + uuidText(1).toStdString()},
        BrokenRule {"PumpHeadCurveIsGeneric",
                    [](NetworkHydraulic& n) { n.pumps[0].headCurveUuid = n.curvesGeneric[0].uuid; },
                    "PU1 references a missing head curve | Referenced UUID: " + uuidText(26).toStdString()},
        BrokenRule {"PumpSpeedPattern", [](NetworkHydraulic& n) { n.pumps[0].speedPatternUuid = kStrayUuid; },
                    missing("PU1", "speed pattern")},
        BrokenRule {"PumpEfficiencyCurveUnset", [](NetworkHydraulic& n) { n.pumps[0].efficiencyCurveUuid = QUuid(); },
                    "PU1 has no efficiency curve UUID"},
        BrokenRule {"PumpPricePattern", [](NetworkHydraulic& n) { n.pumps[0].energyPricePatternUuid = kStrayUuid; },
                    missing("PU1", "energy-price pattern")},
        BrokenRule {"ValveStartNode", [](NetworkHydraulic& n) { n.valves[0].node1Uuid = kStrayUuid; },
                    missing("V1", "start node")},
        BrokenRule {"GpvCurveUnset", [](NetworkHydraulic& n) { n.valves[1].headLossCurveUuid = QUuid(); },
                    "V2 has no GPV head-loss curve UUID"},
        BrokenRule {"PcvCurve", [](NetworkHydraulic& n) { n.valves[2].characteristicCurveUuid = kStrayUuid; },
                    missing("V3", "PCV characteristic curve")},
        BrokenRule {"DefaultDemandPattern", [](NetworkHydraulic& n) { n.defaultDemandPatternUuid = kStrayUuid; },
                    missing("default-demand-pattern", "default demand pattern")},
        BrokenRule {"GlobalPricePattern", [](NetworkHydraulic& n) { n.energyGlobalPricePatternUuid = kStrayUuid; },
                    missing("global-energy-price-pattern", "global energy-price pattern")},
        BrokenRule {"LabelAnchorDisabledTank",
                    [](NetworkHydraulic& n) {
                        // Disabling the tank alone would also break other references to it. The
                        // pipe is disabled, and the simple controls and the first rule premise are
                        // removed, so that the label anchor is the single failure left.
                        n.mapLabels[0].anchorNodeUuid = uuid(8);
                        n.tanks[0].metadata.enabled = false;
                        n.pipes[2].metadata.enabled = false;
                        n.controlsSimple.clear();
                        n.controlRules[0].premises.removeFirst();
                    },
                    "L1 references a disabled map-label anchor node | Referenced UUID: " + uuidText(8).toStdString()},
        BrokenRule {"ControlledLinkDisabledPump",
                    [](NetworkHydraulic& n) {
                        // The THEN actions are cleared because the rule would otherwise report the
                        // disabled pump as well, next to C1.
                        n.pumps[0].metadata.enabled = false;
                        n.controlRules[0].thenActions.clear();
                    },
                    "C1 references a disabled controlled link | Referenced UUID: " + uuidText(13).toStdString()},
        BrokenRule {"TriggerNode", [](NetworkHydraulic& n) { n.controlsSimple[0].triggerNodeUuid = kStrayUuid; },
                    missing("C1", "trigger node")},
        BrokenRule {"PremiseNodeIsDemandPoint",
                    [](NetworkHydraulic& n) {
                        // The UUID now does belong to something in the network, but a demand point
                        // does not count as a premise node, so the reference is still expected to
                        // be missing.
                        HydraulicDemandPoint point;
                        point.uuid = kStrayUuid;
                        n.demandPoints = {point};
                        n.controlRules[0].premises[0].entityUuid = kStrayUuid;
                    },
                    missing("RULE1", "premise node")},
        BrokenRule {"PremiseLink", [](NetworkHydraulic& n) { n.controlRules[0].premises[1].entityUuid = kStrayUuid; },
                    missing("RULE1", "premise link")},
        BrokenRule {"ThenActionUnset", [](NetworkHydraulic& n) { n.controlRules[0].thenActions[0].linkUuid = QUuid(); },
                    "RULE1 has no THEN-action link UUID"},
        BrokenRule {"ElseAction", [](NetworkHydraulic& n) { n.controlRules[0].elseActions[0].linkUuid = kStrayUuid; },
                    missing("RULE1", "ELSE-action link")}),
    [](const ::testing::TestParamInfo<BrokenRule>& info) { return info.param.name; });

// Every change here leaves a reference null or dangling where it must not count, so the result has
// to stay empty. Null is accepted only for some references: a demand pattern or PCV curve may be
// unset, while the rows above expect a failure for an unset GPV curve or for the head pattern of
// the unmodified reservoir. Once set, a demand pattern or PCV curve must resolve like any other.
TEST(ReferenceValidation, ReferencesOutsideTheirConditionsAreNotLookedAt)
{
    NetworkHydraulic network = validNetwork();
    network.junctions[1].demands[0].patternUuid = QUuid();     // a demand may follow no named pattern
    network.junctions[2].qualitySource.patternUuid = kStrayUuid; // no source
    // The mode decides whether the head pattern is looked up at all, so with a constant head the
    // stray UUID goes unnoticed. The tank geometry and the control type below work the same way
    // for the volume curve and the trigger node.
    network.reservoirs[0].headPatternMode = HydraulicTimePatternMode::Constant;
    network.reservoirs[0].headPatternUuid = kStrayUuid;
    network.tanks[0].geometryInputType = HydraulicNodeTankGeometryInputType::Cylindrical;
    network.tanks[0].volumeCurveUuid = kStrayUuid;
    network.valves[2].characteristicCurveUuid = QUuid();       // a PCV may have no curve
    network.controlsSimple[0].type = HydraulicControlSimpleType::AtTimeOfDay;
    network.controlsSimple[0].triggerNodeUuid = kStrayUuid;
    network.controlRules[0].premises[2].entityUuid = kStrayUuid; // system premise
    network.mapLabels[0].anchorNodeUuid = QUuid();
    // A disabled entity's own references are skipped, so the stray end node of this pipe is not
    // reported. The copy gets its own id and UUID to stay distinct from the first pipe.
    HydraulicLinkPipe stale = network.pipes[0];
    stale.id = "P9";
    stale.uuid = uuid(60);
    stale.node2Uuid = kStrayUuid;
    stale.metadata.enabled = false;
    network.pipes.append(stale);
    // The copy stays enabled and keeps the valid references of the first pump, so only its head
    // curve dangles, and a constant-power pump does not need one.
    HydraulicLinkPump constantPower = network.pumps[0];
    constantPower.id = "PU2";
    constantPower.uuid = uuid(61);
    constantPower.definitionType = HydraulicLinkPumpDefinitionType::ConstantPower;
    constantPower.headCurveUuid = kStrayUuid;
    network.pumps.append(constantPower);
    EXPECT_TRUE(validateReferences(network).isEmpty());
}

// Checking must not stop at the first failure, neither within one entity nor across the network.
// The pipe is broken first in the code, yet the junction's failures are expected ahead of it, so
// the order comes from the validator and not from the order of changes.
TEST(ReferenceValidation, EveryReferenceOfOneEntityIsReportedInRowOrder)
{
    NetworkHydraulic network = validNetwork();
    network.pipes[0].node1Uuid = QUuid();
    network.pipes[0].node2Uuid = QUuid();
    // Doubles the demand so that two entries can fail. They get different stray UUIDs, which lets
    // the expected texts prove that demands are reported in list order.
    network.junctions[0].demands.append(network.junctions[0].demands[0]);
    network.junctions[0].demands[0].patternUuid = kStrayUuid;
    network.junctions[0].demands[1].patternUuid = uuid(kStray + 1);
    network.junctions[0].qualitySource.patternUuid = kStrayUuid;

    const QList<HydraulicSimulationStatus> failures = validateReferences(network);
    EXPECT_EQ(texts(failures), (std::vector<std::string> {
                                   missing("J1", "quality-source pattern"),
                                   missing("J1", "demand pattern"),
                                   "J1 references a missing demand pattern | Referenced UUID: "
                                       + uuidText(kStray + 1).toStdString(),
                                   "P1 has no start node UUID",
                                   "P1 has no end node UUID",
                               }));
    // Stops the test here on a wrong count, since indexing element 3 of a shorter list would be
    // out of range.
    ASSERT_EQ(failures.size(), 5);
    // Index 3 is the first pipe failure, after the three of J1. Its entity UUID is that of the
    // pipe itself, because the start node reference is null.
    EXPECT_EQ(failures[3].entityType, EntityType::Pipe);
    EXPECT_EQ(failures[3].entityUuid, uuid(10));
    EXPECT_EQ(failures[3].stage, Stage::BuildNetwork);
    EXPECT_EQ(failures[3].operation, Operation::ResolveEntity);
}

// A network-wide pattern setting has no owning entity with a UUID of its own. The failure
// therefore carries a fixed id for the setting, and its entity UUID is the unresolved pattern
// UUID.
TEST(ReferenceValidation, NetworkPatternFailureNamesThePattern)
{
    NetworkHydraulic network = validNetwork();
    network.defaultDemandPatternUuid = kStrayUuid;
    const QList<HydraulicSimulationStatus> failures = validateReferences(network);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].entityType, EntityType::Pattern);
    EXPECT_EQ(failures[0].entityId, "default-demand-pattern");
    EXPECT_EQ(failures[0].entityUuid, kStrayUuid);
}

// In contrast to the network pattern case, the entity UUID here is the label's own, 32, and not
// the stray anchor. The label is reported under the entity type Network, so the id and UUID are
// what tell it apart.
TEST(ReferenceValidation, MapLabelFailureCarriesTheLabel)
{
    NetworkHydraulic network = validNetwork();
    network.mapLabels[0].anchorNodeUuid = kStrayUuid;
    const QList<HydraulicSimulationStatus> failures = validateReferences(network);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].entityType, EntityType::Network);
    EXPECT_EQ(failures[0].entityId, "L1");
    EXPECT_EQ(failures[0].entityUuid, uuid(32));
}

} // namespace
