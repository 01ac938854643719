/*
 * Builds the table of tanks: its columns, the input cells of each tank and the function that
 * supplies its results. Cells belong to columns by position, so the cell functions have to run in
 * the order in which appendTankColumns lists the columns. Results are not read while the rows are
 * built; buildTanks stores a callable that later writes them to a row's cells or to the filter
 * folds.
 */
#include "ui/hydraulic_entity_table_cells.h"
#include "ui/hydraulic_entity_table_model.h"
#include "ui/hydraulic_entity_table_quality_results.h"
#include "ui/hydraulic_entity_table_result_cells.h"

#include "model/hydraulic_data.h"

using namespace EntityTableCells;

namespace {

// The number of values appendTankResults emits for a record, and of the result columns from
// "Demand Net" to "Referenced by Control". A tank without a record gets this many empty cells, so
// a new result has to be added in all three places.
constexpr int tank_result_columns = 7;

QString geometryInputText(HydraulicNodeTankGeometryInputType type)
{
    // Looked up by the enum's integer value, so the texts have to stay in the order of the
    // enumerators.
    static const std::array<const char*, 4> texts{"Cylindrical", "Uniform Area", "Maximum Volume", "Volume Curve"};
    return enumText(static_cast<int>(type), texts);
}

QString mixingModelText(HydraulicNodeTankMixingModel model)
{
    static const std::array<const char*, 4> texts{
        "Complete Mix", "Two-Compartment", "First In, First Out", "Last In, First Out"};
    return enumText(static_cast<int>(model), texts);
}

// The order here is the contract for buildTanks. A column inserted without its cell at the same
// place shifts the cells after it under the wrong headings.
void appendTankColumns(QList<TableColumn>& columns, WaterQualityAnalysisType analysis)
{
    appendCommonColumns(columns);
    appendNodePositionColumns(columns);
    const ColumnFilterKind number = ColumnFilterKind::Number;
    columns.append(column(QStringLiteral("Elevation Input"), ColumnFilterKind::Choice));
    columns.append(column(QStringLiteral("Elevation Bottom [m]"), number, "elevation"));
    columns.append(column(QStringLiteral("Elevation Terrain [m]"), number, "elevation"));
    columns.append(column(QStringLiteral("Bottom Offset [m]"), number, "vertical_offset"));
    columns.append(column(QStringLiteral("Elevation Bottom Resolved [m]"), number, "elevation"));
    columns.append(column(QStringLiteral("Level Initial [m]"), number, "tank_initial_level"));
    columns.append(column(QStringLiteral("Level Minimum [m]"), number, "tank_minimum_level"));
    columns.append(column(QStringLiteral("Level Maximum [m]"), number, "tank_maximum_level"));
    columns.append(column(QStringLiteral("Geometry Input"), ColumnFilterKind::Choice));
    columns.append(column(QStringLiteral("Diameter [m]"), number, "tank_diameter"));
    columns.append(column(QStringLiteral("Area Cross-Section [m²]"), number, "area"));
    columns.append(column(QStringLiteral("Volume Maximum [m³]"), number, "volume"));
    columns.append(column(QStringLiteral("Volume Minimum [m³]"), number, "tank_minimum_volume"));
    columns.append(column(QStringLiteral("Volume Curve"), ColumnFilterKind::Text));
    columns.append(column(QStringLiteral("Can Overflow"), ColumnFilterKind::Choice));
    // The first of two blocks of result columns. It stands between the input columns, as the
    // quality inputs follow it, which is why buildTanks skips result cells twice.
    columns.append(resultColumn(QStringLiteral("Demand Net [m³/h]"), number, "volumetric_flow_rate"));
    columns.append(resultColumn(QStringLiteral("Head [m]"), number, "hydraulic_head"));
    columns.append(resultColumn(QStringLiteral("Pressure [m]"), number, "pressure_head"));
    columns.append(resultColumn(QStringLiteral("Level Water [m]"), number, "water_level"));
    columns.append(resultColumn(QStringLiteral("Volume [m³]"), number, "volume"));
    columns.append(resultColumn(QStringLiteral("Volume Mixing-Zone [m³]"), number, "volume"));
    columns.append(resultColumn(QStringLiteral("Referenced by Control"), ColumnFilterKind::Choice));
    appendNodeQualityInputColumns(columns);
    columns.append(column(QStringLiteral("Quality Mixing Model"), ColumnFilterKind::Choice));
    columns.append(column(QStringLiteral("Quality Mixing Fraction"), number));
    columns.append(column(QStringLiteral("Quality Override Bulk Reaction"), ColumnFilterKind::Choice));
    columns.append(kindColumn(QStringLiteral("Quality Bulk Reaction Coefficient"), ColumnFilterKind::None,
        zarvo::units::UnitTablePresentation::bulk_reaction_column));
    // The second block of result columns. It depends on the analysis type, so the sink has to be
    // given the same type when it writes the quality results.
    appendNodeQualityResultColumns(columns, analysis);
}

void appendTankInputCells(QList<TableCell>& cells, const NetworkHydraulic& network, const HydraulicNodeTank& tank)
{
    const QString metres = QStringLiteral(" m");
    const QString cubicMetres = QStringLiteral(" m³");
    // Four values go in, but five columns have to be filled: the input type, bottom, terrain,
    // offset and the resolved bottom elevation.
    appendHeightInputCells(
        cells, tank.elevationInputType, tank.bottomElevationM, tank.terrainElevationM, tank.bottomOffsetM);
    cells.append(numberCell(tank.waterLevelInitialM, 3, metres));
    cells.append(numberCell(tank.waterLevelMinimumM, 3, metres));
    cells.append(numberCell(tank.waterLevelMaximumM, 3, metres));
    cells.append(textCell(geometryInputText(tank.geometryInputType)));
    cells.append(numberCell(tank.diameterM, 3, metres));
    cells.append(numberCell(tank.crossSectionAreaM2, 3, QStringLiteral(" m²")));
    cells.append(numberCell(tank.volumeAtMaximumLevelM3, 3, cubicMetres));
    cells.append(numberCell(tank.minimumVolumeM3, 3, cubicMetres));
    // The curve is stored by UUID and shown by the ID it has in the network at the time of the
    // build.
    cells.append(textCell(referencedEntityId(network.curvesTankVolume, tank.volumeCurveUuid)));
    cells.append(yesNoCell(tank.canOverflow));
}

template <typename Sink>
void appendTankResults(Sink& sink, const HydraulicSimulationResultNodeTank* result)
{
    // The places are still used up when there is no record. Otherwise the quality results, which
    // go to the same sink next, would start at "Demand Net" instead of seven columns further on.
    if (!result)
        return sink.empty(tank_result_columns);
    const QString metres = QStringLiteral(" m");
    const QString cubicMetres = QStringLiteral(" m³");
    // The order follows the result columns. The unit suffix and decimals matter to shown cells;
    // the fold sink ignores them and takes the bare number.
    sink.number(result->netDemandM3PerH, 3, QStringLiteral(" m³/h"));
    sink.number(result->headM, 3, metres);
    sink.number(result->pressureM, 3, metres);
    sink.number(result->levelM, 3, metres);
    sink.number(result->volumeM3, 3, cubicMetres);
    sink.number(result->mixingZoneVolumeM3, 3, cubicMetres);
    sink.yesNo(result->controlled);
}

void appendTankMixingCells(QList<TableCell>& cells, const HydraulicNodeTank& tank)
{
    cells.append(textCell(mixingModelText(tank.qualityMixingModel)));
    cells.append(numberCell(tank.qualityMixingFraction, 4, {}));
    cells.append(yesNoCell(tank.overrideBulkReaction));
    cells.append(reactionCell(ReactionKind::Bulk, tank.bulkReactionCoefficient, tank.bulkReactionOrder));
}

} // namespace

void HydraulicEntityTableModel::buildTanks(const NetworkHydraulic& network, const EntityKinds& errorEntities,
    const EntityTexts& errorTexts)
{
    // Read once and captured by value below, so the quality columns and the results written into
    // them keep to one analysis type until the next build.
    const WaterQualityAnalysisType analysis = qualityAnalysis();
    appendTankColumns(columns, analysis);
    // The lambda is generic because it runs with two sinks: one that makes cells and one that
    // folds ranges and choices. The tank values come before the quality values, as in the columns.
    resultCells = entityResultCells(hydraulicData, &HydraulicSimulationResult::tanks,
        &WaterQualitySimulationResult::tanks, [analysis](auto& sink, const QUuid&, const auto* record,
            const auto* quality) {
            appendTankResults(sink, record);
            appendNodeQualityResults(sink, analysis, quality);
        });
    for (const HydraulicNodeTank& tank : network.tanks) {
        TableRow row = startRow(tank.uuid);
        appendCommonCells(row.cells, tank.id, tank.metadata);
        appendNodePositionCells(row.cells, tank.coordinate);
        appendTankInputCells(row.cells, network, tank);
        // Passes over the seven tank results, so that the quality input cells land behind them.
        // The second call, after the mixing cells, does the same for the quality results.
        skipResultCells(row);
        appendNodeQualityInputCells(row.cells, network, tank.initialChemicalConcentrationMgPerL,
            tank.initialWaterAgeH, tank.qualitySource);
        appendTankMixingCells(row.cells, tank);
        skipResultCells(row);
        finishRow(row, errorEntities, errorTexts);
    }
}
