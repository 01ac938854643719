#pragma once

#include "config/gui_shortcut_id.h"
#include "map/map_repository_services.h"

#include <QHash>
#include <QMainWindow>
#include <QRect>
#include <QSet>

class AlarmsWidget;
class CustomersWidget;
class DemandPointsWidget;
class EnergyWidget;
class EntityInspectorDock;
class EntityMapLegendDock;
class FooterStatusBar;
class GpsProvider;
class HydraulicData;
class JunctionsWidget;
class LogsWidget;
class MainNavigationWidget;
class MainWindowMapSync;
class MapEditorContainer;
class MapEditorGuideDock;
class MapModel;
class MapMonitorContainer;
class MapServerStatusCheck;
class MapTerrainRepository;
class MapTileRepository;
class MapWidget;
class PipesWidget;
class PumpsWidget;
class QDockWidget;
class QShortcut;
class ReservoirsWidget;
class SettingsWidget;
class SimulationManager;
class TanksWidget;
class TopControlBar;
class ValvesWidget;

// The one window of the program. It creates every long-lived object as its
// child, places pages, docks and bars, and is the only place where they are
// connected to each other, to the model and to the simulation manager.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The map services are what both map repositories build their back ends
    // with; tests hand in their own instead of the public tile services.
    explicit MainWindow(QWidget* parent = nullptr, MapRepositoryServices mapServices = {});
    ~MainWindow() override;

    void fullScreenToggle();
    void showEntityInspectorForSelection();
    void updateMapEdgePanning();

    // The right dock area: the inspector, legend and guide docks, collapsed
    // and expanded as a whole while each dock's own wish to show is kept.
    void toggleRightDockArea();
    void scheduleRightDockResize();
    void resizeRightDocks();
    void hideRightDock(QDockWidget* dock);
    void onRightDockVisibilityChanged(QDockWidget* dock, bool visible);

    // The liveness check of the configured map server, which colours the
    // status bar's build label. Nothing in the window starts it.
    void checkServerMapInit();
    void checkServerMap();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createPages();
    void placeDocksAndBar();
    void createStatusBar();
    void connectRightDocks();
    void createSidebarShortcut();
    void connectLegendDock();
    void connectGuideDock();
    void addNavigationPages();
    void connectPages();
    void showSettingsPage();
    void updatePageState();
    void connectStatusBar();
    void connectMapToStatusBar(MapWidget* map);
    void connectGps();
    void applyTypedZoom(double zoom);
    void connectSimulation();
    void connectSimulationRun();
    void addSimulationProgress();
    void connectSimulationResults();
    void connectSelection();
    void applyNetworkPresentation();
    void copyImportedQualityAnalyses();
    void showSimulationResultTimeline(bool available);
    void collapseRightDockArea();
    void expandRightDockArea();
    bool rightDockAreaTakesPart(QDockWidget* dock) const;
    QList<QDockWidget*> directChildDocks() const;

    Qt::WindowStates savedWindowState;
    QRect savedNormalGeometry;

    HydraulicData* model = nullptr;
    GpsProvider* gpsProvider = nullptr;
    FooterStatusBar* footer = nullptr;
    EntityInspectorDock* inspectorDock = nullptr;
    EntityMapLegendDock* legendDock = nullptr;
    MapEditorGuideDock* guideDock = nullptr;
    TopControlBar* topControlBar = nullptr;

    bool rightDockCollapsed = false;
    QHash<QDockWidget*, bool> rightDockRememberedVisibility;
    QSet<QDockWidget*> rightDocksHiddenByProgram;
    bool rightDockResizePending = false;

    MapTileRepository* tileRepository = nullptr;
    MapTerrainRepository* terrainRepository = nullptr;
    MapModel* monitorMapModel = nullptr;
    MapModel* editorMapModel = nullptr;
    MapWidget* monitorMapWidget = nullptr;
    MapWidget* editorMapWidget = nullptr;
    MainWindowMapSync* mapSync = nullptr;

    MainNavigationWidget* navigation = nullptr;
    SettingsWidget* settingsPage = nullptr;
    int settingsPageIndex = -1;
    QShortcut* sidebarShortcut = nullptr;

    MapMonitorContainer* monitorPage = nullptr;
    MapEditorContainer* editorPage = nullptr;
    EnergyWidget* energyPage = nullptr;
    ReservoirsWidget* reservoirsPage = nullptr;
    TanksWidget* tanksPage = nullptr;
    PumpsWidget* pumpsPage = nullptr;
    ValvesWidget* valvesPage = nullptr;
    JunctionsWidget* junctionsPage = nullptr;
    PipesWidget* pipesPage = nullptr;
    DemandPointsWidget* demandPointsPage = nullptr;
    CustomersWidget* customersPage = nullptr;
    LogsWidget* logsPage = nullptr;
    AlarmsWidget* alarmsPage = nullptr;

    SimulationManager* simulationManager = nullptr;
    MapServerStatusCheck* mapServerCheck = nullptr;
};
