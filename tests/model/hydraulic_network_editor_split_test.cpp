/*
 * Tests cutting a pipe in two at one of its vertices and joining the halves again. A cut replaces
 * the vertex by an existing node, keeps the first half under the old id and puts a new pipe behind
 * it in the list. Lengths and demand point positions are rescaled to the halves, and the undo has
 * to bring the former values back. Positions are fractions of a pipe's length, so the expected
 * numbers follow from where the cut lies.
 */
#include "editor_test_network.h"

#include <gtest/gtest.h>

using namespace editor_test;

namespace {

// J1 at 0 and J2 at 0.04 degrees with vertices a, b, c at 0.01, 0.02 and
// 0.03: four equal segments, so vertex b sits at half the length.
struct SplitNetwork : EditedNetwork {
    QUuid j1 = editor.addJunction(at(0.0));
    QUuid j2 = editor.addJunction(at(0.04));
    QUuid pipe = editor.addPipe(j1, j2, along({0.01, 0.02, 0.03}));
    // Lies exactly on vertex b and is the node that most cuts below are made with.
    QUuid j3 = editor.addJunction(at(0.02));
    // Stands behind the first pipe in the list and has no vertices; it shows where the new half is
    // inserted and that other pipes are left alone.
    QUuid after = editor.addPipe(j1, j2, {});

    SplitNetwork()
    {
        HydraulicPipeMaterial material;
        material.uuid = QUuid::createUuid();
        network.pipeMaterials.append(material);
        // Differs from the default of 100, so a half that was not given the values of the original
        // would be noticed.
        editor.setPipeDiameterMm(pipe, 250.0);
        editor.setPipeMaterialUuid(pipe, material.uuid);
        editor.setLinkDateInstalled(pipe, QDate(1990, 5, 1));
    }
};

QList<CoordinateWGS84> coordinates(const HydraulicLinkPipe& pipe)
{
    QList<CoordinateWGS84> result;
    for (const HydraulicLinkVertex& vertex : pipe.vertices)
        result.append(vertex.coordinate);
    return result;
}

} // namespace

TEST(PipeSplit, CutsThePipeInTwoAtTheVertex)
{
    SplitNetwork n;
    // A copy, because the cut rewrites the pipe at index 0.
    const HydraulicLinkPipe before = n.pipeAt(0);

    const QUuid second = n.editor.splitPipeAtVertex(n.pipe, 1, n.j3);

    ASSERT_FALSE(second.isNull());
    ASSERT_EQ(n.network.pipes.size(), 3);
    const HydraulicLinkPipe& first = n.pipeAt(0);
    EXPECT_EQ(first.uuid, before.uuid);
    EXPECT_EQ(first.id, before.id);
    EXPECT_EQ(first.node1Uuid, n.j1);
    EXPECT_EQ(first.node2Uuid, n.j3);
    // Vertex b appears in neither half, since the node at the cut has taken its place: one half
    // keeps a, the other c.
    EXPECT_EQ(coordinates(first), along({0.01}));
    EXPECT_NEAR(first.lengthM, 0.02 * kMetresPerDegreeOnEquator, 1e-6);

    const HydraulicLinkPipe& added = n.pipeAt(1);
    EXPECT_EQ(added.uuid, second);
    // P1 and P2 are in use by the two pipes of the network.
    EXPECT_EQ(added.id, "P3");
    EXPECT_EQ(added.node1Uuid, n.j3);
    EXPECT_EQ(added.node2Uuid, n.j2);
    EXPECT_EQ(coordinates(added), along({0.03}));
    EXPECT_NEAR(added.lengthM, 0.02 * kMetresPerDegreeOnEquator, 1e-6);
    EXPECT_EQ(added.diameterMm, 250.0);
    EXPECT_EQ(added.materialUuid, before.materialUuid);
    EXPECT_EQ(added.metadata.dateInstalled, before.metadata.dateInstalled);
    EXPECT_EQ(added.metadata.dateAdded, before.metadata.dateAdded);
    // The new half went in directly behind the first and pushed this pipe from index 1 to 2.
    EXPECT_EQ(n.pipeAt(2).uuid, n.after);
}

TEST(PipeSplit, EndVerticesLeaveAStraightHalfAndBadIndicesAreRefused)
{
    SplitNetwork atFirst;
    ASSERT_FALSE(atFirst.editor.splitPipeAtVertex(atFirst.pipe, 0, atFirst.j3).isNull());
    // With the first vertex as the cut nothing lies before it, and the other two of the three go
    // to the second half.
    EXPECT_TRUE(atFirst.pipeAt(0).vertices.isEmpty());
    EXPECT_EQ(atFirst.pipeAt(1).vertices.size(), 2);

    SplitNetwork atLast;
    ASSERT_FALSE(atLast.editor.splitPipeAtVertex(atLast.pipe, 2, atLast.j3).isNull());
    EXPECT_EQ(atLast.pipeAt(0).vertices.size(), 2);
    EXPECT_TRUE(atLast.pipeAt(1).vertices.isEmpty());

    SplitNetwork refused;
    const NetworkHydraulic before = refused.network;
    EXPECT_TRUE(refused.editor.splitPipeAtVertex(refused.pipe, -1, refused.j3).isNull());
    // Three vertices allow the indices 0 to 2. The next pipe has no vertices at all, so even 0 is
    // out of range there.
    EXPECT_TRUE(refused.editor.splitPipeAtVertex(refused.pipe, 3, refused.j3).isNull());
    EXPECT_TRUE(refused.editor.splitPipeAtVertex(refused.after, 0, refused.j3).isNull());
    EXPECT_TRUE(refused.editor.splitPipeAtVertex(refused.pipe, 1, QUuid()).isNull());
    EXPECT_TRUE(refused.editor.splitPipeAtVertex(refused.pipe, 1, QUuid::createUuid()).isNull());
    EXPECT_EQ(refused.network.pipes.size(), 2);
    // Copies of a QList share their storage until one of them is written to. The same address
    // therefore shows that the refused calls did not even detach the list.
    EXPECT_EQ(refused.network.pipes.constData(), before.pipes.constData());
}

TEST(PipeSplit, MeasuredLengthIsSharedInProportion)
{
    EditedNetwork n;
    const QUuid j1 = n.editor.addJunction(at(0.0));
    const QUuid j2 = n.editor.addJunction(at(0.04));
    // Computed halves in the ratio 1 : 3.
    const QUuid pipe = n.editor.addPipe(j1, j2, along({0.01}));
    // The cut falls at a quarter of the computed length, which splits the 120 into 30 and 90.
    n.editor.setPipeMeasuredLengthM(pipe, 120.0);
    const QUuid cut = n.editor.addJunction(at(0.01));

    ASSERT_FALSE(n.editor.splitPipeAtVertex(pipe, 0, cut).isNull());
    EXPECT_NEAR(*n.pipeAt(0).measuredLengthM, 30.0, 1e-9);
    EXPECT_NEAR(*n.pipeAt(1).measuredLengthM, 90.0, 1e-9);

    SplitNetwork unmeasured;
    unmeasured.editor.splitPipeAtVertex(unmeasured.pipe, 1, unmeasured.j3);
    // Without a measurement neither half may gain one from the computed length.
    EXPECT_FALSE(unmeasured.pipeAt(0).measuredLengthM);
    EXPECT_FALSE(unmeasured.pipeAt(1).measuredLengthM);
}

TEST(PipeSplit, DemandPointsFollowTheirPosition)
{
    SplitNetwork n;
    using Mode = HydraulicDemandPointPipeAllocationMode;
    const QUuid before = n.pointOnPipe(n.pipe, 0.2);
    const QUuid beyond = n.pointOnPipe(n.pipe, 0.8, Mode::AssignedJunction);
    const QUuid onCut = n.pointOnPipe(n.pipe, 0.5);
    const QUuid onCutAssigned = n.pointOnPipe(n.pipe, 0.5, Mode::AssignedJunction);
    const QUuid elsewhere = n.pointOnPipe(n.after, 0.5);
    // Position 0.8 is nearer to J2, which makes J2 the assigned junction before the cut.
    ASSERT_EQ(n.point(beyond).assignedJunctionUuid, n.j2);

    const QUuid second = n.editor.splitPipeAtVertex(n.pipe, 1, n.j3);

    EXPECT_EQ(n.point(before).attachedPipeUuid, n.pipe);
    // The cut lies at 0.5, so 0.2 becomes 0.2 / 0.5 = 0.4 on the first half and 0.8 becomes (0.8 -
    // 0.5) / 0.5 = 0.6 on the second.
    EXPECT_NEAR(n.point(before).pipePosition, 0.4, 1e-12);
    EXPECT_EQ(n.point(beyond).attachedPipeUuid, second);
    EXPECT_NEAR(n.point(beyond).pipePosition, 0.6, 1e-12);
    EXPECT_EQ(n.point(beyond).assignedJunctionUuid, n.j2);
    // A point exactly on the cut depends on its mode: split by position moves it to the new
    // junction, while an assigned one stays at the end of the first half and is assigned to that
    // junction.
    EXPECT_EQ(n.point(onCut).attachmentType, HydraulicDemandPointAttachmentType::Junction);
    EXPECT_EQ(n.point(onCut).attachedJunctionUuid, n.j3);
    EXPECT_TRUE(n.point(onCut).attachedPipeUuid.isNull());
    EXPECT_EQ(n.point(onCutAssigned).attachedPipeUuid, n.pipe);
    EXPECT_EQ(n.point(onCutAssigned).pipePosition, 1.0);
    EXPECT_EQ(n.point(onCutAssigned).assignedJunctionUuid, n.j3);
    EXPECT_EQ(n.point(elsewhere).attachedPipeUuid, n.after);
    EXPECT_EQ(n.point(elsewhere).pipePosition, 0.5);
}

TEST(PipeSplit, AReservoirAtTheCutNeverReceivesADemandPoint)
{
    SplitNetwork n;
    using Mode = HydraulicDemandPointPipeAllocationMode;
    const QUuid reservoir = n.editor.addReservoir(at(0.02));
    const QUuid onCut = n.pointOnPipe(n.pipe, 0.5);
    const QUuid onCutAssigned = n.pointOnPipe(n.pipe, 0.5, Mode::AssignedJunction);
    n.editor.setDemandPointPipeAssignedJunction(onCutAssigned, n.j2);

    ASSERT_FALSE(n.editor.splitPipeAtVertex(n.pipe, 1, reservoir).isNull());
    EXPECT_EQ(n.pipeAt(0).node2Uuid, reservoir);
    // A point cannot be attached to a reservoir as its junction, so it stays on the first half at
    // position 1.
    EXPECT_EQ(n.point(onCut).attachmentType, HydraulicDemandPointAttachmentType::Pipe);
    EXPECT_EQ(n.point(onCut).attachedPipeUuid, n.pipe);
    EXPECT_EQ(n.point(onCut).pipePosition, 1.0);
    EXPECT_TRUE(n.point(onCut).attachedJunctionUuid.isNull());
    EXPECT_EQ(n.point(onCutAssigned).pipePosition, 1.0);
    // The first half now runs from J1 to the reservoir. J2 is no longer one of its ends, which
    // leaves J1 as the only junction to assign.
    EXPECT_EQ(n.point(onCutAssigned).assignedJunctionUuid, n.j1);
    EXPECT_TRUE(n.editor.deleteReservoir(reservoir));
    EXPECT_EQ(n.point(onCut).attachmentType, HydraulicDemandPointAttachmentType::None);
}

TEST(PipeSplit, UndoRestoresThePipe)
{
    SplitNetwork n;
    n.editor.setPipeMeasuredLengthM(n.pipe, 120.0);
    const HydraulicLinkPipe before = n.pipeAt(0);
    const QUuid early = n.pointOnPipe(n.pipe, 0.2);
    const QUuid late = n.pointOnPipe(n.pipe, 0.8, HydraulicDemandPointPipeAllocationMode::AssignedJunction);
    const QUuid onCut = n.pointOnPipe(n.pipe, 0.5);
    const QUuid second = n.editor.splitPipeAtVertex(n.pipe, 1, n.j3);
    ASSERT_FALSE(second.isNull());

    // Refused in turn: the halves in the wrong order, a node that does not join them, and the same
    // pipe given twice.
    EXPECT_FALSE(n.editor.undoPipeSplit(second, n.pipe, n.j3));
    EXPECT_FALSE(n.editor.undoPipeSplit(n.pipe, second, n.j1));
    EXPECT_FALSE(n.editor.undoPipeSplit(n.pipe, n.pipe, n.j3));
    EXPECT_EQ(n.network.pipes.size(), 3);

    EXPECT_TRUE(n.editor.undoPipeSplit(n.pipe, second, n.j3));
    ASSERT_EQ(n.network.pipes.size(), 2);
    const HydraulicLinkPipe& joined = n.pipeAt(0);
    EXPECT_EQ(joined.uuid, before.uuid);
    EXPECT_EQ(joined.id, before.id);
    EXPECT_EQ(joined.node2Uuid, n.j2);
    // The vertex that the cut removed is back between its neighbours.
    EXPECT_EQ(coordinates(joined), coordinates(before));
    EXPECT_NEAR(*joined.measuredLengthM, 120.0, 1e-9);
    EXPECT_NEAR(joined.lengthM, before.lengthM, 1e-6);
    // The rescaling runs backwards: 0.4 * 0.5 = 0.2 on the first half and 0.5 + 0.6 * 0.5 = 0.8 on
    // the second.
    EXPECT_NEAR(n.point(early).pipePosition, 0.2, 1e-12);
    EXPECT_NEAR(n.point(late).pipePosition, 0.8, 1e-12);
    EXPECT_EQ(n.point(late).attachedPipeUuid, n.pipe);
    EXPECT_EQ(n.point(late).assignedJunctionUuid, n.j2);
    // The cut had moved this point to J3. The undo must return it to the pipe, or it would hang on
    // a node that is no longer part of it.
    EXPECT_EQ(n.point(onCut).attachmentType, HydraulicDemandPointAttachmentType::Pipe);
    EXPECT_EQ(n.point(onCut).attachedPipeUuid, n.pipe);
    EXPECT_NEAR(n.point(onCut).pipePosition, 0.5, 1e-12);
    EXPECT_EQ(n.point(onCut).pipeAllocationMode,
              HydraulicDemandPointPipeAllocationMode::SplitByPipePosition);
    // No pipe ends at J3 any more, so deleting it takes none along.
    EXPECT_TRUE(n.editor.deleteJunction(n.j3));
    EXPECT_EQ(n.network.pipes.size(), 2);
}

TEST(PipeSplit, UndoOfTwoPipesWithoutLengthIsRefused)
{
    EditedNetwork n;
    const QUuid a = n.editor.addJunction(at(0.0));
    const QUuid node = n.editor.addJunction(at(0.0));
    const QUuid b = n.editor.addJunction(at(0.0));
    const QUuid first = n.editor.addPipe(a, node, {});
    const QUuid second = n.editor.addPipe(node, b, {});
    // With all three nodes in one place both lengths are 0, and a share of a zero total cannot be
    // computed for positions on the joined pipe.
    EXPECT_FALSE(n.editor.undoPipeSplit(first, second, node));
    EXPECT_EQ(n.network.pipes.size(), 2);
}
