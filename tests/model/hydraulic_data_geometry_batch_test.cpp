/*
 * Moves nodes, demand points, pipe vertices and pump or valve centres through applyGeometryBatch
 * and checks the network, its signals and its render snapshot afterwards. The fixture supplies the
 * network in data and the signal log in recorder; where results are set first, take() empties the
 * log so that the next call shows what the batch sent. Refused batches are judged by the absence
 * of change, accepted ones by revisions, lengths and stale flags. The snapshot checks need a
 * snapshot built before the batch, which is then compared with a fresh build.
 */
#include "hydraulic_data_fixture.h"

#include <cmath>

using namespace hydraulic_data_test;

namespace {

// NaN compares unequal to itself, so two NaN heights need the explicit test. Other values must
// match exactly, with no tolerance, because an update and a rebuild are expected to give identical
// numbers.
bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool same(const QList<double>& a, const QList<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i]))
            return false;
    }
    return true;
}

// Field by field, NaN heights counting as equal.
void expectSameSnapshot(const NetworkRenderSnapshot& actual, const NetworkRenderSnapshot& expected,
                        const char* batch)
{
    SCOPED_TRACE(batch);
    // A failed ASSERT in this void helper leaves the helper but not the test that called it. It
    // has to stop here because the loop indexes actual by the expected count.
    ASSERT_EQ(actual.nodes.size(), expected.nodes.size());
    for (qsizetype i = 0; i < expected.nodes.size(); ++i) {
        const NetworkRenderNode& a = actual.nodes[i];
        const NetworkRenderNode& e = expected.nodes[i];
        EXPECT_EQ(a.renderIndex, e.renderIndex);
        EXPECT_EQ(a.uuid, e.uuid);
        EXPECT_TRUE(a.coordinate == e.coordinate) << "node " << i;
        EXPECT_TRUE(same(a.elevationM, e.elevationM)) << "node " << i;
    }
    ASSERT_EQ(actual.links.size(), expected.links.size());
    for (qsizetype i = 0; i < expected.links.size(); ++i) {
        const NetworkRenderLink& a = actual.links[i];
        const NetworkRenderLink& e = expected.links[i];
        EXPECT_EQ(a.uuid, e.uuid);
        EXPECT_EQ(a.node1RenderIndex, e.node1RenderIndex);
        EXPECT_EQ(a.node2RenderIndex, e.node2RenderIndex);
        EXPECT_TRUE(a.vertices == e.vertices) << "link " << i;
        EXPECT_TRUE(same(a.vertexElevationsM, e.vertexElevationsM)) << "link " << i;
        EXPECT_EQ(a.vertexElevationsM.size(), a.vertices.size()) << "link " << i;
    }
    ASSERT_EQ(actual.demandPointAttachments.size(), expected.demandPointAttachments.size());
    for (qsizetype i = 0; i < expected.demandPointAttachments.size(); ++i) {
        const NetworkRenderDemandPointAttachment& a = actual.demandPointAttachments[i];
        const NetworkRenderDemandPointAttachment& e = expected.demandPointAttachments[i];
        EXPECT_EQ(a.demandPointRenderIndex, e.demandPointRenderIndex);
        EXPECT_EQ(a.demandPointUuid, e.demandPointUuid);
        EXPECT_TRUE(a.demandPointCoordinate == e.demandPointCoordinate) << "attachment " << i;
        EXPECT_TRUE(a.attachmentCoordinate == e.attachmentCoordinate) << "attachment " << i;
        EXPECT_TRUE(same(a.attachmentElevationM, e.attachmentElevationM)) << "attachment " << i;
    }
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

TEST_F(HydraulicDataTest, AnEmptyBatchChangesNothing)
{
    const quint64 geometry = data.geometryRevision();
    EXPECT_TRUE(data.applyGeometryBatch(HydraulicGeometryBatch()));
    EXPECT_EQ(data.geometryRevision(), geometry);
    EXPECT_TRUE(recorder.take().isEmpty());
}

TEST_F(HydraulicDataTest, ABatchNamingOneMissingEntityChangesNothing)
{
    data.setSimulationResultTimeline(completeRun({0}));
    const quint64 visual = data.visualRevision();
    recorder.take();
    // The braces fill the batch in the order nodes, demand points, pipe vertices, pump centres,
    // valve centres. Three cases pair a valid move of J1 with a bad entry, so J1 still being at
    // 0.0 shows that the good part is not kept either.
    const struct {
        const char* name;
        HydraulicGeometryBatch batch;
    } cases[] = {
        {"pump among the pipes", {{{j1, at(1.0)}}, {}, {{pu1, {}}}, {}, {}}},
        {"demand point among the nodes", {{{j1, at(1.0)}, {dp1, at(1.0)}}, {}, {}, {}, {}}},
        {"pump among the valves", {{{j1, at(1.0)}}, {}, {}, {}, {{pu1, at(1.0)}}}},
        {"unknown demand point", {{}, {{QUuid::createUuid(), at(1.0)}}, {}, {}, {}}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(data.applyGeometryBatch(c.batch)) << c.name;
        EXPECT_TRUE(data.junction(j1)->coordinate == at(0.0)) << c.name;
        EXPECT_TRUE(recorder.take().isEmpty()) << c.name;
    }
    EXPECT_EQ(data.visualRevision(), visual);
    EXPECT_TRUE(data.hasSimulationResults());
}

TEST_F(HydraulicDataTest, AGoodBatchIsOneChangeWithOneSignalPerMovedEntity)
{
    data.setSimulationResultTimeline(completeRun({0}));
    const quint64 visual = data.visualRevision();
    const quint64 geometry = data.geometryRevision();
    recorder.take();
    HydraulicGeometryBatch batch;
    batch.nodeCoordinates = {{j1, at(-0.001)}};
    batch.demandPointCoordinates = {{dp1, at(0.004, 0.001)}};
    batch.pumpCenterCoordinates = {{pu1, at(-0.004)}};
    batch.valveCenterCoordinates = {{v1, at(0.016)}};

    ASSERT_TRUE(data.applyGeometryBatch(batch));

    const QStringList events = recorder.take();
    // The first four signals announce the batch as a whole; the four further TimelineChanged(0)
    // match the four entities flagged stale below. The moved entities follow in the order node,
    // demand point, pump, valve.
    EXPECT_EQ(events.mid(0, 9),
              (QStringList {"BoundingBoxChanged", "TimelineChanged(0)", "CurrentResultChanged(-1)",
                            "GeometryChanged", "TimelineChanged(0)", "TimelineChanged(0)",
                            "TimelineChanged(0)", "TimelineChanged(0)", "NodeChanged(1,J1)"}));
    EXPECT_EQ(events.mid(9, 3), (QStringList {"DemandPointChanged(DP1)", "LinkChanged(5,PU1)",
                                              "LinkChanged(6,V1)"}));
    // P1 and P2 come last, signalled because their end J1 moved. Sorting leaves their order
    // between themselves open.
    EXPECT_EQ(sorted(events.mid(12)), (QStringList {"LinkChanged(4,P1)", "LinkChanged(4,P2)"}));
    EXPECT_EQ(data.visualRevision(), visual + 1);
    EXPECT_EQ(data.geometryRevision(), geometry + 1);
    EXPECT_EQ(data.simulationStaleDiagnosticEntityUuids(), (QSet<QUuid> {j1, dp1, pu1, v1}))
        << "pipes that changed only through their end node are not flagged";
    EXPECT_EQ(data.boundingBoxWgs84Minimum().longitude, -0.01);
}

TEST_F(HydraulicDataTest, BatchLengthsFollowTheGeodesicOnTheEquator)
{
    // The two measured pipes lie on the equator, where the shortest path is the difference in
    // longitude times a constant. With J1 at -0.001, a pipe ending at 0.01 spans 0.011 degrees and
    // one ending at 0.02 spans 0.021. The empty vertex list for P2 means a straight line, not "no
    // change".
    HydraulicGeometryBatch batch;
    batch.nodeCoordinates = {{j1, at(-0.001)}};
    batch.pipeVertices = {{p2, {}}};
    ASSERT_TRUE(data.applyGeometryBatch(batch));

    const NetworkHydraulic& network = data.networkHydraulic();
    EXPECT_NEAR(network.pipes[0].lengthM, 0.011 * kMetresPerDegreeOnEquator, 1e-6);
    EXPECT_TRUE(network.pipes[1].vertices.isEmpty());
    EXPECT_NEAR(network.pipes[1].lengthM, 0.021 * kMetresPerDegreeOnEquator, 1e-6);
    EXPECT_EQ(network.pipes[2].lengthM, 0.0) << "P3 does not touch J1";
    EXPECT_EQ(network.demandPoints[0].pipePosition, 0.3);
    EXPECT_TRUE(network.pumps[0].vertices.first().coordinate == at(-0.005)) << "centre kept";
}

TEST_F(HydraulicDataTest, ABatchGivesACentrelessPumpExactlyOneVertex)
{
    // Starting without a centre means the batch has to add a vertex instead of overwriting the
    // first one. The size check below also guards the first() call after it.
    NetworkHydraulic network = initialNetwork;
    network.pumps[0].vertices.clear();
    data.replaceNetworkHydraulic(network, {});
    HydraulicGeometryBatch batch;
    batch.pumpCenterCoordinates = {{pu1, at(-0.004)}};

    ASSERT_TRUE(data.applyGeometryBatch(batch));
    ASSERT_EQ(data.pump(pu1)->vertices.size(), 1);
    EXPECT_TRUE(data.pump(pu1)->vertices.first().coordinate == at(-0.004));
}

// Without the in-place update the next request would rebuild; with it the
// snapshot must be exactly what a rebuild gives, demand points included.
TEST_F(HydraulicDataTest, InPlaceSnapshotUpdateEqualsAFullRebuild)
{
    const struct {
        const char* name;
        HydraulicGeometryBatch batch;
    } cases[] = {
        {"junction with attached pipes and a pump", {{{j1, at(-0.001, 0.001)}}, {}, {}, {}, {}}},
        {"more vertices on a pipe with attachments",
         {{}, {}, {{p1, {at(0.003, 0.002), at(0.006, 0.002)}}}, {}, {}}},
        {"junction and its attached point",
         {{{j3, at(0.021, 0.001)}}, {{dp2, at(0.022, 0.003)}}, {}, {}, {}}},
        {"centres", {{}, {}, {}, {{pu1, at(-0.004)}}, {{v1, at(0.016, 0.001)}}}},
        {"an attachment vanishes on a pipe without length",
         {{{j2, at(0.0)}}, {}, {}, {}, {}}},
        {"everything at once",
         {{{j1, at(0.0, 0.002)}, {t1, at(0.012, 0.011)}},
          {{dp3, at(0.005, -0.002)}},
          {{p2, {}}, {p3, {at(0.011, 0.005), at(0.012, 0.006), at(0.012, 0.008)}}},
          {{pu1, at(-0.006)}},
          {}}},
    };
    for (const auto& c : cases) {
        reset();
        // Asking for the snapshot here builds it before the batch, so there is something to update
        // in place. The address is kept just for comparison: the same node buffer afterwards means
        // no rebuild took place.
        const void* cached = data.networkRenderSnapshot().nodes.constData();
        ASSERT_TRUE(data.applyGeometryBatch(c.batch)) << c.name;

        const NetworkRenderSnapshot& snapshot = data.networkRenderSnapshot();
        EXPECT_EQ(snapshot.geometryRevision, data.geometryRevision()) << c.name;
        EXPECT_EQ(snapshot.visualRevision, data.visualRevision()) << c.name;
        expectSameSnapshot(snapshot,
                           buildNetworkRenderSnapshot(data.networkHydraulic(),
                                                      data.geometryRevision(),
                                                      data.visualRevision()),
                           c.name);
        // Moving J2 to 0.0 puts it on J1, so P1 loses its length and an attachment drops out; this
        // case is free to rebuild. Its content is still compared above.
        if (std::string(c.name).find("vanishes") == std::string::npos) {
            EXPECT_EQ(snapshot.nodes.constData(), cached) << c.name << ": rebuilt, not updated";
        }
    }
}

TEST_F(HydraulicDataTest, APumpWhoseEndMovedIsRedrawnButNotSignalled)
{
    // Confirms that index 4 is PU1 before that index is read again below, and builds the snapshot
    // that the batch then has to bring up to date.
    const NetworkRenderSnapshot& before = data.networkRenderSnapshot();
    ASSERT_EQ(before.links[4].uuid, pu1);
    HydraulicGeometryBatch batch;
    batch.nodeCoordinates = {{j1, at(0.0, 0.001)}};

    ASSERT_TRUE(data.applyGeometryBatch(batch));

    // The pump's stored centre is unchanged, so it gets no signal, unlike the pipes at J1, whose
    // lengths change. Its drawn line still has to follow: the last vertex is J1's new position,
    // the second one the old centre.
    EXPECT_FALSE(recorder.take().contains("LinkChanged(5,PU1)"));
    const NetworkRenderLink& pump = data.networkRenderSnapshot().links[4];
    EXPECT_TRUE(pump.vertices.last() == at(0.0, 0.001));
    EXPECT_TRUE(pump.vertices[1] == at(-0.005)) << "the centre stays";
}
