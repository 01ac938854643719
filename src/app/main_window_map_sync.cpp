/*
 * Keeps the monitor and editor maps on one centre and zoom, and the monitor's 2D and globe views
 * in step with each other. Changes announced by either map model end in moveToSource, which copies
 * the view across. Two flags stop echoes: syncing_ while one map is written from the other,
 * adjustingViewMode_ while the monitor converts between its own modes. With the toggle off the
 * maps move freely, and the monitor remembers a centre for each mode.
 */
#include "app/main_window_map_sync.h"

#include "app/map_monitor_container.h"
#include "app/tab_map_editor_container.h"
#include "map/map_model.h"
#include "map/map_navigation_widget.h"
#include "map/map_view_limits.h"
#include "map/map_widget.h"
#include "model/hydraulic_data.h"

// Both pages must already have their map and model, since these are used here without a check.
MainWindowMapSync::MainWindowMapSync(HydraulicData* model, MapMonitorContainer* monitorPage,
                                     MapEditorContainer* editorPage, QObject* parent)
    : QObject(parent), data_(model), monitorModel_(monitorPage->getMap()->model()),
      editorModel_(editorPage->getMap()->model()), monitorMap_(monitorPage->getMap()),
      editorMap_(editorPage->getMap()), monitorStrip_(monitorPage->mapNavigationWidget()),
      editorStrip_(editorPage->mapNavigationWidget())
{
    connectProviders();
    connectEditorModel();
    connectMonitorModel();
    connectStrips();
    // A new network starts from the usual ceiling; framing it raises it again
    // where the network is that small.
    if (data_)
        connect(data_, &HydraulicData::signalNetworkLoaded, this, &MainWindowMapSync::resetZoomCeilings);

    // Starting values for the first mode change, which compares with the last mode and may return
    // to a saved centre.
    lastMonitorViewMode_ = monitorModel_->viewMode();
    saveBothCentres();
    syncMonitorViewModesFromActive();
}

void MainWindowMapSync::connectProviders()
{
    // Shared whatever the toggle says; the exchange stops because a model
    // announces only a real change.
    connect(editorModel_, &MapModel::providerChanged, monitorModel_, &MapModel::setProvider);
    connect(monitorModel_, &MapModel::providerChanged, editorModel_, &MapModel::setProvider);
    connect(editorModel_, &MapModel::providerChanged, editorStrip_,
            &MapNavigationWidget::mapProviderChange);
    connect(monitorModel_, &MapModel::providerChanged, monitorStrip_,
            &MapNavigationWidget::mapProviderChange);
}

void MainWindowMapSync::connectEditorModel()
{
    connect(editorModel_, &MapModel::view2dContinuousZoomChanged, this,
            [this] { syncMapMovement(editorMap_, monitorMap_); });
    // Passes false, so panning the editor leaves the monitor's zoom alone.
    connect(editorModel_, &MapModel::centerChangedWGS84, this,
            [this] { moveToSource(editorMap_, monitorMap_, false); });
}

void MainWindowMapSync::connectMonitorModel()
{
    connect(monitorModel_, &MapModel::view2dContinuousZoomChanged, this, [this] {
        // On the globe the 2D zoom is only a background copy written by
        // syncMonitorViewModesFromActive. Passing that on would move the editor from a view nobody
        // sees.
        if (monitorOnGlobe())
            return;
        syncMapMovement(monitorMap_, editorMap_);
        syncMonitorViewModesFromActive();
    });
    connect(monitorModel_, &MapModel::viewGlobeCameraChanged, this, [this] {
        // The mirror case: in 2D the globe's camera is the background copy.
        if (!monitorOnGlobe())
            return;
        syncMonitorViewModesFromActive();
        syncMapMovement(monitorMap_, editorMap_);
    });
    connect(monitorModel_, &MapModel::centerChangedWGS84, this, [this] {
        // Done even with the toggle off, when moveToSource returns at once; that is when the
        // separate centres matter.
        captureMonitorCenter();
        moveToSource(monitorMap_, editorMap_, false);
    });
    connect(monitorModel_, &MapModel::viewModeChanged, this,
            &MainWindowMapSync::handleMonitorViewModeChanged);
}

void MainWindowMapSync::connectStrips()
{
    connect(editorStrip_, &MapNavigationWidget::signalSyncMapMovementStateChanged, this,
            [this](bool on) { onSyncStateChanged(on, monitorStrip_, editorMap_, monitorMap_); });
    connect(monitorStrip_, &MapNavigationWidget::signalSyncMapMovementStateChanged, this,
            [this](bool on) { onSyncStateChanged(on, editorStrip_, monitorMap_, editorMap_); });
}

// The map whose toggle was used leads when synchronisation comes back on.
void MainWindowMapSync::onSyncStateChanged(bool on, MapNavigationWidget* mirror,
                                           MapWidget* source, MapWidget* target)
{
    // Set first, because both calls at the end return early while it is false.
    syncEnabled_ = on;
    if (mirror)
        mirror->mapMovementSyncStateChange(on);
    if (!on)
        return;
    syncMonitorViewModesFromActive();
    syncMapMovement(source, target);
}

void MainWindowMapSync::syncMapMovement(MapWidget* source, MapWidget* target)
{
    moveToSource(source, target, true);
}

void MainWindowMapSync::moveToSource(MapWidget* source, MapWidget* target, bool withZoom)
{
    // Writing to the target makes its model announce the change, which leads back here with the
    // roles swapped. The flag ends that second call.
    if (!syncEnabled_ || syncing_ || !source || !target)
        return;
    MapModel* from = source->model();
    MapModel* to = target->model();
    if (!from || !to)
        return;
    // Zoom travels as a 2D zoom level whatever the two modes are. The globe's
    // level follows its centre's latitude, so its centre carries it too.
    const bool fromGlobe = from->viewMode() == MapViewMode::Globe;
    const double zoom = fromGlobe ? from->viewGlobeZoomLevel(source->size()) : from->view2dContinuousZoom();
    withZoom = withZoom || fromGlobe;
    syncing_ = true;
    // The centre goes first: a globe level depends on latitude, so one set before the move would
    // be shifted by it.
    to->setCenter(from->centerLon(), from->centerLat(), target->size());
    if (withZoom && to->viewMode() == MapViewMode::Globe)
        to->setViewGlobeZoomLevel(zoom, target->size());
    else if (withZoom)
        to->setView2dContinuousZoom(zoom, target->size());
    syncing_ = false;
}

void MainWindowMapSync::captureMonitorCenter()
{
    // Moves made during a mode change are the program's own and must not replace what the user
    // last left.
    if (adjustingViewMode_)
        return;
    if (syncEnabled_) {
        saveBothCentres();
        return;
    }
    // With the toggle off only the mode in view is updated. Panning the globe leaves the 2D centre
    // where it was.
    Centre& saved = monitorOnGlobe() ? savedGlobeCentre_ : saved2dCentre_;
    saved = {monitorModel_->centerLon(), monitorModel_->centerLat()};
}

void MainWindowMapSync::handleMonitorViewModeChanged(MapViewMode mode)
{
    if (!monitorMap_)
        return;
    const QSize size = monitorMap_->size();
    // Set before the model is touched, because setCenter below would otherwise come back through
    // captureMonitorCenter.
    adjustingViewMode_ = true;
    if (!syncEnabled_) {
        // Each mode returns to where it was last left.
        const Centre& saved = mode == MapViewMode::Globe ? savedGlobeCentre_ : saved2dCentre_;
        monitorModel_->setCenter(saved.lon, saved.lat, size);
        adjustingViewMode_ = false;
        lastMonitorViewMode_ = mode;
        return;
    }
    // Carries the level over unchanged: level 12 in 2D becomes level 12 on the globe, and the
    // other way round below. If the mode is the same as last time, neither branch runs.
    if (lastMonitorViewMode_ == MapViewMode::Map2d && mode == MapViewMode::Globe)
        monitorModel_->setViewGlobeZoomLevel(monitorModel_->view2dContinuousZoom(), size);
    else if (lastMonitorViewMode_ == MapViewMode::Globe && mode == MapViewMode::Map2d)
        monitorModel_->setView2dContinuousZoom(monitorModel_->viewGlobeZoomLevel(size), size);
    adjustingViewMode_ = false;
    saveBothCentres();
    lastMonitorViewMode_ = mode;
}

// Copies the zoom of the mode in view to the hidden one, so that a later switch finds it ready.
void MainWindowMapSync::syncMonitorViewModesFromActive()
{
    if (!syncEnabled_ || adjustingViewMode_ || !monitorMap_)
        return;
    const QSize size = monitorMap_->size();
    adjustingViewMode_ = true;
    saveBothCentres();
    if (monitorOnGlobe())
        monitorModel_->setView2dContinuousZoom(monitorModel_->viewGlobeZoomLevel(size), size);
    else
        monitorModel_->setViewGlobeZoomLevel(monitorModel_->view2dContinuousZoom(), size);
    adjustingViewMode_ = false;
}

void MainWindowMapSync::fitMapsToNetwork()
{
    if (!data_ || !data_->boundingBoxWgs84Valid())
        return;
    const CoordinateWGS84 minimum = data_->boundingBoxWgs84Minimum();
    const CoordinateWGS84 maximum = data_->boundingBoxWgs84Maximum();
    const double lowest = data_->nodeElevationMMinimum();
    const double highest = data_->nodeElevationMMaximum();
    const bool wasSyncing = syncing_;
    // Each map fits the network to its own size; without the flag the second fit would also change
    // the first map.
    syncing_ = true;
    if (editorMap_)
        editorMap_->fitViewToBounds(minimum, maximum, lowest, highest);
    if (monitorMap_)
        monitorMap_->fitViewToBounds(minimum, maximum, lowest, highest);
    // Puts back the earlier value, not plain false, so a caller that already held the flag keeps
    // it.
    syncing_ = wasSyncing;
}

void MainWindowMapSync::resetZoomCeilings()
{
    const bool wasSyncing = syncing_;
    // Lowering the ceiling can pull a map's zoom down, and that change must not travel to the
    // other map.
    syncing_ = true;
    for (MapWidget* map : {editorMap_.data(), monitorMap_.data()}) {
        if (map && map->model())
            map->model()->setView2dMaxZoom(MapViewLimits::kMaxZoom, map->size());
    }
    syncing_ = wasSyncing;
}

// Gives both modes the monitor's present centre, which is right only when they are meant to agree.
void MainWindowMapSync::saveBothCentres()
{
    saved2dCentre_ = {monitorModel_->centerLon(), monitorModel_->centerLat()};
    savedGlobeCentre_ = saved2dCentre_;
}

bool MainWindowMapSync::monitorOnGlobe() const
{
    return monitorModel_->viewMode() == MapViewMode::Globe;
}
