/*
 * Rebuilds the editor overlay's canvas from one frame's inputs. The build first refreshes the
 * world geometry and the selected and moving sets, then draws the layers in a fixed order, and
 * draws them a second time if the sprite atlas was reset on the way.
 */
#include "map/render/map_bgfx_editor_overlay.h"

#include "map/canvas/map_editor_visual_state.h"
#include "map/render/map_bgfx_hud_text_cache.h"
#include "model/network_render_snapshot.h"

void MapBgfxEditorOverlay::build(MapBgfxHudCanvas* targetCanvas, MapBgfxHudTextCache* cache, const Inputs& frame)
{
    // Cleared before the checks, so unusable inputs leave an empty canvas and not the previous
    // frame.
    targetCanvas->clear();
    if (frame.snapshot == nullptr || frame.editor == nullptr || frame.viewportState == nullptr
        || !(frame.camera.scale > 0.0))
        return;
    // These pointers are borrowed for this call only and are reset at its end.
    inputs = &frame;
    canvas = targetCanvas;
    textCache = cache;
    synchronizeGeometry(*frame.snapshot);
    const MapEditorVisualState& editor = *frame.editor;
    selectedMarkerSet = QSet<QUuid>(editor.selectedMarkerUuids.cbegin(), editor.selectedMarkerUuids.cend());
    selectedPipeSet = QSet<QUuid>(editor.selectedPipeUuids.cbegin(), editor.selectedPipeUuids.cend());
    movingMarkerSet.clear();
    movingLinkSet.clear();
    if (editor.moving) {
        for (const MapEditorDynamicMarkerVisualState& marker : editor.movingMarkers)
            movingMarkerSet.insert(marker.uuid);
        for (const MapEditorDynamicLinkVisualState& link : editor.movingLinks)
            movingLinkSet.insert(link.uuid);
    }
    // Lowered first, so that afterwards it reports only a reset during this pass.
    textCache->atlasReset = false;
    buildOnce();
    if (textCache->atlasReset) {
        // Quads drawn before the reset point at sprites the atlas lost.
        textCache->atlasReset = false;
        canvas->clear();
        buildOnce();
    }
    inputs = nullptr;
    canvas = nullptr;
    textCache = nullptr;
}

void MapBgfxEditorOverlay::buildOnce()
{
    // Read again in each pass, since a reset may have changed it.
    canvas->whiteUv = textCache->whiteUv;
    translation = QPointF();
    tileSelection();
    rectangleSelection();
    const MapEditorVisualState& editor = *inputs->editor;
    // When the renderer shifts the whole network, the static details take the same shift and the
    // remaining layers are skipped.
    if (editor.moving && inputs->networkTranslated) {
        translation = inputs->networkTranslation;
        staticDetails(true);
        translation = QPointF();
        return;
    }
    staticDetails(false);
    if (editor.moving) {
        movingNetwork();
        return;
    }
    selectedPipes();
    pipePlacement();
    deviceLinkPlacement();
    selectedMarkersAndDeviceLinks();
    simulationErrors();
    floatingPlacement();
}

