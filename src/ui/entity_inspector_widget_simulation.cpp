/*
 * Shows the simulation results of the bound entity at the selected timestep, in one group for
 * hydraulics and one for water quality, with an extra energy group for pumps. Each group is built
 * once and then refreshed from the model, both on its signals and through the unit view. In the
 * hydraulic part the entity's record is found by UUID, turned into a list of cells by a
 * resultCells() overload, and each cell is written to the row registered for its field. Numbers
 * stay in the model's units until they are formatted. Every refresh first resets the values, so an
 * early return leaves placeholders and a status text, not figures from another step.
 */
#include "ui/entity_inspector_widget.h"

#include "config/numeric_text.h"
#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "config/unit_table_presentation.h"
#include "model/hydraulic_data.h"
#include "ui/group_box_collapsible.h"
#include "ui/simulation_inspector_unit_presentation.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

using Field = EntityInspectorWidget::SimulationField;
using zarvo::units::UnitPresentationContext;

// Taken from the last enumerator, so a field added after AverageEnergyCost must be named here
// instead.
constexpr int kFieldCount = static_cast<int>(Field::AverageEnergyCost) + 1;

struct FieldInfo {
    const char* label;
    // Empty: a fixed number format with the caller's suffix, or a text.
    const char* quantity;
};

// Indexed by the enum value, so the rows must stand in the order of SimulationField. If rows were
// missing at the end, the table would still compile, with null pointers in the remaining entries.
constexpr std::array<FieldInfo, kFieldCount> kFields {{
    {"Time", ""},
    {"Requested Demand", "volumetric_flow_rate"},
    {"Delivered Demand", "volumetric_flow_rate"},
    {"Demand Deficit", "volumetric_flow_rate"},
    {"Total Demand", "volumetric_flow_rate"},
    {"Net Demand", "volumetric_flow_rate"},
    {"Emitter Flow", "volumetric_flow_rate"},
    {"Leakage Flow", "volumetric_flow_rate"},
    {"Head", "hydraulic_head"},
    {"Pressure", "pressure_head"},
    {"Water Level", "water_level"},
    {"Volume", "volume"},
    {"Mixing-Zone Volume", "volume"},
    {"Flow", "volumetric_flow_rate"},
    {"Velocity", "velocity"},
    {"Head Loss", "head_loss"},
    {"Unit Head Loss", "head_loss_gradient"},
    {"Friction Factor", ""},
    {"Roughness", ""},
    {"Status", ""},
    {"Operating State", ""},
    {"Speed", ""},
    {"Efficiency", "efficiency"},
    {"Power", "power"},
    {"Regulating", ""},
    {"Setting", ""},
    {"Referenced by Control", ""},
    {"Time Online", "operating_time_percentage"},
    {"Average Efficiency", "efficiency"},
    {"Average Energy Intensity", "energy_intensity"},
    {"Average Power", "power"},
    {"Peak Power", "power"},
    {"Average Energy Cost", ""},
}};

// There is no range check; the field must be one of the enumerators covered by the table.
const FieldInfo& fieldInfo(Field field)
{
    return kFields[static_cast<std::size_t>(field)];
}

// A pump adds head where other links lose it.
QString fieldLabel(Field field, InfrastructureEntity kind)
{
    if (field == Field::Head && kind == InfrastructureEntity::Pump)
        return QStringLiteral("Head Gain");
    return QString::fromLatin1(fieldInfo(field).label);
}

// Makes the same exception for pumps as fieldLabel(). The two must change together, or a row would
// have a name that does not fit the quantity its value is formatted with.
std::string_view fieldQuantity(Field field, InfrastructureEntity kind)
{
    if (field == Field::Head && kind == InfrastructureEntity::Pump)
        return "head_gain";
    return fieldInfo(field).quantity;
}

// Gives the rows of a kind in display order; the time, control and energy rows are added
// separately. The list should agree with the resultCells() overload for that kind: a cell without
// a row is dropped silently, and a row without a cell keeps the no-value text. An empty list means
// the kind has no result rows.
std::vector<Field> kindFields(InfrastructureEntity kind)
{
    switch (kind) {
    case InfrastructureEntity::Junction:
        return {Field::RequestedDemand, Field::DeliveredDemand, Field::DemandDeficit,
            Field::TotalDemand, Field::EmitterFlow, Field::LeakageFlow, Field::Head,
            Field::Pressure};
    case InfrastructureEntity::Reservoir:
        return {Field::NetDemand, Field::Head, Field::Pressure};
    case InfrastructureEntity::Tank:
        return {Field::NetDemand, Field::Head, Field::Pressure, Field::WaterLevel, Field::Volume,
            Field::MixingZoneVolume};
    case InfrastructureEntity::Pipe:
        return {Field::Flow, Field::LeakageFlow, Field::Velocity, Field::HeadLoss,
            Field::UnitHeadLoss, Field::FrictionFactor, Field::Status, Field::Roughness};
    case InfrastructureEntity::Pump:
        return {Field::Flow, Field::Velocity, Field::Head, Field::Status, Field::OperatingState,
            Field::Speed, Field::Efficiency, Field::Power};
    case InfrastructureEntity::Valve:
        return {Field::Flow, Field::Velocity, Field::HeadLoss, Field::Status, Field::Regulating,
            Field::Setting};
    default:
        return {};
    }
}

QString rowToolTip(InfrastructureEntity kind, Field field)
{
    using Kind = InfrastructureEntity;
    if (kind == Kind::Junction && field == Field::RequestedDemand)
        return QStringLiteral("Demand requested before pressure-driven demand reduction.");
    if (kind == Kind::Junction && field == Field::DeliveredDemand)
        return QStringLiteral("Consumer demand actually delivered at the selected timestep.");
    if (kind == Kind::Junction && field == Field::TotalDemand) {
        return QStringLiteral(
            "Total junction outflow: delivered demand, emitter flow, and assigned pipe leakage.");
    }
    if (kind == Kind::Reservoir && field == Field::NetDemand) {
        return QStringLiteral(
            "Negative means the reservoir supplies the network; positive means it receives water.");
    }
    if (kind == Kind::Tank && field == Field::NetDemand)
        return QStringLiteral("Positive means the tank is filling; negative means it supplies the network.");
    if (kind == Kind::Pipe && field == Field::Roughness) {
        return QStringLiteral("Effective roughness returned by the hydraulic engine for the "
                              "configured headloss formula.");
    }
    return QString();
}

// Shows a clock time, with the number of days in front from 86400 seconds on. For 93784 seconds
// the remainder is 7384, which gives 2 hours, 3 minutes and 4 seconds, and the quotient is 1, so
// the text is "1d 02:03:04". 86399 still gives "23:59:59".
QString formatSimulationElapsedTime(quint64 seconds)
{
    const quint64 s = seconds % 86400;
    const QLatin1Char zero('0');
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(s / 3600, 2, 10, zero)
                              .arg((s % 3600) / 60, 2, 10, zero)
                              .arg(s % 60, 2, 10, zero);
    if (seconds < 86400)
        return clock;
    return QStringLiteral("%1d %2").arg(seconds / 86400).arg(clock);
}

// Negative times become 0. A direct cast would turn -1 into the largest quint64 and show an
// enormous number of days.
quint64 elapsedSeconds(qint64 timeS)
{
    return static_cast<quint64>(std::max<qint64>(timeS, 0));
}

// Dimensionless numbers: C locale, fixed decimals, trailing zeros trimmed.
QString fixedText(double value, int decimals, const QString& suffix)
{
    zarvo::units::NumericFormatPolicy policy;
    policy.notation = zarvo::units::NumericFormatPolicy::fixed_notation;
    // Keeps the number of decimals between 0 and 18, whatever the caller passes.
    policy.precision = std::clamp(decimals, 0, 18);
    policy.groupSeparators = false;
    policy.suppressNegativeZero = true;
    return zarvo::units::UnitTablePresentation::formatWithPolicy(
        value, suffix, QLocale::c(), policy, true);
}

using zarvo::units::activeUnitContext;

// The active unit context is fetched on each call, so after a change of units it is enough to
// refresh the rows. The value must be in the model's unit for that quantity.
QString unitText(std::string_view quantity, double value, int decimals)
{
    return SimulationInspectorUnitPresentation::format(activeUnitContext(), quantity, value, decimals);
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString openClosed(bool open)
{
    return open ? QStringLiteral("Open") : QStringLiteral("Closed");
}

// What one entity's record puts into its rows.
struct ResultCells {
    // A number is kept raw because its quantity is looked up later from the field and the kind.
    // Where the record itself decides the quantity, as with a valve's setting or a pipe's
    // roughness, the finished string goes into texts instead.
    struct Number {
        Field field;
        double value;
        int decimals;
        QString suffix;
    };
    std::vector<Number> numbers;
    std::vector<std::pair<Field, QString>> texts;

    void number(Field field, double value, int decimals = 3, const QString& suffix = QString())
    {
        numbers.push_back({field, value, decimals, suffix});
    }
    void text(Field field, const QString& value) { texts.emplace_back(field, value); }
};

// Searches from the front and returns the first match, or null. The pointer leads into the
// caller's list, so it must not be kept beyond a change to that list.
template <typename Record> const Record* findRecord(const QList<Record>& records, const QUuid& uuid)
{
    const auto found = std::find_if(records.cbegin(), records.cend(),
        [&uuid](const Record& record) { return record.uuid == uuid; });
    return found == records.cend() ? nullptr : &*found;
}

// One overload exists for each record type, and entityCells() picks it by the type of the record
// found. The numbers are passed on in the units their member names carry; without further
// arguments they get three decimals and no suffix.
ResultCells resultCells(const HydraulicSimulationResultNodeJunction& r)
{
    ResultCells cells;
    cells.number(Field::RequestedDemand, r.requestedDemandM3PerH);
    cells.number(Field::DeliveredDemand, r.deliveredDemandM3PerH);
    cells.number(Field::DemandDeficit, r.demandDeficitM3PerH);
    cells.number(Field::TotalDemand, r.totalDemandM3PerH);
    cells.number(Field::EmitterFlow, r.emitterFlowM3PerH);
    cells.number(Field::LeakageFlow, r.leakageFlowM3PerH);
    cells.number(Field::Head, r.headM);
    cells.number(Field::Pressure, r.pressureM);
    cells.text(Field::ReferencedByControl, yesNo(r.controlled));
    return cells;
}

ResultCells resultCells(const HydraulicSimulationResultNodeReservoir& r)
{
    ResultCells cells;
    cells.number(Field::NetDemand, r.netDemandM3PerH);
    cells.number(Field::Head, r.headM);
    cells.number(Field::Pressure, r.pressureM);
    cells.text(Field::ReferencedByControl, yesNo(r.controlled));
    return cells;
}

ResultCells resultCells(const HydraulicSimulationResultNodeTank& r)
{
    ResultCells cells;
    cells.number(Field::NetDemand, r.netDemandM3PerH);
    cells.number(Field::Head, r.headM);
    cells.number(Field::Pressure, r.pressureM);
    cells.number(Field::WaterLevel, r.levelM);
    cells.number(Field::Volume, r.volumeM3);
    cells.number(Field::MixingZoneVolume, r.mixingZoneVolumeM3);
    cells.text(Field::ReferencedByControl, yesNo(r.controlled));
    return cells;
}

// The engine reports the roughness of the network's formula only.
QString roughnessText(const HydraulicSimulationResultLinkPipe& r)
{
    // The first roughness present decides the text, and the formula's name is appended because the
    // figures are not comparable between formulas. Only the Darcy-Weisbach value is a length and
    // goes through the unit system; the other two are printed as plain numbers. If none is
    // present, the no-value text is returned.
    if (r.roughnessHw)
        return fixedText(*r.roughnessHw, 3, QString()) + QStringLiteral(" (Hazen-Williams)");
    if (r.roughnessDwMm) {
        return unitText("darcy_weisbach_roughness_height", *r.roughnessDwMm, 6)
            + QStringLiteral(" (Darcy-Weisbach)");
    }
    if (r.roughnessCm)
        return fixedText(*r.roughnessCm, 6, QString()) + QStringLiteral(" (Chezy-Manning)");
    return zarvo::units::NumericText::no_value_text;
}

ResultCells resultCells(const HydraulicSimulationResultLinkPipe& r)
{
    ResultCells cells;
    cells.number(Field::Flow, r.flowM3PerH);
    cells.number(Field::LeakageFlow, r.leakageFlowM3PerH);
    cells.number(Field::Velocity, r.velocityMPerS);
    cells.number(Field::HeadLoss, r.headLossM);
    cells.number(Field::UnitHeadLoss, r.unitHeadLossMPerKm);
    cells.number(Field::FrictionFactor, r.frictionFactor, 6);
    cells.text(Field::Status, openClosed(r.open));
    // Passed as text, since the formula decides both the unit and the suffix, which a single entry
    // in kFields cannot express.
    cells.text(Field::Roughness, roughnessText(r));
    cells.text(Field::ReferencedByControl, yesNo(r.controlled));
    return cells;
}

// The codes 0 to 3 have a text of their own; any other value shows "Unknown" instead of leaving
// the row empty.
QString operatingStateText(int state)
{
    switch (state) {
    case 0:
        return QStringLiteral("Cannot supply head");
    case 1:
        return QStringLiteral("Closed");
    case 2:
        return QStringLiteral("Open");
    case 3:
        return QStringLiteral("Cannot supply flow");
    default:
        return QStringLiteral("Unknown");
    }
}

ResultCells resultCells(const HydraulicSimulationResultLinkPump& r)
{
    ResultCells cells;
    cells.number(Field::Flow, r.flowM3PerH);
    cells.number(Field::Velocity, r.velocityMPerS);
    // The gain goes into the general Head field. For a pump, fieldLabel() and fieldQuantity() turn
    // that row into "Head Gain" with its own quantity.
    cells.number(Field::Head, r.headGainM);
    cells.text(Field::Status, openClosed(r.running));
    cells.text(Field::OperatingState, operatingStateText(r.operatingState));
    // The suffix takes effect because Speed has no quantity in kFields; for a field with a
    // quantity it would be ignored.
    cells.number(Field::Speed, r.speed, 3, QStringLiteral(" \u00d7"));
    cells.number(Field::Efficiency, r.efficiencyPercent, 2);
    cells.number(Field::Power, r.powerKw, 3);
    cells.text(Field::ReferencedByControl, yesNo(r.controlled));
    return cells;
}

// The meaning of a setting depends on the valve type: a pressure head, a flow, a loss coefficient,
// a curve or a position. Setting therefore has no quantity in kFields, and the cases with a unit
// are formatted here and stored as text. The coefficient has no unit and can pass as an ordinary
// number.
void addValveSetting(ResultCells& cells, const HydraulicSimulationResultLinkValve& r)
{
    // There is no default, so a type outside these cases adds no cell and its row keeps the
    // no-value text.
    switch (r.valveType) {
    case HydraulicLinkValveType::PRV:
    case HydraulicLinkValveType::PSV:
    case HydraulicLinkValveType::PBV:
        cells.text(Field::Setting, unitText("pressure_head", r.settingPressureHeadM, 3));
        break;
    case HydraulicLinkValveType::FCV:
        cells.text(Field::Setting, unitText("volumetric_flow_rate", r.settingFlowM3PerH, 3));
        break;
    case HydraulicLinkValveType::TCV:
        cells.number(Field::Setting, r.settingLossCoefficient, 6);
        break;
    case HydraulicLinkValveType::GPV:
        cells.text(Field::Setting, QStringLiteral("Curve-defined"));
        break;
    case HydraulicLinkValveType::PCV:
        cells.text(Field::Setting, unitText("valve_position", r.settingPositionPercent, 2));
        break;
    }
}

ResultCells resultCells(const HydraulicSimulationResultLinkValve& r)
{
    ResultCells cells;
    cells.number(Field::Flow, r.flowM3PerH);
    cells.number(Field::Velocity, r.velocityMPerS);
    cells.number(Field::HeadLoss, r.headLossM);
    cells.text(Field::Status, openClosed(r.open));
    // Separate from the status above: that row comes from the record's open member, this one from
    // active.
    cells.text(Field::Regulating, yesNo(r.active));
    addValveSetting(cells, r);
    cells.text(Field::ReferencedByControl, yesNo(r.controlled));
    return cells;
}

// Calls visit with the result's records of that kind; nothing for other kinds.
template <typename Result, typename Visit>
auto visitKindRecords(const Result& result, InfrastructureEntity kind, Visit visit)
    -> decltype(visit(result.junctions))
{
    // The return type is taken from the call with junctions, so the visitor must return the same
    // optional type for each list. That also lets the default case return nullopt. As a template
    // it serves both hydraulic and water-quality results, provided they use the same names for
    // their six lists.
    switch (kind) {
    case InfrastructureEntity::Junction:
        return visit(result.junctions);
    case InfrastructureEntity::Reservoir:
        return visit(result.reservoirs);
    case InfrastructureEntity::Tank:
        return visit(result.tanks);
    case InfrastructureEntity::Pipe:
        return visit(result.pipes);
    case InfrastructureEntity::Pump:
        return visit(result.pumps);
    case InfrastructureEntity::Valve:
        return visit(result.valves);
    default:
        return std::nullopt;
    }
}

std::optional<ResultCells> entityCells(const HydraulicSimulationResult& result,
    InfrastructureEntity kind, const QUuid& uuid)
{
    // The generic lambda is compiled once for each record type, and the type of *record selects
    // the resultCells() overload. An unknown UUID and a kind without records both give an empty
    // optional, so the caller sees one case.
    return visitKindRecords(result, kind, [&uuid](const auto& records) -> std::optional<ResultCells> {
        const auto* record = findRecord(records, uuid);
        return record ? std::optional<ResultCells>(resultCells(*record)) : std::nullopt;
    });
}

// One entity's water-quality values; only nodes carry a source mass flow.
struct QualityValues {
    double chemical = 0.0;
    double waterAge = 0.0;
    double sourceTrace = 0.0;
    std::optional<double> sourceMassFlow;
};

// The record types share the names of the first three values, so one template covers nodes and
// links. The braces fill QualityValues by position, and three doubles in a row would not reveal a
// mix-up.
template <typename Record>
std::optional<QualityValues> qualityOf(const QList<Record>& records, const QUuid& uuid)
{
    const Record* record = findRecord(records, uuid);
    if (!record)
        return std::nullopt;
    QualityValues values {record->chemicalConcentrationMgPerL, record->waterAgeH,
        record->sourceTracePercent, std::nullopt};
    // The branch is discarded at compile time for other record types. A plain if would need the
    // mass flow member in all of them.
    if constexpr (std::is_same_v<Record, WaterQualitySimulationResultNode>)
        values.sourceMassFlow = record->sourceMassFlowMgPerMin;
    return values;
}

std::optional<QualityValues> entityQuality(const WaterQualitySimulationResult& result,
    InfrastructureEntity kind, const QUuid& uuid)
{
    return visitKindRecords(result, kind, [&uuid](const auto& records) { return qualityOf(records, uuid); });
}

// Places the label in row 0 across both columns, so the callers start their own rows at 1.
QLabel* wrappedStatusLabel(QGridLayout* grid)
{
    auto* label = new QLabel;
    label->setWordWrap(true);
    grid->addWidget(label, 0, 0, 1, 2);
    return label;
}

QLabel* resultValueLabel()
{
    auto* label = new QLabel(zarvo::units::NumericText::no_value_text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Text and visibility are set together because a successful refresh hides the label; setting the
// text alone could leave a message unseen.
void showStatus(QLabel* label, const QString& text)
{
    label->setText(text);
    label->show();
}

const QString kNoValidResults = QStringLiteral("No valid simulation results available.");

} // namespace

// The status label also marks the group as built, so a second call does nothing. The rows are
// fixed by the kind bound at this moment. Kinds without result fields still get the group, with
// its time row.
void EntityInspectorWidget::addGroupSimulation()
{
    if (simulationStatusLabel_)
        return;
    auto* group = new GroupBoxCollapsible(QStringLiteral("Simulation"));
    auto* grid = new QGridLayout(group);
    simulationStatusLabel_ = wrappedStatusLabel(grid);
    int row = 1;
    addSimulationRow(grid, row, Field::Time, fieldLabel(Field::Time, kind_), QString());
    const std::vector<Field> fields = kindFields(kind_);
    for (const Field field : fields)
        addSimulationRow(grid, row, field, fieldLabel(field, kind_), rowToolTip(kind_, field));
    if (!fields.empty()) {
        // Added for every kind that has fields, because each resultCells() overload supplies this
        // cell.
        addSimulationRow(grid, row, Field::ReferencedByControl,
            fieldLabel(Field::ReferencedByControl, kind_), QString());
    }
    grid->setColumnStretch(1, 1);
    layoutSimMeas()->addWidget(group);

    if (kind_ == InfrastructureEntity::Pump) {
        auto* energy = new GroupBoxCollapsible(QStringLiteral("Simulation Energy Summary"));
        auto* energyGrid = new QGridLayout(energy);
        // This label is created for pumps alone, and the refresh code uses it as the test for
        // whether there is an energy group to fill.
        energySummaryLabel_ = wrappedStatusLabel(energyGrid);
        int energyRow = 1;
        for (const Field field : {Field::TimeOnline, Field::AverageEfficiency,
                 Field::AverageEnergyIntensity, Field::AveragePower, Field::PeakPower,
                 Field::AverageEnergyCost})
            addSimulationRow(energyGrid, energyRow, field, fieldLabel(field, kind_), QString());
        energyGrid->setColumnStretch(1, 1);
        layoutSimMeas()->addWidget(energy);
    }

    if (data_) {
        // The three signals lead to the same method, which reads everything afresh and so needs no
        // word on what has changed.
        connect(data_, &HydraulicData::signalSimulationResultTimelineChanged, this,
            &EntityInspectorWidget::refreshSimulation);
        connect(data_, &HydraulicData::signalCurrentSimulationResultChanged, this,
            &EntityInspectorWidget::refreshSimulation);
        connect(data_, &HydraulicData::signalNetworkLoaded, this,
            &EntityInspectorWidget::refreshSimulation);
    }
    // Owned by the tab: a unit change redraws the values when the tab shows.
    new zarvo::units::UnitAwareView(tabs_[2].scroll,
        zarvo::units::UnitProfileManager::instance().context, [this] { refreshSimulation(); });
    refreshSimulation();
}

// Adds one line of name and value and moves row on for the caller, who passes the same variable to
// successive calls.
void EntityInspectorWidget::addSimulationRow(QGridLayout* layout, int& row, SimulationField field,
    const QString& label, const QString& toolTip)
{
    auto* name = new QLabel(label);
    name->setWordWrap(true);
    QLabel* value = resultValueLabel();
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setMinimumWidth(105);
    if (!toolTip.isEmpty()) {
        name->setToolTip(toolTip);
        value->setToolTip(toolTip);
    }
    layout->addWidget(name, row, 0);
    layout->addWidget(value, row, 1);
    // The map is how later updates find the value label. A field may have one row only: a second
    // one would replace this entry, and the first label would no longer be updated.
    simulationRows_[static_cast<int>(field)] = SimulationRowWidgets {name, value};
    ++row;
}

void EntityInspectorWidget::setSimulationText(SimulationField field, const QString& text)
{
    // A field without a row is ignored, so cells may be written without first asking which rows
    // this kind has.
    const auto found = simulationRows_.find(static_cast<int>(field));
    if (found != simulationRows_.end() && found->second.value)
        found->second.value->setText(text);
}

void EntityInspectorWidget::setSimulationValue(SimulationField field, double value, int decimals,
    const QString& suffix)
{
    // The quantity decides the format. Without one, as for Speed, the number is printed with fixed
    // decimals and the caller's suffix. With one, as for Flow, the unit context takes over and the
    // suffix is not used.
    const std::string_view quantity = fieldQuantity(field, kind_);
    setSimulationText(field,
        quantity.empty() ? fixedText(value, decimals, suffix) : unitText(quantity, value, decimals));
}

void EntityInspectorWidget::resetSimulationValues()
{
    for (const auto& [field, row] : simulationRows_) {
        if (row.value)
            row.value->setText(zarvo::units::NumericText::no_value_text);
    }
}

void EntityInspectorWidget::setSimulationEntityAvailable(bool available)
{
    if (!simulationStatusLabel_)
        return;
    if (available)
        simulationStatusLabel_->hide();
    else
        showStatus(simulationStatusLabel_,
            QStringLiteral("No result for this entity at the selected timestep."));
}

// Goes from the general to the particular: no results at all, no step selected, no record for this
// entity. Each case has its own status text, and the values were cleared before the first check.
void EntityInspectorWidget::refreshSimulation()
{
    if (!simulationStatusLabel_)
        return;
    resetSimulationValues();
    // Assumes that there is no summary; refreshPumpEnergySummary() hides or replaces this text if
    // it gets that far. On an early return below, it simply stays.
    if (energySummaryLabel_)
        showStatus(energySummaryLabel_, kNoValidResults);
    if (!data_ || !data_->hasSimulationResults()) {
        showStatus(simulationStatusLabel_, kNoValidResults);
        return;
    }
    const HydraulicSimulationResult* result = data_->currentSimulationResult();
    if (!result) {
        showStatus(simulationStatusLabel_, QStringLiteral("No simulation timestep is selected."));
        return;
    }
    setSimulationText(Field::Time, formatSimulationElapsedTime(elapsedSeconds(result->timeS)));
    // Looked up in the selected step, so an entity can have values at one timestep and none at
    // another. The time row above is filled in both cases.
    const std::optional<ResultCells> cells = entityCells(*result, kind_, uuid_);
    if (cells) {
        for (const ResultCells::Number& number : cells->numbers)
            setSimulationValue(number.field, number.value, number.decimals, number.suffix);
        for (const auto& [field, text] : cells->texts)
            setSimulationText(field, text);
    }
    setSimulationEntityAvailable(cells.has_value());
    // Does not depend on the cells above, so a pump without a record at this step can still show
    // its summary for the run.
    if (kind_ == InfrastructureEntity::Pump && data_->simulationResultTimeline())
        refreshPumpEnergySummary(*data_->simulationResultTimeline());
}

void EntityInspectorWidget::refreshPumpEnergySummary(const HydraulicSimulationResultTimeline& timeline)
{
    // The last result is taken below, which requires a list that is not empty.
    if (!energySummaryLabel_ || timeline.results.isEmpty())
        return;
    // The summary covers the whole run, whatever step is selected.
    const HydraulicSimulationResultLinkPumpEnergyUsage* usage =
        findRecord(timeline.results.constLast().pumpEnergyUsage, uuid_);
    // The last step can lack an entry for this pump. The energy rows then keep the placeholders
    // set by refreshSimulation().
    if (!usage) {
        showStatus(energySummaryLabel_,
            QStringLiteral("No complete-run energy summary is available for this pump."));
        return;
    }
    energySummaryLabel_->hide();
    setSimulationValue(Field::TimeOnline, usage->utilizationPercent, 2, QString());
    setSimulationValue(Field::AverageEfficiency, usage->averageEfficiencyPercent, 2, QString());
    setSimulationValue(Field::AverageEnergyIntensity, usage->averageKwhPerM3, 6, QString());
    setSimulationValue(Field::AveragePower, usage->averagePowerKw, 3, QString());
    setSimulationValue(Field::PeakPower, usage->peakPowerKw, 3, QString());
    // The cost has no quantity in kFields, so its unit comes entirely from this suffix. A price
    // unit of "EUR" gives " EUR/day" after the number.
    setSimulationValue(Field::AverageEnergyCost, usage->costPerDay, 4,
        QStringLiteral(" %1/day").arg(usage->priceUnit));
}

// Like the hydraulic group, it is built once, with the status label as the mark. Its few labels
// are members of their own and not entries in simulationRows_, because the name of the value row
// changes with the analysis type.
void EntityInspectorWidget::addGroupWaterQualitySimulation()
{
    if (qualitySimulationStatusLabel_)
        return;
    auto* group = new GroupBoxCollapsible(QStringLiteral("Simulation"));
    auto* grid = new QGridLayout(group);
    qualitySimulationStatusLabel_ = wrappedStatusLabel(grid);
    qualitySimulationTimeLabel_ = resultValueLabel();
    qualitySimulationNameLabel_ = new QLabel(QStringLiteral("Water Quality"));
    qualitySimulationValueLabel_ = resultValueLabel();
    qualityMassFlowNameLabel_ = new QLabel(QStringLiteral("Source Mass Flow"));
    qualityMassFlowValueLabel_ = resultValueLabel();
    grid->addWidget(new QLabel(QStringLiteral("Time")), 1, 0);
    grid->addWidget(qualitySimulationTimeLabel_, 1, 1);
    grid->addWidget(qualitySimulationNameLabel_, 2, 0);
    grid->addWidget(qualitySimulationValueLabel_, 2, 1);
    grid->addWidget(qualityMassFlowNameLabel_, 3, 0);
    grid->addWidget(qualityMassFlowValueLabel_, 3, 1);
    grid->setColumnStretch(1, 1);
    layoutQualitySimMeas()->addWidget(group);

    if (data_) {
        connect(data_, &HydraulicData::signalWaterQualitySimulationResultTimelineChanged, this,
            &EntityInspectorWidget::refreshWaterQualitySimulation);
        connect(data_, &HydraulicData::signalCurrentSimulationResultChanged, this,
            &EntityInspectorWidget::refreshWaterQualitySimulation);
        connect(data_, &HydraulicData::signalNetworkLoaded, this,
            &EntityInspectorWidget::refreshWaterQualitySimulation);
    }
    new zarvo::units::UnitAwareView(tabs_[4].scroll,
        zarvo::units::UnitProfileManager::instance().context,
        [this] { refreshWaterQualitySimulation(); });
    refreshWaterQualitySimulation();
}

void EntityInspectorWidget::refreshWaterQualitySimulation()
{
    if (!qualitySimulationStatusLabel_)
        return;
    for (QLabel* value :
        {qualitySimulationTimeLabel_, qualitySimulationValueLabel_, qualityMassFlowValueLabel_})
        value->setText(zarvo::units::NumericText::no_value_text);
    // The mass flow row starts hidden on each refresh and comes back only at the end, so none of
    // the early returns can leave it visible.
    qualityMassFlowNameLabel_->hide();
    qualityMassFlowValueLabel_->hide();
    // Two levels of absence: the pointer is null without a model, and the optional is empty when
    // there is no timeline. The next condition tests them in that order before it reads the
    // analysis type.
    const std::optional<WaterQualitySimulationResultTimeline>* timeline =
        data_ ? &data_->waterQualitySimulationResultTimeline() : nullptr;
    if (!timeline || !*timeline || (*timeline)->analysisType == WaterQualityAnalysisType::None) {
        showStatus(qualitySimulationStatusLabel_, QStringLiteral("Water-quality simulation was not run."));
        // An earlier run may have renamed the row, for example to "Water Age", so the neutral name
        // is restored.
        qualitySimulationNameLabel_->setText(QStringLiteral("Water Quality"));
        return;
    }
    const WaterQualitySimulationResult* result = data_->currentWaterQualitySimulationResult();
    // A timeline exists here, but it need not hold a result for the step selected in the hydraulic
    // run.
    if (!result) {
        showStatus(qualitySimulationStatusLabel_,
            QStringLiteral("No water-quality result is available for the selected hydraulic timestep."));
        return;
    }
    const std::optional<QualityValues> values = entityQuality(*result, kind_, uuid_);
    if (!values) {
        showStatus(qualitySimulationStatusLabel_,
            QStringLiteral("No water-quality result for this entity at the selected timestep."));
        return;
    }
    qualitySimulationStatusLabel_->hide();
    // The time comes from the water-quality result itself, not from the hydraulic one.
    qualitySimulationTimeLabel_->setText(formatSimulationElapsedTime(elapsedSeconds(result->timeS)));
    // A record carries all three values, and the analysis type tells which of them this run is
    // about. The row's name and quantity are set together with the value so that they always
    // match.
    switch ((*timeline)->analysisType) {
    case WaterQualityAnalysisType::Chemical:
        qualitySimulationNameLabel_->setText(QStringLiteral("Chemical Concentration"));
        qualitySimulationValueLabel_->setText(
            unitText("chemical_mass_concentration", values->chemical, 6));
        break;
    case WaterQualityAnalysisType::WaterAge:
        qualitySimulationNameLabel_->setText(QStringLiteral("Water Age"));
        qualitySimulationValueLabel_->setText(unitText("water_age", values->waterAge, 6));
        break;
    // None has already returned above, so this case takes whatever is neither chemical nor water
    // age and shows it as a source trace.
    default:
        qualitySimulationNameLabel_->setText(QStringLiteral("Source Trace"));
        qualitySimulationValueLabel_->setText(
            unitText("source_trace_percentage", values->sourceTrace, 6));
        break;
    }
    // Links have no source mass flow, so a pipe in a chemical run shows its concentration alone,
    // while a node also gets the second row.
    const bool chemicalAtNode = (*timeline)->analysisType == WaterQualityAnalysisType::Chemical
        && values->sourceMassFlow.has_value();
    if (chemicalAtNode) {
        qualityMassFlowNameLabel_->show();
        qualityMassFlowValueLabel_->show();
        qualityMassFlowValueLabel_->setText(
            unitText("chemical_mass_flow_rate", *values->sourceMassFlow, 6));
    }
}
