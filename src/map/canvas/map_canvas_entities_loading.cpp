/*
 * Fills the canvas layers from a hydraulic network and then keeps them and the model in step in
 * both directions. A load empties the layers and builds nodes first, then demand points, then
 * links, because a link needs the markers of its two end nodes. Later model changes move single
 * markers, pipe vertices or device centres, while moves made on the canvas go back to the model as
 * one geometry batch. Both directions share the updatingModel flag: it is set while a batch is
 * written, and the change handlers return at once when they see it.
 */
#include "map/canvas/map_canvas_entities.h"

#include "map/canvas/map_canvas_devicelinks.h"
#include "map/canvas/map_canvas_geometry.h"
#include "map/canvas/map_canvas_markers.h"
#include "map/canvas/map_canvas_pipes.h"
#include "map/canvas/map_canvas_placement.h"
#include "map/canvas/map_canvas_selection.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/map_model.h"
#include "model/hydraulic_data.h"
#include "model/network_entity_access.h"

#include <QDebug>

using network_entity_access::toCoordinates;

// Replaces whatever the canvas shows. Bad records are logged and skipped one by one, so a single
// broken pipe does not stop the rest of the network from loading.
void MapCanvasEntities::loadNetwork(const NetworkHydraulic& network)
{
    clearAttachmentInteraction();
    // Starts from the map centre because no markers exist yet; the reference is recalculated
    // further down, once nodes and demand points are in place.
    setWrapReferenceLongitude(mapModel->centerLon());
    deviceLinks->clearPlacement();
    pipes->clearPlacement();
    pipes->cancelPipeVertexMove();
    placement->stop();
    // The snapshot is dropped, not restored as stopEntityPositioning() does: its old coordinates
    // belong to the network that is being replaced.
    clearMoveSnapshot();
    selection->clear();
    deviceLinks->clear();
    pipes->clear();
    markers->clear();

    // Links find their end nodes here in constant time; demand points are
    // never link ends, so they stay out.
    QHash<QUuid, MapEntityMarker> nodes;
    // Room for every node up front, so the hash need not grow while loading; 3 junctions, 1
    // reservoir and 1 tank reserve 5 slots.
    nodes.reserve(network.junctions.size() + network.reservoirs.size() + network.tanks.size());
    for (const HydraulicNodeJunction& node : network.junctions)
        loadNode(InfrastructureEntity::Junction, node.uuid, node.coordinate, nodes);
    for (const HydraulicNodeReservoir& node : network.reservoirs)
        loadNode(InfrastructureEntity::Reservoir, node.uuid, node.coordinate, nodes);
    for (const HydraulicNodeTank& node : network.tanks)
        loadNode(InfrastructureEntity::Tank, node.uuid, node.coordinate, nodes);

    const int width = markers->entityWidth();
    const QString demandPointPath = markers->pixmapPathForEntity(InfrastructureEntity::DemandPoint);
    for (const HydraulicDemandPoint& point : network.demandPoints) {
        // Checked against the marker layer, since demand points are not in the nodes hash. This
        // also catches a demand point that reuses the UUID of a node loaded above; the entity
        // loaded first keeps it.
        if (point.uuid.isNull() || markers->findMarker(point.uuid)) {
            qWarning() << "Cannot load demand point with invalid or duplicate UUID:" << point.uuid;
            continue;
        }
        markers->addMarker({InfrastructureEntity::DemandPoint, point.uuid}, point.coordinate,
                           demandPointPath, width);
    }
    // Needs the markers of nodes and demand points, and runs before the links so that these are
    // added under the final reference.
    recalculateWrapReferenceLongitude();

    // Both ends must be in the nodes hash. A pipe whose node was rejected in loadNode() is
    // therefore skipped as well, as is one that names a demand point as its end.
    for (const HydraulicLinkPipe& pipe : network.pipes) {
        const auto start = nodes.constFind(pipe.node1Uuid);
        const auto end = nodes.constFind(pipe.node2Uuid);
        if (start == nodes.constEnd() || end == nodes.constEnd()) {
            qWarning() << "Cannot load pipe with missing endpoint node:" << pipe.uuid;
            continue;
        }
        if (!pipes->addPipe({InfrastructureEntity::Pipe, pipe.uuid}, start->reference,
                            end->reference, toCoordinates(pipe.vertices)))
            qWarning() << "Cannot load pipe:" << pipe.uuid;
    }
    for (const HydraulicLinkPump& pump : network.pumps)
        loadDeviceLink(InfrastructureEntity::Pump, pump.uuid, pump.node1Uuid, pump.node2Uuid,
                       toCoordinates(pump.vertices), nodes);
    for (const HydraulicLinkValve& valve : network.valves)
        loadDeviceLink(InfrastructureEntity::Valve, valve.uuid, valve.node1Uuid, valve.node2Uuid,
                       toCoordinates(valve.vertices), nodes);

    // The selection was emptied above, so listeners are told that nothing is selected any more.
    emit signalEntityMarkerSelected(false);
    updateCanvas();
}

// Adds the marker and records it under its UUID for the link lookups that follow. With two nodes
// of the same UUID the first one wins, even across kinds: a tank that repeats the UUID of a
// junction is refused, because the same hash is passed for all three node lists.
void MapCanvasEntities::loadNode(InfrastructureEntity entity, const QUuid& uuid,
                                 const CoordinateWGS84& coordinate,
                                 QHash<QUuid, MapEntityMarker>& nodes)
{
    if (uuid.isNull() || nodes.contains(uuid)) {
        qWarning() << "Cannot load hydraulic node with invalid or duplicate UUID:" << uuid;
        return;
    }
    nodes.insert(uuid, markers->addMarker({entity, uuid}, coordinate,
                                          markers->pixmapPathForEntity(entity),
                                          markers->entityWidth()));
}

// Adds a pump or valve between two loaded nodes. The ends are looked up only in the hash, so the
// nodes have to be loaded before the first call.
void MapCanvasEntities::loadDeviceLink(InfrastructureEntity entity, const QUuid& uuid,
                                       const QUuid& node1, const QUuid& node2,
                                       const QList<CoordinateWGS84>& vertices,
                                       const QHash<QUuid, MapEntityMarker>& nodes)
{
    const auto start = nodes.constFind(node1);
    const auto end = nodes.constFind(node2);
    if (start == nodes.constEnd() || end == nodes.constEnd()) {
        qWarning() << "Cannot load device link with missing endpoint node:" << uuid;
        return;
    }
    // A device link has a single centre, so just the first vertex counts: with vertices {a, b} the
    // device sits at a and b is ignored. Without vertices it sits halfway between its end nodes.
    // deviceLinkCentre() follows the same rule for later changes and must stay in line with this.
    const CoordinateWGS84 centre = vertices.isEmpty()
        ? MapCanvasGeometry::midpoint(start->coordinate, end->coordinate)
        : vertices.first();
    if (!deviceLinks->addDeviceLink({entity, uuid},
                                    DeviceLinkGeometry{start->reference, end->reference, centre},
                                    markers->pixmapPathForEntity(entity), markers->entityWidth()))
        qWarning() << "Cannot load device link:" << uuid;
}

// Finds the centre for a device link that is already on the canvas, using the current markers for
// its end nodes. The result is empty only if there is no vertex and at least one end has no
// marker; callers then leave the device where it is.
std::optional<CoordinateWGS84>
MapCanvasEntities::deviceLinkCentre(const QUuid& node1, const QUuid& node2,
                                    const QList<CoordinateWGS84>& vertices) const
{
    if (!vertices.isEmpty())
        return vertices.first();
    const std::optional<MapEntityMarker> start = markerByUuid(node1);
    const std::optional<MapEntityMarker> end = markerByUuid(node2);
    if (!start || !end)
        return std::nullopt;
    return MapCanvasGeometry::midpoint(start->coordinate, end->coordinate);
}

// Moves the marker of a node after a change in the model. The updatingModel check skips changes
// that the canvas has just written itself.
void MapCanvasEntities::onNodeChanged(InfrastructureEntity entity_type, const QUuid& uuid)
{
    if (updatingModel || !hydraulicData)
        return;
    const std::optional<HydraulicNodeCommonData> node =
        hydraulicData->nodeCommonData(entity_type, uuid);
    const MapEntityMarker* marker = markers->findMarker(uuid);
    // Attribute edits announce nodes too; only a new position is news here.
    if (!node || !marker || marker->coordinate == node->coordinate)
        return;
    markers->setCoordinate(uuid, node->coordinate);
    recalculateWrapReferenceLongitude();
    updateCanvas();
}

// Unlike onNodeChanged(), this redraws even if the coordinate is the same, because a changed
// attachment leaves the point where it was.
void MapCanvasEntities::onDemandPointChanged(const QUuid& uuid)
{
    if (updatingModel || !hydraulicData)
        return;
    const std::optional<HydraulicDemandPoint> point = hydraulicData->demandPoint(uuid);
    if (!point)
        return;
    // Also the attachment may have changed, which only the overlay shows.
    markers->setCoordinate(uuid, point->coordinate);
    recalculateWrapReferenceLongitude();
    updateCanvas();
}

// Takes over new vertices for a pipe, or a new centre for a pump or valve. Other entity types
// leave the centre empty and change nothing.
void MapCanvasEntities::onLinkChanged(InfrastructureEntity entity_type, const QUuid& uuid)
{
    if (updatingModel || !hydraulicData)
        return;
    if (entity_type == InfrastructureEntity::Pipe) {
        // The vertices are replaced as a whole, so an empty list in the model removes the bends on
        // the canvas too.
        if (const std::optional<HydraulicLinkPipe> pipe = hydraulicData->pipe(uuid))
            pipes->setIntermediateVertices(uuid, toCoordinates(pipe->vertices));
        return;
    }
    std::optional<CoordinateWGS84> centre;
    if (entity_type == InfrastructureEntity::Pump) {
        if (const std::optional<HydraulicLinkPump> pump = hydraulicData->pump(uuid))
            centre = deviceLinkCentre(pump->node1Uuid, pump->node2Uuid,
                                      toCoordinates(pump->vertices));
    } else if (entity_type == InfrastructureEntity::Valve) {
        if (const std::optional<HydraulicLinkValve> valve = hydraulicData->valve(uuid))
            centre = deviceLinkCentre(valve->node1Uuid, valve->node2Uuid,
                                      toCoordinates(valve->vertices));
    }
    if (centre)
        deviceLinks->setCenterCoordinate(uuid, *centre);
}

// Gives the coordinate to centre the map on. Points and nodes are read from the model, links from
// the markers of their end nodes. hydraulicData is dereferenced without a check, so the caller
// must have tested it, as onEntityLocateRequested() does.
std::optional<CoordinateWGS84> MapCanvasEntities::entityLocation(InfrastructureEntity entity,
                                                                 const QUuid& uuid) const
{
    // Generic because pipes, pumps and valves come as different optional types that share
    // node1Uuid and node2Uuid. The vertices play no part: a pipe with bends is located at the
    // midpoint of its ends.
    const auto linkMidpoint = [this](const auto& link) -> std::optional<CoordinateWGS84> {
        if (!link)
            return std::nullopt;
        const std::optional<MapEntityMarker> start = markerByUuid(link->node1Uuid);
        const std::optional<MapEntityMarker> end = markerByUuid(link->node2Uuid);
        if (!start || !end)
            return std::nullopt;
        return MapCanvasGeometry::midpoint(start->coordinate, end->coordinate);
    };
    switch (entity) {
    case InfrastructureEntity::DemandPoint: {
        const std::optional<HydraulicDemandPoint> point = hydraulicData->demandPoint(uuid);
        return point ? std::optional(point->coordinate) : std::nullopt;
    }
    case InfrastructureEntity::Junction:
    case InfrastructureEntity::Reservoir:
    case InfrastructureEntity::Tank: {
        const std::optional<HydraulicNodeCommonData> node =
            hydraulicData->nodeCommonData(entity, uuid);
        return node ? std::optional(node->coordinate) : std::nullopt;
    }
    case InfrastructureEntity::Pipe:
        return linkMidpoint(hydraulicData->pipe(uuid));
    case InfrastructureEntity::Pump:
        return linkMidpoint(hydraulicData->pump(uuid));
    case InfrastructureEntity::Valve:
        return linkMidpoint(hydraulicData->valve(uuid));
    default:
        return std::nullopt;
    }
}

void MapCanvasEntities::onEntityLocateRequested(InfrastructureEntity entity_type,
                                                const QUuid& uuid)
{
    if (!hydraulicData || !canvasWidget)
        return;
    // An entity without a location leaves the map where it is.
    if (const std::optional<CoordinateWGS84> location = entityLocation(entity_type, uuid))
        mapModel->setCenter(location->longitude, location->latitude, canvasWidget->size());
}

// Takes over a selection made outside the canvas. A null UUID, an unknown entity or one of another
// type keeps the present selection, and no signal is sent.
void MapCanvasEntities::applyExternalSelection(InfrastructureEntity entity, const QUuid& uuid)
{
    if (uuid.isNull())
        return;
    if (entity == InfrastructureEntity::Pipe) {
        if (!selection->replaceWithPipe(uuid))
            return;
    } else {
        const std::optional<MapEntityMarker> marker = markerByUuid(uuid);
        // The type has to match too: asking for a tank with the UUID of a junction selects
        // nothing.
        if (!marker || marker->reference.entity != entity)
            return;
        selection->replaceWithMarker(*marker);
    }
    emit signalEntityMarkerSelected(true);
    updateCanvas();
}

// Writes the coordinate the canvas now shows for one marker to the model. The layer must be
// updated first, because the value is read back from it. False means that nothing was applied, and
// completeMarkerMove() then restores the old position.
bool MapCanvasEntities::synchronizeMarkerCoordinate(const QUuid& uuid)
{
    if (!hydraulicData || uuid.isNull())
        return false;
    const std::optional<MapEntityMarker> marker = markerByUuid(uuid);
    if (!marker)
        return false;
    HydraulicGeometryBatch batch;
    if (!addToBatch(batch, *marker))
        return false;
    return applyOwnGeometryBatch(batch);
}

// Files the marker's coordinate in the batch map for its kind. Node kinds share one map, while
// pumps and valves have their own maps of centres. Pipes are refused, as they have vertices
// instead of one coordinate.
bool MapCanvasEntities::addToBatch(HydraulicGeometryBatch& batch, const MapEntityMarker& marker)
{
    const QUuid& uuid = marker.reference.uuid;
    switch (marker.reference.entity) {
    case InfrastructureEntity::Junction:
    case InfrastructureEntity::Reservoir:
    case InfrastructureEntity::Tank:
        batch.nodeCoordinates.insert(uuid, marker.coordinate);
        return true;
    case InfrastructureEntity::DemandPoint:
        batch.demandPointCoordinates.insert(uuid, marker.coordinate);
        return true;
    case InfrastructureEntity::Pump:
        batch.pumpCenterCoordinates.insert(uuid, marker.coordinate);
        return true;
    case InfrastructureEntity::Valve:
        batch.valveCenterCoordinates.insert(uuid, marker.coordinate);
        return true;
    default:
        return false;
    }
}

bool MapCanvasEntities::applyOwnGeometryBatch(const HydraulicGeometryBatch& batch)
{
    // The layers already show the batch; its change signals must not echo.
    const bool previous = updatingModel;
    // The former value is put back afterwards instead of plain false, so a call made while the
    // flag is already set does not lift it for the outer caller.
    updatingModel = true;
    const bool applied = hydraulicData->applyGeometryBatch(batch);
    updatingModel = previous;
    return applied;
}
