// The editor page's render-surface callbacks: the overlay builder with its
// re-use while panning, the label obstacles, and the HUD's input and commands.

#include "app/map_editor_overlay_frame.h"
#include "app/tab_map_editor_container.h"

#include "app/map_editor_menu_widget.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/canvas/map_editor_controller.h"
#include "map/canvas/map_entity_pixmap_renderer.h"
#include "map/map_model.h"
#include "map/map_widget.h"
#include "map/render/map_bgfx_editor_icons.h"
#include "map/render/map_bgfx_editor_overlay.h"
#include "map/render/map_bgfx_surface.h"
#include "model/hydraulic_data.h"

#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

// These numbers are compared with the kind of a HUD command, so they must equal the ones the HUD
// sends. A kind without a name here reaches the default case of handleBgfxHudAction() and does
// nothing.
enum HudCommandKind : int {
    kView2d = 3,
    kFullscreen = 5,
    kZoomIn = 6,
    kZoomOut = 7,
    kJoystickStart = 17,
};

// Pixmap rectangles of the entity icons around (0, 0), kept per kind, size
// and anchoring: the label placer asks for them for every label.
class EditorLabelSymbols {
public:
    MapBgfxHudRect rect(InfrastructureEntity kind, int size, bool centred)
    {
        // Bit 0 holds the anchoring, bits 1 to 32 the size, and the kind starts at bit 33, so the
        // fields cannot overlap. Kind 2 at size 24, centred, gives (2 << 33) + 48 + 1.
        const quint64 key = (quint64(quint32(kind)) << 33) | (quint64(quint32(size)) << 1) | (centred ? 1u : 0u);
        if (const auto found = cache.constFind(key); found != cache.constEnd())
            return *found;
        const QString path = MapEntityPixmapRenderer::pixmapPathForEntity(kind);
        const QRectF r = centred ? renderer.centeredRect(QPointF(), path, size)
                                 : renderer.bottomAnchoredRect(QPointF(), path, size);
        const MapBgfxHudRect result{r.x(), r.y(), r.width(), r.height()};
        // Entries are never dropped: the table grows by one for each new combination, and a
        // rectangle must depend on nothing outside the key.
        cache.insert(key, result);
        return result;
    }

private:
    MapEntityPixmapRenderer renderer;
    QHash<quint64, MapBgfxHudRect> cache;
};

// What the overlay builder shares with the icon callback.
struct EditorOverlayParts {
    MapBgfxEditorIcons icons;
    MapBgfxEditorOverlay overlay;
    MapEditorOverlayFrame frame;
};

} // namespace

// Both callbacks hold the same cache through the shared pointer, so it lives as long as either of
// them. They also hold this, so the container must be alive whenever the surface calls them.
void MapEditorContainer::installLabelSymbolRects()
{
    auto symbols = std::make_shared<EditorLabelSymbols>();
    // Read at each call, so a new entity width takes effect without installing the callbacks
    // again. A width of 0 or less is measured as 1.
    const auto size = [this] { return std::max(1, cachedVisualState.entityWidth); };
    renderSurface->setLabelSymbolRects(
        [symbols, size](InfrastructureEntity kind) { return symbols->rect(kind, size(), false); },
        [symbols, size](InfrastructureEntity kind) {
            // The centred variant gives a pipe an empty rectangle; the bottom-anchored one above
            // makes no such exception.
            if (kind == InfrastructureEntity::Pipe)
                return MapBgfxHudRect{};
            return symbols->rect(kind, size(), true);
        });
}

void MapEditorContainer::installOverlayBuilder()
{
    auto parts = std::make_shared<EditorOverlayParts>();
    // The icon provider is stored inside the parts it uses. Holding the shared pointer there would
    // make the parts own themselves, and they would never be freed; the plain pointer is valid as
    // long as the provider itself.
    EditorOverlayParts* shared = parts.get();
    parts->overlay.iconProvider = [shared](MapBgfxHudTextCache* cache, InfrastructureEntity kind,
                                           const QString& path, int size,
                                           MapBgfxEditorOverlay::Highlight highlight) {
        return shared->icons.icon(cache, kind, path, size, highlight);
    };
    renderSurface->setOverlayBuilder([this, parts](MapBgfxHudCanvas* canvas,
                                                   MapBgfxHudTextCache* cache,
                                                   const MapBgfx2d::Camera& camera,
                                                   const QSizeF& viewportSize) {
        MapEditorOverlayFrame::Request request;
        request.camera = camera;
        request.viewport = viewportSize;
        request.devicePixelRatio = cache->devicePixelRatio;
        request.atlasGeneration = cache->generation;
        // A newly fetched state also settles a pending camera change, so both flags are cleared
        // before the request copies cameraDirty. When both were set, the request reports the state
        // change alone.
        if (visualStateDirty) {
            cachedVisualState = canvasWidget->visualState();
            visualStateDirty = false;
            cameraDirty = false;
            request.stateDirty = true;
        }
        request.cameraDirty = cameraDirty;
        const MapCanvasViewportRenderState viewportState = canvasWidget->viewportRenderState();
        // True only while nothing is being created, moved or dragged, no floating marker shows and
        // the network is not being translated. One of these is enough to make it false.
        request.editorStatic = !cachedVisualState.creating
                               && !cachedVisualState.floatingMarkerVisible
                               && !cachedVisualState.moving && !viewportState.rectangleDragging
                               && !moveMirror.networkTranslationActive();
        // Captures locals by reference, so it may run only during the update() call below. It
        // draws with the camera and viewport it is handed, not with those of the request.
        const auto build = [&](const MapBgfx2d::Camera& buildCamera, QSizeF viewport, double) {
            // Cleared here and not when the request is made: if update() does not call build, the
            // flag survives and the marker is corrected by a later build. The refresh must precede
            // overlay.build(), which reads cachedVisualState through a pointer.
            if (cameraDirty) {
                cameraDirty = false;
                refreshFloatingMarkerCoordinate();
            }
            MapBgfxEditorOverlay::Inputs inputs;
            inputs.viewport = viewport;
            inputs.camera = buildCamera;
            inputs.snapshot = hydraulicData ? &hydraulicData->networkRenderSnapshot() : nullptr;
            inputs.editor = &cachedVisualState;
            inputs.viewportState = &viewportState;
            inputs.networkTranslated = moveMirror.networkTranslationActive();
            inputs.networkTranslation = moveMirror.networkTranslation();
            parts->overlay.build(canvas, cache, inputs);
            // Counts the whole vertex list of the canvas, including anything that was there before
            // this build.
            return canvas->vertices.size();
        };
        return parts->frame.update(request, build);
    });
}

// The stored mouse pixel is converted again with the map's present view, so the same pixel yields
// a new coordinate after a pan. Without a coordinate in the state there is nothing to keep up to
// date.
void MapEditorContainer::refreshFloatingMarkerCoordinate()
{
    // Keeps a floating marker under the mouse while the map moves.
    if (!cachedVisualState.mouseCoordinate)
        return;
    cachedVisualState.mouseCoordinate = mapModel->wgs84FromScreen(
        cachedVisualState.mousePosition.toPoint(), canvasWidget->size());
}

// Returns true when the HUD took the event, so that the caller can keep it from the map and the
// editor.
bool MapEditorContainer::routeBgfxHudEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const MapBgfxSurface::HudMouseResult result =
            renderSurface->handleHudMouseEvent(static_cast<QMouseEvent*>(event));
        // The last shape is remembered so that the cursor is applied only when it changes, not on
        // each move. Presses and releases leave it as it is.
        if (event->type() == QEvent::MouseMove && int(result.cursor) != hudCursorShape) {
            hudCursorShape = int(result.cursor);
            applyEditorCursor();
        }
        if (result.consumed)
            event->accept();
        return result.consumed;
    }
    case QEvent::KeyPress:
        return renderSurface->handleHudKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::FocusOut:
        // Losing the focus closes an open popup, but the event counts as not taken, so its usual
        // handling goes on.
        renderSurface->closeHudPopup();
        return false;
    case QEvent::Wheel:
        return renderSurface->handleHudWheelEvent(static_cast<QWheelEvent*>(event));
    default:
        return false;
    }
}

void MapEditorContainer::handleBgfxHudCommand(const MapBgfxHud::Command& command)
{
    // The joystick needs the point where it was grabbed, which handleBgfxHudAction() does not
    // receive, so it is split off here.
    if (command.kind == kJoystickStart)
        mapWidget->beginJoystickPan(command.point);
    else
        handleBgfxHudAction(command.kind);
}

void MapEditorContainer::handleBgfxHudAction(int kind)
{
    switch (kind) {
    case kView2d:
        if (mapModel->viewMode() != MapViewMode::Map2d)
            mapModel->setViewMode(MapViewMode::Map2d, QSize(-1, -1));
        break;
    case kFullscreen:
        // Leaving fullscreen has no condition, while entering needs a ready renderer and a
        // surface. The user can thus get out even if the renderer is no longer ready.
        if (fullscreen)
            setBgfxFullscreen(false);
        else if (rendererReady && renderSurface)
            setBgfxFullscreen(true);
        break;
    case kZoomIn:
        mapWidget->zoomIn();
        break;
    case kZoomOut:
        mapWidget->zoomOut();
        break;
    default:
        // The globe view and everything else have no place on this 2D page.
        break;
    }
}
