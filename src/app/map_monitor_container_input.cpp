// Input on the monitor map before navigation sees it: the HUD first, then
// click selection, which a press on an entity starts and its release ends
// unless it became a drag pan, hover feedback and the cursor; and the close
// of the full-screen window.

#include "app/map_monitor_container.h"

#include "map/map_model.h"
#include "map/map_widget.h"
#include "map/render/map_bgfx_surface.h"
#include "model/hydraulic_data.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

bool isNodeKind(InfrastructureEntity kind)
{
    return kind == InfrastructureEntity::Junction || kind == InfrastructureEntity::Reservoir
           || kind == InfrastructureEntity::Tank || kind == InfrastructureEntity::DemandPoint;
}

bool isLinkKind(InfrastructureEntity kind)
{
    return kind == InfrastructureEntity::Pipe || kind == InfrastructureEntity::Pump
           || kind == InfrastructureEntity::Valve;
}

// The UUID of the first render entry with that index and kind, or null.
template <typename Entries>
QUuid renderEntryUuid(const Entries& entries, unsigned index, InfrastructureEntity kind)
{
    const auto found = std::find_if(entries.cbegin(), entries.cend(), [&](const auto& entry) {
        return entry.renderIndex == int(index) && entry.entityType == kind;
    });
    return found == entries.cend() ? QUuid() : found->uuid;
}

} // namespace

bool MapMonitorContainer::eventFilter(QObject* watched, QEvent* event)
{
    // Closing the full-screen window brings the map back to the page.
    if (watched == mapHost_ && event->type() == QEvent::Close && fullscreen_) {
        setBgfxFullscreen(false);
        event->ignore();
        return true;
    }
    if (watched == mapWidget_ && filterMapWidgetEvent(event)) {
        event->accept();
        return true;
    }
    if (surface_ && watched == surface_->nativeInputWindow() && filterNativeMapEvent(event)) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The HUD's share of the mouse, before the surface passes the rest on to
// the map widget.
bool MapMonitorContainer::filterNativeMapEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return routeBgfxHudMouseEvent(static_cast<QMouseEvent*>(event), &pointerOverHud_);
    default:
        return false;
    }
}

// True when the event was taken before the map widget.
bool MapMonitorContainer::filterMapWidgetEvent(QEvent* event)
{
    const bool hudLive = surface_ && rendererReady_;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return filterMapMouseEvent(static_cast<QMouseEvent*>(event));
    case QEvent::Wheel:
        return hudLive && surface_->handleHudWheelEvent(static_cast<QWheelEvent*>(event));
    case QEvent::KeyPress:
        return hudLive && surface_->handleHudKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::Leave:
    case QEvent::Hide:
        setNetworkHovered(false);
        return false;
    default:
        return false;
    }
}

bool MapMonitorContainer::filterMapMouseEvent(QMouseEvent* event)
{
    const bool left = event->button() == Qt::LeftButton;
    // A press on an entity must not start a drag pan.
    if (event->type() == QEvent::MouseButtonPress && left)
        return pressBgfxNetworkEntityAt(event->position());
    if (event->type() == QEvent::MouseButtonRelease && left)
        return releaseBgfxClickAt(event->position());
    if (event->type() != QEvent::MouseMove)
        return false;
    // A press on an entity that went a drag distance away pans as a press
    // on empty map would have, from where it went down.
    if (const std::optional<QPointF> pressedAt = click_.dragFrom(event->position()))
        mapWidget_->beginDragPan(*pressedAt);
    if (pointerOverHud_)
        setNetworkHovered(false);
    else
        updateNetworkHover(event->position(), event->buttons(), event->modifiers());
    return false;
}

bool MapMonitorContainer::pressBgfxNetworkEntityAt(const QPointF& point)
{
    click_.cancel();
    if (!rendererReady_ || !surface_ || !surface_->isVisible())
        return false;
    const MapBgfxEntityHit hit = surface_->hitTest(point);
    if (hit.isHit() && !selectableUuid(hit.entityIndex, hit.entityType, hit.uuid).isNull()) {
        click_.press(point);
        return true;
    }
    surface_->setSelectedEntity(InfrastructureEntity::None, QUuid());
    return false;
}

bool MapMonitorContainer::releaseBgfxClickAt(const QPointF& point)
{
    if (!click_.pending())
        return false;
    if (const std::optional<QPointF> at = click_.release(point))
        selectBgfxNetworkEntityAt(*at);
    return true;
}

bool MapMonitorContainer::routeBgfxHudMouseEvent(QMouseEvent* event, bool* overHud)
{
    if (overHud)
        *overHud = false;
    if (!rendererReady_ || !surface_ || !surface_->isVisible())
        return false;
    const MapBgfxSurface::HudMouseResult result = surface_->handleHudMouseEvent(event);
    if (overHud)
        *overHud = result.overHud;
    if (event->type() == QEvent::MouseMove)
        setBgfxHudCursor(result.cursor);
    return result.consumed;
}

bool MapMonitorContainer::selectBgfxNetworkEntityAt(const QPointF& point)
{
    if (!rendererReady_ || !surface_ || !surface_->isVisible())
        return false;
    const MapBgfxEntityHit hit = surface_->hitTest(point);
    if (hit.isHit() && selectNetworkEntity(hit.entityIndex, hit.entityType, hit.uuid)) {
        // Without a UUID of its own the hit was resolved in the model, whose
        // selection signal has highlighted the entity already.
        if (!hit.uuid.isNull())
            surface_->setSelectedEntity(hit.entityType, hit.uuid);
        return true;
    }
    surface_->setSelectedEntity(InfrastructureEntity::None, QUuid());
    return false;
}

bool MapMonitorContainer::selectNetworkEntity(unsigned index, InfrastructureEntity kind, const QUuid& uuid)
{
    const QUuid resolved = selectableUuid(index, kind, uuid);
    if (resolved.isNull())
        return false;
    data_->setSelectedUuid(kind, resolved);
    return true;
}

QUuid MapMonitorContainer::selectableUuid(unsigned index, InfrastructureEntity kind, const QUuid& uuid) const
{
    if (!data_ || index == 0 || kind == InfrastructureEntity::None)
        return QUuid();
    if (!uuid.isNull())
        return uuid;
    if (isNodeKind(kind))
        return renderEntryUuid(data_->networkRenderSnapshot().nodes, index, kind);
    if (isLinkKind(kind))
        return renderEntryUuid(data_->networkRenderSnapshot().links, index, kind);
    return QUuid();
}

void MapMonitorContainer::updateNetworkHover(const QPointF& point, Qt::MouseButtons buttons,
                                             Qt::KeyboardModifiers modifiers)
{
    // Dragging, orbiting or about to orbit: no hover feedback.
    const bool globe = model_->viewMode() == MapViewMode::Globe;
    const bool orbiting = globe
                          && (model_->view3dNavigationState() != MapView3dNavigationState::Idle
                              || modifiers.testFlag(Qt::ControlModifier));
    const bool testable = buttons == Qt::NoButton && !orbiting && rendererReady_ && surface_ && surface_->isVisible();
    setNetworkHovered(testable && surface_->hitTest(point).isHit());
}

void MapMonitorContainer::setNetworkHovered(bool hovered)
{
    if (hovered == networkHovered_)
        return;
    networkHovered_ = hovered;
    applyMapHoverCursor();
}

void MapMonitorContainer::setBgfxHudCursor(Qt::CursorShape shape)
{
    if (shape == hudCursor_)
        return;
    hudCursor_ = shape;
    applyMapHoverCursor();
}

// The HUD's cursor wins; else a pointing hand over an entity; else none.
void MapMonitorContainer::applyMapHoverCursor()
{
    Qt::CursorShape shape = hudCursor_;
    if (shape == Qt::ArrowCursor && networkHovered_)
        shape = Qt::PointingHandCursor;
    if (shape == Qt::ArrowCursor)
        mapWidget_->unsetCursor();
    else
        mapWidget_->setCursor(shape);
    if (surface_)
        surface_->setMapCursor(shape);
}
