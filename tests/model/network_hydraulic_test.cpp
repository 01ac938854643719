/*
 * Pins the values that a network, its options and its entity records have before anyone sets them,
 * and checks two behaviours of the model: copies are independent, and a node's height comes from
 * the source its input type selects. Code that creates a network or an entity and fills in only
 * some fields depends on these defaults. Changing one therefore changes the meaning of such data,
 * and the matching expectation here must change with it.
 */
#include "model/hydraulic_node_height.h"
#include "model/network_hydraulic.h"
#include "model/water_quality_solver_options.h"

#include <gtest/gtest.h>

TEST(NetworkHydraulic, DefaultConstructedHasTheOptionDefaults)
{
    // A const object without an initializer compiles only if its type has its own default
    // constructor or gives its members defaults. The same holds for the const records further
    // down, so a new plain field without a default can stop this file from compiling.
    const NetworkHydraulic network;

    EXPECT_TRUE(network.name.isEmpty());
    EXPECT_TRUE(network.uuid.isNull());
    // The time fields are in seconds and compared with unsigned literals, which avoids a signed
    // and unsigned comparison. A duration of 0 stands beside hydraulic steps of 3600, one hour,
    // and rule steps of 360, a tenth of that.
    EXPECT_EQ(network.durationS, 0u);
    EXPECT_EQ(network.hydraulicTimestepS, 3600u);
    EXPECT_EQ(network.qualityTimestepS, 300u);
    EXPECT_EQ(network.patternTimestepS, 3600u);
    EXPECT_EQ(network.patternStartS, 0u);
    EXPECT_EQ(network.reportTimestepS, 3600u);
    EXPECT_EQ(network.reportStartS, 0u);
    EXPECT_EQ(network.ruleTimestepS, 360u);
    EXPECT_EQ(network.startClockTimeS, 0u);
    EXPECT_EQ(network.reportStatistic, 0);
    EXPECT_EQ(network.headlossFormula, HydraulicHeadlossFormula::HazenWilliams);
    EXPECT_EQ(network.demandModel, 0);
    EXPECT_EQ(network.minimumPressureM, 0.0);
    EXPECT_EQ(network.requiredPressureM, 0.0);
    EXPECT_EQ(network.pressureExponent, 0.5);
    EXPECT_EQ(network.maximumTrials, 200);
    // Exact comparison is fine for a default such as 0.001, since both sides come from the same
    // decimal value with no calculation between.
    EXPECT_EQ(network.accuracy, 0.001);
    EXPECT_EQ(network.unbalancedMode, 0);
    EXPECT_EQ(network.unbalancedExtraTrials, 0);
    EXPECT_EQ(network.checkFrequency, 2);
    EXPECT_EQ(network.maximumCheck, 10);
    EXPECT_EQ(network.dampingLimit, 0.0);
    EXPECT_EQ(network.maximumHeadErrorM, 0.0);
    EXPECT_EQ(network.maximumFlowChangeM3PerH, 0.0);
    EXPECT_EQ(network.demandMultiplier, 1.0);
    EXPECT_TRUE(network.defaultDemandPatternUuid.isNull());
    EXPECT_FALSE(network.emitterBackflowAllowed);
    EXPECT_EQ(network.specificGravity, 1.0);
    EXPECT_EQ(network.relativeViscosity, 1.0);
    EXPECT_EQ(network.reactionGlobalBulkCoefficient, 0.0);
    EXPECT_EQ(network.reactionBulkOrder, 1.0);
    EXPECT_EQ(network.reactionGlobalWallCoefficient, 0.0);
    EXPECT_EQ(network.reactionWallOrder, 1.0);
    EXPECT_EQ(network.reactionGlobalTankBulkCoefficient, 0.0);
    EXPECT_EQ(network.reactionTankOrder, 1.0);
    EXPECT_EQ(network.reactionLimitingConcentrationMgPerL, 0.0);
    EXPECT_EQ(network.reactionRoughnessCorrelation, 0.0);
    EXPECT_TRUE(network.energyPriceUnit.isEmpty());
    EXPECT_EQ(network.energyGlobalEfficiencyPercent, 75.0);
    EXPECT_EQ(network.energyGlobalPricePerKwh, 0.0);
    EXPECT_TRUE(network.energyGlobalPricePatternUuid.isNull());
    EXPECT_EQ(network.energyDemandCharge, 0.0);
    EXPECT_FALSE(network.mapBackdrop.present);

    // A new network holds no ready-made materials, patterns or curves, so code must not expect a
    // first element in these lists.
    EXPECT_TRUE(network.pipeMaterials.isEmpty());
    EXPECT_TRUE(network.timePatterns.isEmpty());
    EXPECT_TRUE(network.curvesTankVolume.isEmpty());
    EXPECT_TRUE(network.curvesGeneric.isEmpty());
    EXPECT_TRUE(network.reservoirs.isEmpty());
    EXPECT_TRUE(network.junctions.isEmpty());
    EXPECT_TRUE(network.tanks.isEmpty());
    EXPECT_TRUE(network.demandPoints.isEmpty());
    EXPECT_TRUE(network.pipes.isEmpty());
    EXPECT_TRUE(network.pumps.isEmpty());
    EXPECT_TRUE(network.valves.isEmpty());
    EXPECT_TRUE(network.controlsSimple.isEmpty());
    EXPECT_TRUE(network.controlRules.isEmpty());
    EXPECT_TRUE(network.mapLabels.isEmpty());
}

TEST(NetworkHydraulic, DefaultReportOptionsReportEverythingAtStatusLevelOne)
{
    // Copies the options out of a temporary network, so they remain usable after that network is
    // gone.
    const HydraulicSimulationReportOptions report = NetworkHydraulic().reportOptions;

    EXPECT_EQ(report.pageSize, 0);
    EXPECT_EQ(report.statusLevel, 1);
    EXPECT_TRUE(report.summary);
    EXPECT_TRUE(report.messages);
    EXPECT_FALSE(report.energy);
    EXPECT_EQ(report.nodes.mode, 1);
    EXPECT_EQ(report.links.mode, 1);
    EXPECT_TRUE(report.backendCommands.isEmpty());

    // These ten fields share one type and must all start enabled, with no precision and no lower
    // or upper limit set. A new field of this type needs adding here to be covered.
    const HydraulicSimulationReportField fields[] = {
        report.elevation, report.demand, report.head, report.pressure, report.length,
        report.diameter, report.flow, report.velocity, report.headloss, report.frictionFactor};
    for (const HydraulicSimulationReportField& field : fields) {
        EXPECT_TRUE(field.enabled);
        EXPECT_FALSE(field.precision);
        EXPECT_FALSE(field.below);
        EXPECT_FALSE(field.above);
    }
    // The fields of this second type are checked for the enabled flag and the precision only.
    const HydraulicSimulationReportFlagField flags[] = {report.quality, report.state,
                                                        report.setting, report.reaction};
    for (const HydraulicSimulationReportFlagField& flag : flags) {
        EXPECT_TRUE(flag.enabled);
        EXPECT_FALSE(flag.precision);
    }
}

TEST(NetworkHydraulic, DefaultMultiSpeciesOptions)
{
    const MultiSpeciesOptions options = NetworkHydraulic().multiSpecies.options;

    // The area unit starts as square feet, although many fields of the model carry metric
    // suffixes. Code that reads areas has to look at this option and not assume square metres.
    EXPECT_EQ(options.areaUnits, MultiSpeciesAreaUnits::SquareFeet);
    EXPECT_EQ(options.rateUnits, 3);
    EXPECT_EQ(options.solver, 1);
    EXPECT_EQ(options.coupling, 0);
    // This step is separate from the network's qualityTimestepS. Both start at 300 seconds, but
    // changing one does not change the other in a default network.
    EXPECT_EQ(options.timestepS, 300.0);
    EXPECT_EQ(options.pecletThreshold, 1000.0);
    EXPECT_EQ(options.segments, 5000);
    EXPECT_EQ(options.absoluteTolerance, 0.01);
    EXPECT_EQ(options.relativeTolerance, 0.001);
}

TEST(NetworkHydraulic, DefaultEntityRecordsCarryTheNewEntityDefaults)
{
    const HydraulicNodeJunction junction;
    EXPECT_EQ(junction.emitterPressureExponent, 0.5);
    // With DirectValue, the height comes from the stored elevation; terrain and offset have no
    // effect until the type is changed.
    EXPECT_EQ(junction.elevationInputType, HydraulicNodeElevationInputType::DirectValue);
    EXPECT_EQ(junction.emitterCoefficient, 0.0);
    EXPECT_EQ(junction.qualitySource.type, HydraulicNodeQualitySourceType::None);
    EXPECT_TRUE(junction.metadata.enabled);
    EXPECT_EQ(junction.metadata.modelRole, EntityModelRole::Unspecified);
    EXPECT_FALSE(junction.metadata.dateAdded);

    const HydraulicNodeTank tank;
    EXPECT_EQ(tank.qualityMixingFraction, 1.0);
    EXPECT_EQ(tank.bulkReactionOrder, 1.0);
    // A new tank has no diameter, unlike a new pipe with its 100 mm, so a usable tank needs one
    // set explicitly.
    EXPECT_EQ(tank.diameterM, 0.0);

    const HydraulicLinkPipe pipe;
    EXPECT_EQ(pipe.diameterMm, 100.0);
    // The three roughness values each have a default of their own, on very different scales, so
    // they cannot stand in for one another.
    EXPECT_EQ(pipe.roughnessHw, 130.0);
    EXPECT_EQ(pipe.roughnessDwMm, 0.1);
    EXPECT_EQ(pipe.roughnessCm, 0.013);
    EXPECT_EQ(pipe.bulkReactionOrder, 1.0);
    EXPECT_EQ(pipe.wallReactionOrder, 1.0);
    // Nothing is measured on a new pipe, and the field must show that as unset.
    EXPECT_FALSE(pipe.measuredLengthM);
    EXPECT_EQ(pipe.roughnessMode, HydraulicPipeRoughnessMode::ExplicitValues);

    const HydraulicLinkPump pump;
    EXPECT_EQ(pump.initialSpeed, 1.0);
    EXPECT_EQ(pump.constantEfficiencyPercent, 75.0);

    const HydraulicLinkValve valve;
    // A valve that is left as created is a PRV with diameter zero, so code that wants another type
    // or a real size must set both.
    EXPECT_EQ(valve.diameterMm, 0.0);
    EXPECT_EQ(valve.valveType, HydraulicLinkValveType::PRV);

    const HydraulicDemandPoint point;
    EXPECT_EQ(point.attachmentType, HydraulicDemandPointAttachmentType::None);
    EXPECT_FALSE(point.meter);

    const WaterQualitySolverOptions quality;
    EXPECT_EQ(quality.analysisType, WaterQualityAnalysisType::None);
    EXPECT_EQ(quality.chemicalToleranceMgPerL, 0.01);
    EXPECT_EQ(quality.relativeDiffusivity, 1.0);
}

// A network is a value: after a copy, an edit to either must not show in the other, however deep
// the edited record lies.
TEST(NetworkHydraulic, ChangingACopyLeavesTheOriginalUnchanged)
{
    NetworkHydraulic original;
    HydraulicNodeJunction junction;
    junction.id = "J1";
    junction.elevationM = 12.5;
    HydraulicDemand demand;
    demand.baseDemandM3PerH = 3.0;
    // The demand goes in before the junction is appended, because the network's list stores a
    // copy. A later change to the local junction would not reach it.
    junction.demands.append(demand);
    original.junctions.append(junction);

    NetworkHydraulic copy = original;
    // The edits reach different depths: a field of a junction, a demand inside that junction, the
    // length of the list, and a plain field of the network.
    copy.junctions[0].elevationM = 99.0;
    copy.junctions[0].demands[0].baseDemandM3PerH = 7.0;
    copy.junctions.append(HydraulicNodeJunction {});
    copy.durationS = 86400;

    // Stops the test if the appended junction leaked into the original, before the lines below
    // index its list.
    ASSERT_EQ(original.junctions.size(), 1);
    EXPECT_EQ(original.junctions[0].elevationM, 12.5);
    EXPECT_EQ(original.junctions[0].demands[0].baseDemandM3PerH, 3.0);
    EXPECT_EQ(original.durationS, 0u);
    EXPECT_EQ(copy.junctions[0].elevationM, 99.0);
}

// Each kind of node has its own fields for the direct value and the offset. The direct value and
// the terrain sum always differ here, so using the wrong source fails the test.
TEST(NetworkHydraulic, ResolvedNodeHeightFollowsTheInputType)
{
    HydraulicNodeJunction junction;
    junction.elevationM = 40.0;
    junction.terrainElevationM = 30.0;
    junction.elevationOffsetM = 2.0;
    EXPECT_EQ(resolvedNodeHeightM(junction), 40.0);
    junction.elevationInputType = HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
    // Now 30.0 of terrain plus the offset of 2.0 gives 32.0, and the stored 40.0 is ignored though
    // it is still there.
    EXPECT_EQ(resolvedNodeHeightM(junction), 32.0);

    HydraulicNodeReservoir reservoir;
    reservoir.headM = 80.0;
    reservoir.terrainElevationM = 50.0;
    reservoir.headOffsetM = 5.0;
    EXPECT_EQ(resolvedNodeHeightM(reservoir), 80.0);
    // The reservoir's selector is headInputType, not elevationInputType, and its offset is a head
    // above the terrain: 50.0 plus 5.0 gives 55.0.
    reservoir.headInputType = HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
    EXPECT_EQ(resolvedNodeHeightM(reservoir), 55.0);

    HydraulicNodeTank tank;
    tank.bottomElevationM = 60.0;
    tank.terrainElevationM = 45.0;
    tank.bottomOffsetM = 10.0;
    EXPECT_EQ(resolvedNodeHeightM(tank), 60.0);
    tank.elevationInputType = HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
    // For a tank the height is that of its bottom, not of the water level: 45.0 plus 10.0 gives
    // 55.0 in place of the direct 60.0.
    EXPECT_EQ(resolvedNodeHeightM(tank), 55.0);
}
