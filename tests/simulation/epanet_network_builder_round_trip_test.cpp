/*
 * Builds one network that uses many input variants and reads it back from the EPANET engine, then
 * solves an example network against its own input file. RoundTrip::SetUp changes and builds the
 * network, and the tests based on it only read. They name objects by the number in their UUID,
 * which node() and link() turn into engine indices through the registry. The last test stands
 * apart: it solves the imported model and the file opened by the engine itself, and compares the
 * heads.
 */
#include "simulation/epanet_network_builder.h"
#include "simulation/epanet_prepared_project.h"

#include "builder_fixture.h"
#include "hydraulic_checker.h"
#include "hydraulic_run_fixture.h"
#include "test_support.h"
#include "validator_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using validator_fixture::uuid;

namespace {

// The engine holds lengths in feet and levels as heads, so values read back
// in metres may differ in the last bits.
constexpr double tolerance = 1e-12;

// GoogleTest makes a new object for each test, so each one reads from a network built afresh and
// no test depends on another.
class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        network = buildableNetwork();
        HydraulicNodeJunction& j1 = validator_fixture::junction(network, "J1");
        j1.elevationInputType = HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
        j1.terrainElevationM = 100.0;
        j1.elevationOffsetM = 2.5;
        // The engine numbers the categories in list order, so "homes" is read back as category 1
        // and "school" as category 2. The second is constant, which brings in the generated
        // pattern.
        j1.demands = {{QStringLiteral("homes"), 3.0, HydraulicTimePatternMode::TimePattern, uuid(20), {}, {}},
                      {QStringLiteral("school"), 1.5, HydraulicTimePatternMode::Constant, {}, {}, {}}};
        j1.metadata.comment = QStringLiteral("corner");
        // The blanks around the tag are there to be trimmed; the engine should return "north".
        j1.metadata.tags = {QStringLiteral(" north ")};
        // Each node kind on terrain plus offset: the engine takes the sum,
        // never the direct value the record also holds.
        HydraulicNodeReservoir& r1 = network.reservoirs[0];
        r1.headInputType = HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
        r1.terrainElevationM = 110.0;
        r1.headOffsetM = 15.0;
        HydraulicNodeTank& t1 = validator_fixture::tank(network, "T1");
        t1.canOverflow = true;
        t1.elevationInputType = HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
        t1.terrainElevationM = 58.0;
        t1.bottomOffsetM = 4.5;
        // EPANET treats a check valve as a link type of its own and not as a status, so this
        // choice is read back through the type.
        validator_fixture::pipe(network, "P2").initialStatus = HydraulicLinkPipeInitialStatus::CheckValve;
        HydraulicLinkPipe& p3 = validator_fixture::pipe(network, "P3");
        p3.initialStatus = HydraulicLinkPipeInitialStatus::Closed;
        p3.measuredLengthM = 120.0;
        p3.minorLoss = 0.4;
        // Model and engine use the same units for both leakage values, so they are read back as
        // the same numbers, without a factor.
        p3.leakAreaMm2Per100M = 2.0;
        p3.leakExpansionMm2PerMHead = 0.1;
        network.valves[1].initialStatus = HydraulicLinkValveInitialStatus::Open;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // complete build.
        ASSERT_TRUE(fixture.build(network).ok);
    }

    EN_Project handle() const { return fixture.project.handle(); }
    int node(int number) const
    {
        const EpanetIndexRegistry& r = fixture.registry;
        // The inner lookup runs first and its result is the fallback of the outer one. This finds
        // the right index as long as a number is used by one kind of node only.
        return r.junctionIndices.value(uuid(number), r.reservoirIndices.value(uuid(number),
                                                                              r.tankIndices.value(uuid(number))));
    }
    int link(int number) const
    {
        const EpanetIndexRegistry& r = fixture.registry;
        // Same fallback chain as in node(), here through pipes, pumps and valves.
        return r.pipeIndices.value(uuid(number), r.pumpIndices.value(uuid(number),
                                                                     r.valveIndices.value(uuid(number))));
    }
    double nodeValue(int number, int property) const
    {
        // No expected value equals -999, so a failed call also fails the comparison in the test.
        // EXPECT is used because ASSERT cannot leave a function that returns a value.
        double value = -999.0;
        EXPECT_EQ(EN_getnodevalue(handle(), node(number), property, &value), 0) << property;
        return value;
    }
    double linkValue(int number, int property) const
    {
        double value = -999.0;
        EXPECT_EQ(EN_getlinkvalue(handle(), link(number), property, &value), 0) << property;
        return value;
    }
    std::string patternId(int index) const
    {
        std::array<char, 32> id{};
        EXPECT_EQ(EN_getpatternid(handle(), index, id.data()), 0);
        return id.data();
    }

    // Kept beside the built project so that a test can compare the engine's values with the input,
    // as is done for the coordinates.
    NetworkHydraulic network;
    BuilderFixture fixture;
};

} // namespace

// The UUID numbers used here are 1 for R1, 2 for J1 and 8 for T1.
TEST_F(RoundTrip, NodesReadBackUnchanged)
{
    // J1: terrain 100 plus offset 2.5, a patterned and a constant category.
    EXPECT_DOUBLE_EQ(nodeValue(2, EN_ELEVATION), 102.5);
    int categories = 0;
    ASSERT_EQ(EN_getnumdemands(handle(), node(2), &categories), 0);
    ASSERT_EQ(categories, 2);
    double base = 0.0;
    int pattern = 0;
    std::array<char, 32> name{};
    ASSERT_EQ(EN_getbasedemand(handle(), node(2), 2, &base), 0);
    ASSERT_EQ(EN_getdemandname(handle(), node(2), 2, name.data()), 0);
    ASSERT_EQ(EN_getdemandpattern(handle(), node(2), 2, &pattern), 0);
    EXPECT_EQ(base, 1.5);
    EXPECT_STREQ(name.data(), "school");
    // The helper pattern has no number at its end because no pattern of this network uses the
    // plain name.
    EXPECT_EQ(patternId(pattern), "__ZARVO_CONSTANT");
    ASSERT_EQ(EN_getdemandname(handle(), node(2), 1, name.data()), 0);
    ASSERT_EQ(EN_getdemandpattern(handle(), node(2), 1, &pattern), 0);
    EXPECT_STREQ(name.data(), "homes");
    EXPECT_EQ(patternId(pattern), "PAT1");
    EXPECT_EQ(nodeValue(3, EN_EMITTER), 0.5);
    double x = 0.0;
    double y = 0.0;
    ASSERT_EQ(EN_getcoord(handle(), node(2), &x, &y), 0);
    // Longitude is x and latitude is y. Swapped axes would fail here, as the two are compared one
    // by one.
    EXPECT_EQ(x, network.junctions[0].coordinate.longitude);
    EXPECT_EQ(y, network.junctions[0].coordinate.latitude);
    std::array<char, 256> text{};
    ASSERT_EQ(EN_gettag(handle(), EN_NODE, node(2), text.data()), 0);
    EXPECT_STREQ(text.data(), "north");

    // R1: terrain 110 plus offset 15, with its pattern.
    EXPECT_DOUBLE_EQ(nodeValue(1, EN_ELEVATION), 125.0);
    // EN_getnodevalue returns a double even for a pattern index, hence the cast.
    EXPECT_EQ(patternId(int(nodeValue(1, EN_PATTERN))), "PAT1");

    // T1: bottom at terrain 58 plus offset 4.5, levels above it, volumes
    // from its curve.
    EXPECT_DOUBLE_EQ(nodeValue(8, EN_ELEVATION), 62.5);
    // Levels are measured from the tank bottom. With the bottom at 62.5 m the engine holds this
    // one as the head 64.5 m and subtracts again on reading, so a bottom taken from the wrong
    // field would not show here but in the elevation above.
    EXPECT_NEAR(nodeValue(8, EN_TANKLEVEL), 2.0, tolerance);
    EXPECT_NEAR(nodeValue(8, EN_MINLEVEL), 1.0, tolerance);
    EXPECT_NEAR(nodeValue(8, EN_MAXLEVEL), 5.0, tolerance);
    EXPECT_EQ(nodeValue(8, EN_CANOVERFLOW), 1.0);
    EXPECT_EQ(nodeValue(8, EN_VOLCURVE), fixture.registry.tankVolumeCurveIndices.value(uuid(21)));
    // 400 m3 at 5 m on a straight curve from 0: 80 m3 at the 1 m minimum.
    EXPECT_DOUBLE_EQ(nodeValue(8, EN_MINVOLUME), 80.0);
    // The maximum level of 5 m is the end of the volume curve, so the whole 400 m3 counts.
    EXPECT_DOUBLE_EQ(nodeValue(8, EN_MAXVOLUME), 400.0);
}

TEST_F(RoundTrip, LinksReadBackUnchanged)
{
    int type = -1;
    ASSERT_EQ(EN_getlinktype(handle(), link(11), &type), 0);
    EXPECT_EQ(type, EN_CVPIPE);
    ASSERT_EQ(EN_getlinktype(handle(), link(16), &type), 0);
    EXPECT_EQ(type, EN_PCV);
    int from = 0;
    int to = 0;
    ASSERT_EQ(EN_getlinknodes(handle(), link(12), &from, &to), 0);
    // Also proves that the direction is kept: the pipe starts at the junction and ends at the
    // tank.
    EXPECT_EQ(from, node(4));
    EXPECT_EQ(to, node(8));
    EXPECT_DOUBLE_EQ(linkValue(12, EN_LENGTH), 120.0);
    EXPECT_EQ(linkValue(12, EN_DIAMETER), 150.0);
    EXPECT_EQ(linkValue(12, EN_MINORLOSS), 0.4);
    EXPECT_EQ(linkValue(12, EN_INITSTATUS), EN_CLOSED);
    EXPECT_EQ(linkValue(12, EN_LEAK_AREA), 2.0);
    EXPECT_EQ(linkValue(12, EN_LEAK_EXPAN), 0.1);
    // This pipe is neither of the two whose status SetUp changes, so it shows that their settings
    // do not spill over.
    EXPECT_EQ(linkValue(10, EN_INITSTATUS), EN_OPEN);
    int vertices = 0;
    ASSERT_EQ(EN_getvertexcount(handle(), link(11), &vertices), 0);
    EXPECT_EQ(vertices, 2);

    const EpanetIndexRegistry& r = fixture.registry;
    // The registry has one table for each kind of curve, while the engine numbers all curves in
    // one sequence. A builder that looked in the wrong table would give the pump another index.
    EXPECT_EQ(linkValue(13, EN_PUMP_HCURVE), r.pumpHeadCurveIndices.value(uuid(22)));
    EXPECT_EQ(linkValue(13, EN_PUMP_ECURVE), r.pumpEfficiencyCurveIndices.value(uuid(23)));
    // One pattern serves both as the speed pattern and as the price pattern, so two properties
    // must show the same index.
    EXPECT_EQ(linkValue(13, EN_LINKPATTERN), r.patternIndices.value(uuid(20)));
    EXPECT_EQ(linkValue(13, EN_PUMP_EPAT), r.patternIndices.value(uuid(20)));
    EXPECT_EQ(linkValue(13, EN_PUMP_ECOST), 0.1);
    // For a pump the initial setting is its relative speed, and 1.0 is the nominal speed.
    EXPECT_EQ(linkValue(13, EN_INITSETTING), 1.0);

    // Compared with room for the last bits, since the setting may pass through a unit factor,
    // whereas the PCV position further down is a plain percentage and must match exactly.
    EXPECT_DOUBLE_EQ(linkValue(14, EN_INITSETTING), 30.0);
    EXPECT_EQ(linkValue(14, EN_DIAMETER), 200.0);
    // A GPV has no numeric setting of its own; its head loss comes from the curve named here.
    EXPECT_EQ(linkValue(15, EN_GPV_CURVE), r.valveHeadlossCurveIndices.value(uuid(24)));
    EXPECT_EQ(linkValue(15, EN_INITSTATUS), EN_OPEN);
    EXPECT_EQ(linkValue(16, EN_INITSETTING), 50.0);
    EXPECT_EQ(linkValue(16, EN_PCV_CURVE), r.valveCharacteristicCurveIndices.value(uuid(25)));
}

TEST_F(RoundTrip, PatternsCurvesControlsAndRulesReadBackUnchanged)
{
    const EpanetIndexRegistry& r = fixture.registry;
    const int pattern = r.patternIndices.value(uuid(20));
    int periods = 0;
    ASSERT_EQ(EN_getpatternlen(handle(), pattern, &periods), 0);
    ASSERT_EQ(periods, 3);
    double multiplier = 0.0;
    // Periods count from 1, so this is the second multiplier of three.
    ASSERT_EQ(EN_getpatternvalue(handle(), pattern, 2, &multiplier), 0);
    EXPECT_EQ(multiplier, 1.2);
    double option = 0.0;
    ASSERT_EQ(EN_getoption(handle(), EN_GLOBALPATTERN, &option), 0);
    // EN_GLOBALPATTERN is the pattern of the global energy price and not the default demand
    // pattern. Both are engine options that hold a pattern index.
    EXPECT_EQ(option, pattern);

    // Pairs each kind of curve with the type the engine must report. A curve registered in the
    // wrong table or added with the wrong type fails here.
    const std::pair<int, int> curveTypes[] = {
        {r.tankVolumeCurveIndices.value(uuid(21)), EN_VOLUME_CURVE},
        {r.pumpHeadCurveIndices.value(uuid(22)), EN_PUMP_CURVE},
        {r.pumpEfficiencyCurveIndices.value(uuid(23)), EN_EFFIC_CURVE},
        {r.valveHeadlossCurveIndices.value(uuid(24)), EN_HLOSS_CURVE},
        {r.valveCharacteristicCurveIndices.value(uuid(25)), EN_VALVE_CURVE},
        {r.genericCurveIndices.value(uuid(26)), EN_GENERIC_CURVE},
    };
    for (const auto& [index, expected] : curveTypes) {
        int type = -1;
        ASSERT_EQ(EN_getcurvetype(handle(), index, &type), 0);
        EXPECT_EQ(type, expected);
    }
    double x = 0.0;
    double y = 0.0;
    ASSERT_EQ(EN_getcurvevalue(handle(), r.pumpHeadCurveIndices.value(uuid(22)), 1, &x, &y), 0);
    // The single point of the pump curve is the design point: flow 50 at head 30.
    EXPECT_EQ(x, 50.0);
    EXPECT_EQ(y, 30.0);

    int type = -1;
    int controlled = 0;
    int trigger = 0;
    double setting = 0.0;
    double level = 0.0;
    ASSERT_EQ(EN_getcontrol(handle(), r.simpleControlIndices.value(uuid(30)), &type, &controlled,
                            &setting, &trigger, &level),
              0);
    // Read together, the control says: when the level in T1 falls below 1.5 m, run the pump at
    // speed 0.9.
    EXPECT_EQ(type, EN_LOWLEVEL);
    EXPECT_EQ(controlled, link(13));
    EXPECT_EQ(trigger, node(8));
    EXPECT_EQ(setting, 0.9);
    // The engine stores the trigger as the head 62.5 + 1.5 = 64 m and returns it as a level above
    // the bottom, hence the tolerance.
    EXPECT_NEAR(level, 1.5, tolerance);

    const int rule = r.ruleIndices.value(uuid(31));
    int premises = 0;
    int thenActions = 0;
    int elseActions = 0;
    double priority = 0.0;
    ASSERT_EQ(EN_getrule(handle(), rule, &premises, &thenActions, &elseActions, &priority), 0);
    EXPECT_EQ(premises, 3);
    EXPECT_EQ(thenActions, 1);
    EXPECT_EQ(elseActions, 1);
    EXPECT_EQ(priority, 1.0);
    int logical = 0;
    int object = 0;
    int objectIndex = 0;
    int variable = 0;
    int relation = 0;
    int status = 0;
    double value = 0.0;
    // Premises count from 1. The third is read because it is joined by OR and because it holds a
    // clock time, which the engine gives in seconds after midnight: 3600 is one o'clock.
    ASSERT_EQ(EN_getpremise(handle(), rule, 3, &logical, &object, &objectIndex, &variable, &relation,
                            &status, &value),
              0);
    EXPECT_EQ(logical, EN_R_OR);
    EXPECT_EQ(variable, EN_R_CLOCKTIME);
    EXPECT_EQ(value, 3600.0);
    int actionLink = 0;
    ASSERT_EQ(EN_getelseaction(handle(), rule, 1, &actionLink, &status, &setting), 0);
    EXPECT_EQ(actionLink, link(14));
    EXPECT_DOUBLE_EQ(setting, 25.0);
}

// The example network built from its model solves like the file itself and
// obeys continuity and the head-loss law.
TEST(BuiltExample, FourTanksSolvesLikeItsInputFile)
{
    // The two literals are joined at compile time, so the macro must be defined as a quoted
    // string.
    const std::string file = ZARVO_ENGINE_TEST_DATA_DIR "/4tanks.inp";
    const NetworkHydraulic network = hydraulic_run_fixture::importNetwork(file);
    EpanetPreparedProject prepared;
    const HydraulicSimulationStatus status = prepared.prepare(network);
    ASSERT_TRUE(status.ok) << status.message.toStdString();
    const EN_Project built = prepared.project().handle();
    // The run sets the formula's roughness; the builder leaves a placeholder.
    for (const HydraulicLinkPipe& pipe : prepared.network().pipes)
        ASSERT_EQ(EN_setlinkvalue(built, prepared.indices().pipeIndices.value(pipe.uuid), EN_ROUGHNESS,
                                  pipe.roughnessHw),
                  0);
    ASSERT_EQ(EN_openH(built), 0);
    // EN_NOSAVE keeps the results out of the hydraulics file, which is enough because the heads
    // are read right after the run.
    ASSERT_EQ(EN_initH(built, EN_NOSAVE), 0);
    long time = 0;
    // EPANET returns codes 1 to 6 for warnings and higher ones for errors, so a warning still
    // counts as a solution.
    ASSERT_LE(EN_runH(built, &time), 6);
    const std::vector<std::string> violations = zarvo::engine::test::checkhydraulics(built);
    // GoogleTest evaluates the streamed part only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(violations.empty()) << violations.front();

    EpanetProject original;
    ASSERT_TRUE(original.create().ok);
    const zarvo::test::TemporaryDirectory directory;
    ASSERT_EQ(EN_open(original.handle(), file.c_str(), directory.file("report.txt").c_str(), ""), 0);
    // Both projects must report in the same units. CMH is a metric unit, so the heads of this
    // project come back in metres like those of the built one.
    ASSERT_EQ(EN_setflowunits(original.handle(), EN_CMH), 0);
    ASSERT_EQ(EN_openH(original.handle()), 0);
    ASSERT_EQ(EN_initH(original.handle(), EN_NOSAVE), 0);
    ASSERT_LE(EN_runH(original.handle(), &time), 6);
    for (const HydraulicNodeJunction& junction : prepared.network().junctions) {
        int index = 0;
        // The two projects may number their nodes differently, so a junction is found by ID in one
        // and by UUID in the other.
        ASSERT_EQ(EN_getnodeindex(original.handle(), junction.id.toUtf8().constData(), &index), 0);
        double expected = 0.0;
        double head = 0.0;
        ASSERT_EQ(EN_getnodevalue(original.handle(), index, EN_HEAD, &expected), 0);
        ASSERT_EQ(EN_getnodevalue(built, prepared.indices().junctionIndices.value(junction.uuid), EN_HEAD,
                                  &head),
                  0);
        // A billionth of a metre leaves room for rounding only, so a wrong unit factor or a lost
        // property shows up as a failure.
        EXPECT_NEAR(head, expected, 1e-9) << junction.id.toStdString();
    }
}
