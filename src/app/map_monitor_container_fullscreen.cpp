/*
 * Toggles the page's full screen mode by shortcut and moves the map host accordingly.
 */
#include "app/map_monitor_container.h"

#include "app/map_page_fullscreen.h"
#include "map/render/map_bgfx_surface.h"

#include <QShortcut>

void MapMonitorContainer::createFullscreenShortcut()
{
    fullscreenShortcut_ = createMapFullscreenShortcut(mapHost_, [this] { return rendererReady_; });
    connect(fullscreenShortcut_, &QShortcut::activated, this, [this] {
        if (rendererReady_ && (fullscreen_ || isVisible()))
            setBgfxFullscreen(!fullscreen_);
    });
}

void MapMonitorContainer::setBgfxFullscreen(bool on)
{
    // Entering needs a ready renderer and a surface, leaving needs neither, so the destructor can
    // always call this with false.
    if (on == fullscreen_ || (on && (!rendererReady_ || !surface_)))
        return;
    fullscreen_ = on;
    switchMapHostFullScreen(on, mapHost_, this, layout(), surface_);
}
