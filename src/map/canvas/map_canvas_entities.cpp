/*
 * Builds the editor's layers, wires them to each other and to the hydraulic model, and keeps two
 * values in step across them: the wrap reference longitude and the icon width. Model signals lead
 * to a reload, an update of one entity or a selection made from outside; layer signals lead to an
 * edit or to a new frame. Changes of look go through updateCanvas, which raises the visual
 * revision before asking for a frame, while plain repaints leave the revision alone. Creation
 * order counts, because the selection is built from three layers that must already exist.
 */
#include "map/canvas/map_canvas_entities.h"

#include "config/geo_web_mercator.h"
#include "map/canvas/map_canvas_devicelinks.h"
#include "map/canvas/map_canvas_markers.h"
#include "map/canvas/map_canvas_pipes.h"
#include "map/canvas/map_canvas_placement.h"
#include "map/canvas/map_canvas_selection.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/map_model.h"
#include "model/hydraulic_data.h"

#include <cmath>
#include <optional>

namespace {

// Size of a point icon while it is being created, in percent of the icon size setting. A setting
// of 21 gives 31.5, which rounds to a width of 32.
constexpr int kCreationSizePercent = 150;

} // namespace

MapCanvasEntities::MapCanvasEntities(MapModel* mapModel, HydraulicData* hydraulicData,
                                     MapCanvasWidget* canvasWidget)
    : QObject(canvasWidget),
      mapModel(mapModel),
      hydraulicData(hydraulicData),
      canvasWidget(canvasWidget)
{
    // Markers and device links get the address of the same renderer, a member of this object, so
    // they must not be used after it is gone.
    markers = new MapCanvasMarkers(mapModel, canvasWidget, &pixmapRenderer, this);
    deviceLinks = new MapCanvasDeviceLinks(mapModel, canvasWidget, &pixmapRenderer, this);
    pipes = new MapCanvasPipes(mapModel, canvasWidget, this);
    selection = new MapCanvasSelection(mapModel, canvasWidget, markers, deviceLinks, pipes, this);
    placement = new MapCanvasPlacement(canvasWidget, this);
    // Gives the layers a common reference even when no network is loaded below.
    setWrapReferenceLongitude(mapModel->centerLon());
    connectLayers();
    // Without a model the layers still exist and follow the zoom, but no model signal is
    // connected.
    if (!hydraulicData)
        return;
    connectModel();
    // The network the model already holds was announced before the connections existed, so it is
    // loaded by hand here; later ones arrive through signalNetworkLoaded.
    loadNetwork(hydraulicData->networkHydraulic());
}

// The layers have this object as their Qt parent and are deleted with it.
MapCanvasEntities::~MapCanvasEntities() = default;

void MapCanvasEntities::connectLayers()
{
    connect(pipes, &MapCanvasPipes::pipeSelectionRequested, this, &MapCanvasEntities::selectPipe);
    connect(pipes, &MapCanvasPipes::pipeVertexAddRequested, this,
            &MapCanvasEntities::addPipeVertex);
    connect(pipes, &MapCanvasPipes::pipeVertexDeleteRequested, this,
            &MapCanvasEntities::deletePipeVertex);
    connect(pipes, &MapCanvasPipes::pipeVertexMoveRequested, this,
            &MapCanvasEntities::startPipeVertexMove);
    connect(pipes, &MapCanvasPipes::pipeVertexConversionRequested, this,
            &MapCanvasEntities::convertPipeVertexToJunction);
    connect(pipes, &MapCanvasPipes::signalCanvasUpdateRequested, this,
            &MapCanvasEntities::repaintCanvas);
    connect(deviceLinks, &MapCanvasDeviceLinks::signalCanvasUpdateRequested, this,
            &MapCanvasEntities::repaintCanvas);
    // The zoom can change in many small steps; updateMarkerScale drops those that leave the icon
    // width as it was.
    connect(mapModel, &MapModel::view2dContinuousZoomChanged, this,
            &MapCanvasEntities::updateMarkerScale);
}

void MapCanvasEntities::connectModel()
{
    HydraulicData* model = hydraulicData;
    // The network is read from the model when the signal arrives, so no copy or reference is kept
    // between loads.
    connect(model, &HydraulicData::signalNetworkLoaded, this,
            [this] { loadNetwork(hydraulicData->networkHydraulic()); });
    connect(model, &HydraulicData::signalNodeChanged, this, &MapCanvasEntities::onNodeChanged);
    connect(model, &HydraulicData::signalDemandPointChanged, this,
            &MapCanvasEntities::onDemandPointChanged);
    connect(model, &HydraulicData::signalDemandPointAttachmentSelectionRequested, this,
            [this](const QUuid& uuid) {
                applyExternalSelection(InfrastructureEntity::DemandPoint, uuid);
                startDemandPointAttachmentSelection(uuid);
            });
    connect(model, &HydraulicData::signalLinkChanged, this, &MapCanvasEntities::onLinkChanged);
    // New results move nothing, so a new visual revision is enough and no entity is loaded again.
    connect(model, &HydraulicData::signalSimulationResultTimelineChanged, this,
            &MapCanvasEntities::updateCanvas);
    connect(model, &HydraulicData::signalEntityLocateRequested, this,
            &MapCanvasEntities::onEntityLocateRequested);
    // Each selection signal carries its own entity type; only the UUID is taken from it, and the
    // kind is fixed by the signal.
    connect(model, &HydraulicData::signalSelectedJunction, this, [this](const auto& junction) {
        applyExternalSelection(InfrastructureEntity::Junction, junction.uuid);
    });
    connect(model, &HydraulicData::signalSelectedReservoir, this, [this](const auto& reservoir) {
        applyExternalSelection(InfrastructureEntity::Reservoir, reservoir.uuid);
    });
    connect(model, &HydraulicData::signalSelectedTank, this, [this](const auto& tank) {
        applyExternalSelection(InfrastructureEntity::Tank, tank.uuid);
    });
    connect(model, &HydraulicData::signalSelectedPipe, this, [this](const auto& pipe) {
        applyExternalSelection(InfrastructureEntity::Pipe, pipe.uuid);
    });
    connect(model, &HydraulicData::signalSelectedPump, this, [this](const auto& pump) {
        applyExternalSelection(InfrastructureEntity::Pump, pump.uuid);
    });
    connect(model, &HydraulicData::signalSelectedValve, this, [this](const auto& valve) {
        applyExternalSelection(InfrastructureEntity::Valve, valve.uuid);
    });
    connect(model, &HydraulicData::signalSelectedDemandPoint, this, [this](const auto& point) {
        applyExternalSelection(InfrastructureEntity::DemandPoint, point.uuid);
    });
}

std::optional<MapEntityMarker> MapCanvasEntities::markerByUuid(const QUuid& uuid) const
{
    std::optional<MapEntityMarker> marker = markers->markerByUuid(uuid);
    return marker ? marker : deviceLinks->markerByUuid(uuid);
}

std::optional<InfrastructureEntityReference> MapCanvasEntities::markerReference(const QUuid& uuid) const
{
    if (const MapEntityMarker* marker = markers->findMarker(uuid))
        return marker->reference;
    const std::optional<MapEntityMarker> centre = deviceLinks->markerByUuid(uuid);
    return centre ? std::optional(centre->reference) : std::nullopt;
}

// Averages the longitudes as directions, because a plain mean fails at the date line: 179 and -179
// would give 0, while their summed sines and cosines point to 180. For 0 and 180 the sums cancel
// to almost nothing, so the first finite longitude is used instead.
void MapCanvasEntities::recalculateWrapReferenceLongitude()
{
    // A marker without a finite longitude would make the mean NaN.
    const std::optional<double> first = markers->firstFiniteLongitude();
    if (!first) {
        setWrapReferenceLongitude(mapModel->centerLon());
        return;
    }
    const auto [sines, cosines] = markers->longitudeSum().sums();
    // Longitudes that cancel out have no circular mean.
    setWrapReferenceLongitude(std::hypot(sines, cosines) > 1e-9
                                  ? std::atan2(sines, cosines) * GeoWebMercator::kRadiansToDegrees
                                  : *first);
}

// Normalizes once and hands the same value to the three layers. With differing references they
// could draw one coordinate on different copies of the world.
void MapCanvasEntities::setWrapReferenceLongitude(double longitude)
{
    wrapReferenceLongitude = GeoWebMercator::normalizeLongitude(longitude);
    markers->setWrapReferenceLongitude(wrapReferenceLongitude);
    deviceLinks->setWrapReferenceLongitude(wrapReferenceLongitude);
    pipes->setWrapReferenceLongitude(wrapReferenceLongitude);
}

void MapCanvasEntities::setIconSizePercent(int percent)
{
    // Must come before scaling, which reads the resulting width back from the markers layer.
    markers->setIconSizePercent(percent);
    scaleMarkers();
}

int MapCanvasEntities::iconSizePercent() const
{
    return markers->iconSizePercent();
}

int MapCanvasEntities::creationWidth() const
{
    // The lower bound of 1 keeps a width even for a setting of 0.
    return std::max(1, int(std::round(iconSizePercent() * kCreationSizePercent / 100.0)));
}

void MapCanvasEntities::scaleMarkers()
{
    const int width = markers->entityWidth();
    // Remembered so that updateMarkerScale can tell whether a zoom step changes anything.
    appliedEntityWidth = width;
    markers->scaleMarkers(width);
    deviceLinks->scaleMarkers(width);
    if (placement->hasFloatingMarker()) {
        const InfrastructureEntity entity = placement->entity();
        // Only a point entity being created floats at the larger size; a link being created or a
        // marker being moved keeps the normal width.
        const int floatingWidth =
            placement->isCreating() && !isLinkEntity(entity) ? creationWidth() : width;
        placement->scaleFloatingMarker(markers->pixmapPathForEntity(entity), floatingWidth);
    }
    updateCanvas();
}

void MapCanvasEntities::updateMarkerScale()
{
    if (markers->entityWidth() != appliedEntityWidth)
        scaleMarkers();
}

void MapCanvasEntities::updateCanvas()
{
    // Raised before the signal, so listeners receive the number of the new state.
    ++visualRevision;
    emit signalVisualStateChanged(visualRevision);
    requestFrame();
}

// For frames in which the visual state is unchanged: no revision is raised and no signal goes out.
void MapCanvasEntities::repaintCanvas()
{
    requestFrame();
}

void MapCanvasEntities::positionMarkers()
{
    requestFrame();
}

void MapCanvasEntities::requestFrame()
{
    // The pointer turns null when the widget is destroyed, so a late request does nothing.
    if (canvasWidget)
        canvasWidget->requestRenderUpdate();
}
