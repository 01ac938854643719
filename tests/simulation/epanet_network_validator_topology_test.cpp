/*
 * Tests the rules on which regulating valves may meet at a junction. The fixture lays out five
 * junctions named by letters, and each test adds valves between them and reads the failures from
 * validateTopology. One helper writes out the full expected text of a conflict, and a parameter
 * table runs it over pairs of valve types and directions. The remaining tests cover larger sets of
 * valves: the order of the pairs, which valves are left out, and where node names come from.
 */
#include "simulation/adapter/epanet_network_validator_topology.h"

#include "validator_fixture.h"

#include <gtest/gtest.h>

using namespace validator_fixture;
using EpanetNetworkValidatorParts::validateTopology;
using HydraulicSimulationStatusEnums::EntityType;
using HydraulicSimulationStatusEnums::Operation;
using HydraulicSimulationStatusEnums::Stage;
using Type = HydraulicLinkValveType;

namespace {

// Junctions A..E on their own, and regulating valves between them.
class ValvePairs : public ::testing::Test {
protected:
    // Junction A gets uuid(100) and E gets uuid(104); node() relies on this numbering.
    ValvePairs()
    {
        const char* ids[] = {"A", "B", "C", "D", "E"};
        for (int i = 0; i < 5; ++i)
            network.junctions.append(makeJunction(ids[i], 100 + i, 18.19 + 0.001 * i));
    }

    // Turns a letter into the UUID set in the constructor, for example 'C' into uuid(102). Only A
    // to E have a junction behind them.
    static QUuid node(char id) { return uuid(100 + (id - 'A')); }

    // The UUID follows from the number of valves already present, so the first valve gets
    // uuid(200) and the second uuid(201). Valves appended directly to the network count too.
    void addValve(const char* id, Type type, char from, char to)
    {
        network.valves.append(makeValve(id, 200 + network.valves.size(), type, node(from), node(to)));
    }

    std::vector<std::string> failureTexts() const { return texts(validateTopology(network)); }

    NetworkHydraulic network;
};

// Gives the message and its details joined by " | ", the form that texts() returns. The message
// names the later valve first, while the details list the earlier one as Valve 1. The reason
// appears twice, once in each part.
std::string conflict(const std::string& later, const std::string& earlier, const std::string& junction,
                     const std::string& reason, const std::string& valve1, const std::string& valve2)
{
    return "EPANET cannot represent valve " + later + " together with valve " + earlier + " at junction '" + junction
           + "': " + reason + " | EPANET restriction: Error 220 (illegal valve connection to another valve)"
           + " | Valve 1: " + valve1 + " | Valve 2: " + valve2 + " | Conflicting junction: " + junction
           + " | Reason: " + reason
           + " | Revise the topology so these regulating valves do not impose incompatible constraints on the same "
             "junction.";
}

TEST_F(ValvePairs, PrvsInSeriesNameTheLaterValveFirst)
{
    addValve("V1", Type::PRV, 'A', 'B');
    addValve("V2", Type::PRV, 'B', 'C');
    const QList<HydraulicSimulationStatus> failures = validateTopology(network);
    EXPECT_EQ(texts(failures),
              std::vector<std::string> {conflict("'V2' (PRV)", "'V1' (PRV)", "B",
                                                 "two PRVs cannot be connected in series",
                                                 "V1 (PRV): start=A, end=B", "V2 (PRV): start=B, end=C")});
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].stage, Stage::BuildNetwork);
    EXPECT_EQ(failures[0].operation, Operation::SetEntityMetadata);
    EXPECT_EQ(failures[0].entityType, EntityType::Valve);
    // The failure belongs to the later valve of the pair, here V2 with the second UUID that
    // addValve gives out.
    EXPECT_EQ(failures[0].entityId, "V2");
    EXPECT_EQ(failures[0].entityUuid, uuid(201));
}

// One pair of valves in list order, with the letters of their start and end junctions.
struct PairCase {
    // Also becomes part of the test name, so it must be unique and hold no spaces or punctuation.
    std::string name;
    Type firstType;
    char firstFrom, firstTo;
    Type secondType;
    char secondFrom, secondTo;
    std::string junction;   // empty: no conflict
    std::string reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a case instead of its
// raw bytes.
void PrintTo(const PairCase& pair, std::ostream* out)
{
    *out << pair.name;
}

// ValvePairs already derives from the GoogleTest base class, so only the parameter interface is
// added here.
class PairRule : public ValvePairs, public ::testing::WithParamInterface<PairCase> {};

std::string typeName(Type type)
{
    switch (type) {
    case Type::PRV: return "PRV";
    case Type::PSV: return "PSV";
    case Type::FCV: return "FCV";
    case Type::TCV: return "TCV";
    // The rows that expect a conflict use only PRV, PSV and FCV, so this text never has to match a
    // message.
    default: return "other";
    }
}

// Expects the complete list, so a second failure for the same pair would also fail the test.
TEST_P(PairRule, YieldsTheFirstMatchingRuleOnly)
{
    const PairCase& c = GetParam();
    addValve("V1", c.firstType, c.firstFrom, c.firstTo);
    addValve("V2", c.secondType, c.secondFrom, c.secondTo);
    if (c.junction.empty()) {
        EXPECT_EQ(failureTexts(), std::vector<std::string> {});
        return;
    }
    const std::string first = typeName(c.firstType);
    const std::string second = typeName(c.secondType);
    const std::string valve1 = "V1 (" + first + "): start=" + c.firstFrom + ", end=" + c.firstTo;
    const std::string valve2 = "V2 (" + second + "): start=" + c.secondFrom + ", end=" + c.secondTo;
    EXPECT_EQ(failureTexts(), std::vector<std::string> {conflict("'V2' (" + second + ")", "'V1' (" + first + ")",
                                                                 c.junction, c.reason, valve1, valve2)});
}

// What counts is the junction each valve regulates: the end for a PRV, the start for a PSV. Two
// PRVs from A to B share both junctions but conflict at B alone. Rows listed backwards show that
// direction and not list order selects the rule: B to C followed by A to B is still a series at B.
// The last four rows have no conflict, either because the types may meet that way or because the
// valves share no junction.
INSTANTIATE_TEST_SUITE_P(
    Rules, PairRule,
    ::testing::Values(
        PairCase {"PrvsInParallelShareDownstream", Type::PRV, 'A', 'B', Type::PRV, 'A', 'B', "B",
                  "two PRVs cannot control the same downstream junction"},
        PairCase {"PrvsInSeriesListedBackwards", Type::PRV, 'B', 'C', Type::PRV, 'A', 'B', "B",
                  "two PRVs cannot be connected in series"},
        PairCase {"PsvsShareUpstream", Type::PSV, 'A', 'B', Type::PSV, 'A', 'C', "A",
                  "two PSVs cannot control the same upstream junction"},
        PairCase {"PsvsInSeries", Type::PSV, 'A', 'B', Type::PSV, 'B', 'C', "B",
                  "two PSVs cannot be connected in series"},
        PairCase {"PsvsInSeriesListedBackwards", Type::PSV, 'B', 'C', Type::PSV, 'A', 'B', "B",
                  "two PSVs cannot be connected in series"},
        PairCase {"PsvAfterPrv", Type::PRV, 'A', 'B', Type::PSV, 'B', 'C', "B",
                  "a PSV cannot use the controlled downstream junction of a PRV as its upstream junction"},
        PairCase {"PsvListedBeforePrv", Type::PSV, 'B', 'C', Type::PRV, 'A', 'B', "B",
                  "a PSV cannot use the controlled downstream junction of a PRV as its upstream junction"},
        PairCase {"FcvAfterPrv", Type::PRV, 'A', 'B', Type::FCV, 'B', 'C', "B",
                  "a PRV cannot control the upstream junction of an FCV"},
        PairCase {"FcvListedBeforePrv", Type::FCV, 'B', 'C', Type::PRV, 'A', 'B', "B",
                  "a PRV cannot control the upstream junction of an FCV"},
        PairCase {"PsvAfterFcv", Type::FCV, 'A', 'B', Type::PSV, 'B', 'C', "B",
                  "a PSV cannot use the downstream junction of an FCV as its upstream junction"},
        PairCase {"PrvAndPsvShareUpstreamOnly", Type::PRV, 'A', 'B', Type::PSV, 'A', 'C', "", ""},
        PairCase {"FcvsInSeries", Type::FCV, 'A', 'B', Type::FCV, 'B', 'C', "", ""},
        PairCase {"TcvAfterPrv", Type::PRV, 'A', 'B', Type::TCV, 'B', 'C', "", ""},
        PairCase {"PrvsApart", Type::PRV, 'A', 'B', Type::PRV, 'C', 'D', "", ""}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

// Three PRVs ending at D form three pairs, ordered by the earlier valve and then by the later one:
// V1 with V2, V1 with V3, V2 with V3.
TEST_F(ValvePairs, EveryPairIsReportedInPairOrder)
{
    addValve("V1", Type::PRV, 'A', 'D');
    addValve("V2", Type::PRV, 'B', 'D');
    addValve("V3", Type::PRV, 'C', 'D');
    const QList<HydraulicSimulationStatus> failures = validateTopology(network);
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures[0].message.startsWith("EPANET cannot represent valve 'V2' (PRV) together with valve 'V1'"));
    EXPECT_TRUE(failures[1].message.startsWith("EPANET cannot represent valve 'V3' (PRV) together with valve 'V1'"));
    EXPECT_TRUE(failures[2].message.startsWith("EPANET cannot represent valve 'V3' (PRV) together with valve 'V2'"));
}

// Pairs met at different junctions, and a pair sharing both ends, come once
// each, in the order of the pair.
TEST_F(ValvePairs, PairsMetAtDifferentJunctionsComeOnceInPairOrder)
{
    // B joins V1, V3 and V4, and C joins V2 and V3. Reporting junction by junction would put V3
    // with V4 ahead of V2 with V3; the expected order goes by the earlier valve instead. V1 and V4
    // share both A and B and still give one failure.
    addValve("V1", Type::PRV, 'A', 'B');
    addValve("V2", Type::PRV, 'C', 'D');
    addValve("V3", Type::PRV, 'B', 'C');
    addValve("V4", Type::PRV, 'A', 'B');
    std::vector<std::string> heads;
    // Keeps the text before " at junction", which is enough to identify the pair.
    for (const HydraulicSimulationStatus& failure : validateTopology(network))
        heads.push_back(failure.message.section(QStringLiteral(" at junction"), 0, 0).toStdString());
    EXPECT_EQ(heads, (std::vector<std::string> {
        "EPANET cannot represent valve 'V3' (PRV) together with valve 'V1' (PRV)",
        "EPANET cannot represent valve 'V4' (PRV) together with valve 'V1' (PRV)",
        "EPANET cannot represent valve 'V3' (PRV) together with valve 'V2' (PRV)",
        "EPANET cannot represent valve 'V4' (PRV) together with valve 'V3' (PRV)"}));
}

// V1 alone is enabled with enabled junctions at both ends. If the others took part, V3 and V4
// would share its end B, and V6 would be in series with it at A and with V5 at E.
TEST_F(ValvePairs, ValvesTouchingAnythingButEnabledJunctionsTakeNoPart)
{
    HydraulicNodeTank tank;
    tank.id = "T";
    tank.uuid = uuid(150);
    network.tanks = {tank};
    addValve("V1", Type::PRV, 'A', 'B');
    network.valves.append(makeValve("V2", 300, Type::PRV, node('C'), uuid(150)));       // ends at a tank
    network.valves.append(makeValve("V3", 301, Type::PRV, uuid(kStray), node('B')));    // unknown start
    addValve("V4", Type::PRV, 'C', 'B');
    // This disables the valve just added, V4, so it has to stay directly after that call.
    network.valves.last().metadata.enabled = false;
    addValve("V5", Type::PRV, 'D', 'E');
    // V5 was added before E is disabled and is still left out, because the network is read only
    // when validateTopology runs.
    network.junctions[4].metadata.enabled = false;                                      // E
    addValve("V6", Type::PRV, 'E', 'A');
    EXPECT_EQ(failureTexts(), std::vector<std::string> {});
}

TEST_F(ValvePairs, NodeTextsComeFromTheLastNodeWithTheUuid)
{
    HydraulicNodeReservoir reservoir;
    reservoir.id = "R";
    // The reservoir takes the UUID of junction B. B is still an enabled junction, so the conflict
    // is found, but the texts show R.
    reservoir.uuid = node('B');
    network.reservoirs = {reservoir};
    addValve("V1", Type::PRV, 'A', 'B');
    addValve("V2", Type::PRV, 'B', 'C');
    const QList<HydraulicSimulationStatus> failures = validateTopology(network);
    ASSERT_EQ(failures.size(), 1);
    // Entry 0 holds the EPANET restriction, so Valve 1 is entry 1 and the junction is entry 3.
    // value() gives an empty string when an entry does not exist.
    EXPECT_EQ(failures[0].details.value(1), "Valve 1: V1 (PRV): start=A, end=R");
    EXPECT_EQ(failures[0].details.value(3), "Conflicting junction: R");
}

} // namespace
