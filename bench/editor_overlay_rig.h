/*
 * Bundles what an editor overlay needs to be built repeatedly without a window's own set-up. The
 * constructor wires the inputs and the icon lookup once, and each build then reuses the same
 * canvas and text cache.
 */
#pragma once

#include "map/canvas/map_canvas_widget.h"
#include "map/canvas/map_editor_visual_state.h"
#include "map/render/map_bgfx_editor_icons.h"
#include "map/render/map_bgfx_editor_overlay.h"
#include "map/render/map_bgfx_hud_text_cache.h"
#include "model/network_render_snapshot.h"

#include <QSizeF>

namespace zarvo::bench {

// The editor overlay over one snapshot, with its own icons, canvas and text
// cache, looking at the map's centre at the given scale.
struct EditorOverlayRig {
    // Keeps only the addresses of the snapshot and the visual state, so both must outlive the rig;
    // a temporary passed here would dangle after the constructor.
    EditorOverlayRig(const NetworkRenderSnapshot& snapshot, const MapEditorVisualState& editor,
                     QSizeF viewport, double scale)
    {
        inputs.viewport = viewport;
        inputs.camera = {0.5, 0.5, scale, viewport.width(), viewport.height()};
        inputs.snapshot = &snapshot;
        inputs.editor = &editor;
        inputs.viewportState = &viewportState;
        overlay.iconProvider = [this](MapBgfxHudTextCache* textCache, InfrastructureEntity type,
                                      const QString& path, int size,
                                      MapBgfxEditorOverlay::Highlight highlight) {
            return icons.icon(textCache, type, path, size, highlight);
        };
    }
    // The inputs point at this object's viewport state and the icon callback captures this, so a
    // copy would still refer to the original. Deleting the copies rules out moves too.
    EditorOverlayRig(const EditorOverlayRig&) = delete;
    EditorOverlayRig& operator=(const EditorOverlayRig&) = delete;

    void build() { overlay.build(&canvas, &cache, inputs); }

    MapCanvasViewportRenderState viewportState;
    MapBgfxEditorOverlay::Inputs inputs;
    MapBgfxEditorIcons icons;
    MapBgfxEditorOverlay overlay;
    MapBgfxHudCanvas canvas;
    MapBgfxHudTextCache cache {2048};
};

} // namespace zarvo::bench
