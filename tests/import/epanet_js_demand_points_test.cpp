/*
 * Checks how customer points and their demands are turned into demand points attached to a
 * junction or a pipe. The tests mostly go through convertPoints, which builds a snapshot,
 * registers its ids, fills the network with the records the import refers to and then runs it.
 * Expectations cover both the resulting points and the ordered list of diagnostics, since bad
 * input is reported while the point itself is kept. Ids must be registered and the network filled
 * before the import, because attachments are resolved against both.
 */
#include "import/epanet_js_demand_points.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

using zarvo::test::diagnosticCodes;
using zarvo::test::registeredResult;
using zarvo::test::snapshotOf;
using zarvo::test::snapshotTable;
using zarvo::test::sqlNull;

const QStringList point_columns
    = {"id", "label", "coord_x", "coord_y", "pipe_id", "junction_id", "snap_x", "snap_y"};
const QStringList demand_columns = {"customer_point_id", "ordinal", "base_demand", "pattern_id"};
const QJsonObject litres {{"units", QJsonObject {{"customerDemand", "l/s"}}}};

// Junctions 1 (at 0, 0) and 2 (at 0.01, 0), tank 3, pipe 10 from 1 to 2,
// pattern 3; the network as the earlier steps leave it.
EpanetJsProjectConversionResult convertPoints(
    const QList<QVariantList>& points, const QList<QVariantList>& demands, const QJsonObject& settings = litres)
{
    // Junction 4 exists but is not an end of pipe 10, which lets a test assign demand to a real
    // yet wrong junction. Id 3 is used by both the tank and the pattern, so a lookup that ignored
    // the table name would mix them up.
    const EpanetJsProjectSnapshot snapshot = snapshotOf({snapshotTable("junctions", {"id"},
                                                             {{qint64(1)}, {qint64(2)}, {qint64(4)}}),
        snapshotTable("tanks", {"id"}, {{qint64(3)}}), snapshotTable("pipes", {"id"}, {{qint64(10)}}),
        snapshotTable("patterns", {"id"}, {{qint64(3)}}), snapshotTable("customer_points", point_columns, points),
        snapshotTable("customer_point_demands", demand_columns, demands)});
    // Registration comes first, because the uuids given to the hand-built records below have to be
    // the ones the import later finds through the id map.
    EpanetJsProjectConversionResult result = registeredResult(snapshot);
    const auto uuid = [&](const char* table, qint64 id) { return result.idMap.uuidFor(table, id); };
    NetworkHydraulic& network = result.network;
    // The pipe runs along the equator from longitude 0 to 0.01, so longitude 0.005 is its
    // midpoint. Junction 4 lies far away at 1.0.
    for (const auto& [id, longitude] : {std::pair(1, 0.0), std::pair(2, 0.01), std::pair(4, 1.0)}) {
        HydraulicNodeJunction junction;
        junction.uuid = uuid("junctions", id);
        junction.coordinate = {longitude, 0.0, std::nullopt};
        network.junctions.append(junction);
    }
    HydraulicNodeTank tank;
    tank.uuid = uuid("tanks", 3);
    network.tanks.append(tank);
    HydraulicLinkPipe pipe;
    pipe.uuid = uuid("pipes", 10);
    pipe.node1Uuid = uuid("junctions", 1);
    pipe.node2Uuid = uuid("junctions", 2);
    network.pipes.append(pipe);
    network.timePatterns.append({"p", uuid("patterns", 3), {1.0}, {}});
    EpanetJsDemandPoints::importCustomerPoints(snapshot, settings, result);
    return result;
}

// By default the point has no snap coordinate and sits at 0.005, 0.001, slightly north of the
// pipe's midpoint. Pass a null coordX to make the point's own coordinate invalid.
QVariantList pointRow(qint64 id, const QVariant& pipe, const QVariant& junction, const QVariant& snapX = sqlNull(),
    const QVariant& snapY = sqlNull(), const QVariant& coordX = 0.005)
{
    return {id, QString("C%1").arg(id), coordX, 0.001, pipe, junction, snapX, snapY};
}

TEST(EpanetJsCustomerPoints, DemandsAreSortedAndConverted)
{
    // The rows are out of order on purpose of the check: point 7 lists ordinal 2 before ordinal 1.
    // The null ordinal, the unknown point 99 and the null base demand each lose their row, while
    // the unknown pattern 8 is reported but its demand stays, as a constant one. Pattern ids 0 and
    // -1 mean no pattern and raise nothing.
    const EpanetJsProjectConversionResult result = convertPoints(
        {pointRow(5, sqlNull(), qint64(1)), pointRow(7, sqlNull(), qint64(2))},
        {{qint64(7), qint64(2), 1.0, qint64(3)}, {qint64(5), qint64(1), 2.0, qint64(0)},
            {qint64(7), qint64(1), -1.0, qint64(-1)}, {qint64(7), sqlNull(), 1.0, sqlNull()},
            {qint64(99), qint64(1), 1.0, sqlNull()}, {qint64(5), qint64(2), sqlNull(), sqlNull()},
            {qint64(5), qint64(3), 1.0, qint64(8)}});
    EXPECT_EQ(diagnosticCodes(result), QStringList({"invalid-customer-demand-reference customer_point_demands -1",
        "missing-customer-demand-point-reference customer_point_demands 99",
        "unsupported-customer-demand customer_point_demands 5",
        "missing-customer-demand-pattern-reference customer_point_demands 5"}));
    const RecordList<HydraulicDemandPoint>& points = result.network.demandPoints;
    ASSERT_EQ(points.size(), 2);
    ASSERT_EQ(points.at(0).demands.size(), 2);
    // 2 l/s times 3.6 is 7.2 m3/h.
    EXPECT_DOUBLE_EQ(points.at(0).demands.at(0).baseDemandM3PerH, 7.2);
    EXPECT_EQ(points.at(0).demands.at(1).patternMode, HydraulicTimePatternMode::Constant);
    ASSERT_EQ(points.at(1).demands.size(), 2);
    // Ordinal 1 now comes first, and its negative demand of -1 l/s is accepted and converted to
    // -3.6 m3/h.
    EXPECT_DOUBLE_EQ(points.at(1).demands.at(0).baseDemandM3PerH, -3.6);
    EXPECT_EQ(points.at(1).demands.at(0).patternMode, HydraulicTimePatternMode::Constant);
    EXPECT_EQ(points.at(1).demands.at(1).patternMode, HydraulicTimePatternMode::TimePattern);
    EXPECT_EQ(points.at(1).demands.at(1).patternUuid, result.idMap.uuidFor("patterns", 3));
    EXPECT_EQ(points.at(1).attachmentType, HydraulicDemandPointAttachmentType::Junction);
    EXPECT_EQ(points.at(1).attachedJunctionUuid, result.idMap.uuidFor("junctions", 2));

    // Without a unit in the settings the demand is reported instead of being converted with an
    // assumed one.
    const EpanetJsProjectConversionResult noUnit =
        convertPoints({pointRow(5, sqlNull(), qint64(1))}, {{qint64(5), qint64(1), 2.0, sqlNull()}}, {});
    ASSERT_EQ(noUnit.diagnostics.size(), 1);
    EXPECT_EQ(noUnit.diagnostics.at(0).message,
        "ZARVO cannot convert epanet-js customer point 5 demand ordinal 1 with unit ''.");
}

TEST(EpanetJsCustomerPoints, PipeAttachmentTakesThePositionAlongThePipe)
{
    // The second point's snap longitude of 200 is outside the valid range, which is reported with
    // the same code as an absent snap coordinate and does not prevent the attachment.
    const EpanetJsProjectConversionResult result = convertPoints(
        {pointRow(1, qint64(10), qint64(1), 0.005, 0.0), pointRow(2, qint64(10), qint64(2), 200.0, 0.0)}, {});
    EXPECT_EQ(diagnosticCodes(result), QStringList({"missing-customer-snap-coordinate customer_points 2"}));
    const RecordList<HydraulicDemandPoint>& points = result.network.demandPoints;
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points.at(0).attachmentType, HydraulicDemandPointAttachmentType::Pipe);
    EXPECT_EQ(points.at(0).attachedPipeUuid, result.idMap.uuidFor("pipes", 10));
    EXPECT_NEAR(points.at(0).pipePosition, 0.5, 1e-9);
    EXPECT_EQ(points.at(0).pipeAllocationMode, HydraulicDemandPointPipeAllocationMode::AssignedJunction);
    EXPECT_EQ(points.at(0).assignedJunctionUuid, result.idMap.uuidFor("junctions", 1));
    // With a pipe attachment the junction goes into assignedJunctionUuid, and the field for direct
    // junction attachment stays null.
    EXPECT_TRUE(points.at(0).attachedJunctionUuid.isNull());
    // Positioned from its own coordinate, halfway along as well.
    EXPECT_EQ(points.at(1).attachmentType, HydraulicDemandPointAttachmentType::Pipe);
    EXPECT_NEAR(points.at(1).pipePosition, 0.5, 1e-9);
    EXPECT_EQ(points.at(1).assignedJunctionUuid, result.idMap.uuidFor("junctions", 2));
}

TEST(EpanetJsCustomerPoints, AttachmentFailuresLeaveThePointUnattached)
{
    // Point 1 has neither references nor demands and raises nothing; point 2 differs by one demand
    // and is reported. Point 3 names id 3, which is a tank and not a junction. Point 6 has a valid
    // junction, but its unreadable pipe reference does not fall back to it. Points 5, 7 and 8 also
    // lack a snap coordinate, yet get one diagnostic, for the reference that failed.
    const EpanetJsProjectConversionResult result = convertPoints({
        pointRow(1, sqlNull(), sqlNull()),
        pointRow(2, sqlNull(), sqlNull()),
        pointRow(3, sqlNull(), qint64(3)),
        pointRow(4, qint64(10), qint64(4), 0.005, 0.0),
        pointRow(5, qint64(10), sqlNull()),
        pointRow(6, "abc", qint64(1)),
        pointRow(7, qint64(10), "x"),
        pointRow(8, qint64(11), qint64(1)),
        pointRow(9, sqlNull(), "x"),
        pointRow(10, qint64(10), qint64(1), sqlNull(), sqlNull(), sqlNull()),
    }, {{qint64(2), qint64(1), 1.0, sqlNull()}});
    EXPECT_EQ(diagnosticCodes(result),
        QStringList({"unattached-customer-demand customer_points 2",
            "missing-customer-junction-reference customer_points 3",
            "invalid-customer-assigned-junction customer_points 4",
            "missing-customer-assigned-junction customer_points 5",
            "invalid-customer-pipe-reference customer_points 6",
            "invalid-customer-junction-reference customer_points 7",
            "missing-customer-pipe-reference customer_points 8",
            "invalid-customer-junction-reference customer_points 9", "invalid-node-coordinate customer_points 10",
            "missing-customer-snap-coordinate customer_points 10"}));
    // Point 1 adds no entry, so index 2 belongs to point 4.
    EXPECT_EQ(result.diagnostics.at(2).message,
        "epanet-js customer point id 4 assigns demand to junction id 4, which is not an endpoint of pipe id 10.");
    const RecordList<HydraulicDemandPoint>& points = result.network.demandPoints;
    ASSERT_EQ(points.size(), 10);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(points.at(i).attachmentType, HydraulicDemandPointAttachmentType::None) << i;
    // Index 1 is point 2: failing to attach does not discard its demand.
    EXPECT_EQ(points.at(1).demands.size(), 1);
    // Projected from 0, 0: the pipe's start.
    EXPECT_EQ(points.at(9).attachmentType, HydraulicDemandPointAttachmentType::Pipe);
    EXPECT_NEAR(points.at(9).pipePosition, 0.0, 1e-12);
}

TEST(EpanetJsCustomerPoints, DemandsWithoutThePointTableAreIgnored)
{
    // The demand names point 1, which does not exist. With a point table present that is an error,
    // as for point 99 above; without the table the demand rows are skipped silently.
    const EpanetJsProjectSnapshot snapshot = snapshotOf({snapshotTable("customer_point_demands", demand_columns,
        {{qint64(1), qint64(1), 1.0, sqlNull()}})});
    EpanetJsProjectConversionResult result = registeredResult(snapshot);
    EpanetJsDemandPoints::importCustomerPoints(snapshot, litres, result);
    EXPECT_TRUE(result.diagnostics.isEmpty());
    EXPECT_TRUE(result.network.demandPoints.isEmpty());
}

} // namespace
