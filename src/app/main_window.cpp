/*
 * Builds the window in dependency order and then leaves the work to signals. The constructor makes
 * the model, repositories and docks first, hands them to the pages, and connects the parts once
 * both ends exist. From then on pages, docks, top bar and simulation manager meet through the
 * shared model or through small slots here that translate one part's signal into another's call.
 * Which page is current decides where a typed zoom goes, which map pans at the screen edge and
 * whether the legend or guide is active.
 */
#include "app/main_window.h"

#include "app/footer_statusbar.h"
#include "app/gps_source_control.h"
#include "app/main_window_map_sync.h"
#include "app/map_monitor_container.h"
#include "app/map_server_status_check.h"
#include "app/simulation_progress_bar.h"
#include "app/tab_alarms_widget.h"
#include "app/tab_customers_widget.h"
#include "app/tab_energy_widget.h"
#include "app/tab_logs_widget.h"
#include "app/tab_map_editor_container.h"
#include "app/tab_settings_widget.h"
#include "app/top_control_bar.h"
#include "config/gui_configuration.h"
#include "config/gui_shortcut_key_text.h"
#include "config/gui_shortcut_registry.h"
#include "config/unit_profile_manager.h"
#include "map/canvas/map_editor_guide_dock.h"
#include "map/gps_provider.h"
#include "map/map_model.h"
#include "map/map_terrain_repository.h"
#include "map/map_tile_repository.h"
#include "map/map_widget.h"
#include "model/hydraulic_data.h"
#include "model/hydraulic_simulation_result.h"
#include "resources/zarvo_resources.h"
#include "simulation/simulation_manager.h"
#include "ui/entity_inspector_dock.h"
#include "ui/entity_map_legend_dock.h"
#include "ui/field_wheel_guard.h"
#include "ui/main_navigation_widget.h"
#include "ui/tab_demand_points_widget.h"
#include "ui/tab_junctions_widget.h"
#include "ui/tab_pipes_widget.h"
#include "ui/tab_pumps_widget.h"
#include "ui/tab_reservoirs_widget.h"
#include "ui/tab_tanks_widget.h"
#include "ui/tab_valves_widget.h"

#include <QDebug>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

#include <cmath>

namespace {

// Counts from zero in the order addNavigationPages adds its pages: 0 is Dashboard, 1 Map Editor, 2
// Map Monitor. A page added ahead of the monitor needs this number raised with it.
constexpr int kStartPageIndex = 2;

// Gives a factor that can always be used for pressures: 0.85 passes unchanged, while 0, -1, NaN
// and infinity all become 1.0.
double presentedSpecificGravity(double value)
{
    // The comparison alone turns away NaN but lets positive infinity through, so isfinite is
    // needed as well.
    return std::isfinite(value) && value > 0.0 ? value : 1.0;
}

} // namespace

// The member pointers start as null, so a step moved ahead of the object it uses would pass on or
// connect a null pointer. Keep creation before use when adding a part.
MainWindow::MainWindow(QWidget* parent, MapRepositoryServices mapServices)
    : QMainWindow(parent)
{
    // Before any field is shown: the guard sets their focus policy then.
    new FieldWheelGuard(this);
    // Docks, pages, simulation manager and map synchronisation all take this pointer, so the model
    // comes before them.
    model = new HydraulicData(this);
    // Handed to both map pages; started by the GPS settings (connectGps).
    gpsProvider = new GpsProvider(this);
    // The inspector dock connects to the model's selection signals before
    // the window does, so it shows an entity before the window raises it.
    inspectorDock = new EntityInspectorDock(model, this);
    legendDock = new EntityMapLegendDock(model, this);
    guideDock = new MapEditorGuideDock(this);
    topControlBar = new TopControlBar(this);
    tileRepository = new MapTileRepository(this, mapServices);
    terrainRepository = new MapTerrainRepository(this, mapServices);
    monitorMapModel = new MapModel(this);
    editorMapModel = new MapModel(this);
    settingsPage = new SettingsWidget(this);
    // Hands both map models, the repositories, the GPS provider and the inspector dock to the
    // pages, so it has to follow their creation.
    createPages();
    simulationManager = new SimulationManager(model, this);
    navigation = new MainNavigationWidget(this);
    setWindowTitle(QStringLiteral("ZARVO Controller [Standalone]"));
    qDebug().noquote() << "Input method locale:" << QGuiApplication::inputMethod()->locale().name();

    placeDocksAndBar();
    connectRightDocks();
    createSidebarShortcut();
    legendDock->setVisible(false);
    guideDock->setVisible(false);
    scheduleRightDockResize();
    connectLegendDock();
    connectGuideDock();
    // The connection made in connectGuideDock reports later changes only, so the section's present
    // state is copied once by hand.
    guideDock->setEditNetworkSectionActive(editorPage->isEditNetworkSectionActive());
    // The status bar connections and the edge panning work on these two pointers, which exist only
    // once createPages has run.
    monitorMapWidget = monitorPage->getMap();
    editorMapWidget = editorPage->getMap();
    navigation->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(navigation);
    // Comes before connectStatusBar, connectGps and connectSimulation, since each of them connects
    // to the footer or adds to its bar.
    createStatusBar();
    setMinimumHeight(700);
    setMinimumWidth(1222);
    // Must run before connectPages, which selects the start page by its index and so needs the
    // pages in place.
    addNavigationPages();
    connectPages();
    connectStatusBar();
    connectGps();
    // Has to exist before connectSimulation, which connects the request to show the network to it.
    // With a null receiver Qt would refuse that connection and the maps would never be fitted.
    mapSync = new MainWindowMapSync(model, monitorPage, editorPage, this);
    connectSimulation();
    connectSelection();
}

// Nothing is deleted by hand: the objects made with this window as parent go with it when QObject
// removes its children.
MainWindow::~MainWindow() = default;

void MainWindow::createPages()
{
    // Both map pages draw from the one tile repository but have a map model each, so their views
    // can differ. MainWindowMapSync couples them when the user wants that.
    monitorPage = new MapMonitorContainer(monitorMapModel, tileRepository, terrainRepository, model,
                                          gpsProvider, this);
    // The editor draws in 2D only and needs no terrain.
    editorPage = new MapEditorContainer(editorMapModel, tileRepository, model, gpsProvider,
                                        inspectorDock, this);
    energyPage = new EnergyWidget(this);
    reservoirsPage = new ReservoirsWidget(model, this);
    tanksPage = new TanksWidget(model, this);
    pumpsPage = new PumpsWidget(model, this);
    valvesPage = new ValvesWidget(model, this);
    junctionsPage = new JunctionsWidget(model, this);
    pipesPage = new PipesWidget(model, this);
    demandPointsPage = new DemandPointsWidget(model, this);
    customersPage = new CustomersWidget(this);
    logsPage = new LogsWidget(this);
    alarmsPage = new AlarmsWidget(this);
}

void MainWindow::createStatusBar()
{
    footer = new FooterStatusBar(this);
    // QMainWindow takes over the bar it is given. The footer object must live on all the same,
    // because the map and GPS signals are connected to its slots.
    setStatusBar(footer->statusBar());
    // Its bar now lives in the window; the footer itself shows nothing.
    footer->hide();
}

void MainWindow::placeDocksAndBar()
{
    addDockWidget(Qt::RightDockWidgetArea, inspectorDock);
    addDockWidget(Qt::RightDockWidgetArea, legendDock);
    addDockWidget(Qt::RightDockWidgetArea, guideDock);
    addToolBar(Qt::TopToolBarArea, topControlBar);
}

// Keeps the shortcut in step with the registry while the program runs, so a key changed in the
// settings works without a restart.
void MainWindow::createSidebarShortcut()
{
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    sidebarShortcut = new QShortcut(registry->keySequence(GuiShortcutId::SidebarToggle), this);
    sidebarShortcut->setContext(Qt::WindowShortcut);
    // Without this a held key would collapse and expand the docks over and over.
    sidebarShortcut->setAutoRepeat(false);
    connect(sidebarShortcut, &QShortcut::activated, this, &MainWindow::toggleRightDockArea);
    connect(registry, &GuiShortcutRegistry::shortcutChanged, this, [this, registry](GuiShortcutId id) {
        // The signal is sent for any shortcut in the registry, so the others are filtered out
        // here.
        if (id == GuiShortcutId::SidebarToggle)
            sidebarShortcut->setKey(registry->keySequence(id));
    });
    // While a key editor records a new key, an enabled shortcut would take its own key press
    // first: the docks would toggle and the editor would not see it.
    connect(registry, &GuiShortcutRegistry::shortcutCaptureActiveChanged, this,
            [this](bool active) { sidebarShortcut->setEnabled(!active); });
}

void MainWindow::connectLegendDock()
{
    // A legend chosen on the monitor opens a collapsed area, but only while
    // the monitor is the page the user looks at.
    const auto openForLegend = [this](int visual) {
        // The link, node and heatmap enums are cast to int so that one test serves all three.
        // Value 0 never opens the area. Choosing any other visual opens it when the monitor is
        // shown, but on the Energy page the area stays collapsed and only the dock is told.
        if (visual != 0 && rightDockCollapsed && navigation->currentWidget() == monitorPage)
            toggleRightDockArea();
    };
    connect(monitorPage, &MapMonitorContainer::signalShowMapLegendLink, this,
            [this, openForLegend](VisualLink visual) {
                openForLegend(static_cast<int>(visual));
                legendDock->showMapLegendLink(visual);
            });
    connect(monitorPage, &MapMonitorContainer::signalShowMapLegendNode, this,
            [this, openForLegend](VisualNode visual) {
                openForLegend(static_cast<int>(visual));
                legendDock->showMapLegendNode(visual);
            });
    connect(monitorPage, &MapMonitorContainer::signalShowMapLegendHeatmap, this,
            [this, openForLegend](VisualHeatmap visual) {
                openForLegend(static_cast<int>(visual));
                legendDock->showMapLegendHeatmap(visual);
            });
    // Palettes travel both ways: a choice in the legend sets the monitor page, and a change on the
    // page comes back to the legend. Each pair forms a ring, so a setter that announced a palette
    // it already has could keep the ring going.
    connect(legendDock, &EntityMapLegendDock::signalNodePaletteSelected, monitorPage,
            &MapMonitorContainer::setNodePalette);
    connect(legendDock, &EntityMapLegendDock::signalLinkPaletteSelected, monitorPage,
            &MapMonitorContainer::setLinkPalette);
    connect(legendDock, &EntityMapLegendDock::signalHeatmapPaletteSelected, monitorPage,
            &MapMonitorContainer::setHeatmapPalette);
    connect(monitorPage, &MapMonitorContainer::signalNodePaletteChanged, legendDock,
            &EntityMapLegendDock::setNodePalette);
    connect(monitorPage, &MapMonitorContainer::signalLinkPaletteChanged, legendDock,
            &EntityMapLegendDock::setLinkPalette);
    connect(monitorPage, &MapMonitorContainer::signalHeatmapPaletteChanged, legendDock,
            &EntityMapLegendDock::setHeatmapPalette);
}

void MainWindow::connectGuideDock()
{
    connect(editorPage, &MapEditorContainer::signalMapEditorGuideVisibilityChanged, this,
            [this](bool visible) {
                // The guide lies in the collapsible area, so a request to show it opens a
                // collapsed area first. A request to hide it leaves the area as it is.
                if (visible && rightDockCollapsed)
                    toggleRightDockArea();
                guideDock->setRequestedVisible(visible);
            });
    connect(editorPage, &MapEditorContainer::signalEditNetworkSectionActive, guideDock,
            &MapEditorGuideDock::setEditNetworkSectionActive);
    // The way back: when the wish to show the guide changes in the dock itself, the editor's own
    // control is set to match.
    connect(guideDock, &MapEditorGuideDock::requestedVisibilityChanged, editorPage,
            &MapEditorContainer::setMapEditorGuideChecked);
}

void MainWindow::addNavigationPages()
{
    using Placement = MainNavigationWidget::Placement;
    // A window built without the program's main function, as in a test, needs the icons registered
    // here. Until then the ":/icon" paths below lead to nothing.
    zarvoRegisterResources();
    // Passes on the index that addPage returns, which is used for the settings page below.
    const auto add = [this](QWidget* page, const char* icon, const char* title, Placement placement) {
        return navigation->addPage(page, QIcon(QString::fromLatin1(icon)), QString::fromLatin1(title),
                                   placement);
    };
    add(new QWidget(navigation), ":/icon/dashboard_global.png", "Dashboard", Placement::Top);
    add(editorPage, ":/icon/map_edit.png", "Map Editor", Placement::Top);
    add(monitorPage, ":/icon/map_monitor.png", "Map Monitor", Placement::Top);
    add(energyPage, ":/icon/energy.png", "Energy", Placement::Top);
    add(reservoirsPage, ":/icon/reservoir.png", "Reservoirs", Placement::Top);
    add(tanksPage, ":/icon/tower.png", "Tanks", Placement::Top);
    add(pumpsPage, ":/icon/pump.png", "Pumps", Placement::Top);
    add(valvesPage, ":/icon/valve.png", "Valves", Placement::Top);
    add(junctionsPage, ":/icon/junction.png", "Junctions", Placement::Top);
    add(pipesPage, ":/icon/pipe.png", "Pipes", Placement::Top);
    add(demandPointsPage, ":/icon/demand_point.png", "Demand Points", Placement::Top);
    add(customersPage, ":/icon/users.png", "Customers", Placement::Top);
    add(alarmsPage, ":/icon/alarm.png", "Alarms", Placement::Bottom);
    add(logsPage, ":/icon/log.png", "Logs", Placement::Bottom);
    // The one index kept, because other code has to switch to this page. The map pages are
    // recognised by comparing their pointer with the navigation's current widget.
    settingsPageIndex = add(settingsPage, ":/icon/settings.png", "Settings", Placement::Bottom);
}

void MainWindow::connectPages()
{
    connect(guiShortcutRegistry(), &GuiShortcutRegistry::editShortcutRequested, this,
            [this](GuiShortcutId id) {
                // The index is -1 until the settings page has been added, and a request that comes
                // before that is dropped.
                if (settingsPageIndex < 0)
                    return;
                // The page is switched first, so that the key editor about to receive the focus is
                // already on screen.
                showSettingsPage();
                settingsPage->focusShortcut(id);
            });
    connect(topControlBar, &TopControlBar::signalManageUnitsRequested, this, [this] {
        if (settingsPageIndex < 0)
            return;
        showSettingsPage();
        settingsPage->focusUnits();
    });
    // Selected before the handler below is connected, so this first switch does not run it. The
    // call to updatePageState at the end of the method makes up for that.
    navigation->setCurrentIndex(kStartPageIndex);
    connect(navigation, &MainNavigationWidget::currentChanged, this, [this] {
        updateMapEdgePanning();
        updatePageState();
    });
    updatePageState();
}

// Does not check the index itself; both callers return early while it is still -1.
void MainWindow::showSettingsPage()
{
    navigation->setCurrentIndex(settingsPageIndex);
}

// At most one of the two flags is true, since one page is current at a time. On the Pumps page,
// for instance, both docks are told that their map is not active.
void MainWindow::updatePageState()
{
    legendDock->setMapMonitorActive(navigation->currentWidget() == monitorPage);
    guideDock->setMapEditorActive(navigation->currentWidget() == editorPage);
}

void MainWindow::connectStatusBar()
{
    connectMapToStatusBar(monitorMapWidget);
    connectMapToStatusBar(editorMapWidget);
    connect(footer, &FooterStatusBar::zoomEdited, this, &MainWindow::applyTypedZoom);
}

// Called once for each map with the same footer, so the bar shows the values of whichever map
// signalled last.
void MainWindow::connectMapToStatusBar(MapWidget* map)
{
    connect(map, &MapWidget::signalZoomLevelChanged, footer, &FooterStatusBar::setMapZoom);
    connect(map->model(), &MapModel::view2dMaxZoomChanged, footer, &FooterStatusBar::setMapZoomMaximum);
    connect(map, &MapWidget::signalCoordsChangedWgs84, footer, &FooterStatusBar::setMapCoordinatesWGS84);
    connect(map, &MapWidget::signalCoordsChangedUTM, footer, &FooterStatusBar::setMapCoordinatesUTM);
    connect(map, &MapWidget::signalCoordsUnavailable, footer, &FooterStatusBar::clearMapCoordinates);
}

// The stored source runs from the start; Off at the start has nothing to stop.
void MainWindow::connectGps()
{
    // Connected before the provider can be started below, so that its first status message already
    // reaches the footer.
    connect(gpsProvider, &GpsProvider::statusMessage, footer, &FooterStatusBar::setGpsStatus);
    // Unlike the start below, this does not leave out Off: a change to Off has to reach a provider
    // that may be running.
    connect(settingsPage, &SettingsWidget::gpsConfigurationChanged, this,
            [this](const GuiGpsConfiguration& gps) { applyGpsConfiguration(*gpsProvider, gps); });
    const GuiGpsConfiguration& stored = guiConfiguration().gps;
    if (stored.source != GuiGpsSource::Off)
        applyGpsConfiguration(*gpsProvider, stored);
}

// A zoom typed into the status bar goes to the map of the page shown.
void MainWindow::applyTypedZoom(double zoom)
{
    // Any page other than the editor falls to the monitor map. A zoom typed while the Tanks page
    // is shown therefore moves the monitor.
    const bool editor = navigation->currentWidget() == editorPage;
    MapModel* mapModel = editor ? editorMapModel : monitorMapModel;
    const QSize size = (editor ? editorMapWidget : monitorMapWidget)->size();
    // The model keeps a zoom for the globe and one for the 2D map, so the number must go to the
    // one now in view to have a visible effect.
    if (mapModel->viewMode() == MapViewMode::Globe)
        mapModel->setViewGlobeZoomLevel(zoom, size);
    else
        mapModel->setView2dContinuousZoom(zoom, size);
}

void MainWindow::connectSimulation()
{
    // The inspector hears the formula before the model changes: the model's
    // change signals then find the inspector already on the new formula.
    connect(topControlBar, &TopControlBar::signalHeadlossFormulaChanged, inspectorDock,
            &EntityInspectorDock::onHeadlossFormulaChanged);
    // What the signal carries is not used; the formula is read back from the bar in the type the
    // model takes.
    connect(topControlBar, &TopControlBar::signalHeadlossFormulaChanged, this, [this] {
        model->setSimulationHeadlossFormula(topControlBar->selectedSimulationHeadlossFormula());
    });
    connect(model, &HydraulicData::signalNetworkLoaded, this, &MainWindow::applyNetworkPresentation);
    connectSimulationRun();
    connectSimulationResults();
    connect(topControlBar, &TopControlBar::signalFullScreenToggle, this, &MainWindow::fullScreenToggle);
}

void MainWindow::addSimulationProgress()
{
    auto* progress = new SimulationProgressBar(this);
    // Relies on createStatusBar having run. With no bar set, statusBar() would create an empty one
    // instead of returning the footer's. As a permanent widget the progress is not covered by
    // temporary messages.
    statusBar()->addPermanentWidget(progress);
    // The run's network and analyses are those the bar hands the manager.
    connect(simulationManager, &SimulationManager::signalSimulationStarted, progress, [this, progress] {
        // The second argument is one more than the number of selected quality analyses: none gives
        // 1, two give 3. The cast narrows Qt's size type to int.
        progress->start(model->networkHydraulic().durationS,
                        1 + int(topControlBar->selectedSimulationQualityAnalyses().size()));
    });
    connect(simulationManager, &SimulationManager::signalSimulationProgress, progress,
            &SimulationProgressBar::showProgress);
    // Hides on every finish. QWidget::hide takes no argument, so the cancelled flag is dropped.
    connect(simulationManager, &SimulationManager::signalSimulationFinished, progress, &QWidget::hide);
}

void MainWindow::connectSimulationRun()
{
    addSimulationProgress();

    connect(topControlBar, &TopControlBar::signalSimulationStart, this, [this] {
        // One signal from the bar serves both to start and to stop; the manager decides which
        // applies. The selection is read at the moment of the click.
        simulationManager->runOrStop(topControlBar->selectedSimulationQualityAnalyses());
    });
    connect(simulationManager, &SimulationManager::signalSimulationStarted, topControlBar,
            &TopControlBar::setSimulationRunRunningIcon);
    connect(simulationManager, &SimulationManager::signalSimulationStopRequested, topControlBar,
            &TopControlBar::setSimulationRunStoppingIcon);
    // The other outcomes reach the bar with the result timeline.
    connect(simulationManager, &SimulationManager::signalSimulationFinished, this, [this](bool cancelled) {
        if (cancelled)
            topControlBar->setSimulationRunCancelledIcon();
    });
    connect(topControlBar, &TopControlBar::signalShowSimulationStatistics, simulationManager,
            &SimulationManager::showSimulationStatistics);
    connect(topControlBar, &TopControlBar::signalShowEpanetLog, simulationManager,
            &SimulationManager::showEpanetLog);
    connect(topControlBar, &TopControlBar::signalImportProject, simulationManager,
            &SimulationManager::importNetworkProject);
    connect(topControlBar, &TopControlBar::signalBuiltinRevisionActivationRequested,
            simulationManager, &SimulationManager::importNetworkProjectResource);
    connect(topControlBar, &TopControlBar::signalExportEpanetNetwork, simulationManager,
            &SimulationManager::exportEpanetNetwork);
    // The analyses reach the bar before the maps are fitted to the network.
    connect(simulationManager, &SimulationManager::signalEpanetNetworkImported, this,
            &MainWindow::copyImportedQualityAnalyses);
    // Forwards signal to signal, so an import takes the same path as the user's own request to
    // show the network. Direct connections run in the order they were made, which puts the copied
    // analyses first.
    connect(simulationManager, &SimulationManager::signalEpanetNetworkImported, topControlBar,
            &TopControlBar::signalShowNetworkOnMap);
    connect(topControlBar, &TopControlBar::signalShowNetworkOnMap, mapSync,
            &MainWindowMapSync::fitMapsToNetwork);
}

void MainWindow::connectSimulationResults()
{
    connect(model, &HydraulicData::signalSimulationResultTimelineChanged, this,
            &MainWindow::showSimulationResultTimeline);
    connect(model, &HydraulicData::signalCurrentSimulationResultChanged, topControlBar,
            &TopControlBar::setCurrentSimulationResultIndex);
    // The bar changes only the model. Its own index is set through
    // signalCurrentSimulationResultChanged above, so a result chosen elsewhere shows in the bar in
    // the same way.
    connect(topControlBar, &TopControlBar::signalSimulationResultIndexSelected, this,
            [this](int index) { model->setCurrentSimulationResultIndex(index); });
    connect(simulationManager, &SimulationManager::signalEpanetLogAvailabilityChanged, topControlBar,
            &TopControlBar::setEpanetLogAvailable);
}

// Runs for each loaded network and replaces both the density factor and the formula shown, so
// nothing of the previous network's values stays behind.
void MainWindow::applyNetworkPresentation()
{
    const NetworkHydraulic& network = model->networkHydraulic();
    // Pressures are shown as head times the network's fluid density.
    zarvo::units::UnitProfileManager::instance().context.setSpecificGravity(
        presentedSpecificGravity(network.specificGravity));
    topControlBar->setSelectedSimulationHeadlossFormula(network.headlossFormula);
}

// Reduces the run options to a selection for the bar, keeping the order of first appearance.
// Options of the types A, None, B, A give A, B. With no options the list is empty and replaces the
// earlier selection.
void MainWindow::copyImportedQualityAnalyses()
{
    QList<WaterQualityAnalysisType> analyses;
    for (const WaterQualitySolverOptions& options : model->simulationQualityRunOptions()) {
        if (options.analysisType != WaterQualityAnalysisType::None
            && !analyses.contains(options.analysisType))
            analyses.append(options.analysisType);
    }
    topControlBar->setSelectedSimulationQualityAnalyses(analyses);
}

// The icon and the timeline are decided apart. A timeline that exists but is not available still
// gives its outcome to the icon while the bar's timeline is cleared. Stale diagnostics reset the
// icon, yet an available timeline is still shown.
void MainWindow::showSimulationResultTimeline(bool available)
{
    topControlBar->setSimulationResultsAvailable(available);
    const std::optional<HydraulicSimulationResultTimeline>& timeline =
        model->simulationResultTimeline();
    if (!timeline || model->simulationDiagnosticsStale())
        topControlBar->resetSimulationRunIcon();
    else
        topControlBar->setSimulationRunResultIcon(*timeline);
    // The flag alone is not enough: the optional is dereferenced in this branch and must hold a
    // value.
    if (available && timeline)
        topControlBar->setSimulationResultTimeline(*timeline);
    else
        topControlBar->clearSimulationResultTimeline();
}

// Each kind of entity leads to the same slot, which takes no arguments. What the inspector shows
// comes from its own connections to the model, not from here.
void MainWindow::connectSelection()
{
    connect(model, &HydraulicData::signalSelectedTank, this, &MainWindow::showEntityInspectorForSelection);
    connect(model, &HydraulicData::signalSelectedReservoir, this,
            &MainWindow::showEntityInspectorForSelection);
    connect(model, &HydraulicData::signalSelectedJunction, this,
            &MainWindow::showEntityInspectorForSelection);
    connect(model, &HydraulicData::signalSelectedPipe, this, &MainWindow::showEntityInspectorForSelection);
    connect(model, &HydraulicData::signalSelectedPump, this, &MainWindow::showEntityInspectorForSelection);
    connect(model, &HydraulicData::signalSelectedValve, this, &MainWindow::showEntityInspectorForSelection);
    connect(model, &HydraulicData::signalSelectedDemandPoint, this,
            &MainWindow::showEntityInspectorForSelection);
}

void MainWindow::showEntityInspectorForSelection()
{
    // The toggle would collapse an open area, so it is called only when the area is collapsed.
    if (rightDockCollapsed)
        toggleRightDockArea();
    rightDockCollapsed = false;
    inspectorDock->setVisible(true);
    inspectorDock->show();
    // Needed when docks are stacked as tabs, where a visible dock can still lie behind another.
    inspectorDock->raise();
    scheduleRightDockResize();
    // Brings the whole window forward too, in case another window covers it or has the focus.
    raise();
    activateWindow();
}

void MainWindow::fullScreenToggle()
{
    // Read once at the start, because isFullScreen gives a different answer after the calls below.
    const bool wasFullScreen = isFullScreen();
    if (!wasFullScreen) {
        // State and geometry are taken before the switch; afterwards they would describe the full
        // screen and there would be nothing to return to.
        savedWindowState = windowState();
        savedNormalGeometry = geometry();
        showFullScreen();
    } else {
        // The order matters: full screen is left first, then the geometry is put back, and the
        // saved state comes last, because setting a geometry on an already maximised window would
        // work against it.
        showNormal();
        setGeometry(savedNormalGeometry);
        // A maximised window comes back maximised.
        setWindowState(savedWindowState);
    }
    topControlBar->setFullScreenState(!wasFullScreen);
    updateMapEdgePanning();
}

// Allows panning on one map at most: the window must fill the screen and the map's page must be
// current. In a normal window, or in full screen on the Alarms page, both are switched off.
void MainWindow::updateMapEdgePanning()
{
    // Lets the method be called before the constructor has fetched the maps.
    if (!monitorMapWidget || !editorMapWidget || !navigation)
        return;
    const bool fullScreen = isFullScreen();
    editorMapWidget->setEdgePanningEnabled(fullScreen && navigation->currentWidget() == editorPage);
    monitorMapWidget->setEdgePanningEnabled(fullScreen && navigation->currentWidget() == monitorPage);
}

// Creates the check on the first call and reuses it afterwards.
void MainWindow::checkServerMapInit()
{
    if (!mapServerCheck)
        mapServerCheck = new MapServerStatusCheck(footer, this);
    mapServerCheck->checkServerMapInit();
}

// Does nothing until checkServerMapInit has created the check.
void MainWindow::checkServerMap()
{
    if (mapServerCheck)
        mapServerCheck->checkServerMap();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    // Key presses arrive here only if the focused widget left them unhandled. While a key editor
    // is recording, the full screen key is not acted on and goes on to the base class like any
    // other.
    if (!registry->shortcutCaptureActive()
        && guiShortcutMatches(event, registry->shortcut(GuiShortcutId::Fullscreen), Qt::NoModifier)) {
        fullScreenToggle();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The docks' widths are tied to the window's size, so each resize asks for them to be set
    // again, after the base class has handled the event.
    scheduleRightDockResize();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Full screen entered or left by the window system shows in the bar too.
    QTimer::singleShot(0, this, [this] {
        // Runs once control is back in the event loop and reads the state then. When
        // fullScreenToggle goes from full screen to normal to maximised, the bar ends up with the
        // final state and not one in between.
        topControlBar->setFullScreenState(isFullScreen());
        updateMapEdgePanning();
    });
}
