/*
 * Checks how a network model, symbology settings and value ranges become the colours, values,
 * arrow directions and sizes that the map draws. A fixture fills one small hydraulic network into
 * a model; the tests add simulation or water-age results where they need them, resolve the
 * symbology and look up the output by render index. That index comes from the model's render
 * snapshot, found through the UUIDs in the fixture's own copies of the records. Results have to be
 * loaded before the resolve that should see them. Colours also cover elements without a value,
 * whereas the value hashes leave out elements the chosen quantity does not apply to.
 */
#include "map/globe/map_network_render_symbology_resolver.h"

#include "map/globe/network_symbology_palettes.h"
#include "test_numbers.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <limits>

namespace {

using P = NetworkSymbologyPalette;

using zarvo::test::kNaN;
// QRgb is laid out as 0xAARRGGBB, so this is opaque black, expected wherever an element has no
// usable value. qRgb() also sets alpha to 255, which keeps the two notations comparable.
constexpr QRgb black = 0xff000000;

CoordinateWGS84 at(double longitude, double latitude = 0.0)
{
    return CoordinateWGS84 {longitude, latitude, std::nullopt};
}

// Works for any record with id, uuid and coordinate members and leaves the other fields at their
// defaults. The UUID differs on every run, so a test has to find the element through the stored
// record.
template <typename Record>
Record named(const char* id, const CoordinateWGS84& coordinate)
{
    Record record;
    record.id = id;
    record.uuid = QUuid::createUuid();
    record.coordinate = coordinate;
    return record;
}

// Stores the end nodes by UUID only, so both nodes must already have been given theirs by named().
template <typename Link>
Link link(const char* id, const QUuid& node1, const QUuid& node2)
{
    Link record;
    record.id = id;
    record.uuid = QUuid::createUuid();
    record.node1Uuid = node1;
    record.node2Uuid = node2;
    return record;
}

HydraulicDemand demand(double baseDemandM3PerH)
{
    HydraulicDemand result;
    result.baseDemandM3PerH = baseDemandM3PerH;
    return result;
}

// J1 and J2 on the equator, R1 west of J1, T1 north of J2 standing on
// terrain 15 m + 2 m, DP1 near J1. P1 J1-J2, P2 J2-T1, pump PU1 R1-J1,
// valve V1 J1-T1.
class ResolverTest : public ::testing::Test {
protected:
    // Nodes are built before links because the links copy their UUIDs, and the model is filled
    // last from the finished network. The records kept in the fixture then serve as keys; changes
    // made later through the model do not reach them.
    ResolverTest()
    {
        // The model announces its start-up from the event loop.
        QCoreApplication::processEvents();
        j1 = named<HydraulicNodeJunction>("J1", at(0.0));
        j1.elevationM = 10.0;
        j1.demands = {demand(3.0), demand(4.0)};
        j2 = named<HydraulicNodeJunction>("J2", at(0.01));
        j2.elevationM = 30.0;
        r1 = named<HydraulicNodeReservoir>("R1", at(-0.01));
        r1.headM = 50.0;
        t1 = named<HydraulicNodeTank>("T1", at(0.01, 0.01));
        // This 99 must not show up in any output: with terrain plus offset as the input type the
        // tank's elevation is 15 + 2 = 17.
        t1.bottomElevationM = 99.0;
        t1.elevationInputType = HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
        t1.terrainElevationM = 15.0;
        t1.bottomOffsetM = 2.0;
        dp1 = named<HydraulicDemandPoint>("DP1", at(0.003, 0.001));
        dp1.demands = {demand(10.0)};
        p1 = link<HydraulicLinkPipe>("P1", j1.uuid, j2.uuid);
        // The ends of P1 lie 0.01 degrees apart on the equator, about 1.1 km, so 250 cannot be
        // mistaken for a length worked out from the coordinates.
        p1.measuredLengthM = 250.0;
        p1.diameterMm = 150.0;
        p2 = link<HydraulicLinkPipe>("P2", j2.uuid, t1.uuid);
        p2.diameterMm = 300.0;
        pu1 = link<HydraulicLinkPump>("PU1", r1.uuid, j1.uuid);
        v1 = link<HydraulicLinkValve>("V1", j1.uuid, t1.uuid);
        v1.diameterMm = 200.0;

        NetworkHydraulic network;
        network.junctions = {j1, j2};
        network.reservoirs = {r1};
        network.tanks = {t1};
        network.demandPoints = {dp1};
        network.pipes = {p1, p2};
        network.pumps = {pu1};
        network.valves = {v1};
        data.replaceNetworkHydraulic(network, {});
    }

    // One complete result: pressures 40, 20, NaN and 100 on J1, J2, R1, T1;
    // flows 0.0005, -3.2, NaN and 5 on P1, P2, PU1, V1.
    void loadResult()
    {
        HydraulicSimulationResult result;
        HydraulicSimulationResultNodeJunction junction1, junction2;
        junction1.uuid = j1.uuid;
        junction1.pressureM = 40.0;
        junction1.headM = 50.0;
        junction2.uuid = j2.uuid;
        junction2.pressureM = 20.0;
        result.junctions = {junction1, junction2};
        HydraulicSimulationResultNodeReservoir reservoir;
        reservoir.uuid = r1.uuid;
        // NaN makes a result that is present but unusable. That differs from DP1, which has no
        // entry in the result at all, and the pressure test tells the two apart.
        reservoir.pressureM = kNaN;
        result.reservoirs = {reservoir};
        HydraulicSimulationResultNodeTank tank;
        tank.uuid = t1.uuid;
        tank.pressureM = 100.0;
        result.tanks = {tank};
        HydraulicSimulationResultLinkPipe pipe1, pipe2;
        pipe1.uuid = p1.uuid;
        // Small enough to count as no flow: P1 gets no direction from it, while -3.2 and 5 do give
        // one.
        pipe1.flowM3PerH = 0.0005;
        pipe1.headLossM = 1.0;
        pipe2.uuid = p2.uuid;
        pipe2.flowM3PerH = -3.2;
        pipe2.headLossM = 2.0;
        result.pipes = {pipe1, pipe2};
        HydraulicSimulationResultLinkPump pump;
        pump.uuid = pu1.uuid;
        pump.flowM3PerH = kNaN;
        pump.headGainM = 10.0;
        result.pumps = {pump};
        HydraulicSimulationResultLinkValve valve;
        valve.uuid = v1.uuid;
        valve.flowM3PerH = 5.0;
        valve.headLossM = 3.0;
        result.valves = {valve};

        HydraulicSimulationResultTimeline timeline;
        timeline.validity = 0;
        timeline.results = {result};
        data.setSimulationResultTimeline(timeline);
        // A fatal assertion returns from this helper only. The calling test would carry on, though
        // it is already marked as failed.
        ASSERT_NE(data.currentSimulationResult(), nullptr);
    }

    // Turns a UUID into the key used by the resolved hashes, searching nodes first and then links.
    // ASSERT macros need a void function, so a missing element is recorded with ADD_FAILURE and 0
    // is returned; the test goes on with that index.
    quint32 index(const QUuid& uuid) const
    {
        const NetworkRenderSnapshot& snapshot = data.networkRenderSnapshot();
        for (const NetworkRenderNode& node : snapshot.nodes) {
            if (node.uuid == uuid)
                return static_cast<quint32>(node.renderIndex);
        }
        for (const NetworkRenderLink& link : snapshot.links) {
            if (link.uuid == uuid)
                return static_cast<quint32>(link.renderIndex);
        }
        ADD_FAILURE() << "not rendered";
        return 0;
    }

    // Resolves against the model as it stands at the call, so a test can change the model or its
    // results between two calls and compare the outcomes. Without ranges the defaults of
    // NetworkSymbologyRanges apply, which suits tests that look only at values or sizes.
    MapNetworkRenderSymbology resolve(const NetworkSymbologySettings& settings,
                                      const NetworkSymbologyRanges& ranges = {}) const
    {
        return resolveMapNetworkRenderSymbology(data, settings, ranges);
    }

    // GoogleTest builds a new fixture for each test, so results or formulas set on the model in
    // one test do not leak into the next.
    HydraulicData data;
    HydraulicNodeJunction j1, j2;
    HydraulicNodeReservoir r1;
    HydraulicNodeTank t1;
    HydraulicDemandPoint dp1;
    HydraulicLinkPipe p1, p2;
    HydraulicLinkPump pu1;
    HydraulicLinkValve v1;
};

// Only the node quantity is chosen here; links, heat map, palettes and sizes stay at the defaults
// of the settings.
NetworkSymbologySettings nodesShowing(VisualNode visual)
{
    NetworkSymbologySettings settings;
    settings.nodeVisual = visual;
    return settings;
}

NetworkSymbologySettings linksShowing(VisualLink visual)
{
    NetworkSymbologySettings settings;
    settings.linkVisual = visual;
    return settings;
}

// Sets the node bounds alone. The colour tests depend on them: a value at the minimum takes the
// first colour of the ramp and a value at the maximum the last.
NetworkSymbologyRanges nodeRange(double minimum, double maximum)
{
    NetworkSymbologyRanges ranges;
    ranges.nodeMinimum = minimum;
    ranges.nodeMaximum = maximum;
    return ranges;
}

NetworkSymbologyRanges linkRange(double minimum, double maximum)
{
    NetworkSymbologyRanges ranges;
    ranges.linkMinimum = minimum;
    ranges.linkMaximum = maximum;
    return ranges;
}

} // namespace

// With bounds 20 to 60, J2 at 20 takes the bottom colour and T1 at 100 lies beyond the top and
// takes the last one. Only the colour is clamped: the value stored for T1 stays 100.
TEST_F(ResolverTest, PressureIsQuantisedOntoTheNodeRampAndUnusableValuesStayBlack)
{
    loadResult();
    const MapNetworkRenderSymbology s =
        resolve(nodesShowing(VisualNode::Pressure), nodeRange(20.0, 60.0));

    // 40 in 20..60 is t 0.5, quantised to 128/255 of Cool/Warm.
    EXPECT_EQ(s.nodeColors.value(index(j1.uuid)), qRgb(221, 221, 220));
    EXPECT_EQ(s.nodeColors.value(index(j2.uuid)), qRgb(0x3b, 0x4c, 0xc0));
    EXPECT_EQ(s.nodeColors.value(index(t1.uuid)), qRgb(0xb4, 0x04, 0x26)) << "clamped to the top";
    EXPECT_EQ(s.nodeColors.value(index(r1.uuid)), black) << "NaN pressure";
    EXPECT_EQ(s.nodeColors.value(index(dp1.uuid)), black) << "no pressure at demand points";
    EXPECT_EQ(s.nodeColors.size(), 5);

    // Four values against five colours: R1 keeps its entry although it is NaN, and DP1 has none.
    EXPECT_EQ(s.nodeValues.size(), 4);
    EXPECT_EQ(s.nodeValues.value(index(t1.uuid)), 100.0);
    // The fallback of 0.0 matters, because a missing entry would then read as a number and fail
    // the check.
    EXPECT_TRUE(std::isnan(s.nodeValues.value(index(r1.uuid), 0.0)));
    EXPECT_FALSE(s.nodeValues.contains(index(dp1.uuid)));
}

TEST_F(ResolverTest, EqualBoundsGiveTheMiddleOfTheRampAndHalfOnTheHeatMap)
{
    loadResult();
    NetworkSymbologySettings settings = nodesShowing(VisualNode::Head);
    settings.nodePalette = P::Viridis;
    settings.heatmapVisual = VisualHeatmap::Pressure;
    NetworkSymbologyRanges ranges = nodeRange(50.0, 50.0);
    ranges.heatmapMinimum = 7.0;
    ranges.heatmapMaximum = 7.0;

    const MapNetworkRenderSymbology s = resolve(settings, ranges);
    EXPECT_EQ(s.nodeColors.value(index(j1.uuid)), qRgb(0x21, 0x91, 0x8c));
    EXPECT_EQ(s.heatmapValues.value(index(j1.uuid)), 0.5);
    EXPECT_EQ(s.heatmapValues.value(index(t1.uuid)), 0.5);
    EXPECT_FALSE(s.heatmapValues.contains(index(r1.uuid))) << "NaN has no heat-map value";
    EXPECT_EQ(s.heatmapValues.size(), 3);
}

// With bounds 10 to 70, 40 gives 30 / 60 = 0.5, 20 gives 10 / 60, and 100 would give 1.5 but is
// clamped to 1.
TEST_F(ResolverTest, HeatMapValuesAreNormalisedUnquantisedAndOnlyWhenShown)
{
    loadResult();
    NetworkSymbologySettings settings;
    settings.heatmapVisual = VisualHeatmap::Pressure;
    NetworkSymbologyRanges ranges;
    ranges.heatmapMinimum = 10.0;
    ranges.heatmapMaximum = 70.0;
    const MapNetworkRenderSymbology shown = resolve(settings, ranges);
    EXPECT_EQ(shown.heatmapValues.value(index(j1.uuid)), 0.5);
    // One sixth is 42.5 steps of 255, so rounding to a colour step, as is done for node colours,
    // would miss this value.
    EXPECT_DOUBLE_EQ(shown.heatmapValues.value(index(j2.uuid)), 1.0 / 6.0);
    EXPECT_EQ(shown.heatmapValues.value(index(t1.uuid)), 1.0);

    settings.heatmapVisual = VisualHeatmap::None;
    EXPECT_TRUE(resolve(settings, ranges).heatmapValues.isEmpty());

    settings.heatmapVisual = VisualHeatmap::Pressure;
    // One infinite bound is enough to drop all heat-map values, including those of finite
    // pressures.
    ranges.heatmapMaximum = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(resolve(settings, ranges).heatmapValues.isEmpty()) << "unusable bounds";
}

TEST_F(ResolverTest, StaleResultsLeaveEveryNodeBlackWithoutValues)
{
    loadResult();
    // Editing the model makes the loaded result stale, so it stops being the current one. The
    // assertion that follows makes sure the test really runs in that state.
    ASSERT_TRUE(data.setJunctionElevationM(j2.uuid, 31.0));
    ASSERT_EQ(data.currentSimulationResult(), nullptr);

    const MapNetworkRenderSymbology s =
        resolve(nodesShowing(VisualNode::Head), nodeRange(0.0, 100.0));
    EXPECT_EQ(s.nodeColors.size(), 5);
    for (const QRgb colour : s.nodeColors)
        EXPECT_EQ(colour, black);
    EXPECT_TRUE(s.nodeValues.isEmpty());
    EXPECT_TRUE(s.linkFlowDirections.isEmpty());
    EXPECT_EQ(s.linkColors.size(), 4) << "the record is still complete";
}

// Runs without loadResult(), so what is expected here has to come from the network itself.
TEST_F(ResolverTest, ModelQuantitiesNeedNoResults)
{
    const MapNetworkRenderSymbology elevation =
        resolve(nodesShowing(VisualNode::Elevation), nodeRange(10.0, 50.0));
    // R1 has no elevation of its own in the fixture and shows its head of 50. T1 shows 17, and DP1
    // is left out.
    const QHash<quint32, double> expectedHeights {
        {index(j1.uuid), 10.0}, {index(j2.uuid), 30.0}, {index(r1.uuid), 50.0},
        {index(t1.uuid), 17.0}};
    EXPECT_EQ(elevation.nodeValues, expectedHeights);
    EXPECT_EQ(elevation.nodeColors.value(index(dp1.uuid)), black);
    EXPECT_EQ(elevation.nodeColors.value(index(j1.uuid)), qRgb(0x3b, 0x4c, 0xc0));

    const MapNetworkRenderSymbology demand =
        resolve(nodesShowing(VisualNode::BaseDemand), nodeRange(0.0, 10.0));
    // J1 adds up its two demands, 3 + 4 = 7. J2 has none and still counts with 0, whereas the
    // reservoir and the tank have no entry.
    const QHash<quint32, double> expectedDemands {
        {index(j1.uuid), 7.0}, {index(j2.uuid), 0.0}, {index(dp1.uuid), 10.0}};
    EXPECT_EQ(demand.nodeValues, expectedDemands);

    const MapNetworkRenderSymbology length =
        resolve(linksShowing(VisualLink::Length), linkRange(0.0, 250.0));
    EXPECT_EQ(length.linkValues.value(index(p1.uuid)), 250.0) << "the measured length";
    // P2 has an entry too, although the fixture gives it no measured length; the pump and the
    // valve have none.
    EXPECT_EQ(length.linkValues.size(), 2);

    const MapNetworkRenderSymbology diameter =
        resolve(linksShowing(VisualLink::Diameter), linkRange(150.0, 300.0));
    EXPECT_EQ(diameter.linkValues.size(), 3) << "pumps have no diameter";
    EXPECT_EQ(diameter.linkColors.value(index(pu1.uuid)), black);
    EXPECT_EQ(diameter.linkColors.value(index(p2.uuid)), qRgb(0xfa, 0xcc, 0xfa));
}

// The pump result carries a head gain of 10, which must not be shown as a head loss. P1 at 1 and
// V1 at 3 sit on the two bounds and so take the end colours of the ramp.
TEST_F(ResolverTest, HeadLossLeavesPumpsBlack)
{
    loadResult();
    const MapNetworkRenderSymbology s =
        resolve(linksShowing(VisualLink::HeadLoss), linkRange(1.0, 3.0));
    EXPECT_EQ(s.linkColors.value(index(p1.uuid)), qRgb(0x01, 0x19, 0x59));
    EXPECT_EQ(s.linkColors.value(index(v1.uuid)), qRgb(0xfa, 0xcc, 0xfa));
    EXPECT_EQ(s.linkColors.value(index(pu1.uuid)), black);
    EXPECT_FALSE(s.linkValues.contains(index(pu1.uuid)));
}

// The fixture sets no roughness, so both numbers come from defaults, and the formula chosen in the
// model decides which of them is shown.
TEST_F(ResolverTest, RoughnessFollowsTheHeadlossFormula)
{
    const NetworkSymbologySettings roughness = linksShowing(VisualLink::Roughness);
    EXPECT_EQ(resolve(roughness).linkValues.value(index(p1.uuid)), 130.0);
    data.setSimulationHeadlossFormula(HydraulicHeadlossFormula::ChezyManning);
    EXPECT_EQ(resolve(roughness).linkValues.value(index(p1.uuid)), 0.013);

    // A formula value for which no roughness is known must give no values, yet all four links
    // still need a colour.
    data.setSimulationHeadlossFormula(static_cast<HydraulicHeadlossFormula>(3));
    const MapNetworkRenderSymbology s = resolve(roughness, linkRange(0.0, 200.0));
    EXPECT_TRUE(s.linkValues.isEmpty());
    EXPECT_EQ(s.linkColors.size(), 4);
    for (const QRgb colour : s.linkColors)
        EXPECT_EQ(colour, black);
}

// P2 flows at -3.2 and gets -1, V1 at 5 gets 1. P1 is below the threshold and PU1 is NaN, so
// neither has an entry, rather than an entry of 0.
TEST_F(ResolverTest, FlowDirectionsNeedASignificantFiniteFlowAndArrowsOn)
{
    loadResult();
    struct Case {
        int sizePx;
        int expectedSizePx;
        bool visible;
    };
    // Positive sizes are pulled into 6 to 24, so 3 becomes 6 and 30 becomes 24. Zero and negative
    // sizes are not raised to 6 but switch the arrows off.
    for (const Case c : {Case {3, 6, true}, Case {30, 24, true}, Case {0, 0, false},
                         Case {-5, 0, false}}) {
        NetworkSymbologySettings settings;
        settings.flowDirectionSizePx = c.sizePx;
        const MapNetworkRenderSymbology s = resolve(settings);
        EXPECT_EQ(s.flowDirectionSizePx, c.expectedSizePx) << c.sizePx;
        EXPECT_EQ(s.flowDirectionsVisible, c.visible) << c.sizePx;
        const QHash<quint32, qint8> expected =
            c.visible ? QHash<quint32, qint8> {{index(p2.uuid), -1}, {index(v1.uuid), 1}}
                      : QHash<quint32, qint8> {};
        EXPECT_EQ(s.linkFlowDirections, expected) << c.sizePx;
    }

    // The size keeps its default here, so the switch alone has to suppress the directions.
    NetworkSymbologySettings hidden;
    hidden.flowDirectionsVisible = false;
    EXPECT_TRUE(resolve(hidden).linkFlowDirections.isEmpty());
}

// The hydraulic result is loaded first to show that it supplies no water age by itself.
TEST_F(ResolverTest, WaterAgeComesFromTheWaterAgeResult)
{
    loadResult();
    NetworkSymbologySettings settings;
    settings.nodeVisual = VisualNode::WaterAge;
    settings.linkVisual = VisualLink::WaterAge;
    settings.heatmapVisual = VisualHeatmap::WaterAge;
    // Filled by position as minimum and maximum pairs. All three pairs are 0 to 10, so J2 at an
    // age of 5 gives 0.5 on the heat map.
    NetworkSymbologyRanges ranges {0.0, 10.0, 0.0, 10.0, 0.0, 10.0};
    EXPECT_TRUE(resolve(settings, ranges).nodeValues.isEmpty()) << "no water-age run yet";

    WaterQualitySimulationResult ages;
    WaterQualitySimulationResultNode junction;
    junction.uuid = j2.uuid;
    junction.waterAgeH = 5.0;
    ages.junctions = {junction};
    WaterQualitySimulationResultLink valve;
    valve.uuid = v1.uuid;
    valve.waterAgeH = 10.0;
    ages.valves = {valve};
    WaterQualitySimulationResultTimeline timeline;
    timeline.analysisType = WaterQualityAnalysisType::WaterAge;
    timeline.state = 1;
    timeline.results = {ages};
    data.setWaterQualitySimulationResultTimeline(timeline);

    const MapNetworkRenderSymbology s = resolve(settings, ranges);
    // Whole hashes are compared, so an element missing from the water-age result must not appear,
    // not even with 0 or NaN.
    EXPECT_EQ(s.nodeValues, (QHash<quint32, double> {{index(j2.uuid), 5.0}}));
    EXPECT_EQ(s.linkValues, (QHash<quint32, double> {{index(v1.uuid), 10.0}}));
    EXPECT_EQ(s.heatmapValues, (QHash<quint32, double> {{index(j2.uuid), 0.5}}));
}

// The first half pushes the sizes to their lower limits, the second half to their upper ones.
// Tuples let one assertion compare a whole group of limits.
TEST_F(ResolverTest, SettingsAreClampedAndMultiSpeciesChoicesHaveNoValues)
{
    NetworkSymbologySettings low;
    low.nodeVisual = VisualNode::Chlorine;
    low.nodeSizePx = 1;
    // NaN has to end at the lower limit. Ordinary clamping would let it through, since its
    // comparisons are all false, and it would then fail the comparison with 0.1.
    low.nodeSizeM = kNaN;
    low.iconSizePx = 0;
    low.iconSizeM = -1.0;
    low.linkThicknessPx = 0;
    low.linkThicknessM = kNaN;
    low.heatmapOpacityPercent = -10;
    low.heatmapRadiusM = 1;
    low.heatmapRadiusPx = 1;
    low.heatmapSolidCenterPercent = -1;
    const MapNetworkRenderSymbology a = resolve(low, nodeRange(0.0, 1.0));
    EXPECT_EQ(std::tuple(a.nodeSizePx, a.nodeSizeM, a.iconSizePx, a.iconSizeM),
              std::tuple(4, 0.1, 5, 25.0));
    EXPECT_EQ(std::tuple(a.linkThicknessPx, a.linkThicknessM, a.heatmapOpacityPercent,
                         a.heatmapRadiusM, a.heatmapRadiusPx, a.heatmapSolidCenterPercent),
              std::tuple(1, 0.01, 0, 10, 5, 0));
    EXPECT_TRUE(a.nodeValues.isEmpty());
    for (const QRgb colour : a.nodeColors)
        EXPECT_EQ(colour, black);
    EXPECT_TRUE(a.iconsVisible);
    EXPECT_EQ(a.neutralColor, 0xff464646u);

    NetworkSymbologySettings high;
    high.nodeSizePx = 100;
    high.nodeSizeM = 1e9;
    high.iconSizePx = 100;
    // Infinity is treated as too large and ends at 450, unlike NaN, which goes to the lower limit.
    high.iconSizeM = std::numeric_limits<double>::infinity();
    high.linkThicknessPx = 30;
    high.linkThicknessM = 60.0;
    high.heatmapOpacityPercent = 101;
    high.heatmapRadiusM = 5000;
    high.heatmapRadiusPx = 300;
    high.heatmapSolidCenterPercent = 150;
    const MapNetworkRenderSymbology b = resolve(high);
    EXPECT_EQ(std::tuple(b.nodeSizePx, b.nodeSizeM, b.iconSizePx, b.iconSizeM),
              std::tuple(64, 100.0, 90, 450.0));
    EXPECT_EQ(std::tuple(b.linkThicknessPx, b.linkThicknessM, b.heatmapOpacityPercent,
                         b.heatmapRadiusM, b.heatmapRadiusPx, b.heatmapSolidCenterPercent),
              std::tuple(24, 50.0, 100, 1000, 250, 100));
}
