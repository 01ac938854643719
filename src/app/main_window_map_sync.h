#pragma once

#include "map/map_view_state.h"

#include <QObject>
#include <QPointer>

class HydraulicData;
class MapEditorContainer;
class MapModel;
class MapMonitorContainer;
class MapNavigationWidget;
class MapWidget;

// Keeps the map editor and the map monitor looking at the same place while
// "Sync Map Movement" is on, shares the tile provider always, carries the
// monitor's zoom across its 2D/globe switch and, with synchronisation off,
// gives each monitor view mode its own remembered centre.
//
// Every connection is direct, so one user action and all its echoes finish
// inside the emitting call; the two guards stop the echoes from bouncing.
class MainWindowMapSync : public QObject {
    Q_OBJECT

public:
    // Takes the map models, map widgets and navigation strips of the pages.
    MainWindowMapSync(HydraulicData* model, MapMonitorContainer* monitorPage,
                      MapEditorContainer* editorPage, QObject* parent);

    // Moves the target to the source's centre and equivalent zoom.
    void syncMapMovement(MapWidget* source, MapWidget* target);
    void captureMonitorCenter();
    void handleMonitorViewModeChanged(MapViewMode mode);
    // Keeps the monitor's inactive view mode at the zoom of its active one.
    void syncMonitorViewModesFromActive();
    // Fits each map to the network in its own viewport; the fits do not
    // propagate to each other. Each map's zoom ceiling follows its fit.
    void fitMapsToNetwork();

private:
    struct Centre {
        double lon = 0.0;
        double lat = 0.0;
    };

    void connectProviders();
    void connectEditorModel();
    void connectMonitorModel();
    void connectStrips();
    void onSyncStateChanged(bool on, MapNavigationWidget* mirror, MapWidget* source,
                            MapWidget* target);
    void resetZoomCeilings();
    void saveBothCentres();
    // A 2D map that moved without zooming moves only the other map's
    // centre, whose zoom the fit to the network may have made its own.
    void moveToSource(MapWidget* source, MapWidget* target, bool withZoom);
    bool monitorOnGlobe() const;

    HydraulicData* data_ = nullptr;
    MapModel* monitorModel_ = nullptr;
    MapModel* editorModel_ = nullptr;
    QPointer<MapWidget> monitorMap_;
    QPointer<MapWidget> editorMap_;
    QPointer<MapNavigationWidget> monitorStrip_;
    QPointer<MapNavigationWidget> editorStrip_;

    bool syncEnabled_ = true;
    bool syncing_ = false;
    bool adjustingViewMode_ = false;
    MapViewMode lastMonitorViewMode_ = MapViewMode::Map2d;
    Centre saved2dCentre_;
    Centre savedGlobeCentre_;
};
