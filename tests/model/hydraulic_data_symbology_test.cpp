/*
 * Checks the minimum and maximum reported for the node, link and heatmap quantity that a symbology
 * setting selects. One helper builds the selection, another compares the six resulting numbers,
 * and the tests in between edit the fixture's data or give it results. Values come from three
 * places: ranges rebuilt from the model after an edit, values stored through setters, and the
 * result currently on show. A selection with nothing to read yields a pair of zeros.
 */
#include "hydraulic_data_fixture.h"

using namespace hydraulic_data_test;

namespace {

NetworkSymbologySettings showing(VisualNode node, VisualLink link, VisualHeatmap heatmap)
{
    NetworkSymbologySettings settings;
    settings.nodeVisual = node;
    settings.linkVisual = link;
    settings.heatmapVisual = heatmap;
    return settings;
}

// The expected list is read as node, link, heatmap, each minimum before maximum, and must hold six
// values because the indexing has no size check.
void expectRanges(const NetworkSymbologyRanges& ranges, std::initializer_list<double> expected)
{
    const std::vector<double> values {expected};
    EXPECT_EQ(ranges.nodeMinimum, values[0]);
    EXPECT_EQ(ranges.nodeMaximum, values[1]);
    EXPECT_EQ(ranges.linkMinimum, values[2]);
    EXPECT_EQ(ranges.linkMaximum, values[3]);
    EXPECT_EQ(ranges.heatmapMinimum, values[4]);
    EXPECT_EQ(ranges.heatmapMaximum, values[5]);
}

} // namespace

TEST_F(HydraulicDataTest, ModelQuantitiesComeFromTheStoredRanges)
{
    // The elevation maximum is j3's 100 - 2 = 98, which beats the 40 set here.
    data.setJunctionElevationM(j2, 40.0);
    data.setJunctionElevationInputType(
        j3, HydraulicNodeElevationInputType::TerrainElevationPlusOffset);
    data.setJunctionTerrainElevationM(j3, 100.0);
    data.setJunctionElevationOffsetM(j3, -2.0);
    data.setPipeMeasuredLengthM(p1, 250.0);
    data.setPipeRoughnessDwMm(p2, 0.5);
    data.setValveDiameterMm(v1, 400.0);

    expectRanges(data.symbologyRanges(
                     showing(VisualNode::Elevation, VisualLink::Length, VisualHeatmap::BaseDemand)),
                 {0.0, 98.0, 0.0, 250.0, 0.0, 10.0});
    expectRanges(data.symbologyRanges(showing(VisualNode::BaseDemand, VisualLink::Diameter,
                                              VisualHeatmap::Elevation)),
                 {0.0, 10.0, 100.0, 400.0, 0.0, 98.0});

    const NetworkSymbologySettings roughness =
        showing(VisualNode::None, VisualLink::Roughness, VisualHeatmap::None);
    expectRanges(data.symbologyRanges(roughness), {0.0, 0.0, 130.0, 130.0, 0.0, 0.0});
    // The settings object stays the same; the formula alone decides which roughness is read. The
    // 0.5 stored on p2 earlier did not show while the range was 130 to 130.
    data.setSimulationHeadlossFormula(HydraulicHeadlossFormula::DarcyWeisbach);
    expectRanges(data.symbologyRanges(roughness), {0.0, 0.0, 0.1, 0.5, 0.0, 0.0});
}

TEST_F(HydraulicDataTest, MultiSpeciesRangesAreOnlyWhatTheirSettersStored)
{
    data.setNodeChlorineMgPerLMinimum(0.2);
    data.setNodeChlorineMgPerLMaximum(0.8);
    data.setLinkLakeWaterPercentMaximum(60.0);
    data.setHeatmapRiverWaterPercentMaximum(30.0);

    // Sides that no setter touched, such as the lake water minimum, read as 0.
    expectRanges(data.symbologyRanges(showing(VisualNode::Chlorine, VisualLink::LakeWater,
                                              VisualHeatmap::RiverWater)),
                 {0.2, 0.8, 0.0, 60.0, 0.0, 30.0});

    data.setPipeDiameterMm(p1, 120.0);
    EXPECT_EQ(data.nodeChlorineMgPerLMaximum(), 0.0) << "every edit rebuilds the stored values";

    // A value stored right after an edit, before anything was read, outlives
    // that edit's rebuild and is gone after the next edit.
    data.setPipeDiameterMm(p1, 900.0);
    data.setNodeChlorineMgPerLMaximum(0.7);
    EXPECT_EQ(data.nodeChlorineMgPerLMaximum(), 0.7);
    // The 900 proves that the edit was rebuilt, so the 0.7 did not survive through a skipped
    // rebuild.
    EXPECT_EQ(data.linkDiameterMmMaximum(), 900.0);
    data.setPipeDiameterMm(p1, 120.0);
    EXPECT_EQ(data.nodeChlorineMgPerLMaximum(), 0.0);
    EXPECT_LT(data.linkDiameterMmMaximum(), 900.0);
}

TEST_F(HydraulicDataTest, ResultQuantitiesComeFromTheResultOnShow)
{
    const NetworkSymbologySettings head =
        showing(VisualNode::Head, VisualLink::FlowRate, VisualHeatmap::Pressure);
    // Without any result the ranges are zeros, not an error.
    expectRanges(data.symbologyRanges(head), {0.0, 0.0, 0.0, 0.0, 0.0, 0.0});

    HydraulicSimulationResultTimeline run = completeRun({0, 3600});
    HydraulicSimulationResultNodeReservoir reservoir;
    reservoir.uuid = r1;
    reservoir.headM = 150.0;
    // A NaN must not enter a range: the pressure heatmap stays at 30 to 30 below.
    reservoir.pressureM = std::numeric_limits<double>::quiet_NaN();
    // The reservoir exists in the second result alone, so the first reading shows 100 to 100 and
    // its 150 becomes the minimum once index 1 is on show.
    run.results[1].reservoirs = {reservoir};
    data.setSimulationResultTimeline(run);
    expectRanges(data.symbologyRanges(head), {100.0, 100.0, 12.0, 12.0, 30.0, 30.0});
    data.setCurrentSimulationResultIndex(1);
    expectRanges(data.symbologyRanges(head), {150.0, 3700.0, 12.0, 12.0, 30.0, 30.0});

    // Editing the model makes the results stale, and the ranges drop to zero although a timeline
    // was set.
    data.setTankDiameterM(t1, 9.0);
    SCOPED_TRACE("stale results");
    expectRanges(data.symbologyRanges(head), {0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
}

TEST_F(HydraulicDataTest, WaterAgeComesFromTheWaterAgeResultAtTheHydraulicTime)
{
    const NetworkSymbologySettings age =
        showing(VisualNode::WaterAge, VisualLink::WaterAge, VisualHeatmap::WaterAge);
    data.setSimulationResultTimeline(completeRun({0, 3600}));
    expectRanges(data.symbologyRanges(age), {0.0, 0.0, 0.0, 0.0, 0.0, 0.0});

    WaterQualitySimulationResultTimeline timeline;
    timeline.analysisType = WaterQualityAnalysisType::WaterAge;
    timeline.state = 1;
    for (const qint64 time : {0, 3600}) {
        WaterQualitySimulationResult result;
        result.timeS = time;
        WaterQualitySimulationResultNode junction;
        // The division is between integers and gives 0 or 1, so the junction goes from 2 to 3 and
        // the tank from 20 to 21.
        junction.waterAgeH = 2.0 + time / 3600;
        WaterQualitySimulationResultNode tank;
        tank.waterAgeH = 20.0 + time / 3600;
        WaterQualitySimulationResultLink pipe;
        pipe.waterAgeH = 5.0;
        WaterQualitySimulationResultLink valve;
        // An infinite age is left out, which keeps the link range at the pipe's 5 to 5.
        valve.waterAgeH = std::numeric_limits<double>::infinity();
        result.junctions = {junction};
        result.tanks = {tank};
        result.pipes = {pipe};
        result.valves = {valve};
        timeline.results.append(result);
    }
    data.setWaterQualitySimulationResultTimeline(timeline);
    // Index 1 stands for 3600 s in both timelines, hence the ages 3 and 21 instead of 2 and 20.
    data.setCurrentSimulationResultIndex(1);

    expectRanges(data.symbologyRanges(age), {3.0, 21.0, 5.0, 5.0, 3.0, 21.0});
}
