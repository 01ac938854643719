/*
 * Switches the page between the running renderer and its failure or late start. Both
 * onRendererReady and onRendererFailed set rendererReady_, which decides whether the HUD or the
 * legend dock carries the legends, and what one turns on the other turns off.
 */
#include "app/map_monitor_container.h"

#include "config/gui_shortcut_registry.h"
#include "map/map_widget.h"
#include "map/render/map_bgfx_surface.h"

#include <QLabel>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QtDebug>

// The renderer's start-up as the page sees it: ready, failed or late.

void MapMonitorContainer::onRendererReady()
{
    // Set before refreshBgfxLegend below, which ends in pushBgfxLegend copying this flag into the
    // legend's visibility; set later, the HUD legend would be pushed hidden.
    rendererReady_ = true;
    status_->hide();
    stack_->setCurrentWidget(surface_);
    mapWidget_->setNavigationFrameDriver(true);
    mapWidget_->setOrbitPointerLockWindow(surface_->nativeInputWindow());
    surface_->focusNavigationInput(Qt::OtherFocusReason);
    // Emitted directly, because showMapLegendNode and its siblings stay silent once rendererReady_
    // is true.
    emit signalShowMapLegendNode(VisualNode::None);
    emit signalShowMapLegendLink(VisualLink::None);
    emit signalShowMapLegendHeatmap(VisualHeatmap::None);
    refreshBgfxLegend();
    refreshBgfxDownloadActivity();
    downloadPoll_->start();
    fullscreenShortcut_->setEnabled(!guiShortcutRegistry()->shortcutCaptureActive());
    qInfo().noquote() << "bgfx Map Monitor surface active";
}

void MapMonitorContainer::onRendererFailed(const QString& message)
{
    qWarning().noquote() << "bgfx Map Monitor failed; no map renderer is available:" << message;
    setBgfxFullscreen(false);
    fullscreenShortcut_->setEnabled(false);
    downloadPoll_->stop();
    if (hudCursor_ != Qt::ArrowCursor)
        setBgfxHudCursor(Qt::ArrowCursor);
    rendererReady_ = false;
    surface_->closeHudPopup();
    // The dock gets back the quantities chosen in settings_, which onRendererReady had replaced
    // with None.
    emit signalShowMapLegendNode(settings_.nodeVisual);
    emit signalShowMapLegendLink(settings_.linkVisual);
    emit signalShowMapLegendHeatmap(settings_.heatmapVisual);
    mapWidget_->setNavigationFrameDriver(false);
    mapWidget_->setOrbitPointerLockWindow(nullptr);
    showRendererStatus(tr("The bgfx map renderer could not start:\n%1").arg(message));
    surface_->hide();
}

// A failure reported earlier keeps its message: onRendererFailed hides the surface, so the
// visibility test returns here.
void MapMonitorContainer::checkStartup()
{
    if (rendererReady_ || !surface_->isVisible())
        return;
    const QString diagnostics = surface_->startupDiagnostics();
    qWarning().noquote() << "bgfx map did not start within 10 s:" << diagnostics;
    showRendererStatus(tr("The bgfx map renderer has not presented a frame after 10 s.\n%1").arg(diagnostics));
}
