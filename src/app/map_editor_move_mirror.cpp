/*
 * Translates the editor's move state into updates that hide the moving entities or, when the whole
 * network moves, shift everything by the mouse offset. Each sync() compares the state's move
 * revision with the mirrored one to tell a new move from the progress of a known one.
 */
#include "app/map_editor_move_mirror.h"

#include "map/canvas/map_editor_visual_state.h"
#include "model/network_render_snapshot.h"

#include <algorithm>

namespace {

QSet<QUuid> movingUuids(const MapEditorVisualState& state)
{
    QSet<QUuid> uuids;
    for (const MapEditorDynamicMarkerVisualState& marker : state.movingMarkers)
        uuids.insert(marker.uuid);
    for (const MapEditorDynamicLinkVisualState& link : state.movingLinks)
        uuids.insert(link.uuid);
    return uuids;
}

// True for an empty snapshot as well, so the caller also checks that something is moving.
bool coversNetwork(const QSet<QUuid>& uuids, const NetworkRenderSnapshot& snapshot)
{
    const auto inSet = [&uuids](const auto& entity) { return uuids.contains(entity.uuid); };
    return std::all_of(snapshot.nodes.begin(), snapshot.nodes.end(), inSet)
           && std::all_of(snapshot.links.begin(), snapshot.links.end(), inSet);
}

} // namespace

std::optional<MapEditorMoveMirror::Update>
MapEditorMoveMirror::sync(bool moveActive, const MapEditorVisualState& state,
                          const NetworkRenderSnapshot& snapshot)
{
    if (!moveActive && mirroredMove == 0 && !translationActive)
        return std::nullopt;
    if (!state.moving) {
        // The end of a move is reported once, as an empty update; later calls find the state
        // already reset and return nothing.
        if (mirroredMove == 0 && !translationActive)
            return std::nullopt;
        mirroredMove = 0;
        moveStartMousePosition = {};
        translationActive = false;
        translation = {};
        return Update{QSet<QUuid>(), QPointF()};
    }
    Update update;
    // The hidden set and the kind of move are decided only when a new revision appears.
    if (state.moveRevision != mirroredMove) {
        mirroredMove = state.moveRevision;
        moveStartMousePosition = state.mousePosition;
        const QSet<QUuid> moving = movingUuids(state);
        translationActive = !moving.isEmpty() && coversNetwork(moving, snapshot);
        update.hidden = translationActive ? QSet<QUuid>() : moving;
    }
    // A move begun at (100, 50) with the mouse now at (130, 45) gives (30, -5).
    translation = translationActive ? state.mousePosition - moveStartMousePosition : QPointF();
    update.translation = translation;
    return update;
}
