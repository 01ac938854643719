/*
 * Builds the junction table: columns, one row of input cells per junction, and a callback that
 * supplies the simulation results later. The result columns form two runs, the hydraulic ones and
 * the quality ones, with the quality inputs between them. Rows hold only placeholders there, while
 * the callback stored in resultCells writes both runs one after the other without the gap. Titles,
 * input cells and result values must therefore keep the same relative order.
 */
#include "ui/hydraulic_entity_table_cells.h"
#include "ui/hydraulic_entity_table_model.h"
#include "ui/hydraulic_entity_table_quality_results.h"
#include "ui/hydraulic_entity_table_result_cells.h"

#include "model/hydraulic_data.h"

using namespace EntityTableCells;

namespace {

// Must equal the number of values appendJunctionResults() writes for a record: six flows, head,
// pressure and the control flag.
constexpr int junction_result_columns = 9;

void appendJunctionColumns(QList<TableColumn>& columns, WaterQualityAnalysisType analysis)
{
    appendCommonColumns(columns);
    appendNodePositionColumns(columns);
    columns.append(column(QStringLiteral("Elevation Input"), ColumnFilterKind::Choice));
    columns.append(column(QStringLiteral("Elevation Direct [m]"), ColumnFilterKind::Number, "elevation"));
    columns.append(column(QStringLiteral("Elevation Terrain [m]"), ColumnFilterKind::Number, "elevation"));
    columns.append(column(QStringLiteral("Elevation Offset [m]"), ColumnFilterKind::Number, "vertical_offset"));
    columns.append(column(QStringLiteral("Elevation Resolved [m]"), ColumnFilterKind::Number, "elevation"));
    appendDemandColumns(columns, QStringLiteral("Demand Base [m³/h]"), "base_demand_flow_rate");
    columns.append(column(QStringLiteral("Emitter Coefficient"), ColumnFilterKind::Number));
    columns.append(column(QStringLiteral("Emitter Exponent"), ColumnFilterKind::Number));
    // These titles stand in the same order as the six flows in appendJunctionResults(); reordering
    // one list alone would put values under wrong headings.
    for (const char* title : {"Demand Requested [m³/h]", "Demand Delivered [m³/h]", "Demand Deficit [m³/h]",
             "Demand Total [m³/h]", "Flow Emitter [m³/h]", "Flow Leakage [m³/h]"}) {
        columns.append(resultColumn(QString::fromUtf8(title), ColumnFilterKind::Number, "volumetric_flow_rate"));
    }
    columns.append(resultColumn(QStringLiteral("Head [m]"), ColumnFilterKind::Number, "hydraulic_head"));
    columns.append(resultColumn(QStringLiteral("Pressure [m]"), ColumnFilterKind::Number, "pressure_head"));
    columns.append(resultColumn(QStringLiteral("Referenced by Control"), ColumnFilterKind::Choice));
    appendNodeQualityInputColumns(columns);
    appendNodeQualityResultColumns(columns, analysis);
}

void appendJunctionInputCells(TableRow& row, const NetworkHydraulic& network,
    const HydraulicNodeJunction& junction)
{
    QList<TableCell>& cells = row.cells;
    appendHeightInputCells(cells, junction.elevationInputType, junction.elevationM, junction.terrainElevationM,
        junction.elevationOffsetM);
    appendDemandCells(row, network, junction.demands);
    cells.append(numberCell(junction.emitterCoefficient, 6, {}));
    cells.append(numberCell(junction.emitterPressureExponent, 6, {}));
}

// Works with any sink that offers empty, number and yesNo, so the same order of values serves
// every use of the results.
template <typename Sink>
void appendJunctionResults(Sink& sink, const HydraulicSimulationResultNodeJunction* result)
{
    // A junction without a record still fills its nine places. Otherwise the quality results that
    // follow would slide into the hydraulic columns.
    if (!result)
        return sink.empty(junction_result_columns);
    const QString flow = QStringLiteral(" m³/h");
    for (const double value : {result->requestedDemandM3PerH, result->deliveredDemandM3PerH,
             result->demandDeficitM3PerH, result->totalDemandM3PerH, result->emitterFlowM3PerH,
             result->leakageFlowM3PerH}) {
        sink.number(value, 3, flow);
    }
    sink.number(result->headM, 3, QStringLiteral(" m"));
    sink.number(result->pressureM, 3, QStringLiteral(" m"));
    sink.yesNo(result->controlled);
}

} // namespace

void HydraulicEntityTableModel::buildJunctions(const NetworkHydraulic& network, const EntityKinds& errorEntities,
    const EntityTexts& errorTexts)
{
    // Read once, so that the columns and the result callback agree on which quality results there
    // are.
    const WaterQualityAnalysisType analysis = qualityAnalysis();
    appendJunctionColumns(columns, analysis);
    // The callback is kept after this function returns, so it holds its own copy of the analysis
    // type and takes no reference to a local.
    resultCells = entityResultCells(hydraulicData, &HydraulicSimulationResult::junctions,
        &WaterQualitySimulationResult::junctions, [analysis](auto& sink, const QUuid&, const auto* record,
            const auto* quality) {
            appendJunctionResults(sink, record);
            appendNodeQualityResults(sink, analysis, quality);
        });
    for (const HydraulicNodeJunction& junction : network.junctions) {
        TableRow row = startRow(junction.uuid);
        appendCommonCells(row.cells, junction.id, junction.metadata);
        appendNodePositionCells(row.cells, junction.coordinate);
        appendJunctionInputCells(row, network, junction);
        // Fills the run of result columns that starts at the row's next free position. All input
        // cells before it must already be there, or the run is not found and later cells shift.
        skipResultCells(row);
        appendNodeQualityInputCells(row.cells, network, junction.initialChemicalConcentrationMgPerL,
            junction.initialWaterAgeH, junction.qualitySource);
        // The second run, the quality results at the end of the row.
        skipResultCells(row);
        finishRow(row, errorEntities, errorTexts);
    }
}
