#include "app/map_monitor_container.h"

#include "config/gui_shortcut_registry.h"
#include "map/render/map_bgfx_surface.h"

#include <QHBoxLayout>
#include <QShortcut>

void MapMonitorContainer::createFullscreenShortcut()
{
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    fullscreenShortcut_ = new QShortcut(registry->keySequence(GuiShortcutId::MapMonitorFullscreen), mapHost_);
    fullscreenShortcut_->setContext(Qt::ApplicationShortcut);
    fullscreenShortcut_->setAutoRepeat(false);
    fullscreenShortcut_->setEnabled(false);
    connect(fullscreenShortcut_, &QShortcut::activated, this, [this] {
        if (rendererReady_ && (fullscreen_ || isVisible()))
            setBgfxFullscreen(!fullscreen_);
    });
    connect(registry, &GuiShortcutRegistry::shortcutChanged, this, [this, registry](GuiShortcutId id) {
        if (id == GuiShortcutId::MapMonitorFullscreen)
            fullscreenShortcut_->setKey(registry->keySequence(id));
    });
    connect(registry, &GuiShortcutRegistry::shortcutCaptureActiveChanged, this,
            [this](bool active) { fullscreenShortcut_->setEnabled(!active && rendererReady_); });
}

void MapMonitorContainer::setBgfxFullscreen(bool on)
{
    if (on == fullscreen_ || (on && (!rendererReady_ || !surface_)))
        return;
    if (surface_)
        surface_->suspendForNativeWindowChange();
    if (on) {
        const QPoint corner = mapHost_->mapToGlobal(QPoint(0, 0));
        layout()->removeWidget(mapHost_);
        mapHost_->setParent(nullptr, Qt::Window);
        mapHost_->move(corner);
        fullscreen_ = true;
        mapHost_->showFullScreen();
    } else {
        fullscreen_ = false;
        mapHost_->hide();
        mapHost_->setWindowState(Qt::WindowNoState);
        mapHost_->setParent(this, Qt::WindowFlags());
        layout()->addWidget(mapHost_);
        mapHost_->show();
    }
    if (!surface_)
        return;
    surface_->setHudFullscreen(fullscreen_);
    surface_->resumeAfterNativeWindowChange();
    surface_->focusNavigationInput(Qt::OtherFocusReason);
}
