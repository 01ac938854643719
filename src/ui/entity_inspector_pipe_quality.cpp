/*
 * Builds the pipe's reaction group and decides which coefficient can be edited. Each override box
 * stores its flag in the model, and updateQualityUi then reads the record back to open or close
 * the editor. The wall coefficient is one stored number with two editors, one for each supported
 * reaction order, of which the stack shows one. refreshPipeQuality picks that page and must run
 * when the order changes, because the unit differs between the two.
 */
#include "ui/entity_inspector_pipe.h"

#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/group_box_collapsible.h"
#include "ui/numeric_spin_box.h"
#include "ui/reaction_order_suffix.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <cmath>

namespace {

const QString kWallToolTip = QStringLiteral(
    "First-order wall reaction: length/time (m/day or ft/day). Zero-order wall reaction: "
    "mass/area/time (mg/m\u00b2/day or compatible unit).");

// Compares exactly, as only the orders 0 and 1 have an editor; 0.5 or NaN is unsupported.
bool supportedWallOrder(double order)
{
    return order == 0.0 || order == 1.0;
}

} // namespace

void EntityInspectorPipe::addGroupQuality()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Chemical \u2014 Pipe Reactions"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    bulkOverrideCheck_ = new QCheckBox(QStringLiteral("Override global bulk reaction"));
    wallOverrideCheck_ = new QCheckBox(QStringLiteral("Override global wall reaction"));
    bulkEdit_ = pipeEditor(&HydraulicLinkPipe::bulkReactionCoefficient,
        [this](const HydraulicLinkPipe& pipe, double v) {
            // Refuses the value unless the override is on and the order is finite, the same
            // condition that updateQualityUi uses to enable the field.
            return pipe.overrideBulkReaction && std::isfinite(pipe.bulkReactionOrder)
                && data_->setPipeBulkReactionCoefficient(uuid_, v);
        },
        "first_order_bulk_reaction_coefficient", "/d", -1e6, 1e6, 0.001, 12,
        [this](const QString& unit) {
            // The suffix depends on the pipe's reaction order, so it is worked out from the stored
            // record and not fixed when the editor is built.
            const auto pipe = storedPipe();
            return pipe ? bulkReactionOrderSuffix(pipe->bulkReactionOrder, unit) : QString();
        });
    bulkEdit_->setToolTip(QStringLiteral(
        "Coefficient dimensions depend on bulk reaction order; the profile changes the "
        "inverse-time unit while retaining canonical concentration (mg/L)."));
    // Both wall editors read and write wallReactionCoefficient. The captured order keeps them
    // apart: with a stored order of 1, the zero-order editor refuses input, so a number meant as
    // mg/m2/d can't be saved as m/d.
    const auto wallEditor = [this](double order, const char* quantity, const char* modelUnit) {
        return pipeEditor(&HydraulicLinkPipe::wallReactionCoefficient,
            [this, order](const HydraulicLinkPipe& pipe, double v) {
                return pipe.overrideWallReaction && pipe.wallReactionOrder == order
                    && data_->setPipeWallReactionCoefficient(uuid_, v);
            },
            quantity, modelUnit, -1e6, 1e6, 0.001, 12);
    };
    wallFirstOrderEdit_ = wallEditor(1.0, "first_order_wall_reaction_coefficient", "m/d");
    wallZeroOrderEdit_ = wallEditor(0.0, "zero_order_wall_reaction_coefficient", "mg/m2/d");
    wallStack_ = new QStackedWidget;
    // The order of adding matters: refreshPipeQuality expects first order on page 0 and zero order
    // on page 1.
    wallStack_->addWidget(wallFirstOrderEdit_);
    wallStack_->addWidget(wallZeroOrderEdit_);
    wallStack_->setToolTip(QStringLiteral(
        "First-order wall reaction: length/time (m/day or ft/day). Zero-order wall reaction: "
        "mass/area/time (mg/m\u00b2/day or selected compatible unit)."));

    auto* bulkLabel = new QLabel(QStringLiteral("Bulk Reaction Coefficient"));
    bulkLabel->setWordWrap(true);
    auto* wallLabel = new QLabel(QStringLiteral("Wall Reaction Coefficient"));
    wallLabel->setWordWrap(true);
    grid->addWidget(bulkOverrideCheck_, 0, 0, 1, 2);
    grid->addWidget(bulkLabel, 1, 0);
    grid->addWidget(bulkEdit_, 1, 1);
    grid->addWidget(wallOverrideCheck_, 2, 0, 1, 2);
    grid->addWidget(wallLabel, 3, 0);
    grid->addWidget(wallStack_, 3, 1);

    connect(bulkOverrideCheck_, &QCheckBox::toggled, this, [this](bool on) {
        // Unfinished input is dropped before the override is switched off, as it no longer
        // applies.
        if (!on)
            bulkEdit_->cancelEdit();
        if (data_)
            data_->setPipeOverrideBulkReaction(uuid_, on);
        // Goes by the stored flag, not by the tick, so it has to follow the write.
        updateQualityUi();
    });
    connect(wallOverrideCheck_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            cancelWallEdits();
        if (data_)
            data_->setPipeOverrideWallReaction(uuid_, on);
        updateQualityUi();
    });
    // One view serves the group: its callback refreshes the bulk editor and the wall editor on
    // show.
    new zarvo::units::UnitAwareView(bulkEdit_, zarvo::units::activeUnitContext(), [this] { refreshPipeQuality(); });
    layoutQuality()->addWidget(group);
}

void EntityInspectorPipe::cancelWallEdits()
{
    wallFirstOrderEdit_->cancelEdit();
    wallZeroOrderEdit_->cancelEdit();
}

void EntityInspectorPipe::refreshPipeQuality()
{
    const auto pipe = storedPipe();
    if (!pipe)
        return;
    // Setting the boxes below would otherwise trigger their handlers and write the flags back to
    // the model. Blocking here covers calls that don't come through refreshPipe.
    const QSignalBlocker bulkBlocker(bulkOverrideCheck_);
    const QSignalBlocker wallBlocker(wallOverrideCheck_);
    bulkOverrideCheck_->setChecked(pipe->overrideBulkReaction);
    wallOverrideCheck_->setChecked(pipe->overrideWallReaction);
    bulkEdit_->refreshUnits(zarvo::units::activeUnitContext());
    const double order = pipe->wallReactionOrder;
    if (supportedWallOrder(order)) {
        // Order 1 gives page 0 and order 0 gives page 1; other orders never get here.
        const int page = order == 1.0 ? 0 : 1;
        if (wallStack_->currentIndex() != page) {
            // Text typed for the previous order is in another unit, so it is discarded before the
            // page changes.
            cancelWallEdits();
            wallStack_->setCurrentIndex(page);
        }
        (page == 0 ? wallFirstOrderEdit_ : wallZeroOrderEdit_)->refreshUnits(zarvo::units::activeUnitContext());
        wallStack_->setToolTip(kWallToolTip);
    } else {
        // For an order such as 2 the current page stays without a refresh, the tooltip gives the
        // reason, and updateQualityUi disables the stack.
        cancelWallEdits();
        wallStack_->setToolTip(QStringLiteral("Unsupported wall reaction order: expected 0 or 1."));
    }
    updateQualityUi();
}

void EntityInspectorPipe::updateQualityUi()
{
    const auto pipe = storedPipe();
    if (!pipe)
        return;
    bulkEdit_->setEnabled(pipe->overrideBulkReaction && std::isfinite(pipe->bulkReactionOrder));
    // Disabling the stack disables the editors inside it, so they need no separate handling.
    wallStack_->setEnabled(pipe->overrideWallReaction && supportedWallOrder(pipe->wallReactionOrder));
}
