/*
 * Serves one entity kind of the hydraulic network as a read-only Qt table with units, diagnostics
 * and simulation results. rebuild() makes columns and input cells inside a model reset, while
 * results are computed per row when a view first asks for them. A change of time step goes through
 * refreshResults(), which drops the cached result cells and announces only the result columns.
 * Folds summarise the result columns per step; the shown step is folded at once and the others in
 * short slices from the event loop. Formatting happens in data(), with the unit context active at
 * that moment.
 */
#include "ui/hydraulic_entity_table_model.h"

#include "config/unit_display_text.h"
#include "config/unit_presentation_context.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/hydraulic_entity_table_cells.h"
#include "ui/hydraulic_entity_table_diagnostics.h"
#include "ui/hydraulic_entity_table_header.h"

#include <QBrush>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QTimer>

namespace {

namespace Presentation = zarvo::units::UnitTablePresentation;
using zarvo::units::UnitPresentationContext;

// The fourth number is the alpha value, so each tint is translucent.
const QColor error_tint(210, 45, 45, 70);
const QColor warning_tint(220, 155, 40, 55);
const QColor result_cell_tint(70, 135, 210, 25);
const QColor result_header_tint(70, 135, 210, 55);

using zarvo::units::activeUnitContext;

QFont boldFont()
{
    QFont font;
    font.setWeight(QFont::Bold);
    return font;
}

// Gives valve settings a sort group, so that values of different physical units are not ranked
// against each other. PRV, PSV and PBV share group 0; a value outside the listed types lands in 5,
// after all others.
int settingGroupOf(HydraulicLinkValveType type)
{
    switch (type) {
    case HydraulicLinkValveType::PRV:
    case HydraulicLinkValveType::PSV:
    case HydraulicLinkValveType::PBV:
        return 0;
    case HydraulicLinkValveType::FCV:
        return 1;
    case HydraulicLinkValveType::TCV:
        return 2;
    case HydraulicLinkValveType::PCV:
        return 3;
    case HydraulicLinkValveType::GPV:
        return 4;
    }
    return 5;
}

// Checks the exact stored type and not whether a conversion is possible, so a text that looks like
// a number stays a text.
bool isDouble(const QVariant& value)
{
    return value.typeId() == QMetaType::Double;
}

bool isInt(const QVariant& value)
{
    return value.typeId() == QMetaType::Int;
}

// A stored value in display units under the quantity, or the built text.
QString quantityText(const UnitPresentationContext& context, const TableCell& cell,
    std::string_view quantity)
{
    // When the quantity yields no display value, the number is not formatted here and the cell's
    // prepared text is used.
    if (isDouble(cell.value)) {
        if (const std::optional<double> shown = Presentation::toDisplay(context, quantity, cell.value.toDouble())) {
            const QString suffix =
                u' ' + zarvo::units::UnitDisplayText::symbol(Presentation::selectedUnit(context, quantity));
            return Presentation::formatNumber(context, *shown, cell.decimals, suffix, quantity);
        }
    }
    if (isInt(cell.value))
        return Presentation::formatCount(context, cell.value.toInt());
    return cell.text;
}

// For cells without a quantity: the number is not converted and carries the suffix stored with the
// cell.
QString plainText(const UnitPresentationContext& context, const TableCell& cell)
{
    if (isDouble(cell.value))
        return Presentation::formatNumber(context, cell.value.toDouble(), cell.decimals, cell.unitSuffix, {});
    if (isInt(cell.value))
        return Presentation::formatCount(context, cell.value.toInt());
    return cell.text;
}

} // namespace

HydraulicEntityTableModel::HydraulicEntityTableModel(HydraulicData* data, InfrastructureEntity entity,
    QObject* parent)
    : QAbstractTableModel(parent)
    , hydraulicData(data)
    , entity(entity)
{
    // A model without data is allowed. It gets no connections, and rebuild() leaves it without
    // columns and rows.
    if (!data)
        return;
    // A new, stale or cleared run makes the step folds worthless, also while
    // the table waits for its rebuild.
    const auto forgetStepFolds = [this] { stepFolds.clear(); };
    // Passing the model as context ends the connection when the model is destroyed, so the lambda
    // never runs on a dead object.
    connect(data, &HydraulicData::signalSimulationResultTimelineChanged, this, forgetStepFolds);
    connect(data, &HydraulicData::signalWaterQualitySimulationResultTimelineChanged, this, forgetStepFolds);
}

HydraulicEntityTableModel::~HydraulicEntityTableModel() = default;

void HydraulicEntityTableModel::rebuild()
{
    beginResetModel();
    columns.clear();
    rows.clear();
    resultCells = {};
    EntityTableDiagnostics diagnostics;
    if (hydraulicData)
        diagnostics = entityTableDiagnostics(*hydraulicData);
    // The warnings become members before the rows are built, because finishRow() reads them there.
    // The error maps are only needed during the build and are passed along instead.
    warningEntities = std::move(diagnostics.warningEntities);
    warningTexts = std::move(diagnostics.warningTexts);
    if (hydraulicData)
        buildRows(diagnostics.errorEntities, diagnostics.errorTexts);
    // Maps a table column to its place among the result columns, or -1. With results in columns 4,
    // 5 and 9, these get slots 0, 1 and 2.
    resultSlots.fill(-1, columns.size());
    int slot = 0;
    for (const int column : resultColumnIndices())
        resultSlots[column] = slot++;
    // The folds were made for the rows and columns as they were.
    stepFolds.clear();
    // Runs inside the reset, so views find the new step's folds when they read again. The return
    // value is not needed, as the reset already announces everything.
    startResultStep();
    endResetModel();
}

// For a new time step with unchanged rows. A true return means there is at least one row, so the
// last row index is never -1.
void HydraulicEntityTableModel::refreshResults()
{
    if (startResultStep())
        announceResults(0, int(rows.size()) - 1);
}

// Announces only the given rows, which spares the views work on large tables. The other rows are
// not stale: their cached cells are gone too and are computed anew when read.
void HydraulicEntityTableModel::refreshResults(const QList<int>& shownRows)
{
    if (!startResultStep())
        return;
    for (const int row : shownRows) {
        // The list comes from outside and may hold rows that no longer exist; these are skipped.
        if (row >= 0 && row < rows.size())
            announceResults(row, row);
    }
}

// Sends one signal for each run of neighbouring result columns, so input columns are not
// repainted. For columns 4, 5, 6 and 9 that is one signal for 4 to 6 and one for 9. The loop goes
// one past the last entry to close the final run.
void HydraulicEntityTableModel::announceResults(int firstRow, int lastRow)
{
    const QList<int> resultColumns = resultColumnIndices();
    qsizetype first = 0;
    for (qsizetype k = 1; k <= resultColumns.size(); ++k) {
        if (k < resultColumns.size() && resultColumns.at(k) == resultColumns.at(k - 1) + 1)
            continue;
        emit dataChanged(index(firstRow, resultColumns.at(first)), index(lastRow, resultColumns.at(k - 1)));
        first = k;
    }
}

// Drops what belongs to the previous step and folds the new one. Returns false when there are no
// result cells to announce.
bool HydraulicEntityTableModel::startResultStep()
{
    shownResultCells.clear();
    // One empty fold per result column: the starting value for every step and also what is shown
    // without a result.
    const QList<ResultColumnFold> none(resultColumnIndices().size());
    resultFolds = none;
    if (!resultCells.cells || none.isEmpty() || rows.isEmpty())
        return false;
    // Without a shown result every result cell is empty.
    if (hydraulicData->currentSimulationResult()) {
        // Takes a copy, so the shown folds stay usable when stepFolds grows or is cleared. QList
        // shares its data, which keeps the copy cheap.
        resultFolds = stepFold(hydraulicData->currentSimulationResultIndex(), none);
        scheduleFoldSlice();
    }
    return true;
}

void HydraulicEntityTableModel::scheduleFoldSlice()
{
    // At most one slice is pending, however often the step changes before it runs.
    if (foldSliceScheduled)
        return;
    foldSliceScheduled = true;
    QTimer::singleShot(0, this, [this] { foldSlice(); });
}

void HydraulicEntityTableModel::foldSlice()
{
    // Reset first, or the call at the end of this function could not schedule the next slice.
    foldSliceScheduled = false;
    const QList<ResultColumnFold> none(resultColumnIndices().size());
    // The table may have been rebuilt or the result cleared since the slice was scheduled, so
    // everything is checked again.
    if (!resultCells.fold || none.isEmpty() || rows.isEmpty() || !hydraulicData->currentSimulationResult())
        return;
    // A slice long enough for one step of a large table, short enough not to
    // hold up the events between slices.
    constexpr qint64 sliceMs = 8;
    const qsizetype steps = hydraulicData->simulationResultTimeline()->results.size();
    QElapsedTimer slice;
    slice.start();
    // Each slice starts at step 0 again; steps already folded cost only a lookup. The time is
    // checked between steps, so a single slow step may run past the limit.
    for (int step = 0; step < steps && slice.elapsed() < sliceMs; ++step)
        stepFold(step, none);
    // Goes on until every step has its entry, then no further slice is scheduled.
    if (stepFolds.size() < steps)
        scheduleFoldSlice();
}

// Returns the folds of a step and computes them on first use. The reference points into the hash
// and must not be held across a later insert or clear.
const QList<ResultColumnFold>& HydraulicEntityTableModel::stepFold(int step, const QList<ResultColumnFold>& none)
{
    auto found = stepFolds.constFind(step);
    if (found == stepFolds.constEnd()) {
        QList<ResultColumnFold> folds = none;
        resultCells.fold(folds, rows, step);
        found = stepFolds.insert(step, std::move(folds));
    }
    return *found;
}

// Null for an input column or when no folds exist. The pointer is good only until the next step or
// rebuild replaces resultFolds.
const ResultColumnFold* HydraulicEntityTableModel::resultFold(int column) const
{
    const int slot = resultSlots.value(column, -1);
    return slot >= 0 && slot < resultFolds.size() ? &resultFolds.at(slot) : nullptr;
}

// The first read in a row computes all its result cells in one call, so its other columns cost
// only a lookup. They stay cached until startResultStep() clears them.
const TableCell& HydraulicEntityTableModel::resultCell(int row, int slot) const
{
    static const TableCell none = EntityTableCells::emptyCell();
    auto found = shownResultCells.constFind(row);
    if (found == shownResultCells.constEnd()) {
        QList<TableCell> cells;
        cells.reserve(resultFolds.size());
        if (resultCells.cells)
            resultCells.cells(cells, row, rows.at(row).uuid);
        found = shownResultCells.insert(row, std::move(cells));
    }
    // A row for which the callback gave fewer cells than there are slots shows the shared empty
    // cell.
    return slot < found->size() ? found->at(slot) : none;
}

// Adds placeholders for the result columns that come next, so the input cells after them keep
// their column position. The placeholders are never shown, as data() takes those columns from
// resultCell().
void HydraulicEntityTableModel::skipResultCells(TableRow& row) const
{
    while (row.cells.size() < columns.size() && columns.at(row.cells.size()).simulationResult)
        row.cells.append(TableCell());
}

// The indices come in ascending order, which the slot numbering and the search for runs in
// announceResults() rely on.
QList<int> HydraulicEntityTableModel::resultColumnIndices() const
{
    QList<int> indices;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (columns.at(c).simulationResult)
            indices.append(int(c));
    }
    return indices;
}

void HydraulicEntityTableModel::buildRows(const EntityKinds& errorEntities, const EntityTexts& errorTexts)
{
    const NetworkHydraulic& network = hydraulicData->networkHydraulic();
    switch (entity) {
    case InfrastructureEntity::Junction:
        buildJunctions(network, errorEntities, errorTexts);
        break;
    case InfrastructureEntity::Reservoir:
        buildReservoirs(network, errorEntities, errorTexts);
        break;
    case InfrastructureEntity::Tank:
        buildTanks(network, errorEntities, errorTexts);
        break;
    case InfrastructureEntity::Pipe:
        buildPipes(network, errorEntities, errorTexts);
        break;
    case InfrastructureEntity::Pump:
        buildPumps(network, errorEntities, errorTexts);
        break;
    case InfrastructureEntity::Valve:
        buildValves(network, errorEntities, errorTexts);
        break;
    case InfrastructureEntity::DemandPoint:
        buildDemandPoints(network, errorEntities, errorTexts);
        break;
    // Any other entity kind leaves the table without columns and rows.
    default:
        break;
    }
}

// Call it after the columns are set up, since their number sizes the reservation.
TableRow HydraulicEntityTableModel::startRow(const QUuid& uuid) const
{
    TableRow row;
    row.uuid = uuid;
    row.cells.reserve(columns.size());
    return row;
}

void HydraulicEntityTableModel::finishRow(TableRow& row, const EntityKinds& errorEntities,
    const EntityTexts& errorTexts)
{
    // The kind must match this table as well as the UUID; an entity recorded under another kind
    // does not mark the row.
    row.hasError = errorEntities.value(row.uuid, InfrastructureEntity::None) == entity;
    row.hasWarning = warningEntities.value(row.uuid, InfrastructureEntity::None) == entity;
    row.errorText = errorTexts.value(row.uuid);
    row.warningText = warningTexts.value(row.uuid);
    // The row is moved into the list, so the caller must not use it afterwards.
    rows.append(std::move(row));
}

// Without a quality result the type is None. Needs data, which holds while the rows are built.
WaterQualityAnalysisType HydraulicEntityTableModel::qualityAnalysis() const
{
    const std::optional<WaterQualitySimulationResultTimeline>& timeline =
        hydraulicData->waterQualitySimulationResultTimeline();
    return timeline ? timeline->analysisType : WaterQualityAnalysisType::None;
}

int HydraulicEntityTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent has none.
    return parent.isValid() ? 0 : int(rows.size());
}

int HydraulicEntityTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

Qt::ItemFlags HydraulicEntityTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant HydraulicEntityTableModel::data(const QModelIndex& index, int role) const
{
    // An index of another model or one beyond the current size gets an empty answer instead of
    // reading out of range.
    if (!index.isValid() || index.model() != this || index.row() >= rows.size()
        || index.column() >= columns.size())
        return {};
    const TableRow& row = rows.at(index.row());
    const TableColumn& column = columns.at(index.column());
    const int slot = resultSlots.value(index.column(), -1);
    // Result columns are read by slot from the cache, input columns directly from the row.
    const TableCell& cell = slot >= 0 ? resultCell(index.row(), slot) : row.cells.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(row, cell, column);
    case Qt::ToolTipRole:
        return cellToolTip(row, cell);
    case Qt::FontRole:
        return index.column() == 0 ? QVariant(boldFont()) : QVariant();
    case Qt::TextAlignmentRole:
        return cell.alignment;
    case Qt::BackgroundRole:
        // The order sets the priority: an error hides a warning, and both hide the result tint.
        if (row.hasError)
            return QBrush(error_tint);
        if (row.hasWarning)
            return QBrush(warning_tint);
        return column.simulationResult ? QVariant(QBrush(result_cell_tint)) : QVariant();
    case ValueRole:
        return cell.value;
    case UuidRole:
        return QVariant::fromValue(row.uuid);
    case DiagnosticRole:
        // A rank from 0 to 3: none, warning only, error only, both. Sorting by it brings errors
        // above warnings.
        return (row.hasError ? 2 : 0) + (row.hasWarning ? 1 : 0);
    case ReactionOrderRole:
        return cell.reactionKind ? QVariant(cell.reactionOrder) : QVariant();
    case SettingGroupRole:
        return settingGroup(row, column);
    default:
        return {};
    }
}

QVariant HydraulicEntityTableModel::displayText(const TableRow& row, const TableCell& cell,
    const TableColumn& column) const
{
    const UnitPresentationContext& context = activeUnitContext();
    const bool hasValue = cell.value.isValid();
    // Demand details are put together from the row's list on each call, so they follow the active
    // units. This comes before the value check because it does not depend on the cell.
    if (column.units.kind == Presentation::demand_details_column && !row.demandDetails.isEmpty()) {
        const std::string_view quantity = entity == InfrastructureEntity::DemandPoint
            ? "customer_demand_flow_rate"
            : "base_demand_flow_rate";
        return EntityTableCells::demandDetailsText(row.demandDetails, &context, quantity);
    }
    // A reaction cell without value leaves this branch and shows its prepared text further down.
    if (cell.reactionKind) {
        if (hasValue) {
            return Presentation::formatReactionCoefficient(context, *cell.reactionKind, cell.reactionOrder,
                cell.value.toDouble(), cell.decimals);
        }
    } else if (column.units.kind == Presentation::energy_price_column && hasValue) {
        return Presentation::formatEnergyPrice(context, cell.value.toDouble(), 6);
    }
    if (!hasValue)
        return cell.text;
    // A cell's own quantity goes before the column's, so one column can hold values of different
    // quantities.
    const std::string_view quantity = cell.quantity.empty() ? column.units.quantity : cell.quantity;
    return quantity.empty() ? plainText(context, cell) : quantityText(context, cell, quantity);
}

// A diagnostic text takes the place of the normal tooltip in every cell of the row. With both an
// error and a warning, the error comes first and a blank line separates them.
QVariant HydraulicEntityTableModel::cellToolTip(const TableRow& row, const TableCell& cell) const
{
    const bool showWarning = row.hasWarning && !row.warningText.isEmpty();
    if (row.hasError && !row.errorText.isEmpty())
        return showWarning ? row.errorText + QStringLiteral("\n\n") + row.warningText : row.errorText;
    if (showWarning)
        return row.warningText;
    if (cell.reactionKind)
        return Presentation::reactionCellTooltip(activeUnitContext(), *cell.reactionKind, cell.reactionOrder);
    return cell.toolTip;
}

QVariant HydraulicEntityTableModel::settingGroup(const TableRow& row, const TableColumn& column) const
{
    // Only cells of a valve setting column in a row with a known valve type have a group; all
    // others answer with an invalid value.
    if (column.units.kind != Presentation::valve_setting_column || !row.valveType)
        return {};
    return settingGroupOf(*row.valveType);
}

QVariant HydraulicEntityTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns.size())
        return {};
    const TableColumn& column = columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        // The unit is put into the title before wrapping, so the line balance fits the title as
        // shown.
        return wrappedHeaderTitle(Presentation::formattedTitle(column.title, activeUnitContext(), column.units));
    case Qt::ToolTipRole:
        return headerToolTip(column);
    case Qt::BackgroundRole:
        return column.simulationResult ? QVariant(QBrush(result_header_tint)) : QVariant();
    case Qt::FontRole:
        return column.simulationResult ? QVariant(boldFont()) : QVariant();
    default:
        return {};
    }
}

QVariant HydraulicEntityTableModel::headerToolTip(const TableColumn& column) const
{
    const UnitPresentationContext& context = activeUnitContext();
    // The note begins with a line break because it is appended to a title; the two reaction
    // columns return their own text without it.
    const QString resultNote = column.simulationResult ? QStringLiteral("\nSimulation result.") : QString();
    switch (column.units.kind) {
    case Presentation::bulk_reaction_column:
        return Presentation::reactionColumnTooltip(context, Presentation::ReactionKind::Bulk);
    case Presentation::wall_reaction_column:
        return Presentation::reactionColumnTooltip(context, Presentation::ReactionKind::Wall);
    case Presentation::valve_setting_column:
        return Presentation::formattedTitle(column.title, context, column.units)
            + QStringLiteral("\nValve settings have different physical units. Sorting groups compatible "
                             "quantities and orders their canonical values within each group. Use Valve "
                             "Type to filter by type; a single numeric range would mix incompatible units.")
            + resultNote;
    default:
        return Presentation::formattedTitle(column.title, context, column.units) + resultNote;
    }
}
