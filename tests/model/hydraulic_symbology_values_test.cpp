/*
 * Checks how one hydraulic simulation result becomes numbers for colouring or sizing the network:
 * a hash from UUID to value for one node or link quantity, and the minimum and maximum of each
 * quantity. The tests share a fixture with one record of each kind, built anew for each test. The
 * hash tests pin which kinds of record supply a quantity, and the range test adds a second
 * junction and checks the folded limits. A non-finite value stays in the hash but does not count
 * towards a range.
 */
#include "model/hydraulic_symbology_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace {

// The values differ within each quantity, so an entry taken from the wrong record or field shows
// up in the comparison. Fields left unset, such as the valve's velocity, keep their defaults, and
// the tests rely on that.
HydraulicSimulationResult oneOfEachResult()
{
    HydraulicSimulationResult result;
    HydraulicSimulationResultNodeJunction junction;
    junction.uuid = QUuid::createUuid();
    junction.totalDemandM3PerH = 5.0;
    junction.demandDeficitM3PerH = 1.0;
    junction.emitterFlowM3PerH = 2.0;
    junction.leakageFlowM3PerH = 0.5;
    junction.headM = 110.0;
    junction.pressureM = 30.0;
    HydraulicSimulationResultNodeReservoir reservoir;
    reservoir.uuid = QUuid::createUuid();
    reservoir.netDemandM3PerH = -20.0;
    reservoir.headM = 150.0;
    HydraulicSimulationResultNodeTank tank;
    tank.uuid = QUuid::createUuid();
    tank.netDemandM3PerH = 15.0;
    tank.headM = 130.0;
    // Stands for a pressure that could not be given. The hash must pass it on, while the range
    // must skip it.
    tank.pressureM = std::numeric_limits<double>::quiet_NaN();
    HydraulicSimulationResultLinkPipe pipe;
    pipe.uuid = QUuid::createUuid();
    pipe.flowM3PerH = 12.0;
    pipe.velocityMPerS = 0.4;
    pipe.headLossM = 1.5;
    pipe.leakageFlowM3PerH = 0.2;
    HydraulicSimulationResultLinkPump pump;
    pump.uuid = QUuid::createUuid();
    pump.flowM3PerH = 30.0;
    pump.velocityMPerS = 1.1;
    HydraulicSimulationResultLinkValve valve;
    valve.uuid = QUuid::createUuid();
    valve.flowM3PerH = 8.0;
    valve.headLossM = 4.0;
    result.junctions = {junction};
    result.reservoirs = {reservoir};
    result.tanks = {tank};
    result.pipes = {pipe};
    result.pumps = {pump};
    result.valves = {valve};
    return result;
}

} // namespace

TEST(HydraulicSymbologyValues, NodeQuantitiesTakeTheirKindsOfResult)
{
    const HydraulicSimulationResult result = oneOfEachResult();
    const QUuid junction = result.junctions[0].uuid;
    const QUuid reservoir = result.reservoirs[0].uuid;
    const QUuid tank = result.tanks[0].uuid;

    const auto total = hydraulicNodeSymbologyValues(result, VisualNode::TotalDemand);
    EXPECT_EQ(total, (QHash<QUuid, double> {{junction, 5.0}, {reservoir, -20.0}, {tank, 15.0}}));
    // Only junctions supply deficit, emitter flow and leakage. Reservoirs and tanks must be
    // absent, not present with zero, or they would be drawn as if they had a result.
    EXPECT_EQ(hydraulicNodeSymbologyValues(result, VisualNode::DemandDeficit),
              (QHash<QUuid, double> {{junction, 1.0}}));
    EXPECT_EQ(hydraulicNodeSymbologyValues(result, VisualNode::EmitterFlow),
              (QHash<QUuid, double> {{junction, 2.0}}));
    EXPECT_EQ(hydraulicNodeSymbologyValues(result, VisualNode::Leakage),
              (QHash<QUuid, double> {{junction, 0.5}}));
    EXPECT_EQ(hydraulicNodeSymbologyValues(result, VisualNode::Head),
              (QHash<QUuid, double> {{junction, 110.0}, {reservoir, 150.0}, {tank, 130.0}}));

    // NaN never equals itself, so comparing this hash with an expected one would fail even when it
    // is right. Hence the size and the NaN entry are checked separately.
    const auto pressure = hydraulicNodeSymbologyValues(result, VisualNode::Pressure);
    EXPECT_EQ(pressure.size(), 3);
    EXPECT_TRUE(std::isnan(pressure.value(tank)));

    // A quantity that this result does not supply gives an empty hash, not zeros for the known
    // nodes.
    EXPECT_TRUE(hydraulicNodeSymbologyValues(result, VisualNode::Elevation).isEmpty());
    EXPECT_TRUE(hydraulicNodeSymbologyValues(result, VisualNode::WaterAge).isEmpty());
}

TEST(HydraulicSymbologyValues, LinkQuantitiesTakeTheirKindsOfResult)
{
    const HydraulicSimulationResult result = oneOfEachResult();
    const QUuid pipe = result.pipes[0].uuid;
    const QUuid pump = result.pumps[0].uuid;
    const QUuid valve = result.valves[0].uuid;

    EXPECT_EQ(hydraulicLinkSymbologyValues(result, VisualLink::FlowRate),
              (QHash<QUuid, double> {{pipe, 12.0}, {pump, 30.0}, {valve, 8.0}}));
    // The fixture never sets the valve's velocity, yet the valve has an entry with the default
    // 0.0. The same entry later makes 0.0 the minimum of the velocity range.
    EXPECT_EQ(hydraulicLinkSymbologyValues(result, VisualLink::Velocity),
              (QHash<QUuid, double> {{pipe, 0.4}, {pump, 1.1}, {valve, 0.0}}));
    // The pump is left out here, although it does take part in flow and velocity.
    EXPECT_EQ(hydraulicLinkSymbologyValues(result, VisualLink::HeadLoss),
              (QHash<QUuid, double> {{pipe, 1.5}, {valve, 4.0}}));
    EXPECT_EQ(hydraulicLinkSymbologyValues(result, VisualLink::Leakage),
              (QHash<QUuid, double> {{pipe, 0.2}}));
    EXPECT_TRUE(hydraulicLinkSymbologyValues(result, VisualLink::Diameter).isEmpty());
}

TEST(HydraulicSymbologyValues, RangesFoldTheFiniteValuesOfEachQuantity)
{
    HydraulicSimulationResult result = oneOfEachResult();
    // The copy keeps the first junction's UUID, and both records must still count: the pressure
    // range runs from -4.0 of the copy to 30.0 of the first.
    HydraulicSimulationResultNodeJunction second = result.junctions[0];
    second.pressureM = -4.0;
    // An infinite head must not become the maximum, which stays at the reservoir's 150.0.
    second.headM = std::numeric_limits<double>::infinity();
    result.junctions.append(second);
    const HydraulicResultRanges ranges(result);

    struct Expected {
        double minimum;
        double maximum;
    };
    const std::pair<VisualNode, Expected> nodes[] = {
        {VisualNode::TotalDemand, {-20.0, 15.0}}, {VisualNode::DemandDeficit, {1.0, 1.0}},
        {VisualNode::EmitterFlow, {2.0, 2.0}},    {VisualNode::Leakage, {0.5, 0.5}},
        {VisualNode::Head, {110.0, 150.0}},       {VisualNode::Pressure, {-4.0, 30.0}}};
    for (const auto& [quantity, expected] : nodes) {
        SCOPED_TRACE(static_cast<int>(quantity));
        EXPECT_TRUE(ranges.node(quantity).found);
        // Exact comparison works because a range holds one of the input values unchanged, with no
        // arithmetic on it.
        EXPECT_EQ(ranges.node(quantity).minimum, expected.minimum);
        EXPECT_EQ(ranges.node(quantity).maximum, expected.maximum);
    }
    const std::pair<VisualLink, Expected> links[] = {
        {VisualLink::FlowRate, {8.0, 30.0}}, {VisualLink::Velocity, {0.0, 1.1}},
        {VisualLink::HeadLoss, {1.5, 4.0}},  {VisualLink::Leakage, {0.2, 0.2}}};
    for (const auto& [quantity, expected] : links) {
        SCOPED_TRACE(static_cast<int>(quantity));
        EXPECT_EQ(ranges.link(quantity).minimum, expected.minimum);
        EXPECT_EQ(ranges.link(quantity).maximum, expected.maximum);
    }
    // With no value to fold, found stays false, and that flag tells an empty range from a real
    // one.
    EXPECT_FALSE(ranges.node(VisualNode::Elevation).found);
    EXPECT_FALSE(ranges.node(VisualNode::WaterAge).found);
    EXPECT_FALSE(ranges.link(VisualLink::Diameter).found);
    EXPECT_FALSE(ranges.link(VisualLink::WaterAge).found);
}
