/*
 * Feeds curves, patterns, links and nodes to the network builder and checks both the status it
 * returns and what the EPANET engine then holds. The curve test calls the add methods one by one
 * on a single shared project, while the other tests change a base network from buildableNetwork()
 * and pass it whole to fixture.build(). Results are read back through the engine's getters, with
 * indices that the registry finds by UUID. Refusals are compared by their exact message, so
 * rewording a message in the builder fails these tests.
 */
#include "simulation/epanet_network_builder.h"

#include "builder_fixture.h"
#include "validator_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace HydraulicSimulationStatusEnums;
using validator_fixture::uuid;

namespace {

// Gives every curve the ID "C" and UUID 90. That is enough for curves that are refused, but a case
// that expects acceptance must change whatever would clash with a curve accepted before it.
template <typename Curve>
Curve curveOf(std::initializer_list<std::pair<double, double>> points)
{
    Curve curve;
    curve.id = QStringLiteral("C");
    curve.uuid = uuid(90);
    // The points keep the given order and are not checked here, so a case can hand over a sequence
    // that the builder must refuse.
    for (const auto& [x, y] : points)
        curve.points.append({x, y});
    return curve;
}

QString curveId(const EpanetProject& project, int index)
{
    // EPANET IDs have at most 31 characters, so 32 bytes also hold the terminator. The zero fill
    // keeps the text terminated even if the call fails and the test runs on.
    std::array<char, 32> id{};
    EXPECT_EQ(EN_getcurveid(project.handle(), index, id.data()), 0);
    return QString::fromUtf8(id.data());
}

} // namespace

// All cases share one fixture and run in array order, so the accepted curves pile up in the
// engine. Their order fixes the indices checked at the end: adding or moving an accepted case
// changes those numbers.
TEST(BuilderCurves, PointRulesOfEachKind)
{
    BuilderFixture fixture;
    EpanetNetworkBuilder& builder = fixture.builder;
    using Head = HydraulicCurvePumpHead;
    using Efficiency = HydraulicCurvePumpEfficiency;
    struct Case {
        const char* name;
        // Holds the call without running it. The lambdas capture the builder by reference, and
        // nothing reaches the engine until the loop calls them.
        std::function<HydraulicSimulationStatus()> add;
        QString message;   // empty: accepted
    };
    const Case cases[] = {
        {"one point at zero flow", [&] { return builder.addCurvePumpHead(curveOf<Head>({{0, 50}})); },
         "One-point pump curve requires positive design flow"},
        {"one point at zero head", [&] { return builder.addCurvePumpHead(curveOf<Head>({{10, 0}})); },
         "One-point pump curve requires positive design head"},
        {"three points from flow 5",
         [&] { return builder.addCurvePumpHead(curveOf<Head>({{5, 40}, {10, 30}, {15, 20}})); },
         "Three-point pump curve must start at zero flow"},
        {"equal heads", [&] { return builder.addCurvePumpHead(curveOf<Head>({{5, 40}, {10, 40}})); },
         "Pump curve heads must decrease"},
        {"efficiency 100.5",
         [&] { return builder.addCurvePumpEfficiency(curveOf<Efficiency>({{0, 100.5}})); },
         "Pump efficiency curve requires non-negative flows and efficiencies in [0, 100] percent"},
        {"efficiency below 0",
         [&] { return builder.addCurvePumpEfficiency(curveOf<Efficiency>({{0, 50}, {10, -0.5}})); },
         "Pump efficiency curve requires non-negative flows and efficiencies in [0, 100] percent"},
        {"measured efficiency from zero at zero flow",
         [&] {
             // Takes both ends of the allowed range, 0 and 100 percent. The ID becomes "E" because
             // the head curve in the last case is added as "C"; the UUID can stay 90 because
             // efficiency and head curves have separate index tables.
             Efficiency measured = curveOf<Efficiency>({{0, 0}, {10, 60}, {20, 100}});
             measured.id = QStringLiteral("E");
             return builder.addCurvePumpEfficiency(measured);
         },
         ""},
        // The engine counts these as 1 percent, as it does for a file.
        {"efficiency 0 at every flow",
         [&] {
             // This second accepted efficiency curve needs an ID and a UUID of its own, since 90
             // already stands in the efficiency table.
             Efficiency zeros = curveOf<Efficiency>({{0, 0}, {1.1, 0}, {48, 0}});
             zeros.id = QStringLiteral("Z");
             zeros.uuid = uuid(91);
             return builder.addCurvePumpEfficiency(zeros);
         },
         ""},
        {"relative flow 100.5",
         [&] {
             // The x value 100 is just inside the range, so the y value 100.5 alone causes the
             // refusal.
             return builder.addCurveValveCharacteristic(
                 curveOf<HydraulicCurveValveCharacteristic>({{0, 0}, {100, 100.5}}));
         },
         "Valve characteristic curve values must be in [0, 100] percent"},
        {"one volume point",
         [&] { return builder.addCurveTankVolume(curveOf<HydraulicCurveTankVolume>({{0, 0}})); },
         "Tank volume curve requires at least two points"},
        {"equal volumes",
         [&] { return builder.addCurveTankVolume(curveOf<HydraulicCurveTankVolume>({{0, 5}, {1, 5}})); },
         "Tank volume curve volumes must increase"},
        {"generic without points", [&] { return builder.addCurveGeneric(HydraulicCurveGeneric()); },
         "Generic curve requires at least one point"},
        {"two falling points", [&] { return builder.addCurvePumpHead(curveOf<Head>({{5, 40}, {10, 30}})); },
         ""},
    };
    for (const Case& c : cases) {
        const HydraulicSimulationStatus status = c.add();
        EXPECT_EQ(status.message, c.message) << c.name;
        // The empty message doubles as the mark of success: a status that is ok but carries text,
        // or fails without any, is caught by one of these two checks.
        EXPECT_EQ(status.ok, c.message.isEmpty()) << c.name;
    }
    // Only the accepted curves reached the engine.
    int curves = 0;
    ASSERT_EQ(EN_getcount(fixture.project.handle(), EN_CURVECOUNT, &curves), 0);
    // The accepted curves are "E", "Z" and the last "C". A refused curve that had been added
    // before its check would raise the count.
    EXPECT_EQ(curves, 3);
    // UUID 90 leads to 1 here and to 3 in the head table, which shows that the two tables do not
    // mix.
    EXPECT_EQ(fixture.registry.pumpEfficiencyCurveIndices.value(uuid(90)), 1);
    EXPECT_EQ(fixture.registry.pumpEfficiencyCurveIndices.value(uuid(91)), 2);
    EXPECT_EQ(fixture.registry.pumpHeadCurveIndices.value(uuid(90)), 3);
}

// EPANET applies the default demand pattern to a category that names none. A constant demand
// therefore needs a pattern of its own with multiplier 1.0, under an ID the network does not use
// yet.
TEST(BuilderPatterns, ConstantDemandPatternAvoidsTakenNames)
{
    BuilderFixture fixture;
    NetworkHydraulic network = buildableNetwork();
    // The plain name and suffix _1 are taken, so the search moves on to _2. The third ID differs
    // from that only in letter case, and since case counts, it does not block __ZARVO_CONSTANT_2.
    for (const char* id : {"__ZARVO_CONSTANT", "__ZARVO_CONSTANT_1", "__zarvo_constant_2"}) {
        HydraulicPatternTime pattern;
        pattern.id = QString::fromLatin1(id);
        // The list grows by one on each pass, so the UUID numbers differ from each other and from
        // the base pattern's 20.
        pattern.uuid = uuid(91 + int(network.timePatterns.size()));
        pattern.multipliers = {1.0};
        network.timePatterns.append(pattern);
    }
    // The pattern mode keeps its default, which the builder takes as constant. The base demand of
    // zero does not spare the category its constant pattern.
    HydraulicDemand constant;
    constant.baseDemandM3PerH = 0.0;
    validator_fixture::junction(network, "J3").demands = {constant};
    ASSERT_TRUE(fixture.build(network).ok);
    const int junction = fixture.registry.junctionIndices.value(uuid(4));
    int pattern = 0;
    ASSERT_EQ(EN_getdemandpattern(fixture.project.handle(), junction, 1, &pattern), 0);
    std::array<char, 32> id{};
    ASSERT_EQ(EN_getpatternid(fixture.project.handle(), pattern, id.data()), 0);
    EXPECT_STREQ(id.data(), "__ZARVO_CONSTANT_2");
    double multiplier = 0.0;
    ASSERT_EQ(EN_getpatternvalue(fixture.project.handle(), pattern, 1, &multiplier), 0);
    EXPECT_EQ(multiplier, 1.0);
    double defaultPattern = 0.0;
    ASSERT_EQ(EN_getoption(fixture.project.handle(), EN_DEMANDPATTERN, &defaultPattern), 0);
    // Adding the constant pattern must not displace the default pattern that the network itself
    // names. The engine returns this index as a double.
    EXPECT_EQ(defaultPattern, fixture.registry.patternIndices.value(uuid(20)));
}

// Without a default pattern nothing would scale a constant demand, so the builder adds no helper
// pattern and the count stays at the network's own single pattern.
TEST(BuilderPatterns, NoDefaultPatternMeansNoConstantPattern)
{
    BuilderFixture fixture;
    NetworkHydraulic network = buildableNetwork();
    network.defaultDemandPatternUuid = QUuid();
    validator_fixture::junction(network, "J3").demands = {HydraulicDemand()};
    ASSERT_TRUE(fixture.build(network).ok);
    int patterns = 0;
    ASSERT_EQ(EN_getcount(fixture.project.handle(), EN_PATCOUNT, &patterns), 0);
    EXPECT_EQ(patterns, 1);
}

// The generated ID is the 12 characters of "__zarvo_eff_" plus the first 19 hex digits of the
// pump's UUID without dashes. Together that is 31 characters, the longest ID EPANET takes.
TEST(BuilderLinks, ConstantEfficiencyGetsAGeneratedCurve)
{
    BuilderFixture fixture;
    NetworkHydraulic network = buildableNetwork();
    HydraulicLinkPump& pump = network.pumps[0];
    // A fixed UUID makes the generated name predictable.
    pump.uuid = QUuid(QStringLiteral("01234567-89ab-cdef-0123-456789abcdef"));
    pump.efficiencyInputType = HydraulicLinkPumpEfficiencyInputType::Constant;
    pump.constantEfficiencyPercent = 75.0;
    // The control and the rule name the pump by UUID, so they must follow the change or they would
    // point to a link the network no longer has.
    network.controlsSimple[0].linkUuid = pump.uuid;
    network.controlRules[0].thenActions[0].linkUuid = pump.uuid;
    ASSERT_TRUE(fixture.build(network).ok);
    double curve = 0.0;
    ASSERT_EQ(EN_getlinkvalue(fixture.project.handle(), fixture.registry.pumpIndices.value(pump.uuid),
                              EN_PUMP_ECURVE, &curve),
              0);
    EXPECT_EQ(curveId(fixture.project, int(curve)), QStringLiteral("__zarvo_eff_0123456789abcdef012"));
    // Starts at -1 so that the expected flow of 0 can only come from the engine.
    double flow = -1.0;
    double efficiency = 0.0;
    ASSERT_EQ(EN_getcurvevalue(fixture.project.handle(), int(curve), 1, &flow, &efficiency), 0);
    EXPECT_EQ(flow, 0.0);
    EXPECT_EQ(efficiency, 75.0);
}

TEST(BuilderLinks, PumpAndValveChecks)
{
    struct Case {
        const char* name;
        std::function<void(NetworkHydraulic&)> change;
        QString message;
    };
    // Each case changes only what its message is about, so one fault decides the result. The last
    // one casts a number that has no entry among the valve types.
    const Case cases[] = {
        {"one-point pump with three points",
         [](NetworkHydraulic& n) {
             // The base pump is defined by one point, so giving its curve three points is enough
             // to break the definition.
             n.curvesPumpHead[0].points = {{0, 40}, {50, 30}, {80, 10}};
         },
         "One-point pump definition requires exactly one head-curve point"},
        {"multi-point pump with three points",
         [](NetworkHydraulic& n) {
             // EPANET fits a power function to three points that start at zero flow instead of
             // joining them by straight lines, so three is the count a multi-point definition
             // leaves out.
             n.curvesPumpHead[0].points = {{0, 40}, {50, 30}, {80, 10}};
             n.pumps[0].definitionType = HydraulicLinkPumpDefinitionType::MultiPointCurve;
         },
         "Multi-point pump definition requires two or at least four head-curve points"},
        {"constant power 0",
         [](NetworkHydraulic& n) { n.pumps[0].definitionType = HydraulicLinkPumpDefinitionType::ConstantPower; },
         "Constant-power pump requires positive power"},
        {"pump price 0", [](NetworkHydraulic& n) { n.pumps[0].energyPricePerKwh = 0.0; },
         "EPANET cannot represent a pump-specific zero energy price; zero selects the global price"},
        {"efficiency 100.5",
         [](NetworkHydraulic& n) {
             n.pumps[0].efficiencyInputType = HydraulicLinkPumpEfficiencyInputType::Constant;
             // The range for a constant is open at zero, unlike that of an efficiency curve, where
             // a point of 0 percent is accepted.
             n.pumps[0].constantEfficiencyPercent = 100.5;
         },
         "Pump constant efficiency must be in (0, 100] percent"},
        {"PCV at 101 percent", [](NetworkHydraulic& n) { n.valves[2].settingPositionPercent = 101.0; },
         "PCV position must be in [0, 100] percent"},
        {"valve type 7", [](NetworkHydraulic& n) { n.valves[0].valveType = HydraulicLinkValveType(7); },
         "Unsupported valve type"},
    };
    for (const Case& c : cases) {
        // A new fixture and network for each case keep one change, or a half-built project, from
        // reaching the next case.
        BuilderFixture fixture;
        NetworkHydraulic network = buildableNetwork();
        c.change(network);
        EXPECT_EQ(fixture.build(network).message, c.message) << c.name;
    }
}

TEST(BuilderNodes, OptionalReferencesAndDefaults)
{
    BuilderFixture fixture;
    NetworkHydraulic network = buildableNetwork();
    // No categories at all; a patterned category without a pattern.
    validator_fixture::junction(network, "J4").demands.clear();
    HydraulicDemand unpatterned;
    unpatterned.baseDemandM3PerH = 2.0;
    // The mode asks for a pattern but no UUID is set. For a junction this is accepted and leaves
    // pattern 0, whereas a reservoir in the same state is refused.
    unpatterned.patternMode = HydraulicTimePatternMode::TimePattern;
    validator_fixture::junction(network, "J5").demands = {unpatterned};
    // A cylinder keeps no curve although one is named.
    HydraulicNodeTank& tank = validator_fixture::tank(network, "T1");
    tank.geometryInputType = HydraulicNodeTankGeometryInputType::Cylindrical;
    ASSERT_TRUE(fixture.build(network).ok);
    const EN_Project handle = fixture.project.handle();
    // The results leave through references because the ASSERT macros need a function that returns
    // void. A failed ASSERT ends only this lambda, not the test.
    const auto categoryOf = [&](int uuidNumber, double& base, int& pattern) {
        const int index = fixture.registry.junctionIndices.value(uuid(uuidNumber));
        int count = 0;
        ASSERT_EQ(EN_getnumdemands(handle, index, &count), 0);
        // Even the junction whose list was cleared has one category in the engine, with base
        // demand 0 and no pattern.
        ASSERT_EQ(count, 1);
        ASSERT_EQ(EN_getbasedemand(handle, index, 1, &base), 0);
        ASSERT_EQ(EN_getdemandpattern(handle, index, 1, &pattern), 0);
    };
    double base = -1.0;
    int pattern = -1;
    categoryOf(5, base, pattern);
    EXPECT_EQ(base, 0.0);
    EXPECT_EQ(pattern, 0);
    categoryOf(6, base, pattern);
    EXPECT_EQ(base, 2.0);
    EXPECT_EQ(pattern, 0);
    const int tankIndex = fixture.registry.tankIndices.value(uuid(8));
    double value = -1.0;
    ASSERT_EQ(EN_getnodevalue(handle, tankIndex, EN_VOLCURVE, &value), 0);
    EXPECT_EQ(value, 0.0);
    ASSERT_EQ(EN_getnodevalue(handle, tankIndex, EN_TANKDIAM, &value), 0);
    // The engine keeps a tank's area in square feet, not its diameter in metres, so the value
    // comes back through a root and a unit factor and may differ in the last bits.
    EXPECT_NEAR(value, 10.0, 1e-12);
    ASSERT_EQ(EN_getnodevalue(handle, tankIndex, EN_CANOVERFLOW, &value), 0);
    EXPECT_EQ(value, 0.0);
}

TEST(BuilderNodes, PatternModeWithoutPatternFailsForAReservoir)
{
    BuilderFixture fixture;
    NetworkHydraulic network = buildableNetwork();
    // Only the UUID is cleared. The mode stays TimePattern, and that contradiction is what the
    // builder reports.
    network.reservoirs[0].headPatternUuid = QUuid();
    const HydraulicSimulationStatus status = fixture.build(network);
    EXPECT_EQ(status.message,
              QStringLiteral("Reservoir head pattern mode is TimePattern, but no pattern UUID is set"));
    EXPECT_EQ(status.stage, Stage::AddReservoir);
    // The reservoir stays in the engine and is found again by its ID.
    EXPECT_TRUE(fixture.registry.reservoirIndices.contains(uuid(1)));
}
