/*
 * Turns small hand-made hydraulic networks into render snapshots and checks the node, link and
 * attachment records that come out. The building tests fill the network's lists directly through
 * small helpers whose returned UUIDs serve to find records again. The deletion tests take a
 * snapshot first, let HydraulicNetworkEditor change the network, apply the reported removal to
 * that snapshot and compare it with one built from the changed network. That order matters,
 * because the snapshot to update has to show the network as it was before the deletion.
 */
#include "model/network_render_snapshot.h"
#include "model/hydraulic_network_editor.h"
#include "model/network_render_snapshot_deletion.h"
#include "same_render_snapshot.h"
#include "equator_coordinates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using equator_test::at;

// Numbers the ID from the list size, so the first junction is J1. Junctions come first in a
// snapshot, so in these tests the nth one added also gets render index n.
QUuid addJunction(NetworkHydraulic& network, const CoordinateWGS84& coordinate, double elevationM)
{
    HydraulicNodeJunction junction;
    junction.id = QStringLiteral("J%1").arg(network.junctions.size() + 1);
    junction.uuid = QUuid::createUuid();
    junction.coordinate = coordinate;
    junction.elevationM = elevationM;
    network.junctions.append(junction);
    return junction.uuid;
}

// Neither end is looked up, which lets tests make pipes whose ends are missing or are not nodes a
// link can use. `vertices` holds just the bends between the ends; the snapshot adds the end
// coordinates itself.
QUuid addPipe(NetworkHydraulic& network, const QUuid& node1, const QUuid& node2,
              QList<CoordinateWGS84> vertices = {})
{
    HydraulicLinkPipe pipe;
    pipe.id = QStringLiteral("P%1").arg(network.pipes.size() + 1);
    pipe.uuid = QUuid::createUuid();
    pipe.node1Uuid = node1;
    pipe.node2Uuid = node2;
    for (const CoordinateWGS84& vertex : vertices)
        pipe.vertices.append(HydraulicLinkVertex {vertex});
    network.pipes.append(pipe);
    return pipe.uuid;
}

// `position` is a fraction of the pipe's length counted from node1, 0 at the start and 1 at the
// end. The pipe UUID may be null or unknown, since nothing here looks it up.
QUuid addPointOnPipe(NetworkHydraulic& network, const QUuid& pipe, double position)
{
    HydraulicDemandPoint point;
    point.uuid = QUuid::createUuid();
    // The same spot for each point and away from the pipes under test, so an attachment coordinate
    // that lies on the pipe cannot have been copied from the point.
    point.coordinate = at(0.0, 1.0);
    point.attachmentType = HydraulicDemandPointAttachmentType::Pipe;
    point.attachedPipeUuid = pipe;
    point.pipePosition = position;
    network.demandPoints.append(point);
    return point.uuid;
}

// Returns the first record with this UUID, or null when the point has no attachment in the
// snapshot. The pointer goes into the snapshot's own list, so it holds only while the snapshot
// lives and that list stays unchanged.
const NetworkRenderDemandPointAttachment* attachmentOf(const NetworkRenderSnapshot& snapshot,
                                                       const QUuid& point)
{
    for (const NetworkRenderDemandPointAttachment& attachment : snapshot.demandPointAttachments) {
        if (attachment.demandPointUuid == point)
            return &attachment;
    }
    return nullptr;
}

} // namespace

TEST(NetworkRenderSnapshot, EmptyNetworkCarriesOnlyTheRevisions)
{
    // Two different numbers, so that revisions passed on in the wrong order would show.
    const NetworkRenderSnapshot snapshot = buildNetworkRenderSnapshot(NetworkHydraulic(), 7, 11);
    EXPECT_EQ(snapshot.geometryRevision, 7u);
    EXPECT_EQ(snapshot.visualRevision, 11u);
    EXPECT_TRUE(snapshot.nodes.isEmpty());
    EXPECT_TRUE(snapshot.links.isEmpty());
    EXPECT_TRUE(snapshot.demandPointAttachments.isEmpty());
}

// The lists are filled tank, reservoir, demand point, junction, while the snapshot is expected to
// run junction, reservoir, tank, demand point. The order therefore has to come from the kind of
// node and not from when it was added.
TEST(NetworkRenderSnapshot, NodesInKindOrderWithResolvedHeights)
{
    NetworkHydraulic network;
    HydraulicNodeTank tank;
    tank.uuid = QUuid::createUuid();
    tank.elevationInputType = HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
    tank.terrainElevationM = 100.0;
    tank.bottomOffsetM = 12.0;
    // A decoy: with terrain plus offset as the input type the height must be 100 + 12 = 112, and a
    // result of 1 would mean this stored value had been used.
    tank.bottomElevationM = 1.0;
    network.tanks.append(tank);
    HydraulicNodeReservoir reservoir;
    reservoir.uuid = QUuid::createUuid();
    reservoir.headM = 150.0;
    network.reservoirs.append(reservoir);
    HydraulicDemandPoint point;
    point.uuid = QUuid::createUuid();
    // The third component is 33, yet the node's elevation is expected to be NaN: a demand point
    // does not take its height from its coordinate.
    point.coordinate = CoordinateWGS84 {1.0, 2.0, 33.0};
    network.demandPoints.append(point);
    addJunction(network, at(0.0, 0.0), 20.0);

    const NetworkRenderSnapshot snapshot = buildNetworkRenderSnapshot(network, 1, 1);

    ASSERT_EQ(snapshot.nodes.size(), 4);
    const InfrastructureEntity kinds[] = {InfrastructureEntity::Junction,
                                          InfrastructureEntity::Reservoir,
                                          InfrastructureEntity::Tank,
                                          InfrastructureEntity::DemandPoint};
    for (int i = 0; i < 4; ++i) {
        // Render indices start at 1 and run on across the kinds, so the only tank gets 3 and not
        // 1.
        EXPECT_EQ(snapshot.nodes.at(i).renderIndex, i + 1);
        EXPECT_EQ(snapshot.nodes.at(i).entityType, kinds[i]);
    }
    EXPECT_EQ(snapshot.nodes.at(0).elevationM, 20.0);
    EXPECT_EQ(snapshot.nodes.at(1).elevationM, 150.0);
    EXPECT_EQ(snapshot.nodes.at(2).elevationM, 112.0);
    // NaN is unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(snapshot.nodes.at(3).elevationM));
    EXPECT_EQ(snapshot.nodes.at(3).coordinate, point.coordinate);
}

TEST(NetworkRenderSnapshot, LinksWithoutBothEndNodesAreLeftOut)
{
    NetworkHydraulic network;
    const QUuid j1 = addJunction(network, at(0.0, 0.0), 10.0);
    const QUuid j2 = addJunction(network, at(0.01, 0.0), 30.0);
    // Serves below as the end of a pipe. A demand point has a node in the snapshot, but a link
    // that ends at one still counts as lacking an end node.
    const QUuid point = addPointOnPipe(network, QUuid(), 0.0);
    addPipe(network, j1, point);
    addPipe(network, j1, QUuid::createUuid());
    const QUuid straight = addPipe(network, j1, j2);

    const NetworkRenderSnapshot snapshot = buildNetworkRenderSnapshot(network, 1, 1);

    ASSERT_EQ(snapshot.links.size(), 1);
    const NetworkRenderLink& link = snapshot.links.at(0);
    EXPECT_EQ(link.uuid, straight);
    // The straight pipe is third in network.pipes but gets index 1, so pipes that are left out use
    // up no number.
    EXPECT_EQ(link.renderIndex, 1);
    EXPECT_EQ(link.node1RenderIndex, 1);
    EXPECT_EQ(link.node2RenderIndex, 2);
    // No bends were given, so the two vertices are the coordinates of the end nodes, and the
    // heights beside them are the junction elevations.
    EXPECT_EQ(link.vertices, (QList<CoordinateWGS84> {at(0.0, 0.0), at(0.01, 0.0)}));
    EXPECT_EQ(link.vertexElevationsM, (QList<double> {10.0, 30.0}));
}

TEST(NetworkRenderSnapshot, HeightsAndAttachmentsUsePlanarDegreeFractions)
{
    NetworkHydraulic network;
    // At latitude 60 a degree of longitude counts half: segment lengths 0.5
    // and 1.0 (planar degrees), so the bend lies at a third of the length.
    const QUuid start = addJunction(network, at(0.0, 60.0), 0.0);
    // The second segment runs one degree north, giving a total of 0.5 + 1.0 = 1.5. The bend's
    // height is then 0 + 30 * (0.5 / 1.5) = 10; with unscaled degrees both segments would be 1
    // long and it would be 15.
    const QUuid end = addJunction(network, at(1.0, 61.0), 30.0);
    const QUuid pipe = addPipe(network, start, end, {at(1.0, 60.0)});
    const QUuid atBend = addPointOnPipe(network, pipe, 1.0 / 3.0);
    const QUuid atStart = addPointOnPipe(network, pipe, 0.0);
    const QUuid atEnd = addPointOnPipe(network, pipe, 1.0);

    const NetworkRenderSnapshot snapshot = buildNetworkRenderSnapshot(network, 1, 1);

    const QList<double>& heights = snapshot.links.at(0).vertexElevationsM;
    ASSERT_EQ(heights.size(), 3);
    EXPECT_NEAR(heights.at(0), 0.0, 1e-9);
    EXPECT_NEAR(heights.at(1), 10.0, 1e-9);
    EXPECT_NEAR(heights.at(2), 30.0, 1e-9);

    const NetworkRenderDemandPointAttachment* bend = attachmentOf(snapshot, atBend);
    ASSERT_NE(bend, nullptr);
    EXPECT_NEAR(bend->attachmentCoordinate.longitude, 1.0, 1e-9);
    EXPECT_NEAR(bend->attachmentCoordinate.latitude, 60.0, 1e-9);
    EXPECT_NEAR(bend->attachmentElevationM, 10.0, 1e-9);
    // The two junctions hold 1 and 2, so the first demand point is node 3.
    EXPECT_EQ(bend->demandPointRenderIndex, 3u);
    EXPECT_EQ(bend->demandPointCoordinate, at(0.0, 1.0));

    const NetworkRenderDemandPointAttachment* first = attachmentOf(snapshot, atStart);
    ASSERT_NE(first, nullptr);
    // Positions 0 and 1 are compared exactly, unlike the bend: they have to give the end nodes'
    // own values, with no rounding from the interpolation.
    EXPECT_EQ(first->attachmentCoordinate, at(0.0, 60.0));
    EXPECT_EQ(first->attachmentElevationM, 0.0);
    const NetworkRenderDemandPointAttachment* last = attachmentOf(snapshot, atEnd);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->attachmentCoordinate, at(1.0, 61.0));
    EXPECT_EQ(last->attachmentElevationM, 30.0);
}

// The ends are one degree apart across the 180 degree meridian. Plain averaging of 179.5 and
// -179.5 would put the midpoint at longitude 0, on the far side of the globe; going the short way
// gives 180. Latitude is the ordinary mean of 10 and 12.
TEST(NetworkRenderSnapshot, PipeAcrossTheAntimeridian)
{
    NetworkHydraulic network;
    const QUuid west = addJunction(network, at(179.5, 10.0), 0.0);
    const QUuid east = addJunction(network, at(-179.5, 12.0), 0.0);
    const QUuid pipe = addPipe(network, west, east);
    const QUuid point = addPointOnPipe(network, pipe, 0.5);

    const NetworkRenderSnapshot snapshot = buildNetworkRenderSnapshot(network, 1, 1);

    const NetworkRenderDemandPointAttachment* attachment = attachmentOf(snapshot, point);
    ASSERT_NE(attachment, nullptr);
    EXPECT_DOUBLE_EQ(attachment->attachmentCoordinate.longitude, 180.0);
    EXPECT_DOUBLE_EQ(attachment->attachmentCoordinate.latitude, 11.0);
}

TEST(NetworkRenderSnapshot, DegeneratePipesAndJunctionAttachments)
{
    NetworkHydraulic network;
    const QUuid a = addJunction(network, at(5.0, 5.0), 10.0);
    const QUuid b = addJunction(network, at(5.0, 5.0), 40.0);
    // All four vertices, two ends and two bends, share one place, so the length is zero and no
    // fraction of it can be formed. Heights then spread evenly by vertex count, in steps of (40 -
    // 10) / 3 = 10, and a point on the pipe gets no attachment.
    const QUuid collapsed = addPipe(network, a, b, {at(5.0, 5.0), at(5.0, 5.0)});
    const QUuid onCollapsed = addPointOnPipe(network, collapsed, 0.5);
    const QUuid onMissingPipe = addPointOnPipe(network, QUuid::createUuid(), 0.5);
    HydraulicNodeReservoir reservoir;
    reservoir.uuid = QUuid::createUuid();
    reservoir.coordinate = at(6.0, 6.0);
    reservoir.headM = 95.0;
    network.reservoirs.append(reservoir);
    HydraulicDemandPoint onReservoir;
    onReservoir.uuid = QUuid::createUuid();
    // The Junction attachment type also covers other nodes: here it names a reservoir, and the
    // record is expected to carry the reservoir's coordinate and its head of 95 as height.
    onReservoir.attachmentType = HydraulicDemandPointAttachmentType::Junction;
    onReservoir.attachedJunctionUuid = reservoir.uuid;
    network.demandPoints.append(onReservoir);
    HydraulicDemandPoint unattached;
    unattached.uuid = QUuid::createUuid();
    network.demandPoints.append(unattached);

    const NetworkRenderSnapshot snapshot = buildNetworkRenderSnapshot(network, 1, 1);

    EXPECT_EQ(snapshot.links.at(0).vertexElevationsM, (QList<double> {10.0, 20.0, 30.0, 40.0}));
    EXPECT_EQ(attachmentOf(snapshot, onCollapsed), nullptr);
    EXPECT_EQ(attachmentOf(snapshot, onMissingPipe), nullptr);
    EXPECT_EQ(attachmentOf(snapshot, unattached.uuid), nullptr);
    const NetworkRenderDemandPointAttachment* placed = attachmentOf(snapshot, onReservoir.uuid);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->attachmentCoordinate, at(6.0, 6.0));
    EXPECT_EQ(placed->attachmentElevationM, 95.0);
    // The height of an attachment stays in its own record. Even the point attached at 95 keeps NaN
    // as its node elevation.
    for (const NetworkRenderNode& node : snapshot.nodes) {
        if (node.entityType == InfrastructureEntity::DemandPoint) {
            EXPECT_TRUE(std::isnan(node.elevationM));
        }
    }
}

// Deleting from a current snapshot gives what a rebuild after the deletion
// gives, with the render numbers of what stays kept, whether the entries go
// by UUID or by the positions the network's lists lost, and by UUID again
// for a list the snapshot does not mirror (a pipe to a missing node is left
// out of it), twice over; a snapshot that does not hold what was removed is
// refused.
TEST(NetworkRenderSnapshot, DeletionLeavesWhatARebuildWouldBuild)
{
    for (const bool withPositions : {false, true}) {
        for (const bool danglingPipe : {false, true}) {
            SCOPED_TRACE(testing::Message() << "positions " << withPositions << ", dangling pipe "
                                            << danglingPipe);
            NetworkHydraulic network;
            HydraulicNetworkEditor editor(network);
            QList<QUuid> junctions;
            for (int i = 0; i < 5; ++i)
                junctions.append(editor.addJunction(at(0.01 * i)));
            const QUuid reservoir = editor.addReservoir(at(-0.01));
            const QUuid tank = editor.addTank(at(0.06));
            // Appended to the network directly and ahead of the other pipes, so positions in
            // network.pipes stop matching the snapshot's links for the pipes that follow.
            if (danglingPipe)
                addPipe(network, junctions.at(0), QUuid::createUuid());
            QList<QUuid> pipes;
            // Five junctions give four pipes, pipes[i] joining junctions[i] and junctions[i + 1]
            // with one bend halfway.
            for (int i = 0; i + 1 < junctions.size(); ++i)
                pipes.append(editor.addPipe(junctions.at(i), junctions.at(i + 1),
                                            {at(0.01 * i + 0.005, 0.001)}));
            editor.addPipe(reservoir, junctions.at(0), {});
            const QUuid valve = editor.addValve(junctions.last(), tank, at(0.05));
            QList<QUuid> points;
            for (const QUuid& pipe : pipes) {
                points.append(editor.addDemandPoint(at(0.0, 0.002)));
                editor.attachDemandPointToPipe(points.last(), pipe, 0.25);
            }
            points.append(editor.addDemandPoint(at(0.06, 0.002)));
            editor.attachDemandPointToJunction(points.last(), junctions.at(2));
            NetworkRenderSnapshot snapshot = buildNetworkRenderSnapshot(network, 1, 1);

            // The request touches several lists at once. Pipe 2 carries point 2, which is not
            // named, while point 3 is named and its pipe 3 is not, so attachments have to go for
            // either reason.
            HydraulicEntityDeletion request;
            request.junctions = {junctions.at(1)};
            request.demandPoints = {points.at(3)};
            request.pipes = {pipes.at(2)};
            request.valves = {valve};
            NetworkRemovalPositions positions;
            // The update below is driven by what the editor reports as removed, not by the
            // request.
            const HydraulicEntityDeletion removed = editor.deleteEntities(request, nullptr, &positions);

            NetworkRenderSnapshot before = snapshot;
            ASSERT_TRUE(removeFromNetworkRenderSnapshot(snapshot, removed,
                                                        withPositions ? &positions : nullptr));
            expectSameSnapshotAfterDeletion(snapshot, before, buildNetworkRenderSnapshot(network, 1, 1));

            // Again from the snapshot with gaps: two junctions behind the
            // first gap, the pipe between them and the point attached to one.
            request = {};
            request.junctions = {junctions.at(2), junctions.at(3)};
            before = snapshot;
            // The order in which the arguments are evaluated does not matter: only the address of
            // `positions` is passed, and deleteEntities has filled it by the time the outer call
            // runs.
            ASSERT_TRUE(removeFromNetworkRenderSnapshot(
                snapshot, editor.deleteEntities(request, nullptr, &positions),
                withPositions ? &positions : nullptr));
            expectSameSnapshotAfterDeletion(snapshot, before, buildNetworkRenderSnapshot(network, 1, 1));

            request = {};
            request.tanks = {tank};
            // Built while the network still has the tank and then robbed of it by hand, so the
            // deletion that follows names a node this snapshot does not hold.
            NetworkRenderSnapshot stale = buildNetworkRenderSnapshot(network, 1, 1);
            const auto staleTank = std::find_if(stale.nodes.cbegin(), stale.nodes.cend(),
                                                [&](const NetworkRenderNode& node) { return node.uuid == tank; });
            stale.nodes.removeAt(staleTank - stale.nodes.cbegin());
            EXPECT_FALSE(removeFromNetworkRenderSnapshot(
                stale, editor.deleteEntities(request, nullptr, &positions),
                withPositions ? &positions : nullptr));
        }
    }
}

namespace {

// Each attachment line as drawn: the ID of the demand point it starts at and
// the point it ends at.
std::vector<std::string> attachmentLines(const NetworkRenderSnapshot& snapshot)
{
    // Lines are told apart by node ID because render indices cannot be compared here: an update in
    // place keeps the old numbers with gaps, while a rebuild counts from 1 again. An index without
    // a node shows as "?".
    QHash<int, QString> ids;
    for (const NetworkRenderNode& node : snapshot.nodes)
        ids.insert(node.renderIndex, node.id);
    std::vector<std::string> lines;
    for (const NetworkRenderDemandPointAttachment& record : snapshot.demandPointAttachments) {
        const CoordinateWGS84& end = record.attachmentCoordinate;
        lines.push_back(QStringLiteral("%1 to %2, %3")
                            .arg(ids.value(int(record.demandPointRenderIndex), QStringLiteral("?")))
                            .arg(end.longitude)
                            .arg(end.latitude)
                            .toStdString());
    }
    return lines;
}

} // namespace

// A demand-point UUID held twice: the records of both points name the
// first, so they neither rise with the points nor tell them apart. A
// deletion that takes such a point or its attachment leaves the lines a
// rebuild draws, updated in place or rebuilt by the caller.
TEST(NetworkRenderSnapshot, DeletionWithARepeatedDemandPointUuidLeavesTheLinesOfARebuild)
{
    struct Case {
        const char* name;
        bool firstAttached;
        bool deletePoint; // else the second pipe
    };
    // With three junctions the points are nodes 4, 5 and 6. In the first case the records carry 4,
    // 5 and 4, as the third point shares the first one's UUID; in the second the first point has
    // no record, leaving 5 and 4.
    for (const Case& c : {Case {"second point's pipe deleted", true, false},
                          Case {"unattached first point deleted", false, true}}) {
        for (const bool withPositions : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << ", positions " << withPositions);
            NetworkHydraulic network;
            const QUuid j1 = addJunction(network, at(0.0), 0.0);
            const QUuid j2 = addJunction(network, at(0.01), 0.0);
            const QUuid j3 = addJunction(network, at(0.02), 0.0);
            const QUuid x = addPipe(network, j1, j2);
            const QUuid y = addPipe(network, j2, j3);
            const QUuid repeated = addPointOnPipe(network, x, 0.5);
            addPointOnPipe(network, x, 0.25);
            addPointOnPipe(network, y, 0.5);
            network.demandPoints[2].uuid = repeated;
            if (!c.firstAttached)
                network.demandPoints[0].attachmentType = HydraulicDemandPointAttachmentType::None;
            // addPointOnPipe sets no ID, and without distinct ones the lines could not show which
            // point they start at.
            for (qsizetype i = 0; i < network.demandPoints.size(); ++i)
                network.demandPoints[i].id = QStringLiteral("D%1").arg(i + 1);
            HydraulicNetworkEditor editor(network);
            NetworkRenderSnapshot snapshot = buildNetworkRenderSnapshot(network, 1, 1);

            HydraulicEntityDeletion request;
            if (c.deletePoint)
                request.demandPoints = {repeated};
            else
                request.pipes = {y};
            NetworkRemovalPositions positions;
            const HydraulicEntityDeletion removed = editor.deleteEntities(request, nullptr, &positions);
            // If nothing had been deleted, the old snapshot would match the rebuild and the test
            // would prove nothing.
            ASSERT_FALSE(removed.isEmpty());
            // A refusal is allowed here, unlike in the test above. The caller then rebuilds, and
            // only the resulting lines count.
            if (!removeFromNetworkRenderSnapshot(snapshot, removed, withPositions ? &positions : nullptr))
                snapshot = buildNetworkRenderSnapshot(network, 1, 1);
            EXPECT_EQ(attachmentLines(snapshot), attachmentLines(buildNetworkRenderSnapshot(network, 1, 1)));
        }
    }
}
