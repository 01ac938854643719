/*
 * Draws the parts of the overlay that follow the editor's state: items being moved, selected
 * items, placement previews and simulation errors. Moving items carry their own coordinates, while
 * selected and failing ones are looked up by uuid in the cached geometry, whose positions also
 * index the snapshot; synchronizeGeometry must therefore come first. Lines are appended before the
 * icons that sit on them. Uuids the geometry does not know are skipped silently.
 */
#include "map/render/map_bgfx_editor_overlay.h"

#include "map/canvas/map_editor_visual_state.h"
#include "model/network_render_snapshot.h"

#include <cmath>

namespace {

constexpr quint32 kSelection = 0xFF00BEFFu;
constexpr quint32 kPlacement = 0xFF008CFFu;
constexpr quint32 kBlack = 0xFF000000u;
constexpr quint32 kDeviceLinkMoving = 0xFF8B5A2Bu;
constexpr quint32 kError = 0xFFFF0000u;
constexpr quint32 kStale = 0xFF808080u;
// Side of the screen cells that hold at most one pipe vertex handle: a
// handle's diameter, as a closer one would hide under it.
constexpr double kHandleSpacing = 8.0;

bool isDeviceLink(InfrastructureEntity entity)
{
    return entity == InfrastructureEntity::Pump || entity == InfrastructureEntity::Valve;
}

bool isNode(InfrastructureEntity entity)
{
    return entity == InfrastructureEntity::Junction || entity == InfrastructureEntity::Reservoir
        || entity == InfrastructureEntity::Tank || entity == InfrastructureEntity::DemandPoint;
}

MapBgfxHudPoint midpoint(const MapBgfxHudPoint& a, const MapBgfxHudPoint& b)
{
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

} // namespace

// Zoomed out, the bends of many pipes pile up: a handle is left out off
// screen and in a cell of the screen that already holds one of the layer.
void MapBgfxEditorOverlay::vertexHandles(const QList<MapBgfxHudPoint>& points, quint32 colour,
                                         QSet<quint64>* drawnCells)
{
    // The ends of the line get no handle, so a line of fewer than three points draws nothing.
    for (qsizetype v = 1; v + 1 < points.size(); ++v) {
        const MapBgfxHudPoint& p = points[v];
        if (!onScreen(p.x - 4.0, p.y - 4.0, 8.0, 8.0))
            continue;
        // floor keeps cells equally wide across zero, where truncation would merge -3 and 3 into
        // one cell; visible handles may start at -4. The step through qint32 is needed because
        // converting a negative double straight to an unsigned type is undefined.
        const auto column = quint32(qint32(std::floor(p.x / kHandleSpacing)));
        const auto row = quint32(qint32(std::floor(p.y / kHandleSpacing)));
        // The set grows only for a cell not seen before, so the first handle in a cell is drawn,
        // in its own pipe's colour, and later ones are dropped.
        const qsizetype before = drawnCells->size();
        // Column in the upper 32 bits and row in the lower ones gives each cell its own key.
        drawnCells->insert((quint64(column) << 32) | row);
        if (drawnCells->size() > before)
            filledCircle(p, 4.0, 12, colour);
    }
}

void MapBgfxEditorOverlay::movingNetwork()
{
    const MapEditorVisualState& editor = *inputs->editor;
    QSet<quint64> handleCells;
    // Links go first so that the node markers below cover the line ends.
    for (const MapEditorDynamicLinkVisualState& link : editor.movingLinks) {
        if (link.vertices.size() <= 1)
            continue;
        if (link.entity == InfrastructureEntity::Pipe) {
            const quint32 colour = selectedPipeSet.contains(link.uuid) ? kSelection : kBlack;
            const QList<MapBgfxHudPoint> points = screenPolyline(link.vertices);
            if (points.size() < 2)
                continue;
            polyline(points, 3.0, colour);
            vertexHandles(points, colour, &handleCells);
        } else if (isDeviceLink(link.entity) && link.vertices.size() > 2) {
            // Only the first, second and last vertices are used, the second being where the icon
            // sits. A pump or valve with just two vertices is not drawn here.
            const QList<MapBgfxHudPoint> points =
                screenPolyline(QList<CoordinateWGS84>{link.vertices.first(), link.vertices[1], link.vertices.last()});
            const bool selected = selectedMarkerSet.contains(link.uuid);
            polyline(points, 3.0, selected ? kSelection : kDeviceLinkMoving);
            centeredIcon(points[1], link.entity, QString(), editor.entityWidth,
                         selected ? Highlight::Selected : Highlight::None);
        }
    }
    for (const MapEditorDynamicMarkerVisualState& marker : editor.movingMarkers) {
        if (!isNode(marker.entity))
            continue;
        const MapBgfxHudPoint p = screen(marker.coordinate);
        // The dot marks the node's exact position; the icon then stands on it with its lower edge.
        filledCircle(p, 5.0, 15, kBlack);
        bottomAnchoredIcon(p, marker.entity, marker.pixmapPath, editor.entityWidth,
                           selectedMarkerSet.contains(marker.uuid) ? Highlight::Selected : Highlight::None, true);
    }
}

// Culled to the view: a large selection must not outgrow what one frame
// can draw.
void MapBgfxEditorOverlay::selectedPipes()
{
    QSet<quint64> handleCells;
    for (const QUuid& uuid : inputs->editor->selectedPipeUuids) {
        const auto found = geometry.linkIndex.constFind(uuid);
        // The end check has to come first, as the later conditions dereference found. The uuid
        // list may name something other than a pipe, which is skipped.
        if (found == geometry.linkIndex.constEnd()
            || geometry.snapshot->links[*found].entityType != InfrastructureEntity::Pipe
            || geometry.links[*found].size() <= 1 || !boundsOnScreen(geometry.linkBounds[*found], 4.0))
            continue;
        const QList<MapBgfxHudPoint> points = screenPolyline(geometry.links[*found]);
        if (points.size() <= 1)
            continue;
        polyline(points, 3.0, kSelection);
        vertexHandles(points, kSelection, &handleCells);
    }
}

// The free end of a line being placed: the target node if one is known, else the mouse. The mouse
// is already in screen pixels and so bypasses the projection.
MapBgfxHudPoint MapBgfxEditorOverlay::placementEnd() const
{
    const MapEditorVisualState& editor = *inputs->editor;
    if (const NetworkRenderNode* target = nodeByUuid(editor.connectionTargetUuid))
        return screen(target->coordinate);
    return {editor.mousePosition.x(), editor.mousePosition.y()};
}

void MapBgfxEditorOverlay::pipePlacement()
{
    const MapEditorVisualState& editor = *inputs->editor;
    if (!editor.creating || editor.placementEntity != InfrastructureEntity::Pipe)
        return;
    // nodeByUuid returns null for a null or unknown uuid, so nothing is drawn until a start node
    // exists.
    const NetworkRenderNode* start = nodeByUuid(editor.pipeStartNodeUuid);
    if (start == nullptr)
        return;
    QList<CoordinateWGS84> vertices{start->coordinate};
    vertices.append(editor.pipeIntermediateVertices);
    QList<MapBgfxHudPoint> points = screenPolyline(vertices);
    // The end is added after projection because the mouse position has no world coordinate in this
    // state; the vertices before it are unwrapped together.
    points.append(placementEnd());
    polyline(points, 3.0, kPlacement);
}

void MapBgfxEditorOverlay::deviceLinkPlacement()
{
    const MapEditorVisualState& editor = *inputs->editor;
    if (!editor.creating || !isDeviceLink(editor.placementEntity))
        return;
    const NetworkRenderNode* start = nodeByUuid(editor.deviceLinkStartNodeUuid);
    if (start == nullptr)
        return;
    const MapBgfxHudPoint a = screen(start->coordinate);
    const MapBgfxHudPoint b = placementEnd();
    // The middle point is where floatingPlacement centres the icon, which thus sits on the line.
    polyline({a, midpoint(a, b), b}, 3.0, kPlacement);
}

void MapBgfxEditorOverlay::selectedMarkersAndDeviceLinks()
{
    const MapEditorVisualState& editor = *inputs->editor;
    const NetworkRenderSnapshot& snapshot = *geometry.snapshot;
    // selectedMarkerUuids mixes pumps and valves with nodes. This pass takes the links and the
    // next one the nodes, so node icons end up above all selected lines.
    for (const QUuid& uuid : editor.selectedMarkerUuids) {
        const auto found = geometry.linkIndex.constFind(uuid);
        MapBgfxHudPoint first, anchor, last;
        if (found == geometry.linkIndex.constEnd() || !isDeviceLink(snapshot.links[*found].entityType)
            || !deviceLinkScreen(*found, &first, &anchor, &last))
            continue;
        polyline({first, anchor, last}, 3.0, kSelection);
        centeredIcon(anchor, snapshot.links[*found].entityType, QString(), editor.entityWidth, Highlight::Selected);
    }
    for (const QUuid& uuid : editor.selectedMarkerUuids) {
        const auto found = geometry.nodeIndex.constFind(uuid);
        if (found == geometry.nodeIndex.constEnd())
            continue;
        bottomAnchoredIcon(screen(geometry.nodes[*found]), snapshot.nodes[*found].entityType, QString(),
                           editor.entityWidth, Highlight::Selected, true);
    }
    // A null uuid is treated as not found without a lookup.
    const auto target = editor.connectionTargetUuid.isNull()
        ? geometry.nodeIndex.constEnd()
        : geometry.nodeIndex.constFind(editor.connectionTargetUuid);
    if (target == geometry.nodeIndex.constEnd())
        return;
    const MapBgfxHudPoint p = screen(geometry.nodes[*target]);
    // The target is drawn last, over a larger dot, and its icon is repeated even if the pass above
    // drew it, since the dot would cover it otherwise.
    filledCircle(p, 9.0, 27, kPlacement);
    bottomAnchoredIcon(p, snapshot.nodes[*target].entityType, QString(), editor.entityWidth,
                       selectedMarkerSet.contains(editor.connectionTargetUuid) ? Highlight::Selected
                                                                               : Highlight::None,
                       true);
}

void MapBgfxEditorOverlay::simulationErrors()
{
    const MapEditorVisualState& editor = *inputs->editor;
    const NetworkRenderSnapshot& snapshot = *geometry.snapshot;
    for (auto entry = editor.simulationErrorEntities.cbegin(); entry != editor.simulationErrorEntities.cend();
         ++entry) {
        const QUuid& uuid = entry.key();
        const InfrastructureEntity kind = entry.value();
        const bool stale = editor.staleDiagnosticEntityUuids.contains(uuid);
        const quint32 lineColour = stale ? kStale : kError;
        // Folds the two flags into one of four highlights, so a selected item with a stale error
        // still shows both facts.
        const auto highlightFor = [stale](bool selected) {
            if (selected)
                return stale ? Highlight::SelectedStaleError : Highlight::SelectedError;
            return stale ? Highlight::StaleError : Highlight::Error;
        };
        const auto link = geometry.linkIndex.constFind(uuid);
        if (link != geometry.linkIndex.constEnd()) {
            // An entry whose recorded kind differs from the snapshot's is ignored, as is a link
            // without at least two points.
            if (snapshot.links[*link].entityType != kind || geometry.links[*link].size() <= 1)
                continue;
            if (kind == InfrastructureEntity::Pipe) {
                const QList<MapBgfxHudPoint> points = screenPolyline(geometry.links[*link]);
                if (points.size() < 2)
                    continue;
                // The selection line of width 7 lies beneath the error line of width 3 and shows
                // as a border of 2 on each side.
                if (selectedPipeSet.contains(uuid))
                    polyline(points, 7.0, kSelection);
                polyline(points, 3.0, lineColour);
            } else if (isDeviceLink(kind)) {
                MapBgfxHudPoint first, anchor, last;
                if (!deviceLinkScreen(*link, &first, &anchor, &last))
                    continue;
                const bool selected = selectedMarkerSet.contains(uuid);
                if (selected)
                    polyline({first, anchor, last}, 7.0, kSelection);
                polyline({first, anchor, last}, 3.0, lineColour);
                centeredIcon(anchor, kind, QString(), editor.entityWidth, highlightFor(selected));
            }
            // A uuid found among the links is never looked up among the nodes, whether or not
            // anything was drawn for it.
            continue;
        }
        const auto node = geometry.nodeIndex.constFind(uuid);
        if (node == geometry.nodeIndex.constEnd() || snapshot.nodes[*node].entityType != kind)
            continue;
        bottomAnchoredIcon(screen(geometry.nodes[*node]), kind, QString(), editor.entityWidth,
                           highlightFor(selectedMarkerSet.contains(uuid)), true);
    }
}

void MapBgfxEditorOverlay::floatingPlacement()
{
    const MapEditorVisualState& editor = *inputs->editor;
    // The width must be positive, and the placement needs an actual entity; otherwise no icon
    // follows the mouse.
    if (!editor.creating || !editor.floatingMarkerVisible || editor.placementEntity == InfrastructureEntity::None
        || editor.floatingWidth <= 0)
        return;
    const MapBgfxHudPoint mouse{editor.mousePosition.x(), editor.mousePosition.y()};
    if (isDeviceLink(editor.placementEntity)) {
        // Once a start node is set, a pump or valve icon moves to the middle of its line. Before
        // that it falls through and follows the mouse like any node.
        if (const NetworkRenderNode* start = nodeByUuid(editor.deviceLinkStartNodeUuid)) {
            centeredIcon(midpoint(screen(start->coordinate), placementEnd()), editor.placementEntity, QString(),
                         editor.floatingWidth, Highlight::None);
            return;
        }
    }
    // No pixel snapping here: the icon keeps the mouse's fractional position.
    bottomAnchoredIcon(mouse, editor.placementEntity, QString(), editor.floatingWidth, Highlight::None, false);
}
