/*
 * Fills the pipe table: its columns, one row of input cells per pipe, and the callable that later
 * writes the result cells for a chosen time. Cells belong to columns by position alone, so the
 * column functions, the cell functions and the result writer have to keep the same order. The
 * result columns form two runs, the hydraulic ones after the inputs and the water-quality one at
 * the end, with the reaction inputs between them. Rows hold only placeholders there, because
 * results are read from the records on demand.
 */
#include "ui/hydraulic_entity_table_cells.h"
#include "ui/hydraulic_entity_table_model.h"
#include "ui/hydraulic_entity_table_quality_results.h"
#include "ui/hydraulic_entity_table_result_cells.h"

#include "model/hydraulic_data.h"

using namespace EntityTableCells;

namespace {

// Has to equal both the columns added by appendPipeResultColumns and the sink calls in
// appendPipeResults: ten values from flow to roughness CM, plus the control flag, make 11.
constexpr int pipe_result_columns = 11;

QString initialStatusText(HydraulicLinkPipeInitialStatus status)
{
    // A text is picked by the numeric value of the status, so reordering the enum means reordering
    // these texts as well.
    static const std::array<const char*, 3> texts{"Open", "Closed", "Check Valve"};
    return enumText(static_cast<int>(status), texts);
}

// Unlike other references, an unknown material shows nothing.
QString materialText(const NetworkHydraulic& network, const QUuid& uuid)
{
    // Leaves before the search, so that a pipe without a material cannot match a record whose own
    // UUID is null.
    if (uuid.isNull())
        return {};
    // A linear search for each pipe; with duplicate UUIDs the first record wins.
    for (const HydraulicPipeMaterial& material : network.pipeMaterials) {
        if (material.uuid == uuid)
            return material.name;
    }
    return {};
}

// Keeps an absent value apart from zero: no value gives an empty cell, while a stored 0 is shown
// as a number.
TableCell optionalNumberCell(const std::optional<double>& value, int decimals, const QString& suffix)
{
    return value ? numberCell(*value, decimals, suffix) : emptyCell();
}

// Adds twelve columns after those of the end nodes, in the order in which appendPipeInputCells
// fills them. The bracketed units are the canonical ones of the stored values.
void appendPipeInputColumns(QList<TableColumn>& columns)
{
    const ColumnFilterKind number = ColumnFilterKind::Number;
    appendLinkNodeColumns(columns);
    columns.append(column(QStringLiteral("Length Calculated [m]"), number, "length"));
    columns.append(column(QStringLiteral("Length Measured [m]"), number, "length"));
    columns.append(column(QStringLiteral("Length Effective [m]"), number, "length"));
    columns.append(column(QStringLiteral("Status Initial"), ColumnFilterKind::Choice));
    columns.append(column(QStringLiteral("Diameter [mm]"), number, "link_diameter"));
    columns.append(column(QStringLiteral("Material"), ColumnFilterKind::Text));
    columns.append(column(QStringLiteral("Roughness HW"), number));
    columns.append(column(QStringLiteral("Roughness DW [mm]"), number, "darcy_weisbach_roughness_height"));
    columns.append(column(QStringLiteral("Roughness CM"), number));
    columns.append(column(QStringLiteral("Minor Loss"), number));
    columns.append(column(QStringLiteral("Leak Area [mm²/100m]"), number, "leak_area_per_100m_pipe_length"));
    columns.append(column(QStringLiteral("Leak Expansion [mm²/m head]"), number,
        "leak_area_expansion_per_pressure_head"));
}

void appendPipeResultColumns(QList<TableColumn>& columns)
{
    const ColumnFilterKind number = ColumnFilterKind::Number;
    columns.append(resultColumn(QStringLiteral("Flow [m³/h]"), number, "volumetric_flow_rate"));
    columns.append(resultColumn(QStringLiteral("Flow Leakage [m³/h]"), number, "volumetric_flow_rate"));
    columns.append(resultColumn(QStringLiteral("Velocity [m/s]"), number, "velocity"));
    columns.append(resultColumn(QStringLiteral("Head Loss [m]"), number, "head_loss"));
    columns.append(resultColumn(QStringLiteral("Head Loss Unit [m/km]"), number, "head_loss_gradient"));
    columns.append(resultColumn(QStringLiteral("Friction Factor"), number));
    columns.append(resultColumn(QStringLiteral("Status"), ColumnFilterKind::Choice));
    columns.append(resultColumn(QStringLiteral("Roughness HW Effective"), number));
    columns.append(resultColumn(QStringLiteral("Roughness DW Effective [mm]"), number,
        "darcy_weisbach_roughness_height"));
    columns.append(resultColumn(QStringLiteral("Roughness CM Effective"), number));
    columns.append(resultColumn(QStringLiteral("Referenced by Control"), ColumnFilterKind::Choice));
}

// The reaction inputs split the result columns into runs of 11 and 1, which is why buildPipes
// skips result cells twice per row.
void appendPipeColumns(QList<TableColumn>& columns, WaterQualityAnalysisType analysis)
{
    namespace Presentation = zarvo::units::UnitTablePresentation;
    appendCommonColumns(columns);
    appendPipeInputColumns(columns);
    appendPipeResultColumns(columns);
    columns.append(column(QStringLiteral("Quality Override Bulk Reaction"), ColumnFilterKind::Choice));
    // The unit of a coefficient depends on the reaction order of the single pipe, so the column
    // gets a kind and each cell is built with its own order.
    columns.append(kindColumn(QStringLiteral("Quality Bulk Reaction Coefficient"), ColumnFilterKind::None,
        Presentation::bulk_reaction_column));
    columns.append(column(QStringLiteral("Quality Override Wall Reaction"), ColumnFilterKind::Choice));
    columns.append(kindColumn(QStringLiteral("Quality Wall Reaction Coefficient"), ColumnFilterKind::None,
        Presentation::wall_reaction_column));
    columns.append(qualityResultColumn(analysis));
}

void appendPipeInputCells(QList<TableCell>& cells, const NetworkHydraulic& network,
    const QHash<QUuid, QString>& nodeIds, const HydraulicLinkPipe& pipe)
{
    const QString metres = QStringLiteral(" m");
    appendLinkNodeCells(cells, nodeIds, pipe.node1Uuid, pipe.node2Uuid, pipe.vertices.size());
    cells.append(numberCell(pipe.lengthM, 3, metres));
    cells.append(optionalNumberCell(pipe.measuredLengthM, 3, metres));
    // The measured length wins whenever it is set: 100 m calculated and 98.5 m measured give 98.5
    // m, and without a measurement 100 m. A measured 0 counts as set.
    cells.append(numberCell(pipe.measuredLengthM.value_or(pipe.lengthM), 3, metres));
    cells.append(textCell(initialStatusText(pipe.initialStatus)));
    cells.append(numberCell(pipe.diameterMm, 3, QStringLiteral(" mm")));
    cells.append(textCell(materialText(network, pipe.materialUuid)));
    cells.append(numberCell(pipe.roughnessHw, 3, {}));
    cells.append(numberCell(pipe.roughnessDwMm, 6, QStringLiteral(" mm")));
    cells.append(numberCell(pipe.roughnessCm, 6, {}));
    cells.append(numberCell(pipe.minorLoss, 6, {}));
    cells.append(numberCell(pipe.leakAreaMm2Per100M, 6, QStringLiteral(" mm²/100m")));
    cells.append(numberCell(pipe.leakExpansionMm2PerMHead, 6, QStringLiteral(" mm²/m head")));
}

// Written against a sink type, so that the same calls can make the cells of one row or fold the
// columns over the rows of a time step.
template <typename Sink>
void appendPipeResults(Sink& sink, const HydraulicSimulationResultLinkPipe* result)
{
    // A pipe without a record still has to fill its 11 slots, or the quality value written next
    // would land under Flow.
    if (!result)
        return sink.empty(pipe_result_columns);
    sink.number(result->flowM3PerH, 3, QStringLiteral(" m³/h"));
    sink.number(result->leakageFlowM3PerH, 3, QStringLiteral(" m³/h"));
    sink.number(result->velocityMPerS, 3, QStringLiteral(" m/s"));
    sink.number(result->headLossM, 3, QStringLiteral(" m"));
    sink.number(result->unitHeadLossMPerKm, 3, QStringLiteral(" m/km"));
    sink.number(result->frictionFactor, 6, {});
    sink.flag(result->open, QStringLiteral("Open"), QStringLiteral("Closed"));
    // A record may lack a roughness; the call is still made, which keeps the control flag in the
    // last slot.
    sink.optionalNumber(result->roughnessHw, 3, {});
    sink.optionalNumber(result->roughnessDwMm, 6, QStringLiteral(" mm"));
    sink.optionalNumber(result->roughnessCm, 6, {});
    sink.yesNo(result->controlled);
}

// The coefficients are appended whether or not their override flag is set.
void appendPipeReactionCells(QList<TableCell>& cells, const HydraulicLinkPipe& pipe)
{
    cells.append(yesNoCell(pipe.overrideBulkReaction));
    cells.append(reactionCell(ReactionKind::Bulk, pipe.bulkReactionCoefficient, pipe.bulkReactionOrder));
    cells.append(yesNoCell(pipe.overrideWallReaction));
    cells.append(reactionCell(ReactionKind::Wall, pipe.wallReactionCoefficient, pipe.wallReactionOrder));
}

} // namespace

// The columns must be complete before the first row, because startRow sizes a row by them and
// skipResultCells follows them. They are appended, so the list has to be empty on entry.
void HydraulicEntityTableModel::buildPipes(const NetworkHydraulic& network, const EntityKinds& errorEntities,
    const EntityTexts& errorTexts)
{
    const QHash<QUuid, QString> nodeIds = nodeIdLookup(network);
    const WaterQualityAnalysisType analysis = qualityAnalysis();
    appendPipeColumns(columns, analysis);
    // The callable is kept in a member and runs after this function has returned, so it captures
    // the analysis by value; a reference to a local would dangle. The same analysis chose the
    // quality column, which keeps header and value in step.
    resultCells = entityResultCells(hydraulicData, &HydraulicSimulationResult::pipes,
        &WaterQualitySimulationResult::pipes, [analysis](auto& sink, const QUuid&, const auto* record,
            const auto* quality) {
            appendPipeResults(sink, record);
            appendLinkQualityResult(sink, analysis, quality);
        });
    for (const HydraulicLinkPipe& pipe : network.pipes) {
        TableRow row = startRow(pipe.uuid);
        appendCommonCells(row.cells, pipe.id, pipe.metadata);
        appendPipeInputCells(row.cells, network, nodeIds, pipe);
        // Placeholders for the 11 hydraulic results; without them the reaction cells would slide
        // under the result columns.
        skipResultCells(row);
        appendPipeReactionCells(row.cells, pipe);
        // Placeholder for the closing quality column, so that the row ends with one cell per
        // column.
        skipResultCells(row);
        finishRow(row, errorEntities, errorTexts);
    }
}
