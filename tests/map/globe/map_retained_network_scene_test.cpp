/*
 * Checks how a scene kept between frames takes over network snapshots by comparing revision
 * numbers. A new geometry revision replaces the lists, a new visual revision alone refreshes at
 * most the IDs, and unchanged revisions do nothing. The helpers build small snapshots whose UUIDs
 * are new on each call, so a test can tell kept records from copied ones.
 */
#include "map/globe/map_retained_network_scene.h"

#include <gtest/gtest.h>

namespace {

using Change = MapRetainedNetworkSceneChange;

// The longitude equals the index, so J2 sits at 2.0 and an unwanted copy of a coordinate is easy
// to spot.
NetworkRenderNode node(int index, const char* id)
{
    NetworkRenderNode record;
    record.renderIndex = index;
    record.id = id;
    record.uuid = QUuid::createUuid();
    record.entityType = InfrastructureEntity::Junction;
    record.coordinate = CoordinateWGS84 {double(index), 0.0, std::nullopt};
    return record;
}

NetworkRenderLink link(int index, const char* id)
{
    NetworkRenderLink record;
    record.renderIndex = index;
    record.id = id;
    record.uuid = QUuid::createUuid();
    record.entityType = InfrastructureEntity::Pipe;
    record.node1RenderIndex = 1;
    record.node2RenderIndex = 2;
    return record;
}

NetworkRenderSnapshot snapshot(quint64 geometry, quint64 visual)
{
    NetworkRenderSnapshot s;
    s.geometryRevision = geometry;
    s.visualRevision = visual;
    s.nodes = {node(1, "J1"), node(2, "J2")};
    s.links = {link(1, "P1")};
    // One default attachment gives this list storage of its own, which the pointer comparison
    // further down relies on.
    s.demandPointAttachments = {NetworkRenderDemandPointAttachment {}};
    return s;
}

QStringList ids(const MapRetainedNetworkScene& scene)
{
    QStringList result;
    for (const NetworkRenderNode& n : scene.renderNodes)
        result.append(n.id);
    for (const NetworkRenderLink& l : scene.renderLinks)
        result.append(l.id);
    return result;
}

} // namespace

// The first empty snapshot still counts as a geometry change, and hasSnapshot records that one was
// taken. The second, with the same revisions, changes nothing.
TEST(MapRetainedNetworkScene, FirstSnapshotIsTakenEvenWhenEmpty)
{
    MapRetainedNetworkScene scene;
    EXPECT_FALSE(scene.hasSnapshot);
    EXPECT_EQ(scene.takeSnapshot(NetworkRenderSnapshot {}), Change::Geometry);
    EXPECT_TRUE(scene.hasSnapshot);
    EXPECT_TRUE(scene.renderNodes.isEmpty());
    EXPECT_EQ(scene.takeSnapshot(NetworkRenderSnapshot {}), Change::None);
}

TEST(MapRetainedNetworkScene, NewVisualRevisionRefreshesIdsOnlyWhenTheCountsMatch)
{
    MapRetainedNetworkScene scene;
    const NetworkRenderSnapshot first = snapshot(3, 1);
    ASSERT_EQ(scene.takeSnapshot(first), Change::Geometry);

    NetworkRenderSnapshot renamed = snapshot(3, 2);
    renamed.nodes[1].id = "J2-new";
    renamed.links[0].id = "P1-new";
    renamed.nodes[1].coordinate.longitude = 99.0;
    EXPECT_EQ(scene.takeSnapshot(renamed), Change::Visual);
    EXPECT_EQ(scene.visualRevision, 2u);
    EXPECT_EQ(ids(scene), QStringList({"J1", "J2-new", "P1-new"}));
    EXPECT_EQ(scene.renderNodes[1].coordinate.longitude, 2.0) << "only IDs are copied";
    EXPECT_EQ(scene.renderNodes[1].uuid, first.nodes[1].uuid);
    // Qt lists share storage until one of them is written to. Renaming inside the scene must
    // therefore detach its list and leave the snapshot alone.
    EXPECT_EQ(first.nodes[1].id, "J2") << "the snapshot's own list is not touched";

    // Three nodes against the two retained ones: no ID is copied, not even for the first two, or
    // J2-new would turn back into J2. The visual revision still advances to 3.
    NetworkRenderSnapshot grown = snapshot(3, 3);
    grown.nodes.append(node(3, "J3"));
    EXPECT_EQ(scene.takeSnapshot(grown), Change::Visual);
    EXPECT_EQ(scene.visualRevision, 3u);
    EXPECT_EQ(ids(scene), QStringList({"J1", "J2-new", "P1-new"}));
    EXPECT_EQ(scene.renderNodes.size(), 2);
}

TEST(MapRetainedNetworkScene, NewGeometryRevisionReplacesAllListsEvenWhenEqual)
{
    MapRetainedNetworkScene scene;
    const NetworkRenderSnapshot s = snapshot(3, 1);
    scene.takeSnapshot(s);

    // Equal contents in lists of their own.
    NetworkRenderSnapshot equal = s;
    equal.geometryRevision = 4;
    // Copies of a QList share one buffer, so without detaching, the pointer checks would pass even
    // if the scene had kept its old lists.
    equal.nodes.detach();
    equal.links.detach();
    equal.demandPointAttachments.detach();
    EXPECT_EQ(scene.takeSnapshot(equal), Change::Geometry);
    EXPECT_EQ(scene.geometryRevision, 4u);
    // Equal pointers prove that the scene now shares the new snapshot's buffers. constData() is
    // needed because data() could detach.
    EXPECT_EQ(scene.renderNodes.constData(), equal.nodes.constData());
    EXPECT_EQ(scene.renderLinks.constData(), equal.links.constData());
    EXPECT_EQ(scene.demandPointAttachments.constData(), equal.demandPointAttachments.constData());

    NetworkRenderSnapshot other = snapshot(5, 1);
    other.nodes.removeAt(other.nodes.size() - 1);
    EXPECT_EQ(scene.takeSnapshot(other), Change::Geometry);
    EXPECT_EQ(scene.renderNodes.size(), 1);
    // The revision is unchanged at 1, yet the shorter node list is taken over, because geometry
    // alone decides.
    EXPECT_EQ(scene.visualRevision, 1u);
}
