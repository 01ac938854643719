/*
 * Builds the context menus of the canvas and links their entries to the commands that move,
 * delete, attach or detach entities. A click is first resolved to a marker, device link or pipe;
 * the kind of entity and the current selection then decide which entries appear. Deletions and the
 * conversion of an attachment go through a confirmation, whereas moves and detaching start at
 * once. Menus are shown with popup(), which returns immediately, so an entry keeps its own copy of
 * the UUID and looks the entity up again when it is triggered.
 */
#include "map/canvas/map_canvas_entities.h"

#include "map/canvas/map_canvas_confirmation.h"
#include "map/canvas/map_canvas_devicelinks.h"
#include "map/canvas/map_canvas_markers.h"
#include "map/canvas/map_canvas_pipes.h"
#include "map/canvas/map_canvas_selection.h"
#include "map/canvas/map_canvas_widget.h"
#include "model/hydraulic_data.h"

#include <QMenu>

namespace {

// The action is tied to context as well as to the menu entry, so Qt drops the connection if the
// context object is destroyed while the menu is open.
template <typename Action>
void addEntry(QMenu* menu, const QString& text, QObject* context, Action action)
{
    QObject::connect(menu->addAction(text), &QAction::triggered, context, action);
}

} // namespace

// The menu deletes itself when it closes, so callers neither delete it nor keep the pointer after
// popup().
QMenu* MapCanvasEntities::newContextMenu() const
{
    auto* menu = new QMenu(canvasWidget.data());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

// Nothing is deleted here; the deletion and the redraw are in the callback handed to the
// confirmation. The UUID is captured by value because the reference may be gone when the callback
// runs.
void MapCanvasEntities::confirmDeletion(const QUuid& uuid)
{
    MapCanvasConfirmation::ask(canvasWidget.data(), tr("Delete entity"),
                               tr("Do you really want to delete this entity?"), this,
                               [this, uuid] {
                                   deleteMarker(uuid);
                                   updateCanvas();
                               });
}

void MapCanvasEntities::confirmSelectedDeletion()
{
    MapCanvasConfirmation::ask(canvasWidget.data(), tr("Delete selected entities"),
                               tr("Do you really want to delete all selected entities?"), this,
                               [this] { onMarkerSelectedDeleteRequested(); });
}

void MapCanvasEntities::confirmAttachmentConversion(const QUuid& uuid)
{
    MapCanvasConfirmation::ask(
        canvasWidget.data(), tr("Convert demand-point attachment"),
        tr("Do you really want to convert this attachment to a junction?"), this,
        [this, uuid] { convertDemandPointAttachmentToJunction(uuid); });
}

// Detaching leaves the demand point itself in place and only clears its link to the network, which
// is why it needs no confirmation.
void MapCanvasEntities::detachDemandPoint(const QUuid& uuid)
{
    if (hydraulicData)
        hydraulicData->clearDemandPointAttachment(uuid);
    updateCanvas();
}

// Returns true if the click hit something, and false if the canvas is busy or nothing lies under
// the pointer.
bool MapCanvasEntities::showMarkerContextMenuAt(QPointF point, QPoint globalPoint)
{
    if (!idleForPointerCommands())
        return false;
    // Node and demand-point markers are tried before pumps and valves, so they win where the two
    // overlap.
    std::optional<InfrastructureEntityReference> hit = markers->markerAt(point);
    if (!hit)
        hit = deviceLinks->markerAt(point);
    if (!hit)
        return false;
    showMarkerContextMenu(hit->uuid, globalPoint);
    return true;
}

// The short circuit keeps the pipe layer from being asked at all while another pointer command is
// running.
bool MapCanvasEntities::showPipeContextMenuAt(QPointF point, QPoint globalPoint)
{
    return idleForPointerCommands() && pipes->showContextMenuAt(point, globalPoint, *markers);
}

void MapCanvasEntities::showMarkerContextMenu(const QUuid& uuid, QPoint globalPoint)
{
    const std::optional<MapEntityMarker> marker = markerByUuid(uuid);
    if (!marker)
        return;
    QMenu* menu = newContextMenu();
    // The group entries appear only if the clicked marker belongs to a selection of at least two.
    // With three markers selected, a click on one of them offers both variants, while a click on a
    // fourth marker gives the plain menu for that one alone.
    if (selection->isMarkerSelected(uuid) && selection->selectedMarkerCount() > 1) {
        addEntry(menu, tr("Move this entity"), this, [this, uuid] { startMarkerMove(uuid); });
        addEntry(menu, tr("Move selected entities"), this,
                 [this, uuid] { startSelectedMarkerMove(uuid); });
        menu->addSeparator();
        addEntry(menu, tr("Delete this entity"), this, [this, uuid] { confirmDeletion(uuid); });
        addEntry(menu, tr("Delete selected entities"), this,
                 [this] { confirmSelectedDeletion(); });
    } else {
        addEntry(menu, tr("Move"), this, [this, uuid] { startMarkerMove(uuid); });
        menu->addSeparator();
        if (marker->reference.entity == InfrastructureEntity::DemandPoint) {
            addDemandPointEntries(menu, uuid);
            menu->addSeparator();
        }
        addEntry(menu, tr("Delete"), this, [this, uuid] { confirmDeletion(uuid); });
    }
    menu->popup(globalPoint);
}

// Adds the entries that fit the attachment: an unattached point gets one (attach), a point
// attached to a pipe gets four, and any other attachment gets two (reattach and detach).
void MapCanvasEntities::addDemandPointEntries(QMenu* menu, const QUuid& uuid)
{
    const std::optional<HydraulicDemandPoint> point =
        hydraulicData ? hydraulicData->demandPoint(uuid) : std::nullopt;
    // Without a model or without the point, the type falls back to None, so just the attach entry
    // is offered.
    const HydraulicDemandPointAttachmentType type =
        point ? point->attachmentType : HydraulicDemandPointAttachmentType::None;
    const bool attached = type != HydraulicDemandPointAttachmentType::None;
    addEntry(menu, attached ? tr("Reattach to network") : tr("Attach to network"), this,
             [this, uuid] { startDemandPointAttachmentSelection(uuid); });
    // Only an attachment to a pipe can be moved or turned into a junction.
    if (type == HydraulicDemandPointAttachmentType::Pipe) {
        addEntry(menu, tr("Move attachment"), this,
                 [this, uuid] { startDemandPointAttachmentMove(uuid); });
        addEntry(menu, tr("Convert attachment to junction"), this,
                 [this, uuid] { confirmAttachmentConversion(uuid); });
    }
    if (attached)
        addEntry(menu, tr("Detach from network"), this, [this, uuid] { detachDemandPoint(uuid); });
}

// This menu belongs to the attachment, not to the demand point, so it has no entries to move or
// delete the point. For an unattached point no menu is created.
void MapCanvasEntities::showDemandPointAttachmentContextMenu(const QUuid& uuid,
                                                             QPoint globalPoint)
{
    if (!hydraulicData)
        return;
    const std::optional<HydraulicDemandPoint> point = hydraulicData->demandPoint(uuid);
    if (!point || point->attachmentType == HydraulicDemandPointAttachmentType::None)
        return;
    QMenu* menu = newContextMenu();
    if (point->attachmentType == HydraulicDemandPointAttachmentType::Pipe) {
        addEntry(menu, tr("Move attachment"), this,
                 [this, uuid] { startDemandPointAttachmentMove(uuid); });
        addEntry(menu, tr("Convert to junction"), this,
                 [this, uuid] { confirmAttachmentConversion(uuid); });
    }
    addEntry(menu, tr("Reattach"), this,
             [this, uuid] { startDemandPointAttachmentSelection(uuid); });
    addEntry(menu, tr("Detach"), this, [this, uuid] { detachDemandPoint(uuid); });
    menu->popup(globalPoint);
}
