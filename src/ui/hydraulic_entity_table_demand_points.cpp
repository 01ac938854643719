/*
 * Fills the table for demand points: buildDemandPoints() lays down the column list first, then
 * walks the network's demand points and builds one row for each. A cell belongs to its column only
 * by position, so the order of the append calls in the row loop has to mirror the order in
 * appendDemandPointColumns(). It assigns no result callback, so the table shows input data alone.
 */
#include "ui/hydraulic_entity_table_cells.h"
#include "ui/hydraulic_entity_table_model.h"

using namespace EntityTableCells;

namespace {

void appendDemandPointColumns(QList<TableColumn>& columns)
{
    appendCommonColumns(columns);
    appendNodePositionColumns(columns);
    appendDemandColumns(columns, QStringLiteral("Customer Demand Base [m³/h]"), "customer_demand_flow_rate");
    columns.append(column(QStringLiteral("Attachment Type"), ColumnFilterKind::Choice));
    columns.append(column(QStringLiteral("Attachment Target"), ColumnFilterKind::Text));
    columns.append(column(QStringLiteral("Pipe Position [%]"), ColumnFilterKind::Number));
    columns.append(column(QStringLiteral("Metered"), ColumnFilterKind::Choice));
    columns.append(column(QStringLiteral("Meter ID"), ColumnFilterKind::Text));
}

// Each branch adds three cells, for type, target and pipe position. The pipe case returns with a
// position of its own; the others break out to the shared empty cell, since a position has a
// meaning only along a pipe.
void appendAttachmentCells(QList<TableCell>& cells, const NetworkHydraulic& network,
    const HydraulicDemandPoint& point)
{
    switch (point.attachmentType) {
    case HydraulicDemandPointAttachmentType::Pipe:
        cells.append(textCell(QStringLiteral("Pipe")));
        cells.append(textCell(referencedEntityId(network.pipes, point.attachedPipeUuid)));
        // The stored fraction becomes a percentage, so 0.25 is kept in the cell as 25.
        cells.append(numberCell(100.0 * point.pipePosition, 2, QStringLiteral(" %")));
        return;
    case HydraulicDemandPointAttachmentType::Junction:
        cells.append(textCell(QStringLiteral("Junction")));
        cells.append(textCell(referencedEntityId(network.junctions, point.attachedJunctionUuid)));
        break;
    default:
        cells.append(textCell(QStringLiteral("Unattached")));
        cells.append(textCell({}));
        break;
    }
    cells.append(emptyCell());
}

} // namespace

void HydraulicEntityTableModel::buildDemandPoints(const NetworkHydraulic& network,
    const EntityKinds& errorEntities, const EntityTexts& errorTexts)
{
    appendDemandPointColumns(columns);
    for (const HydraulicDemandPoint& point : network.demandPoints) {
        TableRow row = startRow(point.uuid);
        appendCommonCells(row.cells, point.id, point.metadata);
        appendNodePositionCells(row.cells, point.coordinate);
        appendDemandCells(row, network, point.demands);
        appendAttachmentCells(row.cells, network, point);
        row.cells.append(yesNoCell(point.meter.has_value()));
        row.cells.append(point.meter ? textCell(point.meter->id) : emptyCell());
        finishRow(row, errorEntities, errorTexts);
    }
}
