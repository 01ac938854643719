/*
 * Turns the customer point rows into demand points of the network. The demand rows are checked,
 * sorted and grouped by customer point id first; a point row then takes its group and is attached
 * to a pipe, to a junction or to nothing. Lookups built once from the network serve the whole run,
 * so the nodes, pipes and patterns must be in place before it starts. Problems are appended to the
 * shared result and the work goes on with the next row, so one run can report many of them.
 */
#include "import/epanet_js_demand_points.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_geometry.h"
#include "import/epanet_js_schema.h"
#include "import/epanet_js_units.h"
#include "model/throwing_hash.h"

#include <QMap>

#include <algorithm>

namespace {

using namespace EpanetJsSchema;

using namespace EpanetJsConversionCommon;

// The two numbers are parsed and checked once, so the sort never reads a cell again. The row is
// held by value and does not depend on the snapshot's table.
struct SourcePointDemand {
    qint64 customerPointId = 0;
    qint64 ordinal = 0;
    EpanetJsRow row;
};

// What the attachment needs of the network as it stood when the step began.
struct NetworkLookups {
    // Positions index the network's own pipe list, so they hold only while no pipe is inserted,
    // removed or moved. This step appends demand points and leaves the pipes alone.
    ThrowingHash<QUuid, qint64> pipePositions;
    // Covers junctions, reservoirs and tanks, because a pipe may end at any of them. The junction
    // set below is separate, since demand can be assigned to a junction only.
    ThrowingHash<QUuid, CoordinateWGS84> nodeCoordinates;
    ThrowingSet<QUuid> junctions;
    ThrowingSet<QUuid> patterns;
};

// The first coordinate stored for a uuid stays. With the call order in networkLookups, a junction
// therefore wins over a reservoir or tank with the same uuid.
template <typename List>
void addCoordinates(const List& nodes, ThrowingHash<QUuid, CoordinateWGS84>& coordinates)
{
    for (const auto& node : nodes) {
        if (!coordinates.contains(node.uuid))
            coordinates.insert(node.uuid, node.coordinate);
    }
}

NetworkLookups networkLookups(const NetworkHydraulic& network)
{
    // The values must follow the field order of the struct. Junctions and patterns have the same
    // type, so swapping them would still compile and break both membership tests.
    NetworkLookups lookups {uuidPositionIndex(network.pipes), {}, uuidMembershipIndex(network.junctions),
        uuidMembershipIndex(network.timePatterns)};
    lookups.nodeCoordinates.reserve(network.junctions.size() + network.reservoirs.size() + network.tanks.size());
    addCoordinates(network.junctions, lookups.nodeCoordinates);
    addCoordinates(network.reservoirs, lookups.nodeCoordinates);
    addCoordinates(network.tanks, lookups.nodeCoordinates);
    return lookups;
}

// A missing table gives an empty list and no diagnostic. A row that fails a check is reported and
// left out, while the others are kept.
QList<SourcePointDemand> sortedDemandRows(const EpanetJsProjectSnapshot& snapshot,
    EpanetJsProjectConversionResult& result)
{
    QList<SourcePointDemand> demands;
    const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, customer_point_demands_table);
    if (!table)
        return demands;
    demands.reserve(table->rows.size());
    for (const EpanetJsRow& row : table->rows) {
        const std::optional<qint64> pointId = integerValue(row.value(QStringLiteral("customer_point_id")));
        const std::optional<qint64> ordinal = integerValue(row.value(QStringLiteral("ordinal")));
        if (!pointId || !ordinal) {
            // No source id is given here, since the customer point id may itself be the part that
            // could not be read.
            appendError(result, QStringLiteral("invalid-customer-demand-reference"),
                QStringLiteral(
                    "epanet-js customer_point_demands contains an invalid customer_point_id or ordinal."),
                customer_point_demands_table, std::nullopt);
        } else if (!result.idMap.contains(customer_points_table, *pointId)) {
            // The id passed along is the customer point's, although the table named is the demand
            // table. The errors in customerDemand do the same.
            appendError(result, QStringLiteral("missing-customer-demand-point-reference"),
                QStringLiteral("epanet-js customer demand references missing customer point id %1.").arg(*pointId),
                customer_point_demands_table, *pointId);
        } else {
            demands.append({*pointId, *ordinal, row});
        }
    }
    // Groups by customer point, then orders by ordinal: (7,2), (3,1), (7,1) becomes (3,1), (7,1),
    // (7,2). Rows equal in both numbers have no fixed order, because std::sort is not stable.
    std::sort(demands.begin(), demands.end(), [](const SourcePointDemand& a, const SourcePointDemand& b) {
        return a.customerPointId != b.customerPointId ? a.customerPointId < b.customerPointId
                                                      : a.ordinal < b.ordinal;
    });
    return demands;
}

// No value comes back only when the base demand cannot be read or converted. A bad pattern
// reference is an error too, but the demand is still returned, without a pattern.
std::optional<HydraulicDemand> customerDemand(const SourcePointDemand& source, const QString& unit,
    const ThrowingSet<QUuid>& patterns, EpanetJsProjectConversionResult& result)
{
    const QString point = QString::number(source.customerPointId);
    const QString ordinal = QString::number(source.ordinal);
    const std::optional<double> value = finiteVariantDouble(source.row.value(QStringLiteral("base_demand")));
    // Conversion is tried only on a readable number, so a bad cell and an unsupported unit end in
    // the same error below.
    const std::optional<double> flow = value ? EpanetJsUnits::flowToM3PerH(*value, unit) : std::nullopt;
    if (!flow) {
        appendError(result, QStringLiteral("unsupported-customer-demand"),
            QStringLiteral("ZARVO cannot convert epanet-js customer point %1 demand ordinal %2 with unit '%3'.")
                .arg(point, ordinal, unit),
            customer_point_demands_table, source.customerPointId);
        return std::nullopt;
    }
    HydraulicDemand demand;
    demand.baseDemandM3PerH = *flow;
    const Reference pattern =
        resolveReference(source.row, QStringLiteral("pattern_id"), QStringLiteral("patterns"), patterns, result);
    // A state other than the three tested here reports nothing and leaves the pattern fields at
    // their defaults.
    if (pattern.state == ReferenceState::Resolved) {
        demand.patternMode = HydraulicTimePatternMode::TimePattern;
        demand.patternUuid = pattern.uuid;
    } else if (pattern.state == ReferenceState::NotInteger || pattern.state == ReferenceState::Missing) {
        appendError(result, QStringLiteral("missing-customer-demand-pattern-reference"),
            QStringLiteral("epanet-js customer point %1 demand ordinal %2 references a missing pattern.")
                .arg(point, ordinal),
            customer_point_demands_table, source.customerPointId);
    }
    return demand;
}

// Appending in sorted order keeps each list in ordinal order. A key is created only with the first
// converted demand, so a point whose demands all failed has no entry and later counts as having
// none.
QMap<qint64, QList<HydraulicDemand>> demandsByCustomerPoint(const EpanetJsProjectSnapshot& snapshot,
    const QString& unit, const ThrowingSet<QUuid>& patterns, EpanetJsProjectConversionResult& result)
{
    QMap<qint64, QList<HydraulicDemand>> demands;
    for (const SourcePointDemand& source : sortedDemandRows(snapshot, result)) {
        if (const std::optional<HydraulicDemand> demand = customerDemand(source, unit, patterns, result))
            demands[source.customerPointId].append(*demand);
    }
    return demands;
}

void pointError(EpanetJsProjectConversionResult& result, const QString& code, const QString& message, qint64 id)
{
    appendError(result, code, message, customer_points_table, id);
}

// Both attachment fields are written after the last check, so a point that fails keeps its default
// attachment.
void attachToJunction(const EpanetJsRow& row, qint64 id, const NetworkLookups& lookups,
    HydraulicDemandPoint& point, EpanetJsProjectConversionResult& result)
{
    const std::optional<qint64> junctionId = integerValue(row.value(QStringLiteral("junction_id")));
    if (!junctionId) {
        pointError(result, QStringLiteral("invalid-customer-junction-reference"),
            QStringLiteral("epanet-js customer point id %1 has an invalid junction_id.").arg(id), id);
        return;
    }
    const QUuid junction = result.idMap.uuidFor(QStringLiteral("junctions"), *junctionId);
    // Two conditions, because an id can be registered in the map while its junction is absent from
    // the network.
    if (junction.isNull() || !lookups.junctions.contains(junction)) {
        pointError(result, QStringLiteral("missing-customer-junction-reference"),
            QStringLiteral("epanet-js customer point id %1 references missing junction id %2.")
                .arg(id)
                .arg(*junctionId),
            id);
        return;
    }
    point.attachmentType = HydraulicDemandPointAttachmentType::Junction;
    point.attachedJunctionUuid = junction;
}

// The snap point when it is a valid longitude and latitude, else the
// point's own coordinate with a warning.
CoordinateWGS84 snapPoint(const EpanetJsRow& row, qint64 id, const HydraulicDemandPoint& point,
    EpanetJsProjectConversionResult& result)
{
    const std::optional<double> x = finiteVariantDouble(row.value(QStringLiteral("snap_x")));
    const std::optional<double> y = finiteVariantDouble(row.value(QStringLiteral("snap_y")));
    // Both parts must be present, and the limits themselves are allowed: longitude 180 passes,
    // 180.5 falls through to the warning.
    if (x && y && *x >= -180 && *x <= 180 && *y >= -90 && *y <= 90)
        return {*x, *y, std::nullopt};
    appendDiagnostic(result, EpanetJsConversionDiagnosticSeverity::Warning,
        QStringLiteral("missing-customer-snap-coordinate"),
        QStringLiteral("epanet-js customer point id %1 has no valid snap coordinate; ZARVO projected the customer "
                       "point coordinate onto its pipe instead.")
            .arg(id),
        customer_points_table, id);
    return point.coordinate;
}

// Each failed check returns at once, so a point gets at most one error here and the order of the
// checks decides which one. The point is changed only at the end.
void attachToPipe(const EpanetJsRow& row, qint64 id, const NetworkLookups& lookups, HydraulicDemandPoint& point,
    EpanetJsProjectConversionResult& result)
{
    const std::optional<qint64> pipeId = integerValue(row.value(QStringLiteral("pipe_id")));
    if (!pipeId) {
        pointError(result, QStringLiteral("invalid-customer-pipe-reference"),
            QStringLiteral("epanet-js customer point id %1 has an invalid pipe_id.").arg(id), id);
        return;
    }
    // Keeps an empty cell apart from an unreadable one. The unreadable one fails right away; the
    // empty one is reported only after the pipe has been found.
    const bool junctionGiven = hasValue(row, QStringLiteral("junction_id"));
    const std::optional<qint64> junctionId = integerValue(row.value(QStringLiteral("junction_id")));
    if (junctionGiven && !junctionId) {
        pointError(result, QStringLiteral("invalid-customer-junction-reference"),
            QStringLiteral("epanet-js customer point id %1 has an invalid junction_id.").arg(id), id);
        return;
    }
    const auto pipePosition
        = lookups.pipePositions.find(result.idMap.uuidFor(QStringLiteral("pipes"), *pipeId));
    if (pipePosition == nullptr) {
        pointError(result, QStringLiteral("missing-customer-pipe-reference"),
            QStringLiteral("epanet-js customer point id %1 references missing pipe id %2.").arg(id).arg(*pipeId),
            id);
        return;
    }
    if (!junctionGiven) {
        pointError(result, QStringLiteral("missing-customer-assigned-junction"),
            QStringLiteral("epanet-js customer point id %1 is pipe-attached but has no assigned junction.")
                .arg(id),
            id);
        return;
    }
    const QUuid junction = result.idMap.uuidFor(QStringLiteral("junctions"), *junctionId);
    if (junction.isNull() || !lookups.junctions.contains(junction)) {
        pointError(result, QStringLiteral("missing-customer-junction-reference"),
            QStringLiteral("epanet-js customer point id %1 references missing junction id %2.")
                .arg(id)
                .arg(*junctionId),
            id);
        return;
    }
    // The reference stays valid to the end of the function, since nothing but diagnostics is added
    // to the result in between.
    const HydraulicLinkPipe& pipe = result.network.pipes.at(*pipePosition);
    // The demand must go to one end of this pipe. For a pipe between junctions 1 and 2, an
    // assigned junction 3 is refused even though it exists.
    if (junction != pipe.node1Uuid && junction != pipe.node2Uuid) {
        pointError(result, QStringLiteral("invalid-customer-assigned-junction"),
            QStringLiteral(
                "epanet-js customer point id %1 assigns demand to junction id %2, which is not an endpoint "
                "of pipe id %3.")
                .arg(id)
                .arg(*junctionId)
                .arg(*pipeId),
            id);
        return;
    }
    // The snap point is read only now, so its warning appears just for points that passed the
    // reference checks. The result is a share of the pipe's length: 0.25 is a quarter of the way
    // from node 1.
    const std::optional<double> position = EpanetJsGeometry::normalizedPipePosition(lookups.nodeCoordinates, pipe,
        snapPoint(row, id, point, result));
    if (!position) {
        pointError(result, QStringLiteral("invalid-customer-pipe-position"),
            QStringLiteral("ZARVO could not resolve the attachment position of epanet-js customer point id %1 on "
                           "pipe id %2.")
                .arg(id)
                .arg(*pipeId),
            id);
        return;
    }
    // Nothing can fail from here on, so the point never ends up with half of these fields set.
    point.attachmentType = HydraulicDemandPointAttachmentType::Pipe;
    point.attachedPipeUuid = pipe.uuid;
    point.pipePosition = *position;
    point.pipeAllocationMode = HydraulicDemandPointPipeAllocationMode::AssignedJunction;
    point.assignedJunctionUuid = junction;
}

// A pipe reference takes precedence. When both cells are filled, junction_id names the end that
// receives the demand and is not an attachment of its own.
void importCustomerPoint(const EpanetJsRow& row, qint64 id, const NetworkLookups& lookups,
    const QMap<qint64, QList<HydraulicDemand>>& demands, EpanetJsProjectConversionResult& result)
{
    HydraulicDemandPoint point;
    point.id = importedEntityId(row, customer_points_table, id, result);
    point.uuid = result.idMap.uuidFor(customer_points_table, id);
    // Must come before the attachment, because snapPoint falls back to this coordinate.
    importStoredWgs84Coordinate(row, customer_points_table, id, point.coordinate, result);
    // Gives an empty list for a point without demands and adds no key to the map.
    point.demands = demands.value(id);
    if (hasValue(row, QStringLiteral("pipe_id")))
        attachToPipe(row, id, lookups, point, result);
    else if (hasValue(row, QStringLiteral("junction_id")))
        attachToJunction(row, id, lookups, point, result);
    else if (!point.demands.isEmpty())
        pointError(result, QStringLiteral("unattached-customer-demand"),
            QStringLiteral("epanet-js customer point id %1 has demand but no network attachment.").arg(id), id);
    // The point is kept even when its attachment failed; the error in the result is what marks the
    // conversion as failed.
    result.network.demandPoints.append(point);
}

} // namespace

namespace EpanetJsDemandPoints {

void importCustomerPoints(const EpanetJsProjectSnapshot& snapshot, const QJsonObject& projectSettings,
    EpanetJsProjectConversionResult& result)
{
    // Without the customer point table the demand table is not looked at either, so its rows
    // produce no diagnostics.
    const EpanetJsTableSnapshot* table = EpanetJsSchema::tableByName(snapshot, customer_points_table);
    if (!table)
        return;
    // Taken once before the loop, which is enough because the loop changes none of the lists
    // indexed here.
    const NetworkLookups lookups = networkLookups(result.network);
    const QString unit = firstUnit(projectUnitsObject(projectSettings), {QStringLiteral("customerDemand")});
    const QMap<qint64, QList<HydraulicDemand>> demands
        = demandsByCustomerPoint(snapshot, unit, lookups.patterns, result);
    // Counts the points already present, since new ones are added behind them.
    result.network.demandPoints.reserve(result.network.demandPoints.size() + table->rows.size());
    for (const EpanetJsRow& row : table->rows) {
        if (const std::optional<qint64> id = registeredRowId(row, customer_points_table, result))
            importCustomerPoint(row, *id, lookups, demands, result);
    }
}

} // namespace EpanetJsDemandPoints
