/*
 * Checks how the demands of demand points on pipes and junctions are moved to the junctions of a
 * target network. Each test starts from a fresh ProjectionNetwork, adds demand points to it, runs
 * buildHydraulicNodeDemandProjection and reads either the target's junctions or the returned
 * status. The fixture's numbers serve as identities through uuid(): 1 and 2 are the junctions, 3
 * the tank, 10 and 11 the pipes, and demand points count up from 100.
 */
#include "simulation/hydraulic_node_demand_projection.h"

#include "validator_fixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace HydraulicSimulationStatusEnums;
using validator_fixture::uuid;

namespace {

// J1 - P1 - J2, J2 - P2 - T1; no demands of their own except J2.
struct ProjectionNetwork {
    NetworkHydraulic network;

    ProjectionNetwork()
    {
        network.junctions = {validator_fixture::makeJunction("J1", 1, 18.0),
                             validator_fixture::makeJunction("J2", 2, 18.1)};
        // J1 starts with no demands, so whatever a test finds there was projected; J2 keeps one of
        // its own to show that projected demands are added beside it.
        network.junctions[0].demands.clear();
        network.junctions[1].demands = {demand("home", 1.0)};
        HydraulicNodeTank tank;
        tank.id = QStringLiteral("T1");
        tank.uuid = uuid(3);
        network.tanks = {tank};
        // P2 ends at the tank, which gives the tests a pipe with just one junction end.
        network.pipes = {pipe("P1", 10, 1, 2), pipe("P2", 11, 2, 3)};
    }

    // The pattern is stored whatever the mode, so a Constant demand can carry a pattern UUID that
    // should have no effect.
    static HydraulicDemand demand(const QString& name, double base,
                                  HydraulicTimePatternMode mode = HydraulicTimePatternMode::Constant,
                                  const QUuid& pattern = {})
    {
        HydraulicDemand result;
        result.categoryName = name;
        result.baseDemandM3PerH = base;
        result.patternMode = mode;
        result.patternUuid = pattern;
        return result;
    }

    static HydraulicLinkPipe pipe(const QString& id, int number, int from, int to)
    {
        HydraulicLinkPipe result;
        result.id = id;
        result.uuid = uuid(number);
        result.node1Uuid = uuid(from);
        result.node2Uuid = uuid(to);
        return result;
    }

    // The returned reference points into the network's list, and the next add may move that list's
    // elements: finish changing a point before adding another. Ids and UUIDs follow the list size,
    // so the first point is D1 with uuid(100) and the second D2 with uuid(101).
    HydraulicDemandPoint& addOnPipe(int pipeNumber, double position,
                                    QList<HydraulicDemand> demands)
    {
        HydraulicDemandPoint point;
        point.id = QStringLiteral("D%1").arg(network.demandPoints.size() + 1);
        point.uuid = uuid(100 + int(network.demandPoints.size()));
        point.attachmentType = HydraulicDemandPointAttachmentType::Pipe;
        point.attachedPipeUuid = uuid(pipeNumber);
        point.pipePosition = position;
        point.demands = demands;
        network.demandPoints.append(point);
        return network.demandPoints.last();
    }

    HydraulicDemandPoint& addOnJunction(int junctionNumber, QList<HydraulicDemand> demands)
    {
        // Pipe number 0 belongs to no pipe here; the point is added as a pipe attachment and then
        // switched to the junction.
        HydraulicDemandPoint& point = addOnPipe(0, 0.0, demands);
        point.attachmentType = HydraulicDemandPointAttachmentType::Junction;
        point.attachedJunctionUuid = uuid(junctionNumber);
        return point;
    }
};

// Keeps the order of the list, so comparing the result checks the order and the merging as well as
// the amounts.
QList<double> baseDemands(const HydraulicNodeJunction& junction)
{
    QList<double> values;
    for (const HydraulicDemand& demand : junction.demands)
        values.append(demand.baseDemandM3PerH);
    return values;
}

} // namespace

// A point at 0.25 lies nearer the pipe's start, so J1 takes 10 * (1 - 0.25) = 7.5 and J2 takes 10
// * 0.25 = 2.5. These values are exact in binary, which allows comparison without a tolerance.
TEST(DemandProjection, SplitsAPipeDemandByPosition)
{
    ProjectionNetwork fixture;
    fixture.addOnPipe(10, 0.25, {ProjectionNetwork::demand("shop", 10.0)});
    NetworkHydraulic target;
    ASSERT_TRUE(buildHydraulicNodeDemandProjection(fixture.network, target).ok);
    ASSERT_EQ(target.junctions.at(0).demands.size(), 1);
    EXPECT_EQ(target.junctions.at(0).demands.at(0).baseDemandM3PerH, 7.5);
    EXPECT_EQ(target.junctions.at(0).demands.at(0).categoryName, QStringLiteral("shop"));
    // The junction's own category stays first and apart.
    EXPECT_EQ(baseDemands(target.junctions.at(1)), (QList<double>{1.0, 2.5}));
    EXPECT_EQ(target.junctions.at(1).demands.at(1).categoryName, QStringLiteral("shop"));
    EXPECT_TRUE(target.demandPoints.isEmpty());
}

// Merged entries stand in the order in which their category first appeared. The last point joins
// the patterned "home" entry of the third, although "Home" came in between, so merging does not
// depend on the points being neighbours.
TEST(DemandProjection, MergesEqualCategoriesOfSeveralDemandPoints)
{
    using Mode = HydraulicTimePatternMode;
    ProjectionNetwork fixture;
    fixture.addOnJunction(2, {ProjectionNetwork::demand("home", 2.0, Mode::Constant, uuid(50))});
    fixture.addOnJunction(2, {ProjectionNetwork::demand("home", 3.0, Mode::Constant, uuid(51))});
    fixture.addOnJunction(2, {ProjectionNetwork::demand("home", 4.0, Mode::TimePattern, uuid(52))});
    fixture.addOnJunction(2, {ProjectionNetwork::demand("Home", 5.0)});
    fixture.addOnJunction(2, {ProjectionNetwork::demand("home", 6.0, Mode::TimePattern, uuid(52))});
    NetworkHydraulic target;
    ASSERT_TRUE(buildHydraulicNodeDemandProjection(fixture.network, target).ok);
    // Own 1; constant "home" 2 + 3 despite stale pattern UUIDs; patterned
    // "home" 4 + 6; "Home" differs in case.
    EXPECT_EQ(baseDemands(target.junctions.at(1)), (QList<double>{1.0, 5.0, 10.0, 5.0}));
}

TEST(DemandProjection, AssignedJunctionTakesTheWholeDemand)
{
    ProjectionNetwork fixture;
    HydraulicDemandPoint& point =
        fixture.addOnPipe(10, 0.9, {ProjectionNetwork::demand("a", 4.0)});
    // Split by position, 0.9 would send about 0.4 to J1 and 3.6 to J2; in this mode the position
    // has no say and J1 gets the full 4.
    point.pipeAllocationMode = HydraulicDemandPointPipeAllocationMode::AssignedJunction;
    point.assignedJunctionUuid = uuid(1);
    fixture.addOnPipe(10, 1.0, {});   // no demands: skipped whatever its attachment
    NetworkHydraulic target;
    ASSERT_TRUE(buildHydraulicNodeDemandProjection(fixture.network, target).ok);
    EXPECT_EQ(baseDemands(target.junctions.at(0)), (QList<double>{4.0}));
    EXPECT_EQ(baseDemands(target.junctions.at(1)), (QList<double>{1.0}));
}

TEST(DemandProjection, AStopRequestEndsItBeforeTheNextDemandPoint)
{
    ProjectionNetwork fixture;
    fixture.addOnJunction(1, {ProjectionNetwork::demand("a", 4.0)});
    fixture.addOnJunction(1, {ProjectionNetwork::demand("b", 6.0)});
    int polls = 0;
    NetworkHydraulic target;
    // The callback is asked once before each point: the first call returns false and D1 is
    // projected, the second returns true and D2 is left out. Stopping is not an error: the status
    // stays ok and the target holds a partial result, so a caller cannot tell a stop from a
    // finished run by the status.
    EXPECT_TRUE(buildHydraulicNodeDemandProjection(fixture.network, target, [&polls] { return ++polls == 2; }).ok);
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(baseDemands(target.junctions.at(0)), (QList<double>{4.0})) << "only the first point was projected";
}

// Each case changes a fresh fixture so that its last demand point must be refused, and lists the
// exact message and details expected. Problems of attachment report ResolveEntity, a bad demand
// value reports AddDemand.
TEST(DemandProjection, RefusesAttachmentsThatReachNoJunction)
{
    struct Case {
        const char* name;
        std::function<void(ProjectionNetwork&)> setUp;
        Operation operation;
        QString message;
        QStringList details;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QString pipe2 = QStringLiteral("pipe_uuid: %1").arg(validator_fixture::uuidText(11));
    // At position 0 of P2 the whole demand would fall to J2 and none to the tank, yet the point is
    // refused: the rule looks at the kind of both ends, not at their shares.
    const Case cases[] = {
        {"pipe to a tank, even at position 0",
         [](ProjectionNetwork& f) { f.addOnPipe(11, 0.0, {ProjectionNetwork::demand("a", 1.0)}); },
         Operation::ResolveEntity,
         "Position-interpolated pipe demand point requires both pipe endpoints to be enabled "
         "junctions",
         {pipe2}},
        {"disabled pipe",
         [](ProjectionNetwork& f) {
             // P2 also ends at a tank, so getting the disabled-pipe message shows that the pipe is
             // checked before its ends.
             f.network.pipes[1].metadata.enabled = false;
             f.addOnPipe(11, 0.5, {ProjectionNetwork::demand("a", 1.0)});
         },
         Operation::ResolveEntity,
         "Demand point pipe attachment does not reference an enabled hydraulic pipe", {pipe2}},
        {"position outside the pipe",
         [](ProjectionNetwork& f) { f.addOnPipe(10, 1.5, {ProjectionNetwork::demand("a", 1.0)}); },
         Operation::ResolveEntity, "Demand point pipe attachment position must be between 0 and 1",
         {}},
        {"no attachment",
         [](ProjectionNetwork& f) {
             // The pipe UUID and a valid position stay set; the type None alone makes the point
             // unattached.
             f.addOnPipe(10, 0.5, {ProjectionNetwork::demand("a", 1.0)}).attachmentType =
                 HydraulicDemandPointAttachmentType::None;
         },
         Operation::ResolveEntity,
         "Enabled demand point with hydraulic demands requires a network attachment", {}},
        {"disabled junction",
         [](ProjectionNetwork& f) {
             f.network.junctions[0].metadata.enabled = false;
             f.addOnJunction(1, {ProjectionNetwork::demand("a", 1.0)});
         },
         Operation::ResolveEntity,
         "Demand point attachment does not resolve to an enabled hydraulic junction",
         {QStringLiteral("junction_uuid: %1").arg(validator_fixture::uuidText(1))}},
        {"assigned junction off the pipe",
         [](ProjectionNetwork& f) {
             HydraulicDemandPoint& p = f.addOnPipe(10, 0.5, {ProjectionNetwork::demand("a", 1.0)});
             p.pipeAllocationMode = HydraulicDemandPointPipeAllocationMode::AssignedJunction;
             // uuid(3) is the tank, which is an end of P2 but not of P1, whose ends are 1 and 2.
             p.assignedJunctionUuid = uuid(3);
         },
         Operation::ResolveEntity,
         "Assigned-junction pipe demand point must reference one of the attached pipe endpoints",
         {QStringLiteral("pipe_uuid: %1").arg(validator_fixture::uuidText(10)),
          QStringLiteral("assigned_junction_uuid: %1").arg(validator_fixture::uuidText(3))}},
        {"NaN demand at index 2",
         [nan](ProjectionNetwork& f) {
             // Two valid demands come first, so the index in the details must be the zero-based
             // place of the bad one, 2, and not a fixed 0.
             f.addOnJunction(1, {ProjectionNetwork::demand("a", 1.0),
                                 ProjectionNetwork::demand("b", 1.0),
                                 ProjectionNetwork::demand("c", nan)});
         },
         Operation::AddDemand, "Demand point contains an invalid hydraulic demand",
         {QStringLiteral("demands[2].base_demand_m3_per_h must be finite")}},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps one case's disabled pipe or junction out of the next.
        ProjectionNetwork fixture;
        c.setUp(fixture);
        NetworkHydraulic target;
        const HydraulicSimulationStatus status =
            buildHydraulicNodeDemandProjection(fixture.network, target);
        EXPECT_FALSE(status.ok) << c.name;
        EXPECT_EQ(status.message, c.message) << c.name;
        EXPECT_EQ(status.details, c.details) << c.name;
        EXPECT_EQ(status.operation, c.operation) << c.name;
        EXPECT_EQ(status.stage, Stage::BuildNetwork) << c.name;
        EXPECT_EQ(status.entityType, EntityType::DemandPoint) << c.name;
        // The status must name the demand point at fault, not the pipe or junction it refers to;
        // those appear in the details.
        EXPECT_EQ(status.entityUuid, fixture.network.demandPoints.last().uuid) << c.name;
        EXPECT_TRUE(status.backend.isEmpty()) << c.name;
    }
}
