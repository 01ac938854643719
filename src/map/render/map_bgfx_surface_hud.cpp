/*
 * Feeds the HUD and carries its input back out. Setters store values in hud and mostly request a
 * redraw; buildHud then adds the view and globe state for each frame that draws the HUD and fills
 * hudCanvas. Mouse and wheel events go to hud first, and the result tells the caller whether the
 * map may still use them. Commands that these events produce are collected from hud and posted to
 * hudActionHandler.
 */
#include "map/render/map_bgfx_surface.h"

#include "config/unit_profile_manager.h"
#include "map/map_model.h"
#include "map/render/map_bgfx_globe_hud_controller.h"
#include "map/render/map_scale_distance.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

// The HUD: what it is given every frame, its scale bar, and its input.
// Commands reach the host page from a zero-delay single shot, never from
// inside the input event that produced them.

namespace {

// Haversine distance on a sphere of 12 742 km diameter.
double groundDistanceM(double longitude1, double latitude1, double longitude2, double latitude2)
{
    constexpr double toRad = std::numbers::pi / 180.0;
    const double sinLat = std::sin((latitude2 - latitude1) * toRad / 2.0);
    const double sinLon = std::sin((longitude2 - longitude1) * toRad / 2.0);
    // Rounding can push the sum slightly above 1 for nearly opposite points, where asin would give
    // NaN. As a check, one degree of latitude comes out at about 111 195 m.
    const double h = std::clamp(
        sinLat * sinLat + std::cos(latitude1 * toRad) * std::cos(latitude2 * toRad) * sinLon * sinLon, 0.0, 1.0);
    return 12742000.0 * std::asin(std::sqrt(h));
}

MapBgfxHud::ScaleBar scaleBar(double longitude1, double latitude1, double longitude2, double latitude2,
                              double widthPx)
{
    const double distance = groundDistanceM(longitude1, latitude1, longitude2, latitude2);
    const MapScaleDistance choice = MapScaleDistance::forMaximumDistance(
        distance, zarvo::units::UnitProfileManager::instance().context);
    // The negated comparisons also catch NaN, so coincident or invalid points give an empty bar
    // instead of a division by zero.
    if (!(distance > 0.0) || !std::isfinite(distance) || !(choice.meters > 0.0))
        return {};
    // If 200 px span 1000 m and the chosen distance is 500 m, the bar is 100 px long.
    return {true, widthPx * choice.meters / distance, choice.label};
}

Qt::CursorShape cursorShape(MapBgfxHud::Cursor cursor)
{
    switch (cursor) {
    case MapBgfxHud::Cursor::PointingHand:
        return Qt::PointingHandCursor;
    case MapBgfxHud::Cursor::Cross:
        return Qt::CrossCursor;
    default:
        // The mouse-move code takes the arrow to mean that nothing under the pointer is active, so
        // a new cursor kind needs its own case above.
        return Qt::ArrowCursor;
    }
}

} // namespace

void MapBgfxSurface::installScaleBarProvider()
{
    hud.scaleBarProvider = scaleBar;
}

void MapBgfxSurface::setHudActionHandler(std::function<void(const MapBgfxHud::Command&)> handler)
{
    hudActionHandler = std::move(handler);
}

void MapBgfxSurface::setHudLegend(const MapBgfxHud::Legend& legend)
{
    hud.setLegend(legend);
    redrawRequested = true;
}

bool MapBgfxSurface::closeHudPopup()
{
    redrawRequested = true;
    return hud.closePopup();
}

void MapBgfxSurface::setHudViewSwitchVisible(bool visible)
{
    hud.viewSwitchVisible = visible;
    redrawRequested = true;
}

void MapBgfxSurface::setHudGpsPosition(bool visible, double longitude, double latitude)
{
    hud.setGps(visible, longitude, latitude);
    redrawRequested = true;
}

// Also resets the HUD's cancel-pressed state when nothing changed.
void MapBgfxSurface::setHudDownloadActivity(int tileActive, int tileQueued, int terrainActive, int terrainQueued)
{
    const std::array<int, 4> activity{tileActive, tileQueued, terrainActive, terrainQueued};
    // This sets its own flag instead of redrawRequested, so downloadFrameDue can hold such frames
    // to one per period and draw the HUD alone. Going from {2, 5, 0, 0} to {2, 4, 0, 0} sets it;
    // the next presented frame clears it.
    if (activity != hudDownloadActivity)
        hudDownloadActivityChanged = true;
    hudDownloadActivity = activity;
    hud.setDownloadActivity(tileActive, tileQueued, terrainActive, terrainQueued);
}

void MapBgfxSurface::setHudFullscreen(bool fullscreen)
{
    hud.setFullscreen(fullscreen);
    redrawRequested = true;
}

void MapBgfxSurface::setHudJoystick(const QPointF& knobOffset, bool active)
{
    hud.setJoystick(knobOffset, active);
    redrawRequested = true;
}

void MapBgfxSurface::setHudKeyboardPan(const QPointF& direction)
{
    hud.keyboardPan = direction;
    redrawRequested = true;
}

MapBgfxHud::Globe MapBgfxSurface::hudGlobeState() const
{
    MapBgfxHud::Globe globe;
    // The early returns below leave this value, so the tiles count as shown in 2D and before the
    // globe surface is ready.
    globe.mapTiles = true;
    if (model->viewMode() != MapViewMode::Globe)
        return globe;
    globe.active = globeSurfaceReady;
    if (!globeSurfaceReady)
        return globe;
    // Runs before the assignments below, so that the values held by this surface are the ones that
    // stand.
    MapBgfxGlobeHudController::fillHudState(*model, globeViewportSize(), &globe);
    globe.undergroundMode = int(undergroundMode);
    globe.wireframe = globeSurface->preparation.wireframeVisible();
    globe.mapTiles = globeSurface->mapVisible;
    globeSurface->terrainMeshProgress(&globe.meshReady, &globe.meshTotal, &globe.meshBuilding);
    return globe;
}

bool MapBgfxSurface::buildHud(const QSizeF& logical)
{
    // False tells the callers that hudCanvas was not rebuilt and must not be drawn.
    if (!hudGpu.ready())
        return false;
    prepareTextCache(&hudTextCache);
    const bool map2d = model->viewMode() == MapViewMode::Map2d;
    hud.setViewMode(map2d, globeSurfaceReady);
    const MapBgfxHud::FrameInputs inputs{logical, map2d, camera2d(logical), hudClock.elapsed() / 1000.0};
    // View mode and globe state have to be set before build, which lays out from them. Callers
    // read hud.topCentreRect afterwards to find the region of the download panels.
    hud.setGlobe(hudGlobeState());
    hud.build(hudCanvas, hudTextCache, inputs, MapBgfxHud::Palette::fromQPalette(palette()));
    return true;
}

MapBgfxSurface::HudMouseResult MapBgfxSurface::handleHudMouseEvent(QMouseEvent* event)
{
    HudMouseResult result;
    if (!event || !backendRunning)
        return result;
    const QPointF p = event->points().isEmpty() ? event->position() : event->points().first().position();
    // Asked before the event is handled, because a press may close a popup and the answer must
    // describe what the user clicked on.
    result.overHud = hud.blocksInput(p.x(), p.y());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        redrawRequested = true;
        if (event->button() == Qt::LeftButton)
            result.consumed = hud.mousePress(p.x(), p.y());
        else if (event->button() == Qt::RightButton)
            result.consumed = hud.mousePressRight(p.x(), p.y());
        else
            result.consumed = result.overHud;
        dispatchHudCommands();
        return result;
    case QEvent::MouseButtonRelease: {
        redrawRequested = true;
        if (event->button() != Qt::LeftButton) {
            result.consumed = result.overHud;
            return result;
        }
        MapBgfxHud::Command command;
        hud.mouseRelease(p.x(), p.y(), &result.consumed, &command);
        // A kind of 0 means the release completed no command. One that did is posted ahead of
        // those still queued in hud.
        if (command.kind != 0)
            postHudCommands({command});
        dispatchHudCommands();
        return result;
    }
    case QEvent::MouseMove: {
        result.consumed = hud.mouseMove(p.x(), p.y(), nullptr);
        dispatchHudCommands();
        result.cursor = cursorShape(hud.cursor());
        const bool hovered = result.consumed || result.overHud || result.cursor != Qt::ArrowCursor;
        // Moving over bare map, with the pointer outside the HUD before and now, returns here and
        // costs no frame.
        if (!hovered && !hudHovered)
            return result;
        // The frame after leaving the HUD clears its hover state.
        redrawRequested = true;
        hudHovered = hovered;
        return result;
    }
    default:
        return result;
    }
}

void MapBgfxSurface::postHudCommands(const QList<MapBgfxHud::Command>& commands)
{
    // Without a handler the commands are dropped: dispatchHudCommands has already taken them out
    // of hud.
    if (commands.isEmpty() || !hudActionHandler)
        return;
    // Handler and commands are captured by copy, so replacing the handler before the shot fires
    // does not affect them. With this as context, the shot is cancelled if the surface is
    // destroyed first.
    QTimer::singleShot(0, this, [handler = hudActionHandler, commands] {
        for (const MapBgfxHud::Command& command : commands)
            handler(command);
    });
}

void MapBgfxSurface::dispatchHudCommands()
{
    postHudCommands(hud.takeCommands());
}

bool MapBgfxSurface::handleHudWheelEvent(QWheelEvent* event)
{
    redrawRequested = true;
    if (!event || !backendRunning)
        return false;
    const QPointF p = event->position();
    // With no wheelHandler set, the wheel over the zoom buttons falls through to the HUD's own
    // handling.
    if (hud.wheelZoomsAtCrosshair(p.x(), p.y()) && wheelHandler)
        return forwardCrosshairWheel(event);
    const bool consumed = hud.mouseWheel(p.x(), p.y(), event->angleDelta().y());
    dispatchHudCommands();
    return consumed;
}

// Over the zoom buttons the wheel zooms about the view centre.
bool MapBgfxSurface::forwardCrosshairWheel(QWheelEvent* event)
{
    const QSizeF logical = logicalSize();
    const QPointF centre(logical.width() / 2.0, logical.height() / 2.0);
    // Moves the global position by the same offset as the local one: local (790, 40) at global
    // (890, 140) in an 800 x 600 view becomes (400, 300) at (500, 400).
    const QPointF global = event->globalPosition() - event->position() + centre;
    QWheelEvent centred(centre, global, event->pixelDelta(), event->angleDelta(), event->buttons(),
                        event->modifiers(), event->phase(), event->inverted(), event->source(),
                        QPointingDevice::primaryPointingDevice());
    // The event lives on this stack frame, so the handler must finish with it before returning.
    wheelHandler(&centred);
    return true;
}

bool MapBgfxSurface::handleHudKeyPress(QKeyEvent* event)
{
    redrawRequested = true;
    if (!event || !backendRunning || event->key() != Qt::Key_Escape)
        return false;
    // Escape is consumed if a popup was there to close; otherwise false leaves the key to the
    // caller.
    return hud.closePopup();
}
