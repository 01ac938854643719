#include "app/map_monitor_container.h"

#include "app/map_monitor_menu_widget.h"
#include "config/gui_shortcut_registry.h"
#include "map/map_model.h"
#include "map/map_terrain_repository.h"
#include "map/map_tile_repository.h"
#include "map/map_widget.h"
#include "map/render/map_bgfx_surface.h"

#include <QLabel>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QtDebug>

namespace {

constexpr int cancel_refresh_ms = 100;

} // namespace

void MapMonitorContainer::onRendererReady()
{
    rendererReady_ = true;
    status_->hide();
    stack_->setCurrentWidget(surface_);
    mapWidget_->setNavigationFrameDriver(true);
    mapWidget_->setOrbitPointerLockWindow(surface_->nativeInputWindow());
    surface_->focusNavigationInput(Qt::OtherFocusReason);
    emit signalShowMapLegendNode(VisualNode::None);
    emit signalShowMapLegendLink(VisualLink::None);
    emit signalShowMapLegendHeatmap(VisualHeatmap::None);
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
    rendererReady_ = false;
    emit signalShowMapLegendNode(settings_.nodeVisual);
    emit signalShowMapLegendLink(settings_.linkVisual);
    emit signalShowMapLegendHeatmap(settings_.heatmapVisual);
    mapWidget_->setNavigationFrameDriver(false);
    mapWidget_->setOrbitPointerLockWindow(nullptr);
    showRendererStatus(tr("The bgfx map renderer could not start:\n%1").arg(message));
    surface_->hide();
}

void MapMonitorContainer::checkStartup()
{
    if (rendererReady_ || !surface_->isVisible())
        return;
    const QString diagnostics = surface_->startupDiagnostics();
    qWarning().noquote() << "bgfx map did not start within 10 s:" << diagnostics;
    showRendererStatus(tr("The bgfx map renderer has not presented a frame after 10 s.\n%1").arg(diagnostics));
}

void MapMonitorContainer::refreshBgfxDownloadActivity()
{
    if (tileRepository_)
        tileRepository_->requestUpstreamActivity();
    if (terrainRepository_)
        terrainRepository_->requestUpstreamActivity();
}

void MapMonitorContainer::handleBgfxHudAction(int kind, int index, int value, bool flag)
{
    switch (kind) {
    case 1:
    case 2:
        if (kind == 1 && tileRepository_)
            tileRepository_->cancelUpstreamDownloads();
        if (kind == 2 && terrainRepository_)
            terrainRepository_->cancelUpstreamDownloads();
        QTimer::singleShot(cancel_refresh_ms, this, [this] { refreshBgfxDownloadActivity(); });
        break;
    case 3:
        if (model_->viewMode() != MapViewMode::Map2d)
            model_->setViewMode(MapViewMode::Map2d, QSize(-1, -1));
        break;
    case 5:
        setBgfxFullscreen(!fullscreen_);
        break;
    case 6:
        mapWidget_->zoomIn();
        break;
    case 7:
        mapWidget_->zoomOut();
        break;
    case 8:
        if (index == 0) {
            settings_.nodeVisual = static_cast<VisualNode>(value);
            menu_->setNodeVisualSelection(settings_.nodeVisual);
            showMapLegendNode(settings_.nodeVisual);
        } else if (index == 1) {
            settings_.linkVisual = static_cast<VisualLink>(value);
            menu_->setLinkVisualSelection(settings_.linkVisual);
            showMapLegendLink(settings_.linkVisual);
        } else if (index == 2) {
            settings_.heatmapVisual = static_cast<VisualHeatmap>(value);
            menu_->setHeatmapVisualSelection(settings_.heatmapVisual);
            showMapLegendHeatmap(settings_.heatmapVisual);
        } else {
            return;
        }
        applySymbology();
        break;
    case 9: {
        const auto palette = static_cast<NetworkSymbologyPalette>(value);
        if (index == 0)
            setNodePalette(palette, flag);
        else if (index == 1)
            setLinkPalette(palette, flag);
        else if (index == 2)
            setHeatmapPalette(palette, flag);
        break;
    }
    case 10:
        surface_->setTerrainWireframeVisible(!surface_->terrainWireframeVisible());
        break;
    case 11:
        surface_->setMapTilesVisible(!surface_->mapTilesVisible());
        break;
    case 12:
        surface_->setUndergroundMode(static_cast<MapUndergroundMode>(value));
        break;
    default:
        break;
    }
}
