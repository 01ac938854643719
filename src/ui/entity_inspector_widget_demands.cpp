/*
 * Shows an entity's demands as a summary in the inspector and as an editable table in a separate
 * dialog, along with the emitter values of a junction. The parts are fed by refreshDemands, which
 * takes one copy of the demand list and hands it to the summary and the table. Model changes reach
 * it through scheduleDemandsRefresh, which marks mismatched rows stale at once and defers the
 * redraw. The unit views call it directly and skip a hidden table. Values are held in model units,
 * with m3/h for flow, and converted only for display.
 */
#include "ui/entity_inspector_widget.h"

#include "config/numeric_text.h"
#include "config/unit_aware_view.h"
#include "config/unit_conversion.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/call_once_next_turn.h"
#include "ui/group_box_collapsible.h"
#include "ui/numeric_spin_box.h"

#include <QDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

namespace {

using zarvo::units::activeUnitContext;

// Largest emitter coefficient and step in model units.
constexpr double kEmitterMaximum = 1000000000.0;
constexpr double kEmitterStep = 0.001;

} // namespace

// Uses layoutConfiguration, so that layout has to be available before the call. The kind and uuid
// should be set by then too, as the emitter editors copy the uuid and the first refresh looks the
// entity up.
void EntityInspectorWidget::addGroupDemands(bool withEmitter)
{
    auto* group = new GroupBoxCollapsible(
        withEmitter ? QStringLiteral("Demands / Emitter") : QStringLiteral("Demands"));
    auto* grid = new QGridLayout(group);
    demandsSummaryLabel_ = new QLabel;
    demandsSummaryLabel_->setWordWrap(true);
    grid->addWidget(demandsSummaryLabel_, 0, 0, 1, 2);
    if (withEmitter)
        addEmitterRows(grid);
    auto* openEditor = new QPushButton(QStringLiteral("Open Editor"));
    connect(openEditor, &QPushButton::clicked, this, &EntityInspectorWidget::openDemandsEditor);
    // The emitter fields fill grid rows 1 to 3, so the button goes to row 4 with them and to row 1
    // without them.
    grid->addWidget(openEditor, withEmitter ? 4 : 1, 0, 1, 2);
    layoutConfiguration()->addWidget(group);
    refreshDemands(false);
    // Passing true leaves a table that is not visible untouched, while the summary and emitter are
    // still brought up to date.
    new zarvo::units::UnitAwareView(group, activeUnitContext(), [this] { refreshDemands(true); });
}

void EntityInspectorWidget::addEmitterRows(QGridLayout* grid)
{
    // The editors keep the model and entity they were built for.
    HydraulicData* data = data_;
    // These copies go into the editors' lambdas. The model is not owned by them and must outlive
    // the editors.
    const QUuid uuid = uuid_;
    // Makes a getter for one field of the junction. It looks the junction up again on each call,
    // so it follows later changes and gives no value once the junction is gone.
    const auto junctionValue = [data, uuid](double HydraulicNodeJunction::*field) {
        return [data, uuid, field]() -> std::optional<double> {
            if (!data || uuid.isNull())
                return std::nullopt;
            const std::optional<HydraulicNodeJunction> junction = data->junction(uuid);
            return junction ? std::optional((*junction).*field) : std::nullopt;
        };
    };
    // Makes the matching writer, which returns false without a model and otherwise the setter's
    // result.
    const auto junctionSetter = [data, uuid](bool (HydraulicData::*setter)(const QUuid&, double)) {
        return [data, uuid, setter](double value) { return data && (data->*setter)(uuid, value); };
    };

    // The exponent getter is passed along because the coefficient's unit depends on it. With C =
    // 2, h = 9 and n = 0.5, Q is 2 · 3 = 6, and C is measured in flow per square root of head.
    emitterCoefficientEdit_ = new EmitterCoefficientNumericSpinBox(
        junctionValue(&HydraulicNodeJunction::emitterCoefficient),
        junctionSetter(&HydraulicData::setJunctionEmitterCoefficient),
        junctionValue(&HydraulicNodeJunction::emitterPressureExponent), this);
    emitterCoefficientEdit_->setAlignment(Qt::AlignRight);
    emitterCoefficientEdit_->setMaximumWidth(180);
    emitterCoefficientEdit_->setToolTip(QStringLiteral(
        "Coefficient C in Q = C · hⁿ. Q and h use the selected flow and pressure-head units. The "
        "coefficient dimension changes with the exponent n."));
    emitterUnitLabel_ = new QLabel;
    emitterUnitLabel_->setWordWrap(true);
    emitterExponentEdit_ = new UnitNumericSpinBox(
        junctionValue(&HydraulicNodeJunction::emitterPressureExponent),
        junctionSetter(&HydraulicData::setJunctionEmitterPressureExponent), "emitter_exponent", "1",
        0.000001, 1000000.0, 0.01, 10, this, [](const QString&) { return QString(); });
    emitterExponentEdit_->setAlignment(Qt::AlignRight);
    emitterExponentEdit_->setMaximumWidth(180);
    emitterExponentEdit_->setToolTip(QStringLiteral(
        "Dimensionless exponent n in Q = C · hⁿ. EPANET supports one exponent for the network, so "
        "all enabled junctions with a non-zero emitter coefficient must use the same value."));

    grid->addWidget(new QLabel(QStringLiteral("Emitter<br>Coefficient")), 1, 0);
    grid->addWidget(emitterCoefficientEdit_, 1, 1);
    grid->addWidget(emitterUnitLabel_, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Emitter<br>Exponent")), 3, 0);
    grid->addWidget(emitterExponentEdit_, 3, 1);
}

// No value means there is no such entity or its kind has no demands, whereas an empty list means
// an entity that has none at present. The list is a copy, so changing it would not change the
// model.
std::optional<QList<HydraulicDemand>> EntityInspectorWidget::currentDemands() const
{
    if (!data_ || uuid_.isNull())
        return std::nullopt;
    if (kind_ == InfrastructureEntity::Junction) {
        const std::optional<HydraulicNodeJunction> junction = data_->junction(uuid_);
        return junction ? std::optional(junction->demands) : std::nullopt;
    }
    if (kind_ == InfrastructureEntity::DemandPoint) {
        const std::optional<HydraulicDemandPoint> point = data_->demandPoint(uuid_);
        return point ? std::optional(point->demands) : std::nullopt;
    }
    return std::nullopt;
}

void EntityInspectorWidget::refreshDemands(bool visibleRowsOnly)
{
    const std::optional<QList<HydraulicDemand>> demands = currentDemands();
    // Without an entity the last display stays as it is, rather than being replaced by a total of
    // zero.
    if (!demands)
        return;
    if (demandsSummaryLabel_)
        refreshDemandsSummary(*demands);
    if (kind_ == InfrastructureEntity::Junction)
        refreshEmitter();
    // The table exists only while the dialog does, so most refreshes may end with the summary and
    // the emitter.
    if (demandTable_)
        refreshDemandRows(*demands, visibleRowsOnly);
}

void EntityInspectorWidget::refreshDemandsSummary(const QList<HydraulicDemand>& demands)
{
    using namespace zarvo::units;
    const UnitPresentationContext& context = activeUnitContext();
    // The sum is formed in m3/h and converted once. Demands of 2.5 and 4.7 m3/h give 7.2 m3/h,
    // which is shown as 2 in L/s.
    double total = 0.0;
    for (const HydraulicDemand& demand : demands)
        total += demand.baseDemandM3PerH;
    const QString quantity = kind_ == InfrastructureEntity::DemandPoint
        ? QStringLiteral("customer_demand_flow_rate")
        : QStringLiteral("base_demand_flow_rate");
    const QString unit = context.unit(quantity);
    const std::optional<double> shown
        = convert(quantity.toStdString(), total, "m3/h", unit.toStdString());
    const std::optional<QString> number
        = NumericText::format(shown, context.locale(), context.policy(quantity));
    QString valueText = NumericText::no_value_text;
    // A suffix is added only to a finite converted number. If formatting gives nothing, the text
    // for a missing value stands alone.
    if (number)
        valueText = shown && std::isfinite(*shown) ? *number + NumericText::suffix(unit) : *number;
    const qsizetype count = demands.size();
    // One demand reads "1 demand category", while none reads "0 demand categories". Passing the
    // three texts in one arg call replaces the markers in a single pass, so a marker inside a
    // value would not be replaced again.
    demandsSummaryLabel_->setText(QStringLiteral("%1 demand categor%2\nTotal base demand: %3")
                                      .arg(QString::number(count),
                                          count == 1 ? QStringLiteral("y") : QStringLiteral("ies"),
                                          valueText));
}

void EntityInspectorWidget::refreshEmitter()
{
    using namespace zarvo::units;
    const UnitPresentationContext& context = activeUnitContext();
    if (emitterCoefficientEdit_) {
        // Stays false unless the exponent is known and the unit and both limits can be converted;
        // otherwise the editor is disabled below.
        bool shown = false;
        if (const std::optional<double> exponent = emitterCoefficientEdit_->modelExponent()) {
            // The unit is built anew at each refresh because it changes with the exponent as well
            // as with the chosen flow and head units.
            const EmitterCoefficientUnits::Unit unit {
                context.unit(QStringLiteral("volumetric_flow_rate")).toStdString(),
                context.unit(QStringLiteral("pressure_head")).toStdString(), *exponent,
                context.specificGravity()};
            const std::optional<std::string> encoded = EmitterCoefficientUnits::encode(unit);
            const std::optional<double> maximum = EmitterCoefficientUnits::toDisplay(kEmitterMaximum, unit);
            const std::optional<double> step = EmitterCoefficientUnits::toDisplay(kEmitterStep, unit);
            // A step that converts to zero is refused as well, since the editor could not move by
            // it.
            if (encoded && maximum && step && *step > 0.0) {
                const NumericFormatPolicy policy = context.policy(QStringLiteral("volumetric_flow_rate"));
                NumericEditorPresentation p;
                p.unit = *encoded;
                // Zero needs no conversion, because a coefficient of zero is zero in any flow and
                // head unit.
                p.minimum = 0.0;
                p.maximum = *maximum;
                p.singleStep = *step;
                // A fixed policy with precision 3 gives 3 decimals; any other notation gives 10.
                p.decimals = policy.notation == NumericFormatPolicy::fixed_notation ? policy.precision : 10;
                p.groupSeparatorShown = policy.groupSeparators;
                p.locale = context.locale();
                emitterCoefficientEdit_->refresh(p);
                shown = true;
            }
        }
        if (!shown)
            emitterCoefficientEdit_->setEnabled(false);
        // The label is set even when the editor was just disabled, using whatever unit the editor
        // reports.
        if (emitterUnitLabel_)
            emitterUnitLabel_->setText(
                QStringLiteral("Unit: %1").arg(emitterCoefficientEdit_->displayedUnitLabel()));
    }
    if (emitterExponentEdit_)
        emitterExponentEdit_->refreshUnits(context);
}

void EntityInspectorWidget::refreshDemandRows(const QList<HydraulicDemand>& demands,
    bool visibleRowsOnly)
{
    // Returning here leaves demandRowsStale_ as it was, so a needed rebuild is still carried out
    // by a later refresh.
    if (visibleRowsOnly && !demandTable_->isVisible())
        return;
    // Matching rows are updated in place, which keeps their widgets and the cursor of a text being
    // typed. Three rows with three demands are updated, while a fourth demand causes a rebuild.
    if (demandRowsStale_ || demandTable_->rowCount() != demands.size()) {
        rebuildDemandRows(demands);
        return;
    }
    for (int row = 0; row < demands.size(); ++row)
        updateDemandRow(row, demands[row]);
}

// The stale check is done immediately and the redraw is left for later. In between, the base
// demand editors already refuse to read or write through positions that may have shifted.
void EntityInspectorWidget::scheduleDemandsRefresh()
{
    const std::optional<QList<HydraulicDemand>> demands = currentDemands();
    // With three rows and two demands left, the flag is set; an entity that cannot be found sets
    // it too.
    if (demandTable_ && (!demands || demands->size() != demandTable_->rowCount()))
        demandRowsStale_ = true;
    if (kind_ != InfrastructureEntity::Junction && kind_ != InfrastructureEntity::DemandPoint)
        return;
    // Deferred so that an edit coming from a row's own widget can finish before that row may be
    // replaced.
    callOnceNextTurn(this, &demandsRefreshPending_, [this] { refreshDemands(false); });
}

void EntityInspectorWidget::openDemandsEditor()
{
    // Closing deletes the dialog, and the code tells an open editor by this pointer alone. Both
    // demandsDialog_ and demandTable_ therefore have to read null after the deletion.
    if (demandsDialog_) {
        demandsDialog_->raise();
        demandsDialog_->activateWindow();
        return;
    }
    auto* dialog = new QDialog(this);
    dialog->setWindowTitle(kind_ == InfrastructureEntity::DemandPoint
            ? QStringLiteral("Demand Point Demands")
            : QStringLiteral("Junction Demands"));
    dialog->resize(950, 420);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    demandsDialog_ = dialog;

    auto* grid = new QGridLayout(dialog);
    // Starts with no rows, so the refresh at the end finds a different count and builds them,
    // unless the entity has no demands.
    auto* table = new QTableWidget(0, 6, dialog);
    table->setHorizontalHeaderLabels({QStringLiteral("Category"), QStringLiteral("Base Demand"),
        QStringLiteral("Pattern"), QStringLiteral("Source / Method"), QStringLiteral("Note"),
        QString()});
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    // One mode per table column, in DemandColumn order. The note takes the spare width, and the
    // last column is fixed at the 35 pixels that also limit the remove button.
    const QHeaderView::ResizeMode modes[] {QHeaderView::Interactive,
        QHeaderView::ResizeToContents, QHeaderView::Interactive, QHeaderView::ResizeToContents,
        QHeaderView::Stretch, QHeaderView::Fixed};
    for (int column = 0; column < 6; ++column)
        header->setSectionResizeMode(column, modes[column]);
    table->setColumnWidth(0, 150);
    table->setColumnWidth(2, 150);
    table->setColumnWidth(5, 35);
    // Set before the refresh below, which skips the table while this pointer is null.
    demandTable_ = table;

    auto* addDemand = new QPushButton(QStringLiteral("Add Demand"));
    // A value-initialised demand is sent to the model, and its row appears once the model's change
    // signal leads to a refresh.
    connect(addDemand, &QPushButton::clicked, this, [this] { addCurrentDemand(HydraulicDemand {}); });
    // No pattern editor exists to open.
    auto* managePatterns = new QPushButton(QStringLiteral("Manage Patterns"));
    managePatterns->setEnabled(false);
    grid->addWidget(table, 0, 0, 1, 2);
    grid->addWidget(addDemand, 1, 0);
    grid->addWidget(managePatterns, 1, 1);

    new zarvo::units::UnitAwareView(dialog, activeUnitContext(), [this] { refreshDemands(true); });
    // The table is not visible before show, so passing true here would return early and open the
    // dialog without its rows.
    refreshDemands(false);
    dialog->show();
}
