/*
 * Assembles the monitor page and wires the model, the navigation widget and the render surface
 * together. Input arriving at the surface is forwarded to the map widget, which in turn asks the
 * surface for terrain and globe positions through resolvers. Model signals push the network
 * snapshot, selection, error marks and symbology to the surface. The constructor's order matters:
 * the menu supplies the navigation strip, and the surface must exist before the model is
 * connected.
 */
#include "app/map_monitor_container.h"

#include "app/map_monitor_menu_widget.h"
#include "app/map_monitor_symbology_settings.h"
#include "app/map_page_hud_inputs.h"
#include "app/map_page_status.h"
#include "map/map_model.h"
#include "map/map_navigation_widget.h"
#include "map/map_widget.h"
#include "map/render/map_bgfx_surface.h"
#include "model/hydraulic_data.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace {

constexpr int menu_width = 210;
constexpr int startup_watchdog_ms = 10000;

} // namespace

// The helpers called here dereference members without checking them, so each may only run once the
// members it uses are set. In particular connectModel() pushes data into the surface at once and
// therefore has to follow createSurface().
MapMonitorContainer::MapMonitorContainer(MapModel* model, MapTileRepository* tileRepository,
                                         MapTerrainRepository* terrainRepository, HydraulicData* data,
                                         GpsProvider* gpsProvider, QWidget* parent)
    : QWidget(parent), model_(model), tileRepository_(tileRepository),
      terrainRepository_(terrainRepository), data_(data)
{
    auto* layout = new QHBoxLayout(this);
    mapHost_ = new QWidget(this);
    stack_ = new QStackedLayout(mapHost_);
    mapWidget_ = new MapWidget(model_, tileRepository_, gpsProvider, mapHost_);
    // Created before connectToolStrip() and createSurface(), which both reach the navigation strip
    // through this menu.
    menu_ = new MapMonitorMenuWidget(mapWidget_, this);
    // Loaded before applySymbology() and before any strip signal can change single values in it.
    settings_ = configuredMonitorSymbologySettings();
    setContentsMargins(0, 0, 0, 0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenuScrollArea();
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);
    // StackAll keeps the map widget, the status label and the surface visible at the same time
    // instead of showing one page of the stack.
    stack_->setStackingMode(QStackedLayout::StackAll);
    connectToolStrip();
    mapWidget_->installEventFilter(this);
    mapHost_->installEventFilter(this);
    stack_->addWidget(mapWidget_);
    // From here on showRendererStatus() can be used; it needs both the label and the stack.
    status_ = addMapStatusLabel(mapHost_, stack_);
    showRendererStatus(tr("Starting map renderer…"));
    createSurface(gpsProvider);
    connectModel();
    createHud();
    connectDownloadActivity();
    createDownloadPoll();
    createFullscreenShortcut();
    applySymbology();
    // Connected before show(), so a ready or failed signal raised while the surface is being shown
    // is not missed.
    connect(surface_, &MapBgfxSurface::signalRendererReady, this, [this] { onRendererReady(); });
    connect(surface_, &MapBgfxSurface::signalRendererFailed, this,
            [this](const QString& message) { onRendererFailed(message); });
    surface_->show();
    showRendererStatus(tr("Starting map renderer…"));
    // The surface is the timer's context object: if it is destroyed within the ten seconds, the
    // check is dropped.
    QTimer::singleShot(startup_watchdog_ms, surface_, [this] { checkStartup(); });
    layout->addWidget(menuScroll_);
    layout->addWidget(mapHost_);
    connectMenu();
}

MapMonitorContainer::~MapMonitorContainer()
{
    // The resolvers refer to the surface, which goes first with the children.
    mapWidget_->setRenderSurfaceScreenCoordinateResolver({});
    // Each resolver holds a plain pointer to the surface, so all three are emptied while the map
    // widget still exists.
    mapWidget_->setCachedTerrainElevationResolver({});
    mapWidget_->setRenderSurfaceGlobeSurfacePointResolver({});
    // The host must be back under the page before the children go.
    setBgfxFullscreen(false);
}

// The strip belongs to the menu, so this may only be called once menu_ has been created.
MapNavigationWidget* MapMonitorContainer::mapNavigationWidget() const
{
    return menu_->mapNavigationWidget();
}

// Puts the menu in a column of fixed width that scrolls vertically only.
void MapMonitorContainer::buildMenuScrollArea()
{
    menuScroll_ = new QScrollArea(this);
    menuScroll_->setMinimumWidth(menu_width);
    menuScroll_->setMaximumWidth(menu_width);
    menuScroll_->setWidgetResizable(true);
    menuScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    menuScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    menuScroll_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    QScrollBar* bar = menuScroll_->verticalScrollBar();
    // A range with maximum above minimum means the menu is taller than the view and the bar
    // appears. The column then grows by the bar's width, for example from 210 to 227 for a bar of
    // 17, so the menu keeps its own 210 and is not cut off at the side, where no scroll bar is
    // offered.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int minimum, int maximum) {
        const int width = maximum > minimum ? menu_width + bar->sizeHint().width() : menu_width;
        menuScroll_->setMinimumWidth(width);
        menuScroll_->setMaximumWidth(width);
    });
    menuScroll_->setWidget(menu_);
}

// Takes opacity and icon size from the strip. Icon changes go into settings_ first and are then
// applied, so the settings always hold what was last asked for.
void MapMonitorContainer::connectToolStrip()
{
    MapNavigationWidget* strip = mapNavigationWidget();
    connect(strip, &MapNavigationWidget::signalSlideOpacityChanged, this,
            &MapMonitorContainer::setNetworkBackgroundOpacity);
    connect(strip, &MapNavigationWidget::signalMonitorIconSizeUnitChanged, this,
            [this](NetworkSymbologySizeUnit unit) {
                settings_.iconSizeUnit = unit;
                applyVisualControlSymbology();
            });
    connect(strip, &MapNavigationWidget::signalMonitorIconSizeChanged, this,
            [this](NetworkSymbologySizeUnit unit, double size) {
                settings_.iconSizeUnit = unit;
                // Pixel sizes are whole numbers, so 20.5 is stored as 21, while metres keep their
                // fraction. The size of the other unit is left alone and is still there when the
                // user switches back.
                if (unit == NetworkSymbologySizeUnit::Pixels)
                    settings_.iconSizePx = static_cast<int>(std::lround(size));
                else
                    settings_.iconSizeM = size;
                applyVisualControlSymbology();
            });
}

// Creates the surface and links it with the map widget in both directions: input and frame time go
// to the widget, position queries come back to the surface.
void MapMonitorContainer::createSurface(GpsProvider* gpsProvider)
{
    surface_ = new MapBgfxSurface(model_, mapHost_);
    MapWidget* map = mapWidget_;
    surface_->setNavigationHandlers([map](QKeyEvent* event) { return map->handleKeyPressEvent(event); },
                                    [map](QKeyEvent* event) { return map->handleKeyReleaseEvent(event); },
                                    [map] { map->clearKeyboardPanInput(); });
    surface_->setNavigationWheelHandler([map](QWheelEvent* event) { map->handleWheelEvent(event); });
    surface_->setNavigationFrameHandler([map](double seconds) { map->advanceNavigationFrame(seconds); });
    // Sending the event, rather than calling a handler of the widget, also takes it through the
    // event filter this container installed on the widget.
    const auto forward = [map](QMouseEvent* event) { return QCoreApplication::sendEvent(map, event); };
    surface_->setNavigationMouseHandlers(forward, forward, forward);
    surface_->setTileRepository(tileRepository_);
    surface_->setTerrainRepository(terrainRepository_);
    // The resolvers below capture this plain pointer instead of the container, which is why the
    // destructor has to clear them.
    MapBgfxSurface* surface = surface_;
    map->setRenderSurfaceScreenCoordinateResolver([surface](const QPointF& point, CoordinateWGS84* out) {
        return surface->terrainCoordinateAtScreen(point, out, false);
    });
    map->setCachedTerrainElevationResolver([surface](const CoordinateWGS84& coordinate, double* out) {
        return surface->cachedTerrainElevationAtCoordinate(coordinate, out);
    });
    map->setRenderSurfaceGlobeSurfacePointResolver(
        [surface](const QPointF& point, GeoWgs84Ellipsoid::EcefPositionD* out) {
            return surface->globeSurfacePointAtScreen(point, out);
        });
    MapNavigationWidget* strip = mapNavigationWidget();
    connect(strip, &MapNavigationWidget::signal3dIconsChanged, surface_,
            &MapBgfxSurface::setGlobe3dIconsEnabled);
    // Gives the surface the starting value; later changes reach it directly through the connection
    // below.
    surface_->setBackgroundOpacity(backgroundOpacity_);
    connect(strip, &MapNavigationWidget::signalSlideOpacityChanged, surface_,
            &MapBgfxSurface::setBackgroundOpacity);
    connectMapPageHudInputs(map, surface_, gpsProvider, strip);
    // Installed after the surface's own filter, so it runs first: a HUD
    // click must not reach the surface's focus requests, whose focus change
    // would close the list the click opened.
    surface_->nativeInputWindow()->installEventFilter(this);
    // Added after the map widget and the status label, which already sit in the stack.
    stack_->addWidget(surface_);
}

// Connects the model to the surface. The surface is the receiver of every connection, so Qt drops
// them all when it is destroyed and the captured pointer is not used afterwards.
void MapMonitorContainer::connectModel()
{
    MapBgfxSurface* surface = surface_;
    HydraulicData* data = data_;
    // Any change to the network, even to a single node, hands over the whole current snapshot.
    const auto snapshot = [surface, data] { surface->setNetworkSnapshot(data->networkRenderSnapshot()); };
    connect(data, &HydraulicData::signalNetworkLoaded, surface, snapshot);
    connect(data, &HydraulicData::signalNetworkGeometryChanged, surface, snapshot);
    connect(data, &HydraulicData::signalNodeChanged, surface, snapshot);
    connect(data, &HydraulicData::signalLinkChanged, surface, snapshot);
    connect(data, &HydraulicData::signalDemandPointChanged, surface, snapshot);
    // Called once by hand, so a network loaded before this page existed is shown without waiting
    // for a signal.
    snapshot();

    // select(kind) returns a handler that remembers the kind and accepts any record type with a
    // uuid member, so one definition serves all seven selection signals.
    const auto select = [surface](InfrastructureEntity kind) {
        return [surface, kind](const auto& record) { surface->setSelectedEntity(kind, record.uuid); };
    };
    connect(data, &HydraulicData::signalSelectedJunction, surface, select(InfrastructureEntity::Junction));
    connect(data, &HydraulicData::signalSelectedReservoir, surface, select(InfrastructureEntity::Reservoir));
    connect(data, &HydraulicData::signalSelectedTank, surface, select(InfrastructureEntity::Tank));
    connect(data, &HydraulicData::signalSelectedPipe, surface, select(InfrastructureEntity::Pipe));
    connect(data, &HydraulicData::signalSelectedPump, surface, select(InfrastructureEntity::Pump));
    connect(data, &HydraulicData::signalSelectedValve, surface, select(InfrastructureEntity::Valve));
    connect(data, &HydraulicData::signalSelectedDemandPoint, surface,
            select(InfrastructureEntity::DemandPoint));

    // Qt calls slots in the order they were connected. For signals shared with the snapshot
    // handler, the surface thus has the new network before its error marks are set, and the
    // symbology handler below comes last.
    const auto errors = [surface, data] {
        surface->setSimulationErrorEntities(data->simulationErrorEntities(),
                                            data->simulationStaleDiagnosticEntityUuids());
    };
    connect(data, &HydraulicData::signalNetworkLoaded, surface, errors);
    connect(data, &HydraulicData::signalNetworkGeometryChanged, surface, errors);
    connect(data, &HydraulicData::signalNodeChanged, surface, errors);
    connect(data, &HydraulicData::signalLinkChanged, surface, errors);
    connect(data, &HydraulicData::signalSimulationResultTimelineChanged, surface, errors);
    errors();

    // The flag is raised before the call so that the call already sees it. Unlike the two handlers
    // above, this one is not run here; the constructor calls applySymbology() later.
    const auto forced = [this] {
        fullForced_ = true;
        applyVisualControlSymbology();
    };
    connect(data, &HydraulicData::signalNetworkLoaded, surface, forced);
    connect(data, &HydraulicData::signalNetworkGeometryChanged, surface, forced);
    connect(data, &HydraulicData::signalNodeChanged, surface, forced);
    connect(data, &HydraulicData::signalLinkChanged, surface, forced);
    connect(data, &HydraulicData::signalSimulationHeadlossFormulaChanged, surface, forced);
    connect(data, &HydraulicData::signalSimulationResultTimelineChanged, surface, forced);
    connect(data, &HydraulicData::signalWaterQualitySimulationResultTimelineChanged, surface, forced);
    connect(data, &HydraulicData::signalCurrentSimulationResultChanged, surface, forced);
}

// Only stores the value, held within 0 to 100, so 120 becomes 100. The surface gets the strip's
// signal through its own connection made in createSurface().
void MapMonitorContainer::setNetworkBackgroundOpacity(int percent)
{
    backgroundOpacity_ = std::clamp(percent, 0, 100);
}

void MapMonitorContainer::showRendererStatus(const QString& text)
{
    showMapStatus(status_, stack_, text);
}
