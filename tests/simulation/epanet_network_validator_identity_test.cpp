/*
 * Checks validateIdentities, which requires a UUID and an ID for the entities it visits, refuses
 * IDs that EPANET cannot use, and reports repeats. UUIDs are compared across the whole model, but
 * IDs just within their namespace, such as nodes, links, curves or rules. The table of broken
 * rules covers one fault at a time; the separate tests cover accepted look-alikes, the order of
 * failures and the identity they carry. Expected strings have the message and its details joined
 * by a bar.
 */
#include "simulation/adapter/epanet_network_validator_identity.h"

#include "validator_fixture.h"

#include <gtest/gtest.h>

using namespace validator_fixture;
using EpanetNetworkValidatorParts::validateIdentities;
using HydraulicSimulationStatusEnums::EntityType;
using HydraulicSimulationStatusEnums::Operation;
using HydraulicSimulationStatusEnums::Stage;

namespace {

class IdentityRule : public ::testing::TestWithParam<BrokenRule> {};

// The whole failure list is compared, so a case also fails when its change sets off a second rule.
// Each case starts from a fresh valid network.
TEST_P(IdentityRule, GivesExactlyItsFailure)
{
    NetworkHydraulic network = validNetwork();
    GetParam().breakIt(network);
    EXPECT_EQ(texts(validateIdentities(network)), std::vector<std::string> {GetParam().expected});
}

// In a clash the entity visited later is blamed: tanks come after junctions and pumps after pipes.
// Patterns also come after junctions here, so the pattern is reported for a shared UUID. Control
// characters appear escaped in the message, a tab as \x09. The case name becomes part of the test
// name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, IdentityRule,
    ::testing::Values(
        BrokenRule {"LaterTankTakesJunctionId", [](NetworkHydraulic& n) { n.tanks[0].id = "J1"; },
                    "Tank ID is duplicated in the EPANET node namespace | Duplicate ID: J1"},
        BrokenRule {"GenericCurveTakesPumpCurveId", [](NetworkHydraulic& n) { n.curvesGeneric[0].id = "HC1"; },
                    "Generic curve ID is duplicated in the EPANET curve namespace | Duplicate ID: HC1"},
        BrokenRule {"PatternSharesJunctionUuid", [](NetworkHydraulic& n) { n.timePatterns[0].uuid = uuid(2); },
                    "Time pattern UUID is duplicated across the hydraulic model | Duplicate UUID: "
                        + uuidText(2).toStdString()},
        BrokenRule {"ValveWithoutUuid", [](NetworkHydraulic& n) { n.valves[1].uuid = QUuid(); },
                    "Valve has no UUID"},
        BrokenRule {"RuleWithoutId", [](NetworkHydraulic& n) { n.controlRules[0].id.clear(); },
                    "Control rule has no ID"},
        BrokenRule {"PumpTakesPipeId", [](NetworkHydraulic& n) { n.pumps[0].id = "P2"; },
                    "Pump ID is duplicated in the EPANET link namespace | Duplicate ID: P2"},
        BrokenRule {"SecondSimpleControlRepeatsId",
                    [](NetworkHydraulic& n) {
                        n.controlsSimple.append(n.controlsSimple[0]);
                        // The copy needs a UUID of its own, or a duplicate UUID would be reported
                        // along with the duplicate ID.
                        n.controlsSimple[1].uuid = uuid(50);
                    },
                    "Simple control ID is duplicated in the EPANET simple-control namespace | Duplicate ID: C1"},
        BrokenRule {"DisabledJunctionStillClaimsItsId",
                    [](NetworkHydraulic& n) {
                        // Being disabled does not free an ID, so the second junction still clashes
                        // with this one.
                        n.junctions[0].metadata.enabled = false;
                        n.junctions[1].id = "J1";
                    },
                    "Junction ID is duplicated in the EPANET node namespace | Duplicate ID: J1"},
        // IDs the engine refuses, or that would split their line in a file.
        BrokenRule {"JunctionIdWithBlank", [](NetworkHydraulic& n) { n.junctions[0].id = "Main Street 1"; },
                    "Junction ID \"Main Street 1\" cannot be used by EPANET: it contains a blank"},
        BrokenRule {"PipeIdWithSemicolon", [](NetworkHydraulic& n) { n.pipes[0].id = "P;1"; },
                    "Pipe ID \"P;1\" cannot be used by EPANET: it contains a ';'"},
        BrokenRule {"PatternIdWithLeadingQuote", [](NetworkHydraulic& n) { n.timePatterns[0].id = "\"PAT"; },
                    "Time pattern ID \"\"PAT\" cannot be used by EPANET: it begins with '\"'"},
        BrokenRule {"CurveIdOf32Bytes", [](NetworkHydraulic& n) { n.curvesGeneric[0].id = QString(32, 'X'); },
                    "Generic curve ID \"" + std::string(32, 'X')
                        + "\" cannot be used by EPANET: it is longer than 31 bytes"},
        BrokenRule {"TankIdOf16TwoByteCharacters",
                    [](NetworkHydraulic& n) { n.tanks[0].id = QString(16, QChar(0xdc)); },
                    "Tank ID \"" + QString(16, QChar(0xdc)).toStdString()
                        + "\" cannot be used by EPANET: it is longer than 31 bytes"},
        BrokenRule {"RuleIdWithTab", [](NetworkHydraulic& n) { n.controlRules[0].id = "R\t1"; },
                    "Control rule ID \"R\\x091\" cannot be used by EPANET: it contains a control character "
                    "such as a tab or a line break"},
        BrokenRule {"ValveIdWithLineFeed", [](NetworkHydraulic& n) { n.valves[0].id = "V\n1"; },
                    "Valve ID \"V\\x0a1\" cannot be used by EPANET: it contains a control character "
                    "such as a tab or a line break"}),
    [](const ::testing::TestParamInfo<BrokenRule>& info) { return info.param.name; });

// All these changes sit in one network, and the result must still be empty. One false clash among
// them is enough to fail the test.
TEST(IdentityValidation, SeparateNamespacesAndUnvisitedListsDoNotCollide)
{
    NetworkHydraulic network = validNetwork();
    network.pipes[0].id = "J1";                    // link and node namespaces
    network.controlRules[0].id = "C1";             // rule and simple-control namespaces
    network.curvesGeneric[0].id = "PAT1";          // curve and pattern namespaces
    network.junctions[2].id = "j1";                // case matters
    // The no-break space makes this ID differ from J1, and it is not refused as a blank either.
    network.junctions[3].id = QStringLiteral("J1\u00a0");  // no trimming
    network.junctions[4].id = QString(31, 'X');    // the longest ID the engine takes
    // The limit counts UTF-8 bytes, not characters. This letter takes two bytes, so 15 of them
    // give 30 and pass, while 16 give 32 and are refused.
    network.junctions[5].id = QString(15, QChar(0xdc));      // 30 bytes
    // The blank would be refused in a junction ID.
    network.controlsSimple[0].id = "C 1";          // simple controls are not named in the engine
    HydraulicDemandPoint point;
    point.id = "J1 main";
    point.uuid = uuid(2);
    // The point is listed twice, shares J1's UUID and has a blank in its ID. None of this is
    // reported, because demand points are not visited.
    network.demandPoints = {point, point};
    EXPECT_TRUE(validateIdentities(network).isEmpty());
}

TEST(IdentityValidation, FailuresOfOneEntityComeInFixedOrderWithItsOwnIdentity)
{
    NetworkHydraulic network = validNetwork();
    // This junction lacks both identities and gives two failures, the UUID before the ID. The
    // missing UUID does not end its checks.
    network.junctions[1].id.clear();
    network.junctions[1].uuid = QUuid();
    network.junctions[2].uuid = QUuid();
    network.junctions[2].id = "J1";
    network.junctions[3].uuid = QUuid();     // two null UUIDs never collide

    const QList<HydraulicSimulationStatus> failures = validateIdentities(network);
    EXPECT_EQ(texts(failures), (std::vector<std::string> {
                                   "Junction has no UUID",
                                   "Junction has no ID",
                                   "Junction has no UUID",
                                   "Junction ID is duplicated in the EPANET node namespace | Duplicate ID: J1",
                                   "Junction has no UUID",
                               }));
    // Stops here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(failures.size(), 5);
    // A failure carries the identity its entity really has, so a missing ID or UUID stays empty in
    // the failure too.
    EXPECT_TRUE(failures[0].entityId.isEmpty());
    EXPECT_TRUE(failures[1].entityUuid.isNull());
    EXPECT_EQ(failures[3].entityId, "J1");
    for (const HydraulicSimulationStatus& failure : failures) {
        EXPECT_FALSE(failure.ok);
        EXPECT_EQ(failure.stage, Stage::BuildNetwork);
        EXPECT_EQ(failure.operation, Operation::ResolveEntity);
        EXPECT_EQ(failure.entityType, EntityType::Junction);
        EXPECT_EQ(failure.backend, "EPANET");
        // The faults are found in the network data without an engine call, so there is no engine
        // error code to pass on.
        EXPECT_EQ(failure.backendCode, 0);
    }
}

TEST(IdentityValidation, EveryLaterHolderIsReportedInListOrder)
{
    NetworkHydraulic network = validNetwork();
    // The first junction holds J1 rightfully and is not reported; the two later holders are, once
    // each.
    network.junctions[1].id = "J1";
    network.junctions[2].id = "J1";
    network.junctions[2].uuid = uuid(3);   // duplicate UUID still claims nothing new, ID still checked

    const QList<HydraulicSimulationStatus> failures = validateIdentities(network);
    EXPECT_EQ(texts(failures),
              (std::vector<std::string> {
                  "Junction ID is duplicated in the EPANET node namespace | Duplicate ID: J1",
                  "Junction UUID is duplicated across the hydraulic model | Duplicate UUID: " + uuidText(3).toStdString(),
                  "Junction ID is duplicated in the EPANET node namespace | Duplicate ID: J1",
              }));
    ASSERT_EQ(failures.size(), 3);
    EXPECT_EQ(failures[0].entityUuid, uuid(3));
    // Both junctions carry UUID 3, so the UUID alone does not tell these two failures apart; their
    // order does.
    EXPECT_EQ(failures[2].entityUuid, uuid(3));
}

} // namespace
