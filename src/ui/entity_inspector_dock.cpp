/*
 * Keeps the right-hand dock in step with what is selected in HydraulicData. Selection signals
 * reach the showEntity slots, which build a matching inspector and hand it to setInspector, where
 * the old one is retired and the new one installed. Geometry and network-load signals take another
 * path: they schedule a check that empties the dock when the shown entity no longer exists.
 * Shortcut changes touch only the title and tooltip.
 */
#include "ui/entity_inspector_dock.h"

#include "config/gui_shortcut_registry.h"
#include "model/hydraulic_data.h"
#include "ui/call_once_next_turn.h"
#include "ui/entity_inspector_demand_point.h"
#include "ui/entity_inspector_junction.h"
#include "ui/entity_inspector_pipe.h"
#include "ui/entity_inspector_pump.h"
#include "ui/entity_inspector_reservoir.h"
#include "ui/entity_inspector_tank.h"
#include "ui/entity_inspector_valve.h"

namespace {

constexpr int kDockWidth = 380;

QString dockTitle(const QString& shortcut)
{
    return QStringLiteral("Entity Inspector  |  [%1] Toggle sidebar").arg(shortcut);
}

QString dockToolTip(const QString& shortcut)
{
    return QStringLiteral("Press %1 to show or hide the right sidebar.").arg(shortcut);
}

// The kind must match as well as the uuid: if an inspector was opened for a junction and its uuid
// now yields a tank, the junction counts as gone.
bool entityExists(const HydraulicData& data, InfrastructureEntity kind, const QUuid& uuid)
{
    switch (kind) {
    case InfrastructureEntity::Junction:
    case InfrastructureEntity::Reservoir:
    case InfrastructureEntity::Tank:
        return data.nodeEntityType(uuid) == kind;
    case InfrastructureEntity::Pipe:
    case InfrastructureEntity::Pump:
    case InfrastructureEntity::Valve:
        return data.linkEntityType(uuid) == kind;
    case InfrastructureEntity::DemandPoint:
        return data.demandPoint(uuid).has_value();
    // A kind with no lookup here is reported as gone, so its inspector would be removed at the
    // next check.
    default:
        return false;
    }
}

} // namespace

EntityInspectorDock::EntityInspectorDock(HydraulicData* data, QWidget* parent)
    : QDockWidget(dockTitle(guiShortcutPresentation(GuiShortcutId::SidebarToggle)), parent)
    , data_(data)
{
    setToolTip(dockToolTip(guiShortcutPresentation(GuiShortcutId::SidebarToggle)));
    connect(guiShortcutRegistry(), &GuiShortcutRegistry::shortcutChanged, this,
        [this](GuiShortcutId id) {
            if (id == GuiShortcutId::SidebarToggle)
                updateShortcutTexts();
        });
    // Equal minimum and maximum pin the width at 380 pixels, while the height stays free.
    setMinimumWidth(kDockWidth);
    setMaximumWidth(kDockWidth);
    resize(kDockWidth, height());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The dock can float, but the right side is the only place where it can be docked.
    setAllowedAreas(Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
        | QDockWidget::DockWidgetFloatable);
    // releaseVanishedEntity uses data_ without testing it, which holds because it is reached only
    // through the connections made under this test.
    if (data_) {
        connect(data_, &HydraulicData::signalSelectedTank, this, &EntityInspectorDock::showEntityTank);
        connect(data_, &HydraulicData::signalSelectedJunction, this,
            &EntityInspectorDock::showEntityJunction);
        connect(data_, &HydraulicData::signalSelectedPipe, this, &EntityInspectorDock::showEntityPipe);
        connect(data_, &HydraulicData::signalSelectedPump, this, &EntityInspectorDock::showEntityPump);
        connect(data_, &HydraulicData::signalSelectedValve, this, &EntityInspectorDock::showEntityValve);
        connect(data_, &HydraulicData::signalSelectedReservoir, this,
            &EntityInspectorDock::showEntityReservoir);
        connect(data_, &HydraulicData::signalSelectedDemandPoint, this,
            &EntityInspectorDock::showEntityDemandPoint);
        // Deletions and replaced networks come in bursts: one look per turn.
        const auto check = [this] {
            callOnceNextTurn(this, &vanishedCheckPending_, [this] { releaseVanishedEntity(); });
        };
        connect(data_, &HydraulicData::signalNetworkGeometryChanged, this, check);
        connect(data_, &HydraulicData::signalNetworkLoaded, this, check);
    }
    // Starts hidden; setInspector shows the dock at the first selection.
    hide();
}

void EntityInspectorDock::updateShortcutTexts()
{
    const QString shortcut = guiShortcutPresentation(GuiShortcutId::SidebarToggle);
    setWindowTitle(dockTitle(shortcut));
    setToolTip(dockToolTip(shortcut));
}

void EntityInspectorDock::onHeadlossFormulaChanged(HeadlossFormulas formulas)
{
    // Stored even when the dock is empty, so that the next inspector starts with the current
    // formula.
    headlossFormulas_ = formulas;
    if (inspector_)
        inspector_->onHeadlossFormulaChanged(formulas);
}

void EntityInspectorDock::showEntityTank(const HydraulicNodeTank& tank)
{
    // Nodes and demand points hand over just the uuid, while pipes, pumps and valves hand over the
    // whole record.
    setInspector(new EntityInspectorTank(data_, tank.uuid));
}

void EntityInspectorDock::showEntityJunction(const HydraulicNodeJunction& junction)
{
    setInspector(new EntityInspectorJunction(data_, junction.uuid));
}

void EntityInspectorDock::showEntityPipe(HydraulicLinkPipe pipe)
{
    setInspector(new EntityInspectorPipe(data_, pipe));
}

void EntityInspectorDock::showEntityPump(HydraulicLinkPump pump)
{
    setInspector(new EntityInspectorPump(data_, pump));
}

void EntityInspectorDock::showEntityValve(HydraulicLinkValve valve)
{
    setInspector(new EntityInspectorValve(data_, valve));
}

void EntityInspectorDock::showEntityReservoir(const HydraulicNodeReservoir& reservoir)
{
    setInspector(new EntityInspectorReservoir(data_, reservoir.uuid));
}

void EntityInspectorDock::showEntityDemandPoint(HydraulicDemandPoint demand_point)
{
    setInspector(new EntityInspectorDemandPoint(data_, demand_point.uuid));
}

// An inspector of an entity that is gone would go on offering its fields.
void EntityInspectorDock::releaseVanishedEntity()
{
    if (inspector_ && !entityExists(*data_, inspector_->entityKind(), inspector_->entityUuid()))
        clearEntity();
}

void EntityInspectorDock::clearEntity()
{
    if (!inspector_)
        return;
    // The old inspector lives on until the event loop deletes it; without this cut a late tab
    // change from it could overwrite currentTabIndex_.
    disconnect(inspector_, nullptr, this, nullptr);
    inspector_->hide();
    inspector_->deleteLater();
    // Cleared at once, so that inspector() doesn't return a widget awaiting deletion and a second
    // call does nothing.
    inspector_ = nullptr;
}

// The old inspector goes through the event loop: the selection may have
// started inside one of its own handlers.
void EntityInspectorDock::setInspector(EntityInspectorWidget* inspector)
{
    clearEntity();
    inspector_ = inspector;
    // Set before the signal is connected, so that restoring the tab isn't recorded as a new
    // choice.
    inspector_->setCurrentTabIndex(currentTabIndex_);
    connect(inspector_, &EntityInspectorWidget::signalCurrentTabChanged, this,
        [this](int index) { currentTabIndex_ = index; });
    // The inspector was built without a parent; the dock becomes its owner here.
    setWidget(inspector_);
    // Must follow construction, because the formula decides which fields the finished inspector
    // leaves open.
    inspector_->onHeadlossFormulaChanged(headlossFormulas_);
    // A new selection also brings back a dock that the user had closed.
    show();
}
