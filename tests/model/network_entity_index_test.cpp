#include "editor_test_network.h"

#include "model/network_entity_access.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace editor_test;
using network_entity_access::NetworkEntityIndex;

namespace {

// Every UUID of the list, and one that is absent, must be found where the
// first-match scan finds it.
template <typename Entity>
void expectScanAnswers(NetworkEntityIndex& index, const RecordList<Entity>& list, const char* what)
{
    QList<QUuid> wanted {QUuid::createUuid(), QUuid()};
    for (const Entity& entity : list)
        wanted.append(entity.uuid);
    for (const QUuid& uuid : wanted)
        EXPECT_EQ(network_entity_access::indexOfUuid(index, list, uuid),
                  network_entity_access::indexOfUuid(list, uuid))
            << what << " " << uuid.toString().toStdString();
}

void expectScanAnswers(EditedNetwork& n, const char* step)
{
    NetworkEntityIndex& index = n.editor.entityIndex();
    const NetworkHydraulic& network = n.network;
    expectScanAnswers(index, network.junctions, step);
    expectScanAnswers(index, network.reservoirs, step);
    expectScanAnswers(index, network.tanks, step);
    expectScanAnswers(index, network.demandPoints, step);
    expectScanAnswers(index, network.pipes, step);
    expectScanAnswers(index, network.pumps, step);
    expectScanAnswers(index, network.valves, step);
}

} // namespace

// Imported data can repeat a UUID: the earlier entity must keep winning
// through adds, deletes, splits and changes made beside the editor.
TEST(NetworkEntityIndex, AnswersAsTheScanAcrossEditorOperations)
{
    EditedNetwork n;
    const QUuid j1 = n.editor.addJunction(at(0.0));
    const QUuid j2 = n.editor.addJunction(at(0.04));
    const QUuid j3 = n.editor.addJunction(at(0.02));
    const QUuid r1 = n.editor.addReservoir(at(-0.01));
    const QUuid pipe = n.editor.addPipe(j1, j2, along({0.01, 0.02, 0.03}));
    n.editor.addPipe(r1, j1, {});
    n.editor.addPump(j2, j3, at(0.03));
    n.editor.addValve(j1, j3, at(0.01));
    n.editor.addDemandPoint(at(0.0, 0.001));
    expectScanAnswers(n, "added");

    const QUuid second = n.editor.splitPipeAtVertex(pipe, 1, j3);
    ASSERT_FALSE(second.isNull());
    expectScanAnswers(n, "split");
    ASSERT_TRUE(n.editor.undoPipeSplit(pipe, second, j3));
    EXPECT_FALSE(n.editor.pipe(second).has_value());
    expectScanAnswers(n, "joined");

    // Same size, other entities: the deleted pipe's place taken by a new one.
    ASSERT_TRUE(n.editor.deletePipe(pipe));
    const QUuid replacement = n.editor.addPipe(j1, j3, {});
    EXPECT_FALSE(n.editor.pipe(pipe).has_value());
    EXPECT_TRUE(n.editor.pipe(replacement).has_value());
    expectScanAnswers(n, "replaced pipe");

    // A second junction with J2's UUID, appended beside the editor.
    HydraulicNodeJunction twin = *n.editor.junction(j2);
    twin.id = QStringLiteral("twin");
    n.network.junctions.append(twin);
    EXPECT_EQ(n.editor.junction(j2)->id, QStringLiteral("J2"));
    n.editor.addJunction(at(0.05));
    expectScanAnswers(n, "twin appended");

    // Deleting J2 removes the first of the two; the twin then answers.
    ASSERT_TRUE(n.editor.deleteJunction(j2));
    EXPECT_EQ(n.editor.junction(j2)->id, QStringLiteral("twin"));
    expectScanAnswers(n, "deleted");

    // Reordered beside the editor, at the same size and storage.
    n.network.junctions.swapItemsAt(0, 1);
    n.editor.entityIndex().invalidate();
    expectScanAnswers(n, "reordered");
}

namespace {

// Links of every kind at any of the nodes, counted by a scan.
qsizetype linksAt(const NetworkHydraulic& network, const QSet<QUuid>& nodes)
{
    qsizetype count = 0;
    const auto countIn = [&](const auto& links) {
        for (const auto& link : links)
            count += nodes.contains(link.node1Uuid) || nodes.contains(link.node2Uuid);
    };
    countIn(network.pipes);
    countIn(network.pumps);
    countIn(network.valves);
    return count;
}

} // namespace

// Deleting nodes finds their links through a table built when the network
// came in; every edit that can change which links end where must leave the
// deletion finding all of them.
TEST(NetworkEntityIndex, DeletedNodesTakeEveryLinkAtThemAfterEdits)
{
    struct Case {
        const char* edit;
        std::function<void(EditedNetwork&, const QUuid& node, const QUuid& other)> apply;
    };
    const std::vector<Case> cases {
        {"none", [](EditedNetwork&, const QUuid&, const QUuid&) {}},
        {"pipe added",
         [](EditedNetwork& n, const QUuid& node, const QUuid& other) {
             n.editor.addPipe(other, node, {});
         }},
        {"pump and valve added",
         [](EditedNetwork& n, const QUuid& node, const QUuid& other) {
             n.editor.addPump(node, other, at(0.015));
             n.editor.addValve(other, node, at(0.025));
         }},
        {"split at the node",
         [](EditedNetwork& n, const QUuid& node, const QUuid&) {
             n.editor.splitPipeAtVertex(n.network.pipes.at(n.network.pipes.size() - 1).uuid, 1,
                                        node);
         }},
        {"link twice with one UUID",
         [](EditedNetwork& n, const QUuid& node, const QUuid& other) {
             HydraulicLinkPipe twin = n.network.pipes.at(0);
             twin.node1Uuid = other;
             twin.node2Uuid = node;
             n.network.pipes.append(twin);
         }},
    };
    for (const Case& c : cases) {
        EditedNetwork n;
        const QUuid a = n.editor.addJunction(at(0.0));
        const QUuid b = n.editor.addJunction(at(0.01));
        const QUuid c2 = n.editor.addJunction(at(0.02));
        const QUuid d = n.editor.addJunction(at(0.03));
        n.editor.addPipe(a, b, {});
        n.editor.addPipe(b, c2, {});
        n.editor.addPipe(c2, d, {});
        n.editor.addPipe(a, d, along({0.01, 0.02}));
        n.editor.entityIndex().indexAll(n.network);
        c.apply(n, c2, a);

        const QSet<QUuid> nodes {c2};
        const qsizetype linksBefore =
            n.network.pipes.size() + n.network.pumps.size() + n.network.valves.size();
        const qsizetype atNode = linksAt(n.network, nodes);
        HydraulicEntityDeletion request;
        request.junctions = nodes;
        n.editor.deleteEntities(request, nullptr);

        EXPECT_EQ(linksAt(n.network, nodes), 0) << c.edit;
        EXPECT_EQ(n.network.pipes.size() + n.network.pumps.size() + n.network.valves.size(),
                  linksBefore - atNode)
            << c.edit;
        expectScanAnswers(n, c.edit);
    }
}

// Deleting junctions and pipes detaches the demand points that hung on them,
// found through a table built when the network came in: points attached,
// moved or assigned after that must be found as well, and the others keep
// their attachment.
TEST(NetworkEntityIndex, DeletionDetachesEveryPointOnWhatWentAfterEdits)
{
    using Mode = HydraulicDemandPointPipeAllocationMode;
    EditedNetwork n;
    const QUuid a = n.editor.addJunction(at(0.0));
    const QUuid b = n.editor.addJunction(at(0.01));
    const QUuid c = n.editor.addJunction(at(0.02));
    const QUuid d = n.editor.addJunction(at(0.03));
    const QUuid ab = n.editor.addPipe(a, b, {});
    n.editor.addPipe(b, c, {});
    const QUuid cd = n.editor.addPipe(c, d, {});
    const QUuid da = n.editor.addPipe(d, a, {});
    const QUuid onB = n.editor.addDemandPoint(at(0.01, 0.001));
    n.editor.attachDemandPointToJunction(onB, b);
    const QUuid onAbEarly = n.pointOnPipe(ab, 0.5);
    const QUuid keptOnCd = n.pointOnPipe(cd, 0.2);
    n.editor.entityIndex().indexAll(n.network);

    // Attached, moved over and assigned after the tables were built, the
    // last beside the editor.
    const QUuid onAbLate = n.pointOnPipe(ab, 0.3);
    const QUuid movedToB = n.pointOnPipe(cd, 0.9);
    n.editor.attachDemandPointToJunction(movedToB, b);
    const QUuid assignedToB = n.pointOnPipe(da, 0.5, Mode::AssignedJunction);
    n.network.demandPoints[n.network.demandPoints.size() - 1].assignedJunctionUuid = b;
    const QUuid keptOnA = n.editor.addDemandPoint(at(0.0, 0.001));
    n.editor.attachDemandPointToJunction(keptOnA, a);

    HydraulicEntityDeletion request;
    request.junctions = {b};
    const HydraulicEntityDeletion removed = n.editor.deleteEntities(request, nullptr);

    EXPECT_EQ(removed.detachedDemandPoints,
              (QSet<QUuid> {onB, onAbEarly, onAbLate, movedToB, assignedToB}));
    for (const QUuid& gone : removed.detachedDemandPoints)
        EXPECT_EQ(n.point(gone).attachmentType, HydraulicDemandPointAttachmentType::None);
    EXPECT_EQ(n.point(keptOnCd).attachedPipeUuid, cd);
    EXPECT_EQ(n.point(keptOnA).attachedJunctionUuid, a);

    // The deletion left the table describing the list: the next one answers
    // from it and takes A's point.
    request = {};
    request.junctions = {a};
    EXPECT_EQ(n.editor.deleteEntities(request, nullptr).detachedDemandPoints,
              (QSet<QUuid> {keptOnA}));
    EXPECT_EQ(n.point(keptOnCd).attachedPipeUuid, cd);
}
