/*
 * Fills the reservoir table: its columns, one row of input cells per reservoir, and the callable
 * that later writes the result cells. The quality inputs stand between the hydraulic and the
 * quality results, so the placeholders of a row come in two stretches. Cells belong to columns by
 * position alone, which ties the order of the column function to that of the row loop and the sink
 * calls.
 */
#include "ui/hydraulic_entity_table_cells.h"
#include "ui/hydraulic_entity_table_model.h"
#include "ui/hydraulic_entity_table_quality_results.h"
#include "ui/hydraulic_entity_table_result_cells.h"

#include "model/hydraulic_data.h"

using namespace EntityTableCells;

namespace {

// Net demand, head, pressure and the control flag; has to change together with the result columns
// and the sink calls.
constexpr int reservoir_result_columns = 4;

void appendReservoirColumns(QList<TableColumn>& columns, WaterQualityAnalysisType analysis)
{
    appendCommonColumns(columns);
    appendNodePositionColumns(columns);
    columns.append(column(QStringLiteral("Head Input"), ColumnFilterKind::Choice));
    columns.append(column(QStringLiteral("Head Direct [m]"), ColumnFilterKind::Number, "hydraulic_head"));
    columns.append(column(QStringLiteral("Elevation Terrain [m]"), ColumnFilterKind::Number, "elevation"));
    columns.append(column(QStringLiteral("Head Offset [m]"), ColumnFilterKind::Number, "vertical_offset"));
    columns.append(column(QStringLiteral("Head Resolved [m]"), ColumnFilterKind::Number, "hydraulic_head"));
    columns.append(column(QStringLiteral("Head Pattern Mode"), ColumnFilterKind::Choice));
    columns.append(column(QStringLiteral("Head Pattern"), ColumnFilterKind::Text));
    columns.append(resultColumn(QStringLiteral("Demand Net [m³/h]"), ColumnFilterKind::Number,
        "volumetric_flow_rate"));
    columns.append(resultColumn(QStringLiteral("Head [m]"), ColumnFilterKind::Number, "hydraulic_head"));
    columns.append(resultColumn(QStringLiteral("Pressure [m]"), ColumnFilterKind::Number, "pressure_head"));
    columns.append(resultColumn(QStringLiteral("Referenced by Control"), ColumnFilterKind::Choice));
    appendNodeQualityInputColumns(columns);
    // The number of quality result columns depends on the analysis: appendNodeQualityResults
    // writes two values for a chemical analysis, the second being the source mass flow, and one
    // otherwise.
    appendNodeQualityResultColumns(columns, analysis);
}

void appendReservoirInputCells(QList<TableCell>& cells, const NetworkHydraulic& network,
    const HydraulicNodeReservoir& reservoir)
{
    // This one call has to account for the five columns from "Head Input" to "Head Resolved",
    // though it is given only the input type and three heights.
    appendHeightInputCells(
        cells, reservoir.headInputType, reservoir.headM, reservoir.terrainElevationM, reservoir.headOffsetM);
    // A mode other than TimePattern reads Constant. The pattern cell below is filled regardless of
    // the mode.
    cells.append(textCell(reservoir.headPatternMode == HydraulicTimePatternMode::TimePattern
            ? QStringLiteral("Time Pattern")
            : QStringLiteral("Constant")));
    cells.append(textCell(referencedEntityId(network.timePatterns, reservoir.headPatternUuid)));
}

template <typename Sink>
void appendReservoirResults(Sink& sink, const HydraulicSimulationResultNodeReservoir* result)
{
    // Four empty slots keep the quality values in their place when the reservoir has no record.
    if (!result)
        return sink.empty(reservoir_result_columns);
    sink.number(result->netDemandM3PerH, 3, QStringLiteral(" m³/h"));
    sink.number(result->headM, 3, QStringLiteral(" m"));
    sink.number(result->pressureM, 3, QStringLiteral(" m"));
    sink.yesNo(result->controlled);
}

} // namespace

void HydraulicEntityTableModel::buildReservoirs(const NetworkHydraulic& network,
    const EntityKinds& errorEntities, const EntityTexts& errorTexts)
{
    const WaterQualityAnalysisType analysis = qualityAnalysis();
    appendReservoirColumns(columns, analysis);
    // Captures the analysis by value because the callable is stored and runs after this function
    // has returned.
    resultCells = entityResultCells(hydraulicData, &HydraulicSimulationResult::reservoirs,
        &WaterQualitySimulationResult::reservoirs, [analysis](auto& sink, const QUuid&, const auto* record,
            const auto* quality) {
            appendReservoirResults(sink, record);
            appendNodeQualityResults(sink, analysis, quality);
        });
    for (const HydraulicNodeReservoir& reservoir : network.reservoirs) {
        TableRow row = startRow(reservoir.uuid);
        appendCommonCells(row.cells, reservoir.id, reservoir.metadata);
        appendNodePositionCells(row.cells, reservoir.coordinate);
        appendReservoirInputCells(row.cells, network, reservoir);
        // Stops at the quality inputs; the second call below covers the quality results, one or
        // two by analysis.
        skipResultCells(row);
        appendNodeQualityInputCells(row.cells, network, reservoir.initialChemicalConcentrationMgPerL,
            reservoir.initialWaterAgeH, reservoir.qualitySource);
        skipResultCells(row);
        finishRow(row, errorEntities, errorTexts);
    }
}
