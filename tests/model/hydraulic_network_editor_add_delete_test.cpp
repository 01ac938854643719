/*
 * Exercises adding and deleting network entities through the editor and then reads the outcome
 * from the lists of the network it edits. The addition tests cover identifiers, defaults and
 * refused input, where a refusal is a null id or false and leaves the lists as they were. The
 * deletion tests mostly start from one small network and follow what goes along with an entity:
 * links, controls, label anchors and demand point attachments. Some states are written straight
 * into the network between editor calls, so positions in the lists depend on the order of
 * creation.
 */
#include "editor_test_network.h"

#include <gtest/gtest.h>

#include <optional>

using namespace editor_test;

namespace {

// The date of an addition made between two readings of the clock, which
// may fall on either side of midnight.
::testing::AssertionResult addedBetween(const std::optional<QDate>& added, const QDate& before, const QDate& after)
{
    // A missing date gets its own message, and the lines below may dereference the optional only
    // after this check.
    if (!added) return ::testing::AssertionFailure() << "no date added";
    if (*added >= before && *added <= after) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << added->toString(Qt::ISODate).toStdString() << " is not within "
                                         << before.toString(Qt::ISODate).toStdString() << " .. "
                                         << after.toString(Qt::ISODate).toStdString();
}

} // namespace

TEST(HydraulicNetworkEditorAdd, FirstIdentifiersOfEveryKind)
{
    EditedNetwork edited;
    HydraulicNetworkEditor& editor = edited.editor;
    const QUuid j = editor.addJunction(at(0.0));
    const QUuid r = editor.addReservoir(at(0.01));
    editor.addTank(at(0.02));
    const QUuid point = editor.addDemandPoint(at(0.03));
    editor.addPipe(j, r, {});
    const QUuid pump = editor.addPump(j, r, at(0.005));
    editor.addValve(r, j, at(0.005));
    editor.addDemandPointMeter(point);
    // A time of day control needs no trigger node, so a null id is accepted.
    editor.addPumpSimpleControl(pump, HydraulicControlSimpleType::AtTimeOfDay, QUuid());
    // Added after a pump and a valve, this pipe still becomes P2: PU1 and V1 use up no pipe
    // number.
    editor.addPipe(j, r, {});

    // A reference, so the pipe added further down is visible through it as well.
    const NetworkHydraulic& n = edited.network;
    EXPECT_EQ(n.junctions.at(0).id, "J1");
    EXPECT_EQ(n.reservoirs.at(0).id, "R1");
    EXPECT_EQ(n.tanks.at(0).id, "T1");
    EXPECT_EQ(n.demandPoints.at(0).id, "DP1");
    EXPECT_EQ(n.pipes.at(0).id, "P1");
    EXPECT_EQ(n.pumps.at(0).id, "PU1");
    EXPECT_EQ(n.valves.at(0).id, "V1");
    EXPECT_EQ(n.demandPoints.at(0).meter->id, "M1");
    EXPECT_EQ(n.controlsSimple.at(0).id, "C1");
    EXPECT_EQ(n.pipes.at(1).id, "P2");

    // A pump now holds P3. The next pipe must skip it and become P4, because an identifier taken
    // by another kind of link counts as taken too.
    edited.network.pumps[0].id = "P3";
    editor.addPipe(j, r, {});
    EXPECT_EQ(n.pipes.at(2).id, "P4");
}

TEST(HydraulicNetworkEditorAdd, NewEntitiesCarryTheirDefaults)
{
    EditedNetwork edited;
    HydraulicNetworkEditor& editor = edited.editor;
    // Read before the first addition, with its counterpart read after the last, so a run across
    // midnight still passes.
    const QDate before = QDate::currentDate();
    const CoordinateWGS84 placed {8.5, 47.3, 410.0};
    const QUuid j1 = editor.addJunction(placed);
    const QUuid j2 = editor.addJunction(at(8.501, 47.3));
    editor.addTank(at(8.502, 47.3));
    editor.addPipe(j1, j2, {});
    editor.addPump(j1, j2, at(8.5005, 47.3));
    editor.addValve(j1, j2, at(8.5005, 47.3));
    const NetworkHydraulic& n = edited.network;
    const QDate after = QDate::currentDate();

    const HydraulicNodeJunction& junction = n.junctions.at(0);
    EXPECT_EQ(junction.coordinate, placed);
    EXPECT_EQ(junction.emitterPressureExponent, 0.5);
    // The third value of the placed coordinate is 410, but the elevation is not taken from it and
    // starts at 0.
    EXPECT_EQ(junction.elevationM, 0.0);
    EXPECT_EQ(junction.emitterCoefficient, 0.0);
    EXPECT_TRUE(junction.demands.isEmpty());
    // The upper four bits of byte 6 hold the UUID version; version 7 begins with a timestamp, so
    // ids sort by creation time.
    EXPECT_EQ(static_cast<unsigned char>(junction.uuid.toRfc4122().at(6)) >> 4, 7) << "time-ordered";

    const HydraulicNodeTank& tank = n.tanks.at(0);
    EXPECT_EQ(tank.qualityMixingFraction, 1.0);
    EXPECT_EQ(tank.bulkReactionOrder, 1.0);
    EXPECT_EQ(tank.waterLevelMaximumM, 0.0);

    const HydraulicLinkPipe& pipe = n.pipes.at(0);
    EXPECT_EQ(pipe.diameterMm, 100.0);
    EXPECT_EQ(pipe.roughnessHw, 130.0);
    EXPECT_EQ(pipe.roughnessDwMm, 0.1);
    EXPECT_EQ(pipe.roughnessCm, 0.013);
    EXPECT_EQ(pipe.bulkReactionOrder, 1.0);
    EXPECT_EQ(pipe.wallReactionOrder, 1.0);
    EXPECT_EQ(pipe.minorLoss, 0.0);
    // An unmeasured pipe has an empty optional, which differs from a measured length of 0.
    EXPECT_FALSE(pipe.measuredLengthM);
    EXPECT_TRUE(pipe.materialUuid.isNull());

    const HydraulicLinkPump& pump = n.pumps.at(0);
    EXPECT_EQ(pump.initialSpeed, 1.0);
    EXPECT_EQ(pump.constantEfficiencyPercent, 75.0);
    EXPECT_EQ(pump.constantPowerKw, 0.0);
    // A pump is placed by one vertex at the given coordinate, not at either of its nodes. The
    // assertion stops the test before the element access if that vertex is absent.
    ASSERT_EQ(pump.vertices.size(), 1);
    EXPECT_EQ(pump.vertices.at(0).coordinate, at(8.5005, 47.3));

    const HydraulicLinkValve& valve = n.valves.at(0);
    EXPECT_EQ(valve.diameterMm, 0.0);
    EXPECT_EQ(valve.valveType, HydraulicLinkValveType::PRV);

    // The same metadata rules hold for these five kinds: enabled, added today, no installation
    // date, no role.
    for (const EntityMetadata& metadata :
         {junction.metadata, tank.metadata, pipe.metadata, pump.metadata, valve.metadata}) {
        EXPECT_TRUE(metadata.enabled);
        EXPECT_TRUE(addedBetween(metadata.dateAdded, before, after));
        EXPECT_FALSE(metadata.dateInstalled);
        EXPECT_EQ(metadata.modelRole, EntityModelRole::Unspecified);
    }
}

TEST(HydraulicNetworkEditorAdd, LinksNeedTwoDistinctExistingNodes)
{
    EditedNetwork edited;
    HydraulicNetworkEditor& editor = edited.editor;
    const QUuid j = editor.addJunction(at(0.0));
    const QUuid reservoir = editor.addReservoir(at(0.01));
    const QUuid tank = editor.addTank(at(0.02));
    const QUuid point = editor.addDemandPoint(at(0.03));

    // Both ends being the same node is refused, as is a null id on either side.
    EXPECT_TRUE(editor.addPipe(j, j, {}).isNull());
    EXPECT_TRUE(editor.addPipe(j, QUuid(), {}).isNull());
    EXPECT_TRUE(editor.addPipe(QUuid(), j, {}).isNull());
    // A demand point is a known entity but not a node, so no link may start or end there.
    EXPECT_TRUE(editor.addPipe(j, point, {}).isNull());
    EXPECT_TRUE(editor.addPump(point, j, at(0.0)).isNull());
    EXPECT_TRUE(editor.addValve(j, j, at(0.0)).isNull());
    EXPECT_TRUE(edited.network.pipes.isEmpty());
    EXPECT_TRUE(edited.network.pumps.isEmpty());
    EXPECT_TRUE(edited.network.valves.isEmpty());

    // Neither end has to be a junction.
    EXPECT_FALSE(editor.addPipe(reservoir, tank, {}).isNull());
    // Reservoir at 0.01, vertices at 0.03, 0.0 and 0.05, tank at 0.02.
    EXPECT_FALSE(editor.addPipe(reservoir, tank, along({0.03, 0.0, 0.05})).isNull());
    // The length follows the path through the vertices: 0.01 to 0.03 is 0.02, back to 0.0 is 0.03,
    // on to 0.05 is 0.05 and back to 0.02 is 0.03, together 0.13 degrees. Index 1 is right because
    // the refused pipes left nothing in the list.
    EXPECT_NEAR(edited.pipeAt(1).lengthM, 0.13 * kMetresPerDegreeOnEquator, 1e-6);
}

TEST(HydraulicNetworkEditorAdd, DemandsMetersAndControls)
{
    EditedNetwork edited;
    HydraulicNetworkEditor& editor = edited.editor;
    const QUuid a = editor.addJunction(at(0.0));
    const QUuid b = editor.addJunction(at(0.01));
    const QUuid pump = editor.addPump(a, b, at(0.005));
    const QUuid point = editor.addDemandPoint(at(0.0));

    HydraulicDemand demand;
    demand.baseDemandM3PerH = 2.5;
    EXPECT_TRUE(editor.addDemandPointDemand(point, demand));
    // The id exists but belongs to a demand point, and the junction call does not accept it.
    EXPECT_FALSE(editor.addJunctionDemand(point, demand));
    EXPECT_EQ(edited.network.demandPoints.at(0).demands.at(0).baseDemandM3PerH, 2.5);

    const QDate before = QDate::currentDate();
    ASSERT_TRUE(editor.addDemandPointMeter(point));
    const QDate after = QDate::currentDate();
    const QUuid firstMeter = edited.network.demandPoints.at(0).meter->uuid;
    EXPECT_TRUE(addedBetween(edited.network.demandPoints.at(0).meter->metadata.dateAdded, before, after));
    // A demand point holds one meter at most. The second request fails and keeps the first meter
    // with its id; after a removal a new one can be added.
    EXPECT_FALSE(editor.addDemandPointMeter(point));
    EXPECT_EQ(edited.network.demandPoints.at(0).meter->uuid, firstMeter);
    EXPECT_TRUE(editor.removeDemandPointMeter(point));
    EXPECT_TRUE(editor.addDemandPointMeter(point));

    struct Case {
        HydraulicControlSimpleType type;
        HydraulicControlActionType action;
    };
    // The action follows from the type: falling below a level opens, rising above it closes, and
    // both time types open.
    for (const Case& c : {Case {HydraulicControlSimpleType::BelowLevelOrPressure, HydraulicControlActionType::Open},
                          Case {HydraulicControlSimpleType::AboveLevelOrPressure, HydraulicControlActionType::Close},
                          Case {HydraulicControlSimpleType::AfterElapsedTime, HydraulicControlActionType::Open},
                          Case {HydraulicControlSimpleType::AtTimeOfDay, HydraulicControlActionType::Open}}) {
        const QUuid control = editor.addPumpSimpleControl(pump, c.type, b);
        // Fetched anew on each pass, since the next addition may move the list's storage and
        // invalidate the reference.
        const HydraulicControlSimple& stored = edited.network.controlsSimple.constLast();
        EXPECT_EQ(stored.uuid, control);
        // Controls get random ids, unlike the time-ordered ones of junctions.
        EXPECT_EQ(stored.uuid.version(), QUuid::Random);
        EXPECT_EQ(stored.action, c.action);
        EXPECT_EQ(stored.linkUuid, pump);
        // The node is stored for the time types too, although they do not trigger on it.
        EXPECT_EQ(stored.triggerNodeUuid, b);
        EXPECT_TRUE(stored.enabled);
        EXPECT_FALSE(stored.setting.pumpSpeed);
    }
    // The id of a junction is refused where a pump is required, which leaves the four controls
    // from the loop.
    EXPECT_TRUE(editor.addPumpSimpleControl(a, HydraulicControlSimpleType::AtTimeOfDay, b).isNull());
    EXPECT_EQ(edited.network.controlsSimple.size(), 4);
}

namespace {

// J1 with two pipes and a pump to J2 and J3, and demand points hanging on
// all of it.
struct JunctionWithLinks : EditedNetwork {
    // Members are initialised in the order of declaration, after the base that holds the editor.
    // Nodes must therefore stay above the links that name them.
    QUuid j1 = editor.addJunction(at(0.0));
    QUuid j2 = editor.addJunction(at(0.01));
    QUuid j3 = editor.addJunction(at(0.02));
    QUuid reservoir = editor.addReservoir(at(0.03));
    QUuid p12 = editor.addPipe(j1, j2, {});
    // J1 is the second node here and on the pump but the first on p12, so deleting it has to match
    // both ends of a link.
    QUuid p31 = editor.addPipe(j3, j1, {});
    QUuid p23 = editor.addPipe(j2, j3, {});
    QUuid pump = editor.addPump(j2, j1, at(0.005));
    // This valve does not touch J1 and goes only with J3 or the reservoir.
    QUuid valve = editor.addValve(j3, reservoir, at(0.025));
};

} // namespace

TEST(HydraulicNetworkEditorDelete, JunctionTakesItsLinksAndAttachmentsWithIt)
{
    JunctionWithLinks n;
    HydraulicNetworkEditor& editor = n.editor;
    const QUuid onPipe = n.pointOnPipe(n.p12, 0.4);
    const QUuid assignedOnPipe = n.pointOnPipe(n.p31, 0.8,
                                               HydraulicDemandPointPipeAllocationMode::AssignedJunction);
    const QUuid onJunction = editor.addDemandPoint(at(0.0, 0.001));
    editor.attachDemandPointToJunction(onJunction, n.j1);
    HydraulicDemand demand;
    demand.baseDemandM3PerH = 1.5;
    editor.addDemandPointDemand(onJunction, demand);
    editor.addDemandPointMeter(onJunction);
    // Assigned to J1 but hanging on a pipe that survives.
    const QUuid assignedElsewhere = n.pointOnPipe(n.p23, 0.5,
                                                  HydraulicDemandPointPipeAllocationMode::AssignedJunction);
    // Index 3 is the fourth demand point created. J1 is no end of p23, so the assignment is
    // written directly.
    n.network.demandPoints[3].assignedJunctionUuid = n.j1;
    // Split mode keeps a stale assigned junction untouched.
    const QUuid splitElsewhere = n.pointOnPipe(n.p23, 0.5);
    n.network.demandPoints[4].assignedJunctionUuid = n.j1;

    EXPECT_TRUE(editor.deleteJunction(n.j1));

    EXPECT_EQ(n.network.junctions.size(), 2);
    // p12 and p31 ended at J1 and are gone; p23 joins J2 and J3 and stays.
    ASSERT_EQ(n.network.pipes.size(), 1);
    EXPECT_EQ(n.network.pipes.at(0).uuid, n.p23);
    EXPECT_TRUE(n.network.pumps.isEmpty());
    EXPECT_EQ(n.network.valves.size(), 1);
    // Detaching clears every reference, also for the last point, whose pipe still exists but whose
    // assigned junction does not.
    for (const QUuid& point : {onPipe, assignedOnPipe, onJunction, assignedElsewhere}) {
        EXPECT_EQ(n.point(point).attachmentType, HydraulicDemandPointAttachmentType::None);
        EXPECT_TRUE(n.point(point).attachedPipeUuid.isNull());
        EXPECT_TRUE(n.point(point).attachedJunctionUuid.isNull());
        EXPECT_TRUE(n.point(point).assignedJunctionUuid.isNull());
    }
    // A detached point survives with its own coordinate, demand and meter; it merely hangs on
    // nothing.
    EXPECT_EQ(n.point(onJunction).coordinate, at(0.0, 0.001));
    EXPECT_EQ(n.point(onJunction).demands.size(), 1);
    EXPECT_TRUE(n.point(onJunction).meter);
    EXPECT_EQ(n.point(splitElsewhere).attachedPipeUuid, n.p23);
    EXPECT_EQ(n.point(splitElsewhere).assignedJunctionUuid, n.j1);

    // Deleting the same id again finds nothing and reports false.
    EXPECT_FALSE(editor.deleteJunction(n.j1));
}

TEST(HydraulicNetworkEditorDelete, ReservoirTakesItsLinksButNotJunctionAttachments)
{
    JunctionWithLinks n;
    HydraulicNetworkEditor& editor = n.editor;
    // The fourth pipe, and the only one at the reservoir, so three remain after the deletion.
    const QUuid pipe = editor.addPipe(n.reservoir, n.j2, {});
    const QUuid onPipe = n.pointOnPipe(pipe, 0.5);
    const QUuid onReservoir = editor.addDemandPoint(at(0.03, 0.001));
    // An attachment of the junction type is made to carry the reservoir's id, to tell apart what
    // each kind of deletion clears.
    n.network.demandPoints[1].attachmentType = HydraulicDemandPointAttachmentType::Junction;
    n.network.demandPoints[1].attachedJunctionUuid = n.reservoir;

    EXPECT_TRUE(editor.deleteReservoir(n.reservoir));
    EXPECT_TRUE(n.network.reservoirs.isEmpty());
    EXPECT_TRUE(n.network.valves.isEmpty());
    EXPECT_EQ(n.network.pipes.size(), 3);
    EXPECT_EQ(n.point(onPipe).attachmentType, HydraulicDemandPointAttachmentType::None);
    // Deleting a reservoir detaches points from the pipes it takes along but leaves junction
    // attachments alone, even one with its own id.
    EXPECT_EQ(n.point(onReservoir).attachedJunctionUuid, n.reservoir);
}

TEST(HydraulicNetworkEditorDelete, PipeClearsItsAttachmentsAndDemandPointGoesAlone)
{
    JunctionWithLinks n;
    const QUuid onPipe = n.pointOnPipe(n.p23, 0.5);
    const QUuid other = n.pointOnPipe(n.p12, 0.5);

    EXPECT_TRUE(n.editor.deletePipe(n.p23));
    EXPECT_FALSE(n.editor.deletePipe(n.p23));
    // The point loses its pipe but stays in the list, which is why it can be deleted by itself
    // below.
    EXPECT_EQ(n.point(onPipe).attachmentType, HydraulicDemandPointAttachmentType::None);
    EXPECT_EQ(n.point(other).attachedPipeUuid, n.p12);

    EXPECT_TRUE(n.editor.deleteDemandPoint(onPipe));
    EXPECT_EQ(n.network.demandPoints.size(), 1);
    // Removing a demand point never reaches its surroundings: three pipes less p23 makes two.
    EXPECT_EQ(n.network.pipes.size(), 2);
}

TEST(HydraulicNetworkEditorDelete, RemovesControlsAndLabelAnchorsOfDeletedEntities)
{
    JunctionWithLinks n;
    HydraulicNetworkEditor& editor = n.editor;
    const QUuid tank = editor.addTank(at(0.04));
    const QUuid pumpFromTank = editor.addPump(tank, n.j2, at(0.035));
    const QUuid survivor = editor.addPump(n.j3, n.j2, at(0.015));
    const QUuid onDeletedPump = editor.addPumpSimpleControl(
        n.pump, HydraulicControlSimpleType::AtTimeOfDay, QUuid());
    // The trigger is a level or pressure at the tank, so this control cannot outlive it.
    const QUuid byTank = editor.addPumpSimpleControl(
        survivor, HydraulicControlSimpleType::BelowLevelOrPressure, tank);
    // Names the same tank but triggers on elapsed time, so it stays when the tank goes.
    const QUuid timed = editor.addPumpSimpleControl(
        survivor, HydraulicControlSimpleType::AfterElapsedTime, tank);
    const QUuid onValve = editor.addPumpSimpleControl(
        survivor, HydraulicControlSimpleType::AtTimeOfDay, QUuid());
    // The control was created on a pump and is redirected to the valve here, which makes it depend
    // on the valve's deletion. It must still be the last in the list at this point.
    n.network.controlsSimple.last().linkUuid = n.valve;
    HydraulicMapLabel label;
    label.anchorNodeUuid = n.j1;
    // Two copies of one label, both anchored at J1; the second is moved to J2 to serve as the one
    // that keeps its anchor.
    n.network.mapLabels = {label, label};
    n.network.mapLabels[1].anchorNodeUuid = n.j2;
    HydraulicControlRule rule;
    rule.thenActions = {HydraulicControlRuleAction {n.pump, {}, {}}};
    n.network.controlRules.append(rule);

    EXPECT_TRUE(editor.deleteJunction(n.j1));   // takes the pump with it
    EXPECT_TRUE(editor.deleteTank(tank));       // and the pump from the tank
    EXPECT_TRUE(editor.deleteValve(n.valve));

    QList<QUuid> remaining;
    for (const HydraulicControlSimple& control : n.network.controlsSimple)
        remaining.append(control.uuid);
    EXPECT_EQ(remaining, QList<QUuid> {timed});
    EXPECT_FALSE(remaining.contains(onDeletedPump));
    EXPECT_FALSE(remaining.contains(byTank));
    EXPECT_FALSE(remaining.contains(onValve));
    // A label whose node is deleted stays in the list and loses just its anchor.
    EXPECT_TRUE(n.network.mapLabels.at(0).anchorNodeUuid.isNull());
    EXPECT_EQ(n.network.mapLabels.at(1).anchorNodeUuid, n.j2);
    // Rules are treated differently from simple controls: this one names the deleted pump in an
    // action and is kept.
    EXPECT_EQ(n.network.controlRules.size(), 1);
    EXPECT_FALSE(editor.pump(pumpFromTank));

    const QUuid control = editor.addPumpSimpleControl(
        survivor, HydraulicControlSimpleType::AtTimeOfDay, QUuid());
    // Here the pump is deleted directly, not through one of its nodes, and its control has to go
    // all the same.
    EXPECT_TRUE(editor.deletePump(survivor));
    EXPECT_FALSE(std::any_of(n.network.controlsSimple.cbegin(), n.network.controlsSimple.cend(),
                             [&](const HydraulicControlSimple& c) { return c.uuid == control; }));
}

TEST(HydraulicNetworkEditorDelete, BatchRemovesWhatItsSingleDeletesWouldAndNamesIt)
{
    JunctionWithLinks n;
    HydraulicNetworkEditor& editor = n.editor;
    const QUuid onP12 = n.pointOnPipe(n.p12, 0.5);
    const QUuid onP23 = n.pointOnPipe(n.p23, 0.5);
    const QUuid gone = editor.addDemandPoint(at(0.02, 0.001));
    const QUuid control =
        editor.addPumpSimpleControl(n.pump, HydraulicControlSimpleType::AtTimeOfDay, QUuid());

    HydraulicEntityDeletion request;
    request.junctions = {n.j1};
    request.pipes = {n.p23};
    request.demandPoints = {gone};
    // Asked for under a kind it does not have: stays.
    request.reservoirs = {n.j2};
    // The returned object names what really went, including entities that were never asked for.
    const HydraulicEntityDeletion removed = editor.deleteEntities(request);

    EXPECT_EQ(removed.junctions, QSet<QUuid>({n.j1}));
    EXPECT_TRUE(removed.reservoirs.isEmpty());
    EXPECT_EQ(removed.demandPoints, QSet<QUuid>({gone}));
    // p12 and p31 fall with J1, p23 was requested itself; each is reported once in the same set.
    EXPECT_EQ(removed.pipes, QSet<QUuid>({n.p12, n.p31, n.p23}));
    EXPECT_EQ(removed.pumps, QSet<QUuid>({n.pump}));
    EXPECT_TRUE(removed.valves.isEmpty());
    // Lists points that lost their pipe and still exist. The point deleted on request is not among
    // them.
    EXPECT_EQ(removed.detachedDemandPoints, QSet<QUuid>({onP12, onP23}));
    EXPECT_EQ(n.network.junctions.size(), 2);
    EXPECT_TRUE(n.network.pipes.isEmpty());
    EXPECT_TRUE(n.network.pumps.isEmpty());
    EXPECT_EQ(n.network.valves.size(), 1);
    EXPECT_EQ(n.network.demandPoints.size(), 2);
    EXPECT_EQ(n.point(onP12).attachmentType, HydraulicDemandPointAttachmentType::None);
    EXPECT_EQ(n.point(onP23).attachmentType, HydraulicDemandPointAttachmentType::None);
    // The network had this one control, so an empty list, over which the loop does nothing, is the
    // expected state.
    for (const HydraulicControlSimple& remaining : n.network.controlsSimple)
        EXPECT_NE(remaining.uuid, control);
    // The lookups see the shortened lists.
    EXPECT_FALSE(editor.junction(n.j1));
    EXPECT_TRUE(editor.junction(n.j3));
    // Repeating the request finds none of its ids under the kind asked for, so the report is
    // empty.
    EXPECT_TRUE(editor.deleteEntities(request).isEmpty());
}
