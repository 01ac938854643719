/*
 * Builds the table of valves, whose setting has a different quantity for different valve types.
 * Columns and cells are matched by position, so the input cells follow the order of
 * appendValveColumns and the results follow as one block at the end. The same settingCell serves
 * the network's record and the simulated one, while buildValves stores the result function for
 * later use by shown rows and filter folds.
 */
#include "ui/hydraulic_entity_table_cells.h"
#include "ui/hydraulic_entity_table_model.h"
#include "ui/hydraulic_entity_table_quality_results.h"
#include "ui/hydraulic_entity_table_result_cells.h"

#include "model/hydraulic_data.h"

using namespace EntityTableCells;

namespace {

// Counts the values of appendValveResults, from "Flow" to "Referenced by Control". The quality
// column after them is left out, as appendLinkQualityResult fills it.
constexpr int valve_result_columns = 7;

QString valveTypeText(HydraulicLinkValveType type)
{
    // Looked up by the enum's integer value, so the order has to be that of the enumerators.
    static const std::array<const char*, 7> texts{"PRV", "PSV", "FCV", "PBV", "TCV", "GPV", "PCV"};
    return enumText(static_cast<int>(type), texts);
}

QString initialStatusText(HydraulicLinkValveInitialStatus status)
{
    static const std::array<const char*, 3> texts{"Active", "Open", "Closed"};
    return enumText(static_cast<int>(status), texts);
}

// Puts the quantity on the cell itself, since one column holds several: a PRV's setting is a
// pressure head in m, while an FCV's in the next row is a flow in m³/h.
TableCell quantityCell(double value, int decimals, const QString& suffix, std::string_view quantity)
{
    TableCell cell = numberCell(value, decimals, suffix);
    cell.quantity = quantity;
    return cell;
}

// The one setting of the valve's type, in the unit of its own quantity.
// Valve records and their results keep the same four setting members.
template <typename Record>
TableCell settingCell(HydraulicLinkValveType type, const Record& record)
{
    switch (type) {
    case HydraulicLinkValveType::PRV:
    case HydraulicLinkValveType::PSV:
    case HydraulicLinkValveType::PBV:
        return quantityCell(record.settingPressureHeadM, 3, QStringLiteral(" m"), "pressure_head");
    case HydraulicLinkValveType::FCV:
        return quantityCell(record.settingFlowM3PerH, 3, QStringLiteral(" m³/h"), "volumetric_flow_rate");
    case HydraulicLinkValveType::TCV:
        // A loss coefficient has no unit, so the cell gets neither a suffix nor a quantity.
        return numberCell(record.settingLossCoefficient, 6, {});
    case HydraulicLinkValveType::PCV:
        return quantityCell(record.settingPositionPercent, 2, QStringLiteral(" %"), "valve_position");
    default:
        // Reached by a GPV, whose setting is a curve shown in the next column. A cell is still
        // returned, because the column needs one in each row.
        return emptyCell();
    }
}

QString settingCurveText(const NetworkHydraulic& network, const HydraulicLinkValve& valve)
{
    // A PCV has both a numeric setting and a curve, a GPV just the curve. The other types give an
    // empty text, which the caller still appends as a cell.
    switch (valve.valveType) {
    case HydraulicLinkValveType::GPV:
        return referencedEntityId(network.curvesValveHeadloss, valve.headLossCurveUuid);
    case HydraulicLinkValveType::PCV:
        return referencedEntityId(network.curvesValveCharacteristic, valve.characteristicCurveUuid);
    default:
        return {};
    }
}

TableColumn settingColumn(bool simulationResult)
{
    TableColumn setting = kindColumn(QStringLiteral("Setting"), ColumnFilterKind::None,
        zarvo::units::UnitTablePresentation::valve_setting_column);
    // Marks which of the two "Setting" columns shows the simulated value. The table widget reads
    // this flag to tell whether sorting or filtering depends on results.
    setting.simulationResult = simulationResult;
    return setting;
}

void appendValveColumns(QList<TableColumn>& columns, WaterQualityAnalysisType analysis)
{
    const ColumnFilterKind number = ColumnFilterKind::Number;
    const ColumnFilterKind choice = ColumnFilterKind::Choice;
    appendCommonColumns(columns);
    appendLinkNodeColumns(columns);
    columns.append(column(QStringLiteral("Valve Type"), choice));
    columns.append(settingColumn(false));
    columns.append(column(QStringLiteral("Setting Curve"), ColumnFilterKind::Text));
    columns.append(column(QStringLiteral("Status Initial"), choice));
    columns.append(column(QStringLiteral("Diameter [mm]"), number, "link_diameter"));
    columns.append(column(QStringLiteral("Minor Loss"), number));
    columns.append(resultColumn(QStringLiteral("Flow [m³/h]"), number, "volumetric_flow_rate"));
    columns.append(resultColumn(QStringLiteral("Velocity [m/s]"), number, "velocity"));
    columns.append(resultColumn(QStringLiteral("Head Loss [m]"), number, "head_loss"));
    columns.append(resultColumn(QStringLiteral("Status"), choice));
    columns.append(resultColumn(QStringLiteral("Regulating"), choice));
    columns.append(settingColumn(true));
    columns.append(resultColumn(QStringLiteral("Referenced by Control"), choice));
    columns.append(qualityResultColumn(analysis));
}

void appendValveInputCells(QList<TableCell>& cells, const NetworkHydraulic& network,
    const QHash<QUuid, QString>& nodeIds, const HydraulicLinkValve& valve)
{
    appendLinkNodeCells(cells, nodeIds, valve.node1Uuid, valve.node2Uuid, valve.vertices.size());
    cells.append(textCell(valveTypeText(valve.valveType)));
    cells.append(settingCell(valve.valveType, valve));
    cells.append(textCell(settingCurveText(network, valve)));
    cells.append(textCell(initialStatusText(valve.initialStatus)));
    cells.append(numberCell(valve.diameterMm, 3, QStringLiteral(" mm")));
    cells.append(numberCell(valve.minorLoss, 6, {}));
}

template <typename Sink>
void appendValveResults(Sink& sink, const HydraulicSimulationResultLinkValve* result)
{
    // Uses up the seven places without a record, so that the quality result still goes to the
    // eighth.
    if (!result)
        return sink.empty(valve_result_columns);
    sink.number(result->flowM3PerH, 3, QStringLiteral(" m³/h"));
    sink.number(result->velocityMPerS, 3, QStringLiteral(" m/s"));
    sink.number(result->headLossM, 3, QStringLiteral(" m"));
    // Open and regulating are separate results: the first gives "Open" or "Closed", the second
    // "Yes" or "No" in the next column.
    sink.flag(result->open, QStringLiteral("Open"), QStringLiteral("Closed"));
    sink.yesNo(result->active);
    // Chosen by the type in the result, not by the one in the network. It goes through cell()
    // because its unit, or whether it has a number at all, varies with the type.
    sink.cell(settingCell(result->valveType, *result));
    sink.yesNo(result->controlled);
}

} // namespace

void HydraulicEntityTableModel::buildValves(const NetworkHydraulic& network, const EntityKinds& errorEntities,
    const EntityTexts& errorTexts)
{
    // Made once for the whole build, as both end nodes of each valve are shown by their IDs.
    const QHash<QUuid, QString> nodeIds = nodeIdLookup(network);
    const WaterQualityAnalysisType analysis = qualityAnalysis();
    appendValveColumns(columns, analysis);
    resultCells = entityResultCells(hydraulicData, &HydraulicSimulationResult::valves,
        &WaterQualitySimulationResult::valves, [analysis](auto& sink, const QUuid&, const auto* record,
            const auto* quality) {
            appendValveResults(sink, record);
            appendLinkQualityResult(sink, analysis, quality);
        });
    for (const HydraulicLinkValve& valve : network.valves) {
        TableRow row = startRow(valve.uuid);
        row.valveType = valve.valveType;
        appendCommonCells(row.cells, valve.id, valve.metadata);
        appendValveInputCells(row.cells, network, nodeIds, valve);
        // One call is enough here: the valve results and the quality result stand together after
        // the last input cell.
        skipResultCells(row);
        finishRow(row, errorEntities, errorTexts);
    }
}
