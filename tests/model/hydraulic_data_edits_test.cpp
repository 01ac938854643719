/*
 * Runs edits on the fixture's live model and checks what they leave behind: signals in order,
 * visual and geometry revisions, simulation results, stale flags, the bounding box and the render
 * snapshot. An accepted edit moves the visual revision by one, and the geometry revision too where
 * GeometryChanged is announced; a refused one moves neither and emits nothing. Set-up signals are
 * cleared with take(), so that the next take() holds just those of the edit under test.
 */
#include "hydraulic_data_fixture.h"
#include "same_render_snapshot.h"

#include <QSignalSpy>

#include <functional>

using namespace hydraulic_data_test;

namespace {

// One row of the table below. The name is there to tell the failing row apart, since the rows
// share one loop.
struct EditCase {
    const char* name;
    std::function<void()> edit;
    QStringList signalsInOrder;
};

// Looks in the expected list for the exact text the recorder writes. The revision check is thus
// derived from the expectation and not from what was recorded.
bool isGeometryChange(const QStringList& events)
{
    return events.contains("GeometryChanged");
}

} // namespace

// Box of the fixture: longitude -0.01 (R1) to 0.02 (J3, DP2), latitude
// -0.005 (P2's vertex) to 0.01 (T1).
TEST_F(HydraulicDataTest, EveryEditAnnouncesItselfInTheOrderGiven)
{
    const auto type = HydraulicControlSimpleType::AboveLevelOrPressure;
    // The number in NodeChanged and LinkChanged is the entity kind: 1 for J1, 3 for T1, 4 for P1,
    // 5 for PU1, 6 for V1. A moved node also announces its pipes but not its pump or valve, so J1
    // lists P1 and P2 and leaves out PU1. BoundingBoxChanged can come without a different box:
    // P3's new vertex at (0.012, 0.005) lies inside it, and deleting P4, which has no vertices,
    // leaves R1 and T1 in place. Heights count as geometry, diameters do not.
    const EditCase cases[] = {
        {"pipe attribute", [&] { data.setPipeDiameterMm(p1, 150.0); }, {"LinkChanged(4,P1)"}},
        {"node height", [&] { data.setJunctionElevationM(j1, 5.0); },
         {"GeometryChanged", "NodeChanged(1,J1)"}},
        {"tank height", [&] { data.setTankBottomElevationM(t1, 50.0); },
         {"GeometryChanged", "NodeChanged(3,T1)"}},
        {"node attribute", [&] { data.setTankDiameterM(t1, 8.0); }, {"NodeChanged(3,T1)"}},
        {"node identifier", [&] { data.setNodeId(j2, "X"); }, {"NodeChanged(1,J2)"}},
        {"demand-point attribute", [&] { data.setDemandPointTags(dp1, {"a"}); },
         {"DemandPointChanged(DP1)"}},
        {"junction demand", [&] { data.addJunctionDemand(j2, demand(1.0)); },
         {"NodeChanged(1,J2)"}},
        {"interior node move", [&] { data.setNodeCoordinate(j1, at(0.001)); },
         {"GeometryChanged", "NodeChanged(1,J1)", "LinkChanged(4,P1)", "LinkChanged(4,P2)"}},
        {"edge node moved inward", [&] { data.setNodeCoordinate(j3, at(0.019)); },
         {"BoundingBoxChanged", "GeometryChanged", "NodeChanged(1,J3)", "LinkChanged(4,P2)"}},
        {"demand point moved out", [&] { data.setDemandPointCoordinate(dp1, at(0.03)); },
         {"BoundingBoxChanged", "GeometryChanged", "DemandPointChanged(DP1)"}},
        {"pump centre inside", [&] { data.setPumpCenterCoordinate(pu1, at(-0.006)); },
         {"GeometryChanged", "LinkChanged(5,PU1)"}},
        {"valve centre outside", [&] { data.setValveCenterCoordinate(v1, at(0.015, 0.02)); },
         {"BoundingBoxChanged", "GeometryChanged", "LinkChanged(6,V1)"}},
        {"edge vertex moved inward",
         [&] { data.setPipeVertexCoordinate(p2, 0, at(0.01, -0.004)); },
         {"BoundingBoxChanged", "GeometryChanged", "LinkChanged(4,P2)"}},
        {"pipe vertices", [&] { data.setPipeVertices(p3, {at(0.012, 0.005)}); },
         {"BoundingBoxChanged", "GeometryChanged", "LinkChanged(4,P3)"}},
        {"attach to junction", [&] { data.attachDemandPointToJunction(dp1, j2); },
         {"GeometryChanged", "DemandPointChanged(DP1)"}},
        {"attach to pipe", [&] { data.attachDemandPointToPipe(dp2, p3, 0.5); },
         {"GeometryChanged", "DemandPointChanged(DP2)"}},
        {"clear attachment", [&] { data.clearDemandPointAttachment(dp1); },
         {"GeometryChanged", "DemandPointChanged(DP1)"}},
        {"junction added outside", [&] { data.addJunction(at(0.05)); },
         {"BoundingBoxChanged", "GeometryChanged"}},
        {"reservoir added inside", [&] { data.addReservoir(at(0.001, 0.001)); },
         {"GeometryChanged"}},
        {"demand point added", [&] { data.addDemandPoint(at(0.001, 0.001)); },
         {"GeometryChanged", "DemandPointChanged(new)"}},
        {"straight pipe added", [&] { data.addPipe(j1, j3, {}); }, {"GeometryChanged"}},
        {"pipe added with two outer vertices",
         [&] { data.addPipe(j1, j3, {at(0.03), at(0.03, 0.03)}); },
         {"BoundingBoxChanged", "GeometryChanged"}},
        {"valve added inside", [&] { data.addValve(j1, j3, at(0.001)); }, {"GeometryChanged"}},
        {"pump added outside", [&] { data.addPump(j1, j3, at(0.0, -0.05)); },
         {"BoundingBoxChanged", "GeometryChanged"}},
        {"node deleted", [&] { data.deleteJunction(j3); },
         {"BoundingBoxChanged", "GeometryChanged"}},
        {"demand point deleted", [&] { data.deleteDemandPoint(dp2); },
         {"BoundingBoxChanged", "GeometryChanged"}},
        {"pipe deleted", [&] { data.deletePipe(p4); }, {"BoundingBoxChanged", "GeometryChanged"}},
        {"pipe split", [&] { data.splitPipeAtVertex(p2, 0, j2); }, {"GeometryChanged"}},
        {"pump control added", [&] { data.addPumpSimpleControl(pu1, type, j2); },
         {"LinkChanged(5,PU1)"}},
        {"headloss formula", [&] {
             data.setSimulationHeadlossFormula(HydraulicHeadlossFormula::DarcyWeisbach);
         },
         {"HeadlossFormulaChanged"}},
    };
    for (const EditCase& c : cases) {
        // Every row starts from the same network with the same UUIDs, so a deletion in one row
        // does not reach the later ones.
        reset();
        const quint64 visual = data.visualRevision();
        const quint64 geometry = data.geometryRevision();
        // The recorder drops the revision that this signal carries, so a spy reads it. It is
        // created after reset() so that nothing from loading the network is counted.
        QSignalSpy geometrySignals(&data, &HydraulicData::signalNetworkGeometryChanged);

        c.edit();

        const QStringList events = recorder.take();
        EXPECT_EQ(events, c.signalsInOrder) << c.name;
        EXPECT_EQ(data.visualRevision(), visual + 1) << c.name;
        const quint64 geometrySteps = isGeometryChange(c.signalsInOrder) ? 1 : 0;
        EXPECT_EQ(data.geometryRevision(), geometry + geometrySteps) << c.name;
        // Stops here on a mismatch, because first() below needs a signal to be there.
        ASSERT_EQ(geometrySignals.size(), static_cast<qsizetype>(geometrySteps)) << c.name;
        if (geometrySteps == 1) {
            EXPECT_EQ(geometrySignals.first().first().toULongLong(), data.geometryRevision());
        }
    }
}

TEST_F(HydraulicDataTest, AFailedEditChangesNothingAndEmitsNothing)
{
    const QUuid nobody = QUuid::createUuid();
    const auto type = HydraulicControlSimpleType::AboveLevelOrPressure;
    // The entries return true for success, so calls that return a UUID are turned into a not-null
    // test. Among the refusals are an unknown UUID, one of the wrong kind (P1 as a junction, V1 as
    // a pump), an index out of range (P2 has one vertex, so 1 and -1 both miss), a position of 1.5
    // past the pipe's end, a pipe with J1 at both ends, and a split of P1, which has no vertex 0.
    const std::function<bool()> edits[] = {
        [&] { return data.setPipeDiameterMm(nobody, 1.0); },
        [&] { return data.setJunctionElevationM(p1, 1.0); },
        [&] { return data.setNodeId(nobody, "X"); },
        [&] { return data.setDemandPointDemandNote(dp1, 3, "index out of range"); },
        [&] { return data.setPipeRoughnessMode(p1, HydraulicPipeRoughnessMode::MaterialAndAge); },
        [&] { return data.setNodeCoordinate(dp1, at(1.0)); },
        [&] { return data.setDemandPointCoordinate(j1, at(1.0)); },
        [&] { return data.setPumpCenterCoordinate(v1, at(1.0)); },
        [&] { return data.setPipeVertexCoordinate(p2, 1, at(1.0)); },
        [&] { return data.setPipeVertexCoordinate(p2, -1, at(1.0)); },
        [&] { return data.setPipeVertices(pu1, {}); },
        [&] { return data.attachDemandPointToPipe(dp1, p2, 1.5); },
        [&] { return data.attachDemandPointToJunction(dp1, r1); },
        [&] { return !data.addPipe(j1, j1, {}).isNull(); },
        [&] { return !data.addPump(j1, nobody, at(1.0)).isNull(); },
        [&] { return !data.addPumpSimpleControl(p1, type, j1).isNull(); },
        [&] { return data.deleteJunction(r1); },
        [&] { return data.deletePump(p1); },
        [&] { return !data.splitPipeAtVertex(p1, 0, j3).isNull(); },
        [&] { return data.undoPipeSplit(p1, p2, j2); },
        [&] {
            // Setting HazenWilliams on the freshly loaded network has to pass unnoticed, unlike
            // DarcyWeisbach in the table above. The fixed false just fits the entry to the list;
            // the empty recorder and the unmoved revisions are the real check.
            data.setSimulationHeadlossFormula(HydraulicHeadlossFormula::HazenWilliams);
            return false;
        },
    };
    // Results are loaded so that an edit that went through by mistake would show by dropping them,
    // as an accepted diameter edit does.
    data.setSimulationResultTimeline(completeRun({0}));
    const NetworkRenderSnapshot& snapshot = data.networkRenderSnapshot();
    // Address of the node list's storage. The same address afterwards shows that the refused edits
    // did not make the snapshot's list anew.
    const void* snapshotNodes = snapshot.nodes.constData();
    const CoordinateWGS84 boxMaximum = data.boundingBoxWgs84Maximum();
    const quint64 visual = data.visualRevision();
    const quint64 geometry = data.geometryRevision();
    recorder.take();

    for (std::size_t i = 0; i < std::size(edits); ++i) {
        EXPECT_FALSE(edits[i]()) << "edit " << i;
        EXPECT_TRUE(recorder.take().isEmpty()) << "edit " << i;
    }
    EXPECT_EQ(data.visualRevision(), visual);
    EXPECT_EQ(data.geometryRevision(), geometry);
    EXPECT_TRUE(data.hasSimulationResults());
    EXPECT_TRUE(data.simulationStaleDiagnosticEntityUuids().isEmpty());
    EXPECT_EQ(data.networkRenderSnapshot().nodes.constData(), snapshotNodes);
    EXPECT_EQ(data.boundingBoxWgs84Maximum().latitude, boxMaximum.latitude);
    EXPECT_EQ(data.networkHydraulic().pipes.size(), 4);
}

// A refused attachment must not leave a changed network behind results that
// still look current: the refusal writes nothing, so nothing is announced.
// P4 runs from a reservoir to a tank, so no end junction can take a demand.
TEST_F(HydraulicDataTest, ARefusedAttachmentLeavesNoUnannouncedChange)
{
    ASSERT_TRUE(data.attachDemandPointToPipe(dp2, p4, 0.5));
    data.setSimulationResultTimeline(completeRun({0}));
    // Copied by value: a kept pointer could show the state after the refused calls on both sides
    // of the comparison.
    const HydraulicDemandPoint dp2Before = *data.demandPoint(dp2);
    const HydraulicDemandPoint dp3Before = *data.demandPoint(dp3);
    const quint64 visual = data.visualRevision();
    recorder.take();

    // DP3 is in assigned-junction mode on P1.
    EXPECT_FALSE(data.attachDemandPointToPipe(dp3, p4, 0.5));
    EXPECT_FALSE(data.setDemandPointPipeAllocationMode(
        dp2, HydraulicDemandPointPipeAllocationMode::AssignedJunction));

    const auto expectUnchanged = [](const HydraulicDemandPoint& before,
                                    const HydraulicDemandPoint& after) {
        EXPECT_EQ(after.attachmentType, before.attachmentType);
        EXPECT_EQ(after.attachedPipeUuid, before.attachedPipeUuid);
        EXPECT_EQ(after.pipePosition, before.pipePosition);
        EXPECT_EQ(after.pipeAllocationMode, before.pipeAllocationMode);
        EXPECT_EQ(after.assignedJunctionUuid, before.assignedJunctionUuid);
    };
    expectUnchanged(dp3Before, *data.demandPoint(dp3));
    expectUnchanged(dp2Before, *data.demandPoint(dp2));
    EXPECT_TRUE(recorder.take().isEmpty());
    EXPECT_EQ(data.visualRevision(), visual);
    EXPECT_TRUE(data.hasSimulationResults());
}

TEST_F(HydraulicDataTest, SettingAValueTwiceCountsTwice)
{
    data.setSimulationResultTimeline(completeRun({0}));
    const quint64 visual = data.visualRevision();
    const quint64 geometry = data.geometryRevision();
    recorder.take();

    EXPECT_TRUE(data.setPipeDiameterMm(p1, 150.0));
    EXPECT_FALSE(data.hasSimulationResults());
    // Unlike the headloss formula, a diameter that is set to the value it already has still counts
    // as an edit, so the revision and the LinkChanged count both reach two.
    EXPECT_TRUE(data.setPipeDiameterMm(p1, 150.0));

    EXPECT_EQ(data.visualRevision(), visual + 2);
    EXPECT_EQ(data.geometryRevision(), geometry);
    EXPECT_EQ(recorder.take().count("LinkChanged(4,P1)"), 2);
    EXPECT_TRUE(data.linkDiameterMmMaximum() == 150.0) << "ranges follow every edit";
}

TEST_F(HydraulicDataTest, IdentifierEditsRefreshACurrentRenderSnapshot)
{
    // Asking for the snapshot first makes it current, so the identifier edits below have to bring
    // their new names into it. Its geometry revision stays, since names are not geometry.
    const quint64 geometry = data.networkRenderSnapshot().geometryRevision;
    EXPECT_TRUE(data.setLinkId(p1, "Main"));
    EXPECT_TRUE(data.setNodeId(j1, "Source"));
    EXPECT_TRUE(data.setDemandPointId(dp1, "Customer"));

    const NetworkRenderSnapshot& snapshot = data.networkRenderSnapshot();
    EXPECT_EQ(snapshot.geometryRevision, geometry);
    EXPECT_EQ(snapshot.links.first().id, "Main");
    EXPECT_EQ(snapshot.nodes.first().id, "Source");
    // Demand points follow the nodes in this list: J1 to J3, R1 and T1 take indexes 0 to 4, so DP1
    // is at 5.
    EXPECT_EQ(snapshot.nodes.at(5).id, "Customer");
}

TEST_F(HydraulicDataTest, DeletingTheSourceTraceOriginClearsOnlyTheModelsOrigin)
{
    WaterQualitySolverOptions trace;
    trace.analysisType = WaterQualityAnalysisType::SourceTrace;
    trace.sourceTraceNodeUuid = j3;
    data.replaceNetworkHydraulic(initialNetwork, {trace});
    recorder.take();

    // J2 is not the trace origin, so its deletion must not send WaterQualityOptionsChanged.
    EXPECT_TRUE(data.deleteJunction(j2));
    EXPECT_EQ(recorder.take(), (QStringList {"BoundingBoxChanged", "GeometryChanged"}));
    EXPECT_TRUE(data.deleteJunction(j3));
    EXPECT_EQ(recorder.take(), (QStringList {"WaterQualityOptionsChanged", "BoundingBoxChanged",
                                             "GeometryChanged"}));
    // The model's origin goes with J3, and that is announced ahead of the box and the geometry.
    // The run options keep J3 as they were loaded.
    EXPECT_TRUE(data.sourceTraceOriginNodeUuid().isNull());
    EXPECT_EQ(data.simulationQualityRunOptions().first().sourceTraceNodeUuid, j3);
}

TEST_F(HydraulicDataTest, DeletionsAndUndoFlagTheEntitiesTheyTouch)
{
    const QUuid node = data.addJunction(at(0.01, -0.005));
    const QUuid secondHalf = data.splitPipeAtVertex(p2, 0, node);
    ASSERT_FALSE(secondHalf.isNull());
    data.setSimulationResultTimeline(completeRun({0}));
    recorder.take();

    EXPECT_TRUE(data.undoPipeSplit(p2, secondHalf, node));
    // The surviving pipe is flagged as well as the half and the junction that the undo removes.
    EXPECT_EQ(data.simulationStaleDiagnosticEntityUuids(), (QSet<QUuid> {p2, secondHalf, node}));
    // The loss of the results is announced before the geometry change; TimelineChanged(0) then
    // follows twice more although the results are already gone.
    EXPECT_EQ(recorder.take(), (QStringList {"TimelineChanged(0)", "CurrentResultChanged(-1)",
                                             "GeometryChanged", "TimelineChanged(0)",
                                             "TimelineChanged(0)"}));
    EXPECT_TRUE(data.deleteDemandPoint(dp1));
    EXPECT_TRUE(data.simulationDiagnosticEntityStale(dp1));
}

// Delete Selected: one geometry change for the whole batch, the asked-for
// entities flagged, and a snapshot kept up to date without a rebuild.
TEST_F(HydraulicDataTest, ABatchDeletionIsOneChangeWithTheSnapshotKeptUpToDate)
{
    data.setSimulationResultTimeline(completeRun({0}));
    // A copy and not a reference, because the deletion updates the model's own snapshot and the
    // comparison at the end needs the earlier state.
    const NetworkRenderSnapshot before = data.networkRenderSnapshot();
    recorder.take();
    HydraulicEntityDeletion request;
    request.junctions = {j3};
    request.demandPoints = {dp1};
    request.pipes = {p3};

    // The answer holds more than was asked for. P2 and V1 end at J3 and are removed with it, while
    // DP2, attached to J3, is detached and reported separately.
    const HydraulicEntityDeletion removed = data.deleteEntities(request);

    EXPECT_EQ(removed.pipes, (QSet<QUuid> {p2, p3}));
    EXPECT_EQ(removed.valves, (QSet<QUuid> {v1}));
    EXPECT_EQ(removed.detachedDemandPoints, (QSet<QUuid> {dp2}));
    EXPECT_EQ(recorder.take(), (QStringList {"BoundingBoxChanged", "TimelineChanged(0)",
                                             "CurrentResultChanged(-1)", "GeometryChanged"}));
    // Just what the request named is flagged; P2 and V1, which went along with J3, are not.
    EXPECT_EQ(data.simulationStaleDiagnosticEntityUuids(), (QSet<QUuid> {j3, dp1, p3}));
    const NetworkRenderSnapshot& snapshot = data.networkRenderSnapshot();
    EXPECT_EQ(snapshot.geometryRevision, data.geometryRevision());
    expectSameSnapshotAfterDeletion(snapshot, before,
                                    buildNetworkRenderSnapshot(data.networkHydraulic(), 0, 0));
}

TEST_F(HydraulicDataTest, BoundingBoxFollowsEachKindOfEdit)
{
    ASSERT_TRUE(data.boundingBoxWgs84Valid());
    EXPECT_EQ(data.boundingBoxWgs84Maximum().latitude, 0.01);

    // T1 alone held the top edge at 0.01. Lowering it makes the box shrink, which takes the
    // remaining points into account and not just the moved one.
    data.setNodeCoordinate(t1, at(0.01, 0.0));
    EXPECT_EQ(data.boundingBoxWgs84Maximum().latitude, 0.002) << "DP2 is the north-most now";

    // Latitude 91 and longitude -180.5 are outside the WGS84 range, so these points do not widen
    // the box. The limits themselves, 180 and 90, do count.
    data.addJunction(at(0.0, 91.0));
    data.addJunction(at(-180.5, 0.0));
    EXPECT_EQ(data.boundingBoxWgs84Maximum().latitude, 0.002);
    EXPECT_EQ(data.boundingBoxWgs84Minimum().longitude, -0.01);
    data.addJunction(at(180.0, 90.0));
    EXPECT_EQ(data.boundingBoxWgs84Maximum().latitude, 90.0);
    EXPECT_EQ(data.boundingBoxWgs84Maximum().longitude, 180.0);

    recorder.take();
    data.setNodeCoordinate(j2, at(0.011, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(recorder.take(), (QStringList {"GeometryChanged", "NodeChanged(1,J2)",
                                             "LinkChanged(4,P1)", "LinkChanged(4,P3)"}))
        << "an interior point moved to an invalid place leaves the box alone";

    // P2's vertex at latitude -0.005 goes with the pipe. DP3 at -0.001 is next, and J2's NaN
    // latitude must not upset the minimum.
    data.deletePipe(p2);
    EXPECT_EQ(data.boundingBoxWgs84Minimum().latitude, -0.001) << "DP3 is the south-most now";
}

TEST_F(HydraulicDataTest, APumpWithoutCentreGetsOneAndGrowsTheBox)
{
    NetworkHydraulic network = initialNetwork;
    // Without its vertex PU1 has no centre to overwrite, so the setter has to add one. The change
    // is made to a copy, and initialNetwork keeps its centre.
    network.pumps[0].vertices.clear();
    data.replaceNetworkHydraulic(network, {});
    recorder.take();

    // Longitude -0.02 lies west of R1 at -0.01, which was the west edge until now, so the box
    // grows as well.
    EXPECT_TRUE(data.setPumpCenterCoordinate(pu1, at(-0.02)));
    EXPECT_EQ(recorder.take(),
              (QStringList {"BoundingBoxChanged", "GeometryChanged", "LinkChanged(5,PU1)"}));
    EXPECT_EQ(data.pump(pu1)->vertices.size(), 1);
    EXPECT_EQ(data.boundingBoxWgs84Minimum().longitude, -0.02);
}
