/*
 * Moves a map host widget between its page and a full-screen window, and creates the shortcut for
 * it. The switch runs in a fixed order: suspend the surface, reparent the host, update the HUD,
 * resume, then take the focus. The shortcut does not switch anything itself; it follows the
 * registry's key and capture state.
 */
#include "app/map_page_fullscreen.h"

#include "config/gui_shortcut_registry.h"
#include "map/render/map_bgfx_surface.h"

#include <QLayout>
#include <QShortcut>
#include <QWidget>

QShortcut* createMapFullscreenShortcut(QWidget* host, std::function<bool()> rendererReady)
{
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    auto* shortcut =
        new QShortcut(registry->keySequence(GuiShortcutId::MapMonitorFullscreen), host);
    // The host becomes a window of its own, so the key has to work whichever window of the
    // application is active.
    shortcut->setContext(Qt::ApplicationShortcut);
    // Holding the key down must not switch back and forth.
    shortcut->setAutoRepeat(false);
    shortcut->setEnabled(false);
    // With the shortcut as context, the connection ends with it and the captured pointer stays
    // valid.
    QObject::connect(registry, &GuiShortcutRegistry::shortcutChanged, shortcut,
                     [shortcut, registry](GuiShortcutId id) {
                         if (id == GuiShortcutId::MapMonitorFullscreen)
                             shortcut->setKey(registry->keySequence(id));
                     });
    QObject::connect(registry, &GuiShortcutRegistry::shortcutCaptureActiveChanged, shortcut,
                     [shortcut, ready = std::move(rendererReady)](bool active) {
                         // Readiness is asked only when a capture ends, not when the renderer's
                         // state changes. rendererReady must hold a callable, since calling an
                         // empty std::function throws.
                         shortcut->setEnabled(!active && ready());
                     });
    return shortcut;
}

namespace {

void showMapHostFullScreen(QWidget* host, QLayout* pageLayout)
{
    // Read while the host still sits in the page; afterwards its position no longer tells where
    // the map stood.
    const QPoint corner = host->mapToGlobal(QPoint(0, 0));
    pageLayout->removeWidget(host);
    host->setParent(nullptr, Qt::Window);
    host->move(corner);
    host->showFullScreen();
}

void returnMapHostToPage(QWidget* host, QWidget* page, QLayout* pageLayout)
{
    host->hide();
    host->setWindowState(Qt::WindowNoState);
    // Empty flags drop Qt::Window, which makes the host a child again. setParent() leaves a widget
    // hidden, hence the show() at the end.
    host->setParent(page, Qt::WindowFlags());
    pageLayout->addWidget(host);
    host->show();
}

} // namespace

void switchMapHostFullScreen(bool on, QWidget* host, QWidget* page, QLayout* pageLayout,
                             MapBgfxSurface* surface)
{
    if (surface)
        surface->suspendForNativeWindowChange();
    if (on)
        showMapHostFullScreen(host, pageLayout);
    else
        returnMapHostToPage(host, page, pageLayout);
    if (!surface)
        return;
    surface->setHudFullscreen(on);
    surface->resumeAfterNativeWindowChange();
    surface->focusNavigationInput(Qt::OtherFocusReason);
}
