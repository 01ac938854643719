/*
 * Exercises the hydraulic network editor against an in-memory network that each test builds afresh
 * through EditedNetwork. Changes go in through the editor, keyed by UUID, and are then checked in
 * the lists of edited.network, which both sides share. Some tests also write to those lists
 * directly, to reach states such as an empty vertex list or an unknown end node. A setter's bool
 * tells whether the target was found and the value accepted, so refused calls are usually followed
 * by a check that the stored data stayed as it was.
 */
#include "editor_test_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace editor_test;

namespace {

// Builds an entity with a chosen identifier and its own random UUID, so entries can share or
// resemble each other's identifiers and still be distinct objects.
template <typename Entity>
Entity withId(const QString& id)
{
    Entity entity;
    entity.id = id;
    entity.uuid = QUuid::createUuid();
    return entity;
}

} // namespace

TEST(HydraulicNetworkEditorIdentifiers, SmallestFreeNumberComparedExactly)
{
    EditedNetwork edited;
    NetworkHydraulic& network = edited.network;
    // Proposing an identifier needs only const access and reserves nothing: the number stays free
    // until an entity carrying it is in the network.
    const HydraulicNetworkEditor& editor = edited.editor;

    EXPECT_EQ(editor.nextNodeId("J"), "J1");
    EXPECT_EQ(editor.nextLinkId("P"), "P1");
    EXPECT_EQ(editor.nextDemandPointId(), "DP1");
    EXPECT_EQ(editor.nextWaterMeterId(), "M1");
    EXPECT_EQ(editor.nextSimpleControlId(), "C1");

    // None of these equals "J1" exactly: a leading zero, another case, a trailing space and a
    // minus sign each make a different identifier, so J1 is still free.
    network.junctions = {withId<HydraulicNodeJunction>("J01"), withId<HydraulicNodeJunction>("j1"),
                         withId<HydraulicNodeJunction>("J1 "), withId<HydraulicNodeJunction>("J-1")};
    EXPECT_EQ(editor.nextNodeId("J"), "J1");

    network.junctions = {withId<HydraulicNodeJunction>("J1"), withId<HydraulicNodeJunction>("J3")};
    EXPECT_EQ(editor.nextNodeId("J"), "J2");
    // Node identifiers are shared between kinds. With J1 and J3 on junctions, the gap J2 is free
    // until a reservoir takes it; then the next free number is 4. The prefix R has its own
    // numbering.
    network.reservoirs = {withId<HydraulicNodeReservoir>("J2")};
    EXPECT_EQ(editor.nextNodeId("J"), "J4");
    EXPECT_EQ(editor.nextNodeId("R"), "R1");

    // Links share one set of identifiers as well, so a pump called P1 blocks P1 for pipes. PU1 and
    // PU2 do not count for the prefix P, because what follows the P is not a plain number.
    network.pumps = {withId<HydraulicLinkPump>("P1")};
    EXPECT_EQ(editor.nextLinkId("P"), "P2");
    network.pipes = {withId<HydraulicLinkPipe>("PU1"), withId<HydraulicLinkPipe>("PU2")};
    EXPECT_EQ(editor.nextLinkId("PU"), "PU3");
    EXPECT_EQ(editor.nextLinkId("P"), "P2");

    // A demand point and its meter are numbered separately. The meter M1 takes M1, but the second
    // point, itself called M2, has no meter, so M2 is still free as a meter identifier.
    HydraulicDemandPoint withMeter = withId<HydraulicDemandPoint>("M1");
    withMeter.meter = WaterMeter {"M1", QUuid::createUuid(), {}, {}, {}, {}};
    network.demandPoints = {withMeter, withId<HydraulicDemandPoint>("M2")};
    EXPECT_EQ(editor.nextWaterMeterId(), "M2");
    EXPECT_EQ(editor.nextDemandPointId(), "DP1");

    network.controlsSimple = {withId<HydraulicControlSimple>("C1"),
                              withId<HydraulicControlSimple>("C2")};
    EXPECT_EQ(editor.nextSimpleControlId(), "C3");
}

// Lookups answer a null UUID with nothing straight away, while setters compare it like any other
// value and so can hit an entity whose UUID was never set.
TEST(HydraulicNetworkEditorLookups, NullUuidIsNotSearchedButSettersSearchIt)
{
    EditedNetwork edited;
    // Left without a UUID on purpose, so that a search for the null UUID has something to match.
    HydraulicNodeJunction unnamed;
    edited.network.junctions.append(unnamed);

    EXPECT_FALSE(edited.editor.junction(QUuid()));
    EXPECT_FALSE(edited.editor.nodeCoordinate(QUuid()));
    EXPECT_FALSE(edited.editor.hasNode(QUuid()));
    EXPECT_TRUE(edited.editor.setJunctionElevationM(QUuid(), 5.0));
    EXPECT_EQ(edited.network.junctions.at(0).elevationM, 5.0);

    // With the list empty the same call finds no match, which shows that the earlier success came
    // from the search and not from special treatment of null.
    edited.network.junctions.clear();
    EXPECT_FALSE(edited.editor.setJunctionElevationM(QUuid(), 5.0));
}

TEST(HydraulicNetworkEditorLookups, ReturnCopiesAndSearchNodesInKindOrder)
{
    EditedNetwork edited;
    const QUuid tank = edited.editor.addTank(at(3.0));
    const QUuid reservoir = edited.editor.addReservoir(at(2.0));

    std::optional<HydraulicNodeTank> copy = edited.editor.tank(tank);
    ASSERT_TRUE(copy);
    // The lookup returns a copy inside the optional, so editing it leaves the stored diameter at
    // 0.0. Changes have to go through a setter.
    copy->diameterM = 20.0;
    EXPECT_EQ(edited.network.tanks.at(0).diameterM, 0.0);

    EXPECT_EQ(edited.editor.nodeCoordinate(tank), at(3.0));
    EXPECT_EQ(edited.editor.nodeCoordinate(reservoir), at(2.0));
    // A lookup for one kind does not find a node of another kind, even though nodeCoordinate
    // resolves the same UUID.
    EXPECT_FALSE(edited.editor.junction(tank));
    EXPECT_FALSE(edited.editor.nodeCoordinate(QUuid::createUuid()));
}

// Qt lists share their buffer after a copy until one side asks for write access. Searches and
// refused edits must therefore read through const access; otherwise a plain lookup would duplicate
// a whole list whenever a copy of the network is alive.
TEST(HydraulicNetworkEditorLookups, SearchingLeavesListsSharedWithACopy)
{
    EditedNetwork edited;
    const QUuid j1 = edited.editor.addJunction(at(0.0));
    const QUuid j2 = edited.editor.addJunction(at(0.001));
    const QUuid pipe = edited.editor.addPipe(j1, j2, {});
    const QUuid point = edited.editor.addDemandPoint(at(0.0, 0.001));

    // Shares its list buffers with the edited network from here on, so equal data pointers later
    // mean that no list was detached.
    const NetworkHydraulic runCopy = edited.network;
    const QUuid missing = QUuid::createUuid();
    EXPECT_TRUE(edited.editor.pipe(pipe));
    EXPECT_TRUE(edited.editor.nodeCoordinate(j2));
    EXPECT_FALSE(edited.editor.setPipeDiameterMm(missing, 150.0));
    EXPECT_FALSE(edited.editor.setNodeId(missing, "X"));
    // Refused because the pipe has no material, although the pipe itself exists. The check has to
    // come before write access to the list is taken.
    EXPECT_FALSE(edited.editor.setPipeRoughnessMode(pipe, HydraulicPipeRoughnessMode::MaterialAndAge));
    EXPECT_FALSE(edited.editor.attachDemandPointToPipe(point, missing, 0.5));
    EXPECT_FALSE(edited.editor.deleteJunction(missing));
    // The pipe was added without vertices, so there is no vertex 0 to split at, and a null UUID
    // reports the failure.
    EXPECT_TRUE(edited.editor.splitPipeAtVertex(pipe, 0, j1).isNull());
    // Comparing constData() matters: data() on a non-const list would itself detach the buffer and
    // spoil the check.
    EXPECT_EQ(edited.network.pipes.constData(), runCopy.pipes.constData());
    EXPECT_EQ(edited.network.junctions.constData(), runCopy.junctions.constData());
    EXPECT_EQ(edited.network.demandPoints.constData(), runCopy.demandPoints.constData());

    // A successful write detaches just the list it touches. The junctions get a new buffer, the
    // pipes stay shared, and the copy keeps its old elevation of 0.0.
    EXPECT_TRUE(edited.editor.setJunctionElevationM(j1, 10.0));
    EXPECT_NE(edited.network.junctions.constData(), runCopy.junctions.constData());
    EXPECT_EQ(edited.network.pipes.constData(), runCopy.pipes.constData());
    EXPECT_EQ(runCopy.junctions.at(0).elevationM, 0.0);
}

// Setters store the number as given, without limiting it to a sensible range, and return true when
// the target exists, even if the value is the same as before.
TEST(HydraulicNetworkEditorSetters, StoreUnclampedValuesAndRepeatedValues)
{
    EditedNetwork edited;
    const QUuid tank = edited.editor.addTank(at(0.0));

    // 7.0 is far above 1 for a fraction and is still stored unchanged.
    EXPECT_TRUE(edited.editor.setTankQualityMixingFraction(tank, 7.0));
    EXPECT_EQ(edited.network.tanks.at(0).qualityMixingFraction, 7.0);
    EXPECT_TRUE(edited.editor.setTankQualityMixingFraction(tank, 7.0));
    EXPECT_TRUE(edited.editor.setTankQualityMixingFraction(
        tank, std::numeric_limits<double>::quiet_NaN()));
    // NaN never compares equal to itself, so the stored value has to be tested with isnan.
    EXPECT_TRUE(std::isnan(edited.network.tanks.at(0).qualityMixingFraction));
    EXPECT_TRUE(edited.editor.setNodeQualitySourceType(tank,
                                                       HydraulicNodeQualitySourceType::MassBooster));
    EXPECT_EQ(edited.network.tanks.at(0).qualitySource.type,
              HydraulicNodeQualitySourceType::MassBooster);
    // The UUID exists but belongs to a tank, so the junction setter reports failure.
    EXPECT_FALSE(edited.editor.setJunctionElevationM(tank, 1.0));
}

// The editor accepts duplicate and empty identifiers, also across nodes and links. Entities are
// found by UUID, so this does not confuse later calls, but a caller that needs unique identifiers
// must check them itself.
TEST(HydraulicNetworkEditorSetters, IdentifiersAreNotCheckedForUniqueness)
{
    EditedNetwork edited;
    const QUuid j1 = edited.editor.addJunction(at(0.0));
    const QUuid j2 = edited.editor.addJunction(at(0.001));
    const QUuid pipe = edited.editor.addPipe(j1, j2, {});

    EXPECT_TRUE(edited.editor.setNodeId(j2, "J1"));
    EXPECT_TRUE(edited.editor.setNodeId(j1, ""));
    EXPECT_TRUE(edited.editor.setLinkId(pipe, "J1"));
    EXPECT_EQ(edited.network.junctions.at(1).id, "J1");
    EXPECT_EQ(edited.network.junctions.at(0).id, "");
    EXPECT_EQ(edited.network.pipes.at(0).id, "J1");
}

TEST(HydraulicNetworkEditorSetters, DemandIndexMustNameADemand)
{
    EditedNetwork edited;
    const QUuid junction = edited.editor.addJunction(at(0.0));
    HydraulicDemand demand;
    demand.categoryName = "first";
    edited.editor.addJunctionDemand(junction, demand);
    demand.categoryName = "second";
    edited.editor.addJunctionDemand(junction, demand);

    // With two demands the valid indexes are 0 and 1; -1 and 2 lie just outside on either side.
    EXPECT_FALSE(edited.editor.setJunctionDemandNote(junction, -1, "x"));
    EXPECT_FALSE(edited.editor.setJunctionDemandNote(junction, 2, "x"));
    EXPECT_TRUE(edited.editor.setJunctionDemandBaseDemandM3PerH(junction, 1, 4.5));
    EXPECT_EQ(edited.network.junctions.at(0).demands.at(1).baseDemandM3PerH, 4.5);
    // Removing index 0 shifts the later demands down, so "second" moves from 1 to 0 and index 1 no
    // longer exists. Indexes kept from before a removal must not be reused.
    EXPECT_TRUE(edited.editor.removeJunctionDemand(junction, 0));
    ASSERT_EQ(edited.network.junctions.at(0).demands.size(), 1);
    EXPECT_EQ(edited.network.junctions.at(0).demands.at(0).categoryName, "second");
    EXPECT_FALSE(edited.editor.removeJunctionDemand(junction, 1));
}

TEST(HydraulicNetworkEditorSetters, RoughnessModeNeedsAMaterialFromTheLibrary)
{
    EditedNetwork edited;
    // The order in which the two addJunction calls run is unspecified in C++, so nothing here may
    // depend on which junction gets which identifier.
    const QUuid pipe = edited.editor.addPipe(edited.editor.addJunction(at(0.0)),
                                             edited.editor.addJunction(at(0.001)), {});
    HydraulicPipeMaterial material;
    material.uuid = QUuid::createUuid();
    edited.network.pipeMaterials.append(material);

    // The material is in the library, but the pipe does not refer to it yet, so the age-based mode
    // has nothing to work from.
    EXPECT_FALSE(edited.editor.setPipeRoughnessMode(pipe, HydraulicPipeRoughnessMode::MaterialAndAge));
    EXPECT_TRUE(edited.editor.setPipeMaterialUuid(pipe, material.uuid));
    EXPECT_TRUE(edited.editor.setPipeRoughnessMode(pipe, HydraulicPipeRoughnessMode::MaterialAndAge));
    // A UUID that is not in the library is refused and the earlier material stays in place.
    EXPECT_FALSE(edited.editor.setPipeMaterialUuid(pipe, QUuid::createUuid()));
    EXPECT_EQ(edited.pipeAt(0).materialUuid, material.uuid);
    // A null UUID is the way to remove the material. Since MaterialAndAge cannot hold without one,
    // the mode falls back to ExplicitValues in the same call.
    EXPECT_TRUE(edited.editor.setPipeMaterialUuid(pipe, QUuid()));
    EXPECT_TRUE(edited.pipeAt(0).materialUuid.isNull());
    EXPECT_EQ(edited.pipeAt(0).roughnessMode, HydraulicPipeRoughnessMode::ExplicitValues);
}

TEST(HydraulicNetworkEditorSetters, CentreIsTheFirstVertex)
{
    EditedNetwork edited;
    const QUuid a = edited.editor.addJunction(at(0.0));
    const QUuid b = edited.editor.addJunction(at(0.001));
    const QUuid pump = edited.editor.addPump(a, b, at(0.0005));
    const QUuid valve = edited.editor.addValve(a, b, at(0.0005));

    // Emptied directly in the network. The setter must cope with a missing first vertex by
    // creating it rather than by indexing into an empty list.
    edited.network.pumps[0].vertices.clear();
    EXPECT_TRUE(edited.editor.setPumpCenterCoordinate(pump, at(0.0007)));
    ASSERT_EQ(edited.network.pumps.at(0).vertices.size(), 1);
    EXPECT_EQ(edited.network.pumps.at(0).vertices.at(0).coordinate, at(0.0007));

    // With several vertices just the first is overwritten; the other two keep their place.
    edited.network.valves[0].vertices = {{at(1.0)}, {at(2.0)}, {at(3.0)}};
    EXPECT_TRUE(edited.editor.setValveCenterCoordinate(valve, at(0.5)));
    ASSERT_EQ(edited.network.valves.at(0).vertices.size(), 3);
    EXPECT_EQ(edited.network.valves.at(0).vertices.at(0).coordinate, at(0.5));
    EXPECT_EQ(edited.network.valves.at(0).vertices.at(2).coordinate, at(3.0));
}

TEST(HydraulicNetworkEditorSetters, PumpSimpleControlsAreReplacedOrRemovedNeverAdded)
{
    EditedNetwork edited;
    const QUuid a = edited.editor.addJunction(at(0.0));
    const QUuid b = edited.editor.addJunction(at(0.001));
    const QUuid pump = edited.editor.addPump(a, b, at(0.0005));
    const QUuid otherPump = edited.editor.addPump(b, a, at(0.0005));
    const QUuid control = edited.editor.addPumpSimpleControl(
        pump, HydraulicControlSimpleType::AboveLevelOrPressure, a);

    // The copy keeps the control's UUID and pump link, which is what lets the editor match it to
    // the stored entry; the other fields may change freely.
    HydraulicControlSimple changed = edited.network.controlsSimple.at(0);
    changed.id = "Night";
    changed.triggerPressureHeadM = 35.0;
    EXPECT_TRUE(edited.editor.setPumpSimpleControl(pump, changed));
    EXPECT_EQ(edited.network.controlsSimple.at(0).id, "Night");
    EXPECT_EQ(edited.network.controlsSimple.at(0).triggerPressureHeadM, 35.0);

    HydraulicControlSimple foreign = changed;
    foreign.linkUuid = otherPump;
    // Refused because the control names otherPump as its link while the call is for pump.
    EXPECT_FALSE(edited.editor.setPumpSimpleControl(pump, foreign));
    // Here the argument and the new link agree, but the stored control still belongs to pump, so a
    // replacement cannot move a control to another pump.
    EXPECT_FALSE(edited.editor.setPumpSimpleControl(otherPump, foreign));
    HydraulicControlSimple unknown = changed;
    unknown.uuid = QUuid::createUuid();
    // An unknown control UUID is not taken as a request to add, so the list still holds one entry.
    EXPECT_FALSE(edited.editor.setPumpSimpleControl(pump, unknown));
    EXPECT_EQ(edited.network.controlsSimple.size(), 1);

    // Removal also checks ownership: the control exists but does not act on otherPump.
    EXPECT_FALSE(edited.editor.removePumpSimpleControl(otherPump, control));
    EXPECT_TRUE(edited.editor.removePumpSimpleControl(pump, control));
    EXPECT_TRUE(edited.network.controlsSimple.isEmpty());
}

TEST(HydraulicNetworkEditorSetters, MeterIsReplacedOnlyByTheSameMeter)
{
    EditedNetwork edited;
    const QUuid point = edited.editor.addDemandPoint(at(0.0));
    WaterMeter meter;
    meter.uuid = QUuid::createUuid();
    // The point has no meter yet, and the setter does not create one; addDemandPointMeter must
    // come first.
    EXPECT_FALSE(edited.editor.setDemandPointMeter(point, meter));

    ASSERT_TRUE(edited.editor.addDemandPointMeter(point));
    // Now there is a meter, but with another UUID, so swapping in a different meter is refused.
    EXPECT_FALSE(edited.editor.setDemandPointMeter(point, meter));
    // Starting from the stored meter keeps its UUID, so the serial number and even the identifier
    // can be replaced.
    meter = *edited.network.demandPoints.at(0).meter;
    meter.serialNumber = "SN-42";
    meter.id = "M7";
    EXPECT_TRUE(edited.editor.setDemandPointMeter(point, meter));
    EXPECT_EQ(edited.network.demandPoints.at(0).meter->serialNumber, "SN-42");
    EXPECT_EQ(edited.network.demandPoints.at(0).meter->id, "M7");
}

TEST(HydraulicNetworkEditorGeometry, PipeLengthIsTheGeodesicAlongTheVertices)
{
    EditedNetwork edited;
    const QUuid j1 = edited.editor.addJunction(at(0.0));
    const QUuid j2 = edited.editor.addJunction(at(0.01));
    const QUuid pipe = edited.editor.addPipe(j1, j2, along({0.004, 0.012}));
    // 0 -> 0.004 -> 0.012 -> 0.01 degrees: 0.014 degrees in all.
    EXPECT_NEAR(edited.pipeAt(0).lengthM, 0.014 * kMetresPerDegreeOnEquator, 1e-6);

    EXPECT_TRUE(edited.editor.setPipeVertices(pipe, {}));
    EXPECT_NEAR(edited.pipeAt(0).lengthM, 0.01 * kMetresPerDegreeOnEquator, 1e-6);

    // The vertex at 0.02 makes a detour of 0.03 degrees in all. Moving it to 0.005, between the
    // ends, brings the length back to 0.01, so a single vertex move must recompute the length too.
    EXPECT_TRUE(edited.editor.setPipeVertices(pipe, along({0.02})));
    EXPECT_TRUE(edited.editor.setPipeVertexCoordinate(pipe, 0, at(0.005)));
    EXPECT_NEAR(edited.pipeAt(0).lengthM, 0.01 * kMetresPerDegreeOnEquator, 1e-6);
    // The pipe has one vertex, so index 1 is out of range.
    EXPECT_FALSE(edited.editor.setPipeVertexCoordinate(pipe, 1, at(0.005)));

    // Points the pipe at a node that does not exist. The vertices are still stored, but without
    // both end coordinates the length becomes 0.0 instead of keeping the old value.
    edited.network.pipes[0].node2Uuid = QUuid::createUuid();
    EXPECT_TRUE(edited.editor.setPipeVertices(pipe, {}));
    EXPECT_EQ(edited.pipeAt(0).lengthM, 0.0);
}

TEST(HydraulicNetworkEditorGeometry, MovingANodeRecomputesOnlyItsPipes)
{
    EditedNetwork edited;
    const QUuid j1 = edited.editor.addJunction(at(0.0));
    const QUuid j2 = edited.editor.addJunction(at(0.01));
    const QUuid j3 = edited.editor.addJunction(at(0.03));
    const QUuid j4 = edited.editor.addJunction(at(0.05));
    const QUuid moved = edited.editor.addPipe(j1, j2, {});
    edited.editor.addPipe(j3, j2, {});
    edited.editor.addPipe(j3, j4, {});
    const QUuid point = edited.pointOnPipe(moved, 0.3);

    // Moving j2 from 0.01 to 0.02 stretches the first pipe to 0.02 degrees and shortens the
    // second, from 0.03 to j2, to 0.01. The third does not touch j2 and stays at 0.02.
    EXPECT_TRUE(edited.editor.setNodeCoordinate(j2, at(0.02)));
    EXPECT_NEAR(edited.pipeAt(0).lengthM, 0.02 * kMetresPerDegreeOnEquator, 1e-6);
    EXPECT_NEAR(edited.pipeAt(1).lengthM, 0.01 * kMetresPerDegreeOnEquator, 1e-6);
    EXPECT_NEAR(edited.pipeAt(2).lengthM, 0.02 * kMetresPerDegreeOnEquator, 1e-6);
    // The position is a fraction of the pipe, so it is kept and the point moves along with the
    // pipe's new length.
    EXPECT_EQ(edited.point(point).pipePosition, 0.3);
}

TEST(HydraulicNetworkEditorGeometry, VertexPositionIsAFractionOfTheGeodesicLength)
{
    EditedNetwork edited;
    const QUuid j1 = edited.editor.addJunction(at(0.0));
    const QUuid j2 = edited.editor.addJunction(at(0.004));
    edited.editor.addPipe(j1, j2, along({0.001}));
    const HydraulicLinkPipe pipe = edited.pipeAt(0);

    ASSERT_TRUE(edited.editor.pipeVertexPosition(pipe, 0));
    // The vertex lies 0.001 degrees along a pipe of 0.004 degrees, which gives 0.25.
    EXPECT_NEAR(*edited.editor.pipeVertexPosition(pipe, 0), 0.25, 1e-12);
    EXPECT_FALSE(edited.editor.pipeVertexPosition(pipe, 1));
    EXPECT_FALSE(edited.editor.pipeVertexPosition(pipe, -1));

    // The function takes the pipe itself and not a UUID, so a modified copy that is not in the
    // network can be measured. Both ends and the vertex coincide here: the length is zero, no
    // fraction can be formed, and no value is returned.
    HydraulicLinkPipe collapsed = pipe;
    collapsed.node2Uuid = j1;
    collapsed.vertices = {{at(0.0)}};
    EXPECT_FALSE(edited.editor.pipeVertexPosition(collapsed, 0));
}

TEST(HydraulicNetworkEditorAttachment, PositionMustLieOnThePipe)
{
    EditedNetwork edited;
    const QUuid pipe = edited.editor.addPipe(edited.editor.addJunction(at(0.0)),
                                             edited.editor.addJunction(at(0.01)), {});
    const QUuid point = edited.editor.addDemandPoint(at(0.005, 0.001));

    // NaN is the delicate case: it is neither below 0 nor above 1, so a test for those two
    // conditions alone would let it through.
    for (double position : {1.0000001, -0.1, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(edited.editor.attachDemandPointToPipe(point, pipe, position)) << position;
        EXPECT_EQ(edited.point(point).attachmentType, HydraulicDemandPointAttachmentType::None);
    }
    // Both ends of the range belong to the pipe and are stored exactly.
    for (double position : {0.0, 1.0}) {
        EXPECT_TRUE(edited.editor.attachDemandPointToPipe(point, pipe, position));
        EXPECT_EQ(edited.point(point).attachmentType, HydraulicDemandPointAttachmentType::Pipe);
        EXPECT_EQ(edited.point(point).pipePosition, position);
    }
}

TEST(HydraulicNetworkEditorAttachment, ReattachingInAssignedModeKeepsOrChoosesAnEndJunction)
{
    EditedNetwork edited;
    HydraulicNetworkEditor& editor = edited.editor;
    const QUuid j1 = editor.addJunction(at(0.0));
    const QUuid j2 = editor.addJunction(at(0.01));
    const QUuid j5 = editor.addJunction(at(0.02));
    const QUuid j7 = editor.addJunction(at(0.03));
    const QUuid j8 = editor.addJunction(at(0.04));
    const QUuid reservoir = editor.addReservoir(at(0.05));
    const QUuid tank = editor.addTank(at(0.06));
    const QUuid p12 = editor.addPipe(j1, j2, {});
    const QUuid p15 = editor.addPipe(j1, j5, {});
    const QUuid p78 = editor.addPipe(j7, j8, {});
    const QUuid prt = editor.addPipe(reservoir, tank, {});
    const QUuid point = edited.pointOnPipe(p12, 0.9,
                                           HydraulicDemandPointPipeAllocationMode::AssignedJunction);
    ASSERT_TRUE(editor.setDemandPointPipeAssignedJunction(point, j1));

    // Position 0.9 is nearer to j5, but j1 is also an end of the new pipe, so the existing
    // assignment wins over the distance.
    EXPECT_TRUE(editor.attachDemandPointToPipe(point, p15, 0.9));
    EXPECT_EQ(edited.point(point).assignedJunctionUuid, j1);

    struct Case {
        double position;
        QUuid expected;
    };
    // j1 is no end of p78, so the nearer end is taken: 0.51 gives j8, and the tie at 0.5 goes to
    // the first node, j7.
    for (const Case& c : {Case {0.5, j7}, Case {0.51, j8}}) {
        // Puts the point back on p15 with j1 before each case. Without this the second case would
        // start with j7, which is an end of p78 and would simply be kept.
        ASSERT_TRUE(editor.attachDemandPointToPipe(point, p15, 0.2));
        ASSERT_TRUE(editor.setDemandPointPipeAssignedJunction(point, j1));
        EXPECT_TRUE(editor.attachDemandPointToPipe(point, p78, c.position));
        EXPECT_EQ(edited.point(point).attachedPipeUuid, p78);
        EXPECT_EQ(edited.point(point).assignedJunctionUuid, c.expected) << c.position;
        EXPECT_EQ(edited.point(point).pipeAllocationMode,
                  HydraulicDemandPointPipeAllocationMode::AssignedJunction);
    }

    // No end junction to take the demand: refused, and nothing is written.
    const HydraulicDemandPoint before = edited.point(point);
    // After the last case the point sits on p78 at 0.51 with j8, and all of that must survive the
    // refusal.
    EXPECT_FALSE(editor.attachDemandPointToPipe(point, prt, 0.5));
    EXPECT_EQ(edited.point(point).attachedPipeUuid, before.attachedPipeUuid);
    EXPECT_EQ(edited.point(point).pipePosition, before.pipePosition);
    EXPECT_EQ(edited.point(point).assignedJunctionUuid, before.assignedJunctionUuid);
}

TEST(HydraulicNetworkEditorAttachment, AllocationModeNeedsAPipeWithAnEndJunction)
{
    EditedNetwork edited;
    HydraulicNetworkEditor& editor = edited.editor;
    const QUuid j1 = editor.addJunction(at(0.0));
    const QUuid j2 = editor.addJunction(at(0.01));
    const QUuid reservoir = editor.addReservoir(at(0.02));
    const QUuid tank = editor.addTank(at(0.03));
    const QUuid pipe = editor.addPipe(j1, j2, {});
    const QUuid dry = editor.addPipe(reservoir, tank, {});

    const QUuid onJunction = editor.addDemandPoint(at(0.0, 0.001));
    ASSERT_TRUE(editor.attachDemandPointToJunction(onJunction, j1));
    // A point attached to a junction has no pipe whose demand could be allocated, so the mode
    // cannot be changed.
    EXPECT_FALSE(editor.setDemandPointPipeAllocationMode(
        onJunction, HydraulicDemandPointPipeAllocationMode::AssignedJunction));
    // A reservoir is a node but not a junction; the refusal leaves the attachment to j1 intact.
    EXPECT_FALSE(editor.attachDemandPointToJunction(onJunction, reservoir));
    EXPECT_EQ(edited.point(onJunction).attachedJunctionUuid, j1);

    const QUuid onPipe = edited.pointOnPipe(pipe, 0.7,
                                            HydraulicDemandPointPipeAllocationMode::AssignedJunction);
    // Nobody chose a junction yet, so the nearer end is assigned: 0.7 is past the middle, which
    // gives j2.
    EXPECT_EQ(edited.point(onPipe).assignedJunctionUuid, j2);
    // Just the two end junctions of the attached pipe can be assigned, not any junction of the
    // network.
    EXPECT_FALSE(editor.setDemandPointPipeAssignedJunction(onPipe, editor.addJunction(at(0.1))));
    EXPECT_TRUE(editor.setDemandPointPipeAssignedJunction(onPipe, j1));
    EXPECT_TRUE(editor.setDemandPointPipeAllocationMode(
        onPipe, HydraulicDemandPointPipeAllocationMode::SplitByPipePosition));
    // Leaving the assigned mode clears the junction, so no stale assignment stays behind.
    EXPECT_TRUE(edited.point(onPipe).assignedJunctionUuid.isNull());

    // The point may lie on a pipe between a reservoir and a tank, but it cannot enter the assigned
    // mode there, as neither end is a junction.
    const QUuid onDryPipe = edited.pointOnPipe(dry, 0.5);
    EXPECT_FALSE(editor.setDemandPointPipeAllocationMode(
        onDryPipe, HydraulicDemandPointPipeAllocationMode::AssignedJunction));
    EXPECT_EQ(edited.point(onDryPipe).pipeAllocationMode,
              HydraulicDemandPointPipeAllocationMode::SplitByPipePosition);
    EXPECT_TRUE(edited.point(onDryPipe).assignedJunctionUuid.isNull());

    EXPECT_TRUE(editor.clearDemandPointAttachment(onPipe));
    EXPECT_EQ(edited.point(onPipe).attachmentType, HydraulicDemandPointAttachmentType::None);
    EXPECT_TRUE(edited.point(onPipe).attachedPipeUuid.isNull());
}
