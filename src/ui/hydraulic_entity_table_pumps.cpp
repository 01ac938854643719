/*
 * Fills the pump table: its columns, one row of input cells per pump, and the callable that later
 * writes the result cells. That callable joins three sources: the hydraulic record and the quality
 * record of the time asked for, and the energy record of the whole run, which it looks up by the
 * pump's UUID. Cells belong to columns by position alone, so columns, input cells and sink calls
 * have to keep the same order. The result columns stand together at the end, so each row needs
 * just one stretch of placeholders.
 */
#include "ui/hydraulic_entity_table_cells.h"
#include "ui/hydraulic_entity_table_model.h"
#include "ui/hydraulic_entity_table_quality_results.h"
#include "ui/hydraulic_entity_table_result_cells.h"

#include "model/hydraulic_data.h"

using namespace EntityTableCells;

namespace {

// These two counts have to match the sink calls in appendPumpResults and appendPumpEnergy.
// Together they cover the 15 columns of appendPumpResultColumns; the quality column makes 16.
constexpr int pump_result_columns = 9;
constexpr int pump_energy_columns = 6;

using EnergyUsage = HydraulicSimulationResultLinkPumpEnergyUsage;

QString definitionText(HydraulicLinkPumpDefinitionType type)
{
    // The texts stand in the numeric order of the enum, not in an order of meaning: Library Curve
    // comes before Multi-Point Curve because of its value.
    static const std::array<const char*, 5> texts{
        "Constant Power", "1-Point Curve", "3-Point Curve", "Library Curve", "Multi-Point Curve"};
    return enumText(static_cast<int>(type), texts);
}

QString efficiencyInputText(HydraulicLinkPumpEfficiencyInputType type)
{
    static const std::array<const char*, 3> texts{"Global", "Constant", "Curve"};
    return enumText(static_cast<int>(type), texts);
}

QString priceInputText(HydraulicLinkPumpEnergyPriceInputType type)
{
    static const std::array<const char*, 3> texts{"Global", "Constant", "Pattern"};
    return enumText(static_cast<int>(type), texts);
}

// Takes a plain int because the result record holds the state as a number; the order of the texts
// has to follow that numbering.
QString operatingStateText(int state)
{
    static const std::array<const char*, 4> texts{"Cannot Supply Head", "Closed", "Open", "Cannot Supply Flow"};
    return enumText(state, texts);
}

// The energy figures describe the whole run, so they come from its last
// result whatever time is shown, and only while the results are current.
const QList<EnergyUsage>* energyRecords(const HydraulicData& data)
{
    const std::optional<HydraulicSimulationResultTimeline>& timeline = data.simulationResultTimeline();
    // The emptiness check has to come before last(), which must not be called on an empty list.
    // Null then makes the energy cells empty.
    if (!data.hasSimulationResults() || !timeline || timeline->results.isEmpty())
        return nullptr;
    // Hands out a pointer into the timeline without passing on ownership. The result callable asks
    // for it anew at each call and does not keep it.
    return &timeline->results.last().pumpEnergyUsage;
}

// Adds thirteen columns after those of the end nodes, matched one by one in appendPumpInputCells.
void appendPumpInputColumns(QList<TableColumn>& columns, const QString& currency)
{
    const ColumnFilterKind number = ColumnFilterKind::Number;
    const ColumnFilterKind choice = ColumnFilterKind::Choice;
    const ColumnFilterKind text = ColumnFilterKind::Text;
    appendLinkNodeColumns(columns);
    columns.append(column(QStringLiteral("Definition"), choice));
    columns.append(column(QStringLiteral("Power Constant [kW]"), number, "power"));
    columns.append(column(QStringLiteral("Head Curve"), text));
    columns.append(column(QStringLiteral("Speed Initial"), number));
    columns.append(column(QStringLiteral("Status Initial"), choice));
    columns.append(column(QStringLiteral("Speed Pattern"), text));
    columns.append(column(QStringLiteral("Controls"), ColumnFilterKind::None));
    columns.append(column(QStringLiteral("Efficiency Input"), choice));
    columns.append(column(QStringLiteral("Efficiency Constant [%]"), number, "efficiency"));
    columns.append(column(QStringLiteral("Efficiency Curve"), text));
    columns.append(column(QStringLiteral("Energy Price Input"), choice));
    // With the currency EUR the title reads "Energy Price [EUR/kWh]"; without one the bracket
    // keeps just "/kWh".
    const QString priceTitle = currency.isEmpty() ? QStringLiteral("Energy Price [/kWh]")
                                                  : QStringLiteral("Energy Price [%1/kWh]").arg(currency);
    // Built apart from the list because the currency has to be set in its units before the column
    // is appended.
    TableColumn price = kindColumn(priceTitle, number, zarvo::units::UnitTablePresentation::energy_price_column);
    price.units.currency = currency;
    columns.append(price);
    columns.append(column(QStringLiteral("Price Pattern"), text));
}

void appendPumpResultColumns(QList<TableColumn>& columns, const QString& currency)
{
    const ColumnFilterKind number = ColumnFilterKind::Number;
    const ColumnFilterKind choice = ColumnFilterKind::Choice;
    columns.append(resultColumn(QStringLiteral("Flow [m³/h]"), number, "volumetric_flow_rate"));
    columns.append(resultColumn(QStringLiteral("Velocity [m/s]"), number, "velocity"));
    columns.append(resultColumn(QStringLiteral("Head Gain [m]"), number, "head_gain"));
    columns.append(resultColumn(QStringLiteral("Status"), choice));
    columns.append(resultColumn(QStringLiteral("State Operating"), choice));
    columns.append(resultColumn(QStringLiteral("Speed"), number));
    columns.append(resultColumn(QStringLiteral("Efficiency [%]"), number, "efficiency"));
    columns.append(resultColumn(QStringLiteral("Power [kW]"), number, "power"));
    columns.append(resultColumn(QStringLiteral("Referenced by Control"), choice));
    columns.append(resultColumn(QStringLiteral("Time Online [%]"), number, "operating_time_percentage"));
    columns.append(resultColumn(QStringLiteral("Efficiency Average [%]"), number, "efficiency"));
    // The nine columns up to "Referenced by Control" belong to the shown time, the six from "Time
    // Online" on to the whole run.
    columns.append(resultColumn(QStringLiteral("Energy Intensity Average [kWh/m³]"), number,
        "energy_intensity"));
    columns.append(resultColumn(QStringLiteral("Power Average [kW]"), number, "power"));
    columns.append(resultColumn(QStringLiteral("Power Peak [kW]"), number, "power"));
    // Here the currency is part of the title alone; the column gets no quantity name, unlike the
    // energy price, which carries the currency in its units.
    columns.append(resultColumn(currency.isEmpty() ? QStringLiteral("Cost Average / Day")
                                                   : QStringLiteral("Cost Average [%1/day]").arg(currency),
        number));
}

// Fills the inputs of each alternative, whatever the chosen type: a pump defined by a curve still
// shows its constant power, and one with global efficiency its own constant.
void appendPumpInputCells(QList<TableCell>& cells, const NetworkHydraulic& network,
    const QHash<QUuid, QString>& nodeIds, const HydraulicLinkPump& pump)
{
    appendLinkNodeCells(cells, nodeIds, pump.node1Uuid, pump.node2Uuid, pump.vertices.size());
    cells.append(textCell(definitionText(pump.definitionType)));
    cells.append(numberCell(pump.constantPowerKw, 3, QStringLiteral(" kW")));
    cells.append(textCell(referencedEntityId(network.curvesPumpHead, pump.headCurveUuid)));
    cells.append(numberCell(pump.initialSpeed, 4, {}));
    // A two-way choice: a status other than On reads Off.
    cells.append(textCell(pump.initialStatus == HydraulicLinkPumpInitialStatus::On ? QStringLiteral("On")
                                                                                   : QStringLiteral("Off")));
    cells.append(textCell(referencedEntityId(network.timePatterns, pump.speedPatternUuid)));
    cells.append(textCell(pumpControlSummary(network, pump.uuid)));
    cells.append(textCell(efficiencyInputText(pump.efficiencyInputType)));
    cells.append(numberCell(pump.constantEfficiencyPercent, 3, QStringLiteral(" %")));
    cells.append(textCell(referencedEntityId(network.curvesPumpEfficiency, pump.efficiencyCurveUuid)));
    cells.append(textCell(priceInputText(pump.energyPriceInputType)));
    // Has no suffix, since the currency is known to the column and not to the cell.
    cells.append(numberCell(pump.energyPricePerKwh, 6, {}));
    cells.append(textCell(referencedEntityId(network.timePatterns, pump.energyPricePatternUuid)));
}

template <typename Sink>
void appendPumpResults(Sink& sink, const HydraulicSimulationResultLinkPump* result)
{
    // Fills the nine slots of a pump without a record, so that the energy figures still begin
    // under "Time Online".
    if (!result)
        return sink.empty(pump_result_columns);
    sink.number(result->flowM3PerH, 3, QStringLiteral(" m³/h"));
    sink.number(result->velocityMPerS, 3, QStringLiteral(" m/s"));
    sink.number(result->headGainM, 3, QStringLiteral(" m"));
    // The running flag uses the words Open and Closed, as the pipe status does; the finer state
    // follows in the next column.
    sink.flag(result->running, QStringLiteral("Open"), QStringLiteral("Closed"));
    sink.text(operatingStateText(result->operatingState));
    sink.number(result->speed, 4, {});
    sink.number(result->efficiencyPercent, 3, QStringLiteral(" %"));
    sink.number(result->powerKw, 3, QStringLiteral(" kW"));
    sink.yesNo(result->controlled);
}

template <typename Sink>
void appendPumpEnergy(Sink& sink, const EnergyUsage* usage)
{
    // Checked apart from the hydraulic record: a pump may have energy figures while its record for
    // the shown time is absent, and the other way round.
    if (!usage)
        return sink.empty(pump_energy_columns);
    sink.number(usage->utilizationPercent, 2, QStringLiteral(" %"));
    sink.number(usage->averageEfficiencyPercent, 2, QStringLiteral(" %"));
    sink.number(usage->averageKwhPerM3, 6, {});
    sink.number(usage->averagePowerKw, 3, QStringLiteral(" kW"));
    sink.number(usage->peakPowerKw, 3, QStringLiteral(" kW"));
    sink.number(usage->costPerDay, 4, {});
}

} // namespace

// Columns first, then the result callable, then the rows, as startRow and skipResultCells depend
// on the finished column list.
void HydraulicEntityTableModel::buildPumps(const NetworkHydraulic& network, const EntityKinds& errorEntities,
    const EntityTexts& errorTexts)
{
    const QHash<QUuid, QString> nodeIds = nodeIdLookup(network);
    const WaterQualityAnalysisType analysis = qualityAnalysis();
    const RowRecordFinder<EnergyUsage> energy;
    // A local copy of the member pointer, so that the lambda captures the pointer itself and not
    // the model.
    const HydraulicData* data = hydraulicData;
    appendCommonColumns(columns);
    appendPumpInputColumns(columns, network.energyPriceUnit);
    appendPumpResultColumns(columns, network.energyPriceUnit);
    columns.append(qualityResultColumn(analysis));
    // The callable outlives this function, so its captures are copies. The data object is held by
    // pointer only and has to exist whenever a result cell is read or folded.
    resultCells = entityResultCells(hydraulicData, &HydraulicSimulationResult::pumps,
        &WaterQualitySimulationResult::pumps, [analysis, energy, data](auto& sink, const QUuid& uuid, const auto* record,
            const auto* quality) {
            appendPumpResults(sink, record);
            // The records are fetched inside the callable, not once outside, so that a new run or
            // dropped results take effect without rebuilding the rows.
            appendPumpEnergy(sink, energy.find(energyRecords(*data), -1, uuid));
            appendLinkQualityResult(sink, analysis, quality);
        });
    for (const HydraulicLinkPump& pump : network.pumps) {
        TableRow row = startRow(pump.uuid);
        appendCommonCells(row.cells, pump.id, pump.metadata);
        appendPumpInputCells(row.cells, network, nodeIds, pump);
        // One call covers the 16 adjacent result columns: nine hydraulic, six energy and one
        // quality.
        skipResultCells(row);
        finishRow(row, errorEntities, errorTexts);
    }
}
