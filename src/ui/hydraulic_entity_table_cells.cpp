/*
 * Builds the cells and columns that the entity tables are put together from, along with the
 * lookups and summary texts behind them. Each append function for columns has a partner that
 * appends cells in the same order, and the two have to change together, since a cell belongs to a
 * column only by its position. Cells carry a shown text and, where there is one, a raw value;
 * numbers are written here in canonical units and the neutral locale. Demands are first turned
 * into details and then into text, so the text can be produced again in display units without
 * going back to the network.
 */
#include "ui/hydraulic_entity_table_cells.h"

#include "config/numeric_text.h"
#include "config/unit_display_text.h"
#include "config/unit_presentation_context.h"
#include "model/hydraulic_base_demand_total.h"
#include "model/hydraulic_data.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace EntityTableCells {
namespace {

namespace Presentation = zarvo::units::UnitTablePresentation;
using zarvo::units::NumericFormatPolicy;
using zarvo::units::NumericText::no_value_text;
using EntityType = HydraulicSimulationStatusEnums::EntityType;

constexpr int coordinate_decimals = 6;
constexpr int quality_decimals = 6;
constexpr int reaction_decimals = 8;
constexpr int demand_decimals = 3;

// Build-time numbers: fixed decimals in the neutral locale, no grouping.
QString neutralNumberText(double value, int decimals, const QString& suffix)
{
    const NumericFormatPolicy policy{NumericFormatPolicy::fixed_notation, decimals, false, true};
    return Presentation::formatWithPolicy(value, suffix, QLocale::c(), policy, true);
}

// The enum's integer value goes to enumText with this list, so the texts have to stay in the order
// of the enum values.
QString modelRoleText(EntityModelRole role)
{
    static const std::array<const char*, 7> texts{"Unspecified", "Existing Asset", "Planned Asset",
        "Virtual / Model-Only", "Boundary Condition", "Temporary / Testing", "Retired Asset"};
    return enumText(static_cast<int>(role), texts);
}

QString sourceMethodText(HydraulicDemandSourceMethod method)
{
    switch (method) {
    case HydraulicDemandSourceMethod::ManualEstimation:
        return QStringLiteral("Manual Estimation");
    case HydraulicDemandSourceMethod::MeterData:
        return QStringLiteral("Meter Data");
    case HydraulicDemandSourceMethod::Scenario:
        return QStringLiteral("Scenario");
    }
    // Reached only by a value outside the enumerators above, such as one cast from a bad integer.
    return QStringLiteral("Unknown");
}

// Starts with a comma because demandDetailsText puts it straight after the number. A demand with
// pattern P1, metered and with the note "north" gives ", Time Pattern P1, Meter Data, north".
QString demandDescription(const NetworkHydraulic& network, const HydraulicDemand& demand)
{
    QString description;
    if (demand.patternMode == HydraulicTimePatternMode::TimePattern) {
        description = QStringLiteral(", Time Pattern");
        const QString pattern = referencedEntityId(network.timePatterns, demand.patternUuid);
        // An empty result leaves just "Time Pattern", without a name after it.
        if (!pattern.isEmpty())
            description += u' ' + pattern;
    } else {
        description = QStringLiteral(", Constant");
    }
    description += QStringLiteral(", ") + sourceMethodText(demand.sourceMethod);
    if (!demand.note.isEmpty())
        description += QStringLiteral(", ") + demand.note;
    return description;
}

// Takes the demand in m³/h and converts it to the unit selected for the quantity. The suffix comes
// from that same selection, so number and symbol agree; a failed conversion shows the no-value
// text with no unit.
QString displayDemandText(double baseDemandM3PerH, const zarvo::units::UnitPresentationContext& context,
    std::string_view quantity)
{
    const std::optional<double> shown = Presentation::toDisplay(context, quantity, baseDemandM3PerH);
    if (!shown)
        return no_value_text;
    const QString suffix =
        u' ' + zarvo::units::UnitDisplayText::symbol(Presentation::selectedUnit(context, quantity));
    return Presentation::formatNumber(context, *shown, demand_decimals, suffix, quantity);
}

const QString mass_flow_suffix = QStringLiteral(" mg/min");

InfrastructureEntity orNone(const std::optional<InfrastructureEntity>& kind)
{
    return kind.value_or(InfrastructureEntity::None);
}

} // namespace

// Only the text is set. The value keeps its default, which tells an absent value apart from a real
// zero or an empty string.
TableCell emptyCell()
{
    TableCell cell;
    cell.text = no_value_text;
    return cell;
}

// The placeholder goes into the shown text only; the value keeps the empty string, so code that
// reads the value does not take the placeholder for content.
TableCell textCell(const QString& text)
{
    TableCell cell;
    cell.text = text.isEmpty() ? no_value_text : text;
    cell.value = text;
    return cell;
}

// The value stays a bool whatever the two texts say, so rewording them does not change the data.
TableCell boolCell(bool flag, const QString& trueText, const QString& falseText)
{
    TableCell cell;
    cell.text = flag ? trueText : falseText;
    cell.value = flag;
    cell.alignment = TableCell::align_centre;
    return cell;
}

TableCell yesNoCell(bool flag)
{
    return boolCell(flag, QStringLiteral("Yes"), QStringLiteral("No"));
}

// Written without digit grouping or a unit, since these cells hold counts.
TableCell integerCell(int value)
{
    TableCell cell;
    cell.text = QString::number(value);
    cell.value = value;
    cell.alignment = TableCell::align_right;
    return cell;
}

// NaN and infinity give an empty cell that is still right-aligned, so gaps line up with the
// numbers of the column. Decimals and suffix are stored only with a finite value; they keep what
// is needed to write the number again.
TableCell numberCell(double value, int decimals, const QString& unitSuffix)
{
    TableCell cell = emptyCell();
    cell.alignment = TableCell::align_right;
    if (!std::isfinite(value))
        return cell;
    cell.text = neutralNumberText(value, decimals, unitSuffix);
    cell.value = value;
    cell.decimals = decimals;
    cell.unitSuffix = unitSuffix;
    return cell;
}

// The text is in year-month-day form, whose alphabetical order is also the date order. The value
// keeps the QDate itself.
TableCell dateCell(const std::optional<QDate>& date)
{
    if (!date)
        return emptyCell();
    TableCell cell;
    cell.text = date->toString(QStringLiteral("yyyy-MM-dd"));
    cell.value = *date;
    return cell;
}

// Kind and order are set even when the coefficient is not finite, so the cell can have an order
// while its value is empty.
TableCell reactionCell(ReactionKind kind, double coefficient, double order)
{
    TableCell cell = numberCell(coefficient, reaction_decimals, {});
    cell.reactionKind = kind;
    cell.reactionOrder = order;
    return cell;
}

// Fills columns that have no data for a row, so that the cells after them keep their positions. A
// count of zero or less adds nothing.
void appendEmptyCells(QList<TableCell>& cells, int count)
{
    for (int i = 0; i < count; ++i)
        cells.append(emptyCell());
}

TableColumn column(const QString& title, ColumnFilterKind filter, std::string_view quantity,
    bool simulationResult)
{
    TableColumn result;
    result.title = title;
    result.simulationResult = simulationResult;
    result.units.quantity = quantity;
    result.filterKind = filter;
    return result;
}

TableColumn resultColumn(const QString& title, ColumnFilterKind filter, std::string_view quantity)
{
    return column(title, filter, quantity, true);
}

// For columns whose treatment depends on a kind number instead of a physical quantity; the
// quantity keeps its default.
TableColumn kindColumn(const QString& title, ColumnFilterKind filter, int kind)
{
    TableColumn result = column(title, filter);
    result.units.kind = kind;
    return result;
}

// The ID has to stay the first of these columns, because the filter proxy reads the ID from column
// 0 when it breaks ties between settings.
void appendCommonColumns(QList<TableColumn>& columns)
{
    columns.append(column(QStringLiteral("ID"), ColumnFilterKind::Text));
    columns.append(column(QStringLiteral("Enabled"), ColumnFilterKind::Choice));
    columns.append(column(QStringLiteral("Model Role"), ColumnFilterKind::Choice));
    columns.append(column(QStringLiteral("Date Added"), ColumnFilterKind::None));
    columns.append(column(QStringLiteral("Date Installed"), ColumnFilterKind::None));
    columns.append(column(QStringLiteral("Description"), ColumnFilterKind::Text));
    columns.append(column(QStringLiteral("Tags"), ColumnFilterKind::Text));
    columns.append(column(QStringLiteral("Comment"), ColumnFilterKind::Text));
}

// Gives one cell for each column of appendCommonColumns, in the same order. Missing dates become
// empty cells, and the tags are joined into one text, so a text filter can find any of them.
void appendCommonCells(QList<TableCell>& cells, const QString& id, const EntityMetadata& metadata)
{
    cells.append(textCell(id));
    cells.append(yesNoCell(metadata.enabled));
    cells.append(textCell(modelRoleText(metadata.modelRole)));
    cells.append(dateCell(metadata.dateAdded));
    cells.append(dateCell(metadata.dateInstalled));
    cells.append(textCell(metadata.description));
    cells.append(textCell(metadata.tags.join(QStringLiteral(", "))));
    cells.append(textCell(metadata.comment));
}

void appendNodePositionColumns(QList<TableColumn>& columns)
{
    columns.append(column(QStringLiteral("Latitude [°]"), ColumnFilterKind::Number));
    columns.append(column(QStringLiteral("Longitude [°]"), ColumnFilterKind::Number));
}

void appendNodePositionCells(QList<TableCell>& cells, const CoordinateWGS84& coordinate)
{
    // Six decimals of a degree resolve about 0.1 m of latitude.
    cells.append(numberCell(coordinate.latitude, coordinate_decimals, {}));
    cells.append(numberCell(coordinate.longitude, coordinate_decimals, {}));
}

void appendLinkNodeColumns(QList<TableColumn>& columns)
{
    columns.append(column(QStringLiteral("Node 1"), ColumnFilterKind::Text));
    columns.append(column(QStringLiteral("Node 2"), ColumnFilterKind::Text));
    columns.append(column(QStringLiteral("Vertices"), ColumnFilterKind::Integer));
}

// A null node UUID shows the placeholder, and a UUID that is not in nodeIds shows as itself, so a
// link to an unknown node remains traceable. The caller builds nodeIds once with nodeIdLookup and
// can use it for all links.
void appendLinkNodeCells(QList<TableCell>& cells, const QHash<QUuid, QString>& nodeIds, const QUuid& node1,
    const QUuid& node2, qsizetype vertexCount)
{
    cells.append(textCell(nodeId(nodeIds, node1)));
    cells.append(textCell(nodeId(nodeIds, node2)));
    cells.append(integerCell(int(vertexCount)));
}

// Appends five cells: the input type, the three inputs and the resulting height. All inputs are
// shown whatever the type, but only those of the active type enter the result.
void appendHeightInputCells(QList<TableCell>& cells, HydraulicNodeElevationInputType type, double direct,
    double terrain, double offset)
{
    // Any other type counts as a direct value, in the label as well as in the result.
    const bool fromTerrain = type == HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
    const QString metres = QStringLiteral(" m");
    cells.append(textCell(fromTerrain ? QStringLiteral("Terrain Elevation + Offset") : QStringLiteral("Direct Value")));
    cells.append(numberCell(direct, 3, metres));
    cells.append(numberCell(terrain, 3, metres));
    cells.append(numberCell(offset, 3, metres));
    // With terrain 120.5 and offset -1.2 the result is 119.3 m. If either one is NaN the sum is
    // NaN too, and numberCell leaves the result empty.
    cells.append(numberCell(fromTerrain ? terrain + offset : direct, 3, metres));
}

// The units in the titles are the canonical ones, the same as the suffixes in
// appendNodeQualityInputCells. The quantity names tie each column to its unit selection, so they
// have to match the quantity the cells really hold.
void appendNodeQualityInputColumns(QList<TableColumn>& columns)
{
    columns.append(column(QStringLiteral("Initial Chemical [mg/L]"), ColumnFilterKind::Number,
        "chemical_mass_concentration"));
    columns.append(column(QStringLiteral("Initial Water Age [h]"), ColumnFilterKind::Number, "water_age"));
    columns.append(column(QStringLiteral("Quality Source Type"), ColumnFilterKind::Choice));
    columns.append(column(QStringLiteral("Quality Source Concentration [mg/L]"), ColumnFilterKind::Number,
        "chemical_mass_concentration"));
    columns.append(column(QStringLiteral("Quality Source Mass Flow [mg/min]"), ColumnFilterKind::Number,
        "chemical_mass_flow_rate"));
    columns.append(column(QStringLiteral("Quality Source Pattern"), ColumnFilterKind::Text));
}

// Concentration and mass flow are both written whatever the source type is; the type cell tells
// which kind of source the node has.
void appendNodeQualityInputCells(QList<TableCell>& cells, const NetworkHydraulic& network,
    double initialChemicalMgPerL, double initialWaterAgeH, const HydraulicNodeQualitySource& source)
{
    cells.append(numberCell(initialChemicalMgPerL, quality_decimals, QStringLiteral(" mg/L")));
    cells.append(numberCell(initialWaterAgeH, quality_decimals, QStringLiteral(" h")));
    cells.append(textCell(qualitySourceTypeText(source.type)));
    cells.append(numberCell(source.chemicalConcentrationMgPerL, quality_decimals, QStringLiteral(" mg/L")));
    cells.append(numberCell(source.massFlowMgPerMin, quality_decimals, mass_flow_suffix));
    cells.append(textCell(referencedEntityId(network.timePatterns, source.patternUuid)));
}

// Other analysis types still get a column, with no quantity and no filter, so there is one quality
// result column in every case.
TableColumn qualityResultColumn(WaterQualityAnalysisType analysis)
{
    switch (analysis) {
    case WaterQualityAnalysisType::Chemical:
        return resultColumn(QStringLiteral("Chemical Concentration [mg/L]"), ColumnFilterKind::Number,
            "chemical_mass_concentration");
    case WaterQualityAnalysisType::WaterAge:
        return resultColumn(QStringLiteral("Water Age [h]"), ColumnFilterKind::Number, "water_age");
    case WaterQualityAnalysisType::SourceTrace:
        return resultColumn(QStringLiteral("Source Trace [%]"), ColumnFilterKind::Number,
            "source_trace_percentage");
    default:
        return resultColumn(QStringLiteral("Water Quality Result"), ColumnFilterKind::None);
    }
}

// The number of columns depends on the analysis: two for Chemical, one otherwise. Code that fills
// the result cells has to branch in the same way, or the later cells shift by one.
void appendNodeQualityResultColumns(QList<TableColumn>& columns, WaterQualityAnalysisType analysis)
{
    columns.append(qualityResultColumn(analysis));
    if (analysis == WaterQualityAnalysisType::Chemical) {
        columns.append(resultColumn(QStringLiteral("Quality Source Mass Flow [mg/min]"),
            ColumnFilterKind::Number, "chemical_mass_flow_rate"));
    }
}

// The title and quantity of the base demand come from the caller, while the count and the details
// are the same for each table that uses this.
void appendDemandColumns(QList<TableColumn>& columns, const QString& baseTitle,
    std::string_view baseQuantity)
{
    columns.append(column(QStringLiteral("Demand Count"), ColumnFilterKind::Integer));
    columns.append(column(baseTitle, ColumnFilterKind::Number, baseQuantity));
    columns.append(kindColumn(QStringLiteral("Demand Details"), ColumnFilterKind::Text,
        Presentation::demand_details_column));
}

// Takes the whole row, not just its cells, because the details are kept in the row as well. They
// hold the demands in m³/h, from which demandDetailsText can write the text in other units.
void appendDemandCells(TableRow& row, const NetworkHydraulic& network,
    const QList<HydraulicDemand>& demands)
{
    row.demandDetails = junctionDemandDetails(network, demands);
    row.cells.append(integerCell(int(demands.size())));
    row.cells.append(numberCell(baseDemandTotalM3PerH(demands), demand_decimals, QStringLiteral(" m³/h")));
    // With a null context the text is written in m³/h and the quantity name is not read.
    row.cells.append(textCell(demandDetailsText(row.demandDetails, nullptr, "base_demand_flow_rate")));
}

// As with the model roles, the position in the list stands for the enum value.
QString qualitySourceTypeText(HydraulicNodeQualitySourceType type)
{
    static const std::array<const char*, 5> texts{
        "None", "Concentration", "Mass Booster", "Flow-Paced Booster", "Setpoint Booster"};
    return enumText(static_cast<int>(type), texts);
}

// A null UUID means no node and gives an empty string. A UUID without an entry in the lookup is
// returned as text instead, so a dangling reference looks different from a missing one.
QString nodeId(const QHash<QUuid, QString>& ids, const QUuid& uuid)
{
    if (uuid.isNull())
        return {};
    const auto found = ids.constFind(uuid);
    return found != ids.constEnd() ? *found : uuid.toString(QUuid::WithoutBraces);
}

// Splits each demand into label, number and description, keeping the order of the demands. Only
// the number depends on units; the other two parts are finished texts.
QList<DemandDetail> junctionDemandDetails(const NetworkHydraulic& network,
    const QList<HydraulicDemand>& demands)
{
    QList<DemandDetail> details;
    details.reserve(demands.size());
    for (const HydraulicDemand& demand : demands) {
        // Without a category the label is empty, so the entry starts with the number and has no
        // stray colon.
        const QString label =
            demand.categoryName.isEmpty() ? QString() : demand.categoryName + QStringLiteral(": ");
        details.append({label, demand.baseDemandM3PerH, demandDescription(network, demand)});
    }
    return details;
}

QString demandDetailsText(const QList<DemandDetail>& details,
    const zarvo::units::UnitPresentationContext* context, std::string_view quantity)
{
    QStringList entries;
    entries.reserve(details.size());
    for (const DemandDetail& detail : details) {
        const QString number = context
            ? displayDemandText(detail.baseDemandM3PerH, *context, quantity)
            : neutralNumberText(detail.baseDemandM3PerH, demand_decimals, QStringLiteral(" m³/h"));
        entries.append(detail.label + number + detail.description);
    }
    return entries.join(QStringLiteral(" | "));
}

// Covers junctions, reservoirs and tanks, the nodes whose IDs the link cells show. The result is a
// copy, so it has to be built again after nodes are added, removed or renamed.
QHash<QUuid, QString> nodeIdLookup(const NetworkHydraulic& network)
{
    QHash<QUuid, QString> ids;
    ids.reserve(network.junctions.size() + network.reservoirs.size() + network.tanks.size());
    const auto add = [&ids](const auto& nodes) {
        // A node with a blank ID is entered under its UUID text, so nodeId does not return an
        // empty string for a node that exists.
        for (const auto& node : nodes)
            ids.insert(node.uuid, node.id.isEmpty() ? node.uuid.toString(QUuid::WithoutBraces) : node.id);
    };
    add(network.junctions);
    add(network.reservoirs);
    add(network.tanks);
    return ids;
}

// Counts what acts on one pump, by kind, and lists only the kinds that occur. Two level controls
// and one rule give "Level (2), Rule (1)"; nothing at all gives "None".
QString pumpControlSummary(const NetworkHydraulic& network, const QUuid& pump)
{
    int level = 0;
    int elapsed = 0;
    int timeOfDay = 0;
    for (const HydraulicControlSimple& control : network.controlsSimple) {
        if (control.linkUuid != pump)
            continue;
        switch (control.type) {
        // Controls on pressure are counted under "Level" too, since the control type does not
        // separate level from pressure.
        case HydraulicControlSimpleType::BelowLevelOrPressure:
        case HydraulicControlSimpleType::AboveLevelOrPressure:
            ++level;
            break;
        case HydraulicControlSimpleType::AfterElapsedTime:
            ++elapsed;
            break;
        case HydraulicControlSimpleType::AtTimeOfDay:
            ++timeOfDay;
            break;
        }
    }
    // Looks only at the links that the actions switch. A rule that merely mentions the pump in its
    // conditions is not counted.
    const auto namesPump = [&pump](const QList<HydraulicControlRuleAction>& actions) {
        return std::any_of(actions.begin(), actions.end(),
            [&pump](const HydraulicControlRuleAction& action) { return action.linkUuid == pump; });
    };
    const auto rules = std::count_if(network.controlRules.begin(), network.controlRules.end(),
        [&namesPump](const HydraulicControlRule& rule) {
            // The two action lists are joined by "or", so a rule that acts on the pump in both
            // branches counts once.
            return namesPump(rule.thenActions) || namesPump(rule.elseActions);
        });
    QStringList parts;
    const auto addPart = [&parts](const char* name, qsizetype count) {
        // The name fills %1 and the count then fills %2. This works because the names passed below
        // contain no percent signs.
        if (count > 0)
            parts.append(QStringLiteral("%1 (%2)").arg(QLatin1String(name)).arg(count));
    };
    addPart("Level", level);
    addPart("Elapsed Time", elapsed);
    addPart("Time of Day", timeOfDay);
    addPart("Rule", rules);
    return parts.isEmpty() ? QStringLiteral("None") : parts.join(QStringLiteral(", "));
}

// Maps the entity type of a simulation status to the type used by the tables. Node and Link are
// generic, so their real type has to be looked up by UUID in data; the specific types map directly
// and need neither argument.
InfrastructureEntity diagnosticEntityType(const HydraulicData* data, EntityType type,
    const QUuid& uuid)
{
    switch (type) {
    case EntityType::Node:
        // Without data, or when the lookup finds no such node, the result is None, so callers have
        // to expect None even for a node status.
        return data ? orNone(data->nodeEntityType(uuid)) : InfrastructureEntity::None;
    case EntityType::Junction:
        return InfrastructureEntity::Junction;
    case EntityType::Reservoir:
        return InfrastructureEntity::Reservoir;
    case EntityType::Tank:
        return InfrastructureEntity::Tank;
    case EntityType::Link:
        return data ? orNone(data->linkEntityType(uuid)) : InfrastructureEntity::None;
    case EntityType::Pipe:
        return InfrastructureEntity::Pipe;
    case EntityType::Pump:
        return InfrastructureEntity::Pump;
    case EntityType::Valve:
        return InfrastructureEntity::Valve;
    case EntityType::DemandPoint:
        return InfrastructureEntity::DemandPoint;
    default:
        return InfrastructureEntity::None;
    }
}

} // namespace EntityTableCells
