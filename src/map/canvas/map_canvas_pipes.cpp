/*
 * Keeps the list of drawn pipes and the lookups derived from it: position by UUID, pipes by node,
 * and a cached list of selected UUIDs. Edits find a pipe through the UUID index, change its
 * record, then mark what became outdated: geometryChanged bumps the revision and makes the
 * hit-test index stale, selectionChanged drops the cached selection. Adding, removing and
 * splitting must also keep both indexes in step with the list. Drawing a new pipe and dragging a
 * bend are small states of their own, which clear resets together with the list. Many edits end by
 * emitting a redraw request; those that don't leave it to the caller.
 */
#include "map/canvas/map_canvas_pipes.h"

#include "config/geo_web_mercator.h"
#include "map/canvas/map_canvas_geometry.h"
#include "model/uuid_lookup_set.h"

#include <algorithm>

namespace {

// Both ends must be distinct nodes, so a pipe from a node back to itself is refused even when it
// has bends.
bool validPipeEnds(const InfrastructureEntityReference& startNode,
                   const InfrastructureEntityReference& endNode)
{
    return !startNode.uuid.isNull() && !endNode.uuid.isNull() && startNode.uuid != endNode.uuid
        && isNodeEntity(startNode.entity) && isNodeEntity(endNode.entity);
}

bool validPipeReference(const InfrastructureEntityReference& pipe)
{
    return pipe.entity == InfrastructureEntity::Pipe && !pipe.uuid.isNull();
}

} // namespace

MapCanvasPipes::MapCanvasPipes(MapModel* model, QWidget* canvas, QObject* parent)
    : QObject(parent), mapModel(model), canvasWidget(canvas)
{
}

void MapCanvasPipes::setWrapReferenceLongitude(double longitude)
{
    // Stored coordinates stay as they are, so the revision is not bumped and no redraw is
    // requested.
    wrapReferenceLongitude = GeoWebMercator::normalizeLongitude(longitude);
}

void MapCanvasPipes::clear()
{
    // The drawing and the drag go too, as both may refer to things that vanish with the list.
    clearPlacement();
    endVertexMove();
    items_.clear();
    uuidIndex.clear();
    pipesAtNode.clear();
    selectionChanged();
    geometryChanged();
    emit signalCanvasUpdateRequested();
}

void MapCanvasPipes::updateCanvas()
{
    emit signalCanvasUpdateRequested();
}

bool MapCanvasPipes::addPipe(const InfrastructureEntityReference& pipe,
                             const InfrastructureEntityReference& startNode,
                             const InfrastructureEntityReference& endNode,
                             const QList<CoordinateWGS84>& vertices)
{
    // Checked before anything is stored, so a refused pipe leaves the list, the indexes and the
    // revision untouched. Keeping pipe UUIDs distinct is up to the caller.
    if (!validPipeEnds(startNode, endNode) || !validPipeReference(pipe))
        return false;
    items_.append(PipeCanvasItem{pipe, PipeGeometry{startNode, endNode, vertices}, false});
    // The new pipe is already in the list, so its position is the size less one: the first pipe
    // gets 0.
    uuidIndex.append(pipe.uuid, items_.size() - 1);
    indexEnds(std::as_const(items_).last());
    geometryChanged();
    emit signalCanvasUpdateRequested();
    return true;
}

bool MapCanvasPipes::removePipe(const QUuid& pipeUuid)
{
    const qsizetype index = pipeIndexByUuid(pipeUuid);
    if (index < 0)
        return false;
    removeAt({index});
    emit signalCanvasUpdateRequested();
    return true;
}

void MapCanvasPipes::removeConnectedToUuid(const QUuid& nodeUuid)
{
    if (!nodeUuid.isNull())
        removePipes({}, {nodeUuid});
}

QSet<QUuid> MapCanvasPipes::removePipes(const QSet<QUuid>& pipeUuids,
                                        const QSet<QUuid>& nodeUuids)
{
    // A listed UUID takes the pipe it is indexed to, as removePipe does.
    std::vector<qsizetype> positions;
    for (const QUuid& uuid : pipeUuids) {
        if (const qsizetype index = pipeIndexByUuid(uuid); index >= 0)
            positions.push_back(index);
    }
    // Nodes are matched by one pass over the pipes, skipped when no node is given. A pipe with
    // both ends among the nodes is still pushed only once here.
    if (!nodeUuids.isEmpty()) {
        const UuidLookupSet nodes(nodeUuids);
        for (qsizetype i = 0; i < items_.size(); ++i) {
            const PipeGeometry& geometry = items_.at(i).geometry;
            if (nodes.contains(geometry.startNode.uuid) || nodes.contains(geometry.endNode.uuid))
                positions.push_back(i);
        }
    }
    // A pipe can be both listed and connected to a node, and the set yields its UUIDs in no order,
    // while removeAt needs ascending, distinct positions. A listed pipe at 3 and a node touching
    // pipes 1 and 3 give 3, 1, 3, which becomes 1, 3.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    const QSet<QUuid> removedUuids = removeAt(positions);
    emit signalCanvasUpdateRequested();
    return removedUuids;
}

// Shared end of both removal paths. It emits nothing, so the callers request the redraw. With no
// positions it returns early and the revision stays the same.
QSet<QUuid> MapCanvasPipes::removeAt(const std::vector<qsizetype>& positions)
{
    QSet<QUuid> removedUuids;
    if (positions.empty())
        return removedUuids;
    QList<QUuid> removed;
    removed.reserve(qsizetype(positions.size()));
    bool selectedGone = false;
    // Everything that needs the records is done in this loop, before they leave the list: ending a
    // drag on the pipe, taking it off its nodes and noting its UUID and selection flag.
    for (const qsizetype position : positions) {
        const PipeCanvasItem& item = items_.at(position);
        endVertexMoveOn(item.pipe.uuid);
        unindexEnds(item);
        removed.append(item.pipe.uuid);
        selectedGone = selectedGone || item.selected;
    }
    removedUuids = QSet<QUuid>(removed.cbegin(), removed.cend());
    items_.removePositions(positions);
    // Must follow removePositions, since the new size and the callback both describe the list
    // after the removal.
    uuidIndex.removed(removed, items_.size(),
                      [this](qsizetype i) { return items_.at(i).pipe.uuid; });
    // Dropping the removed UUIDs keeps the rest of the cache in list order without a new pass over
    // the pipes. A cache that is already invalid is left for selectedPipes to rebuild.
    if (selectedGone && selectedCacheValid)
        selectedCache.removeIf([&](const QUuid& uuid) { return removedUuids.contains(uuid); });
    geometryChanged();
    return removedUuids;
}

bool MapCanvasPipes::setIntermediateVertices(const QUuid& pipeUuid,
                                             const QList<CoordinateWGS84>& vertices)
{
    PipeCanvasItem* item = pipeByUuid(pipeUuid);
    if (!item)
        return false;
    item->geometry.intermediateVertices = vertices;
    geometryChanged();
    emit signalCanvasUpdateRequested();
    return true;
}

QList<CoordinateWGS84> MapCanvasPipes::intermediateVertices(const QUuid& pipeUuid) const
{
    const PipeCanvasItem* item = pipeByUuid(pipeUuid);
    return item ? item->geometry.intermediateVertices : QList<CoordinateWGS84>();
}

std::optional<PipeGeometry> MapCanvasPipes::geometryByUuid(const QUuid& pipeUuid) const
{
    const PipeCanvasItem* item = pipeByUuid(pipeUuid);
    return item ? std::optional(item->geometry) : std::nullopt;
}

std::optional<CoordinateWGS84> MapCanvasPipes::pipeVertexCoordinate(const QUuid& pipeUuid,
                                                                    int vertexIndex) const
{
    const PipeCanvasItem* item = pipeByUuid(pipeUuid);
    // Valid indexes run from 0 to the number of bends less one; the end nodes are not counted as
    // bends.
    if (!item || vertexIndex < 0 || vertexIndex >= item->geometry.intermediateVertices.size())
        return std::nullopt;
    return item->geometry.intermediateVertices[vertexIndex];
}

// Negative when the UUID is not indexed, which the callers test before using it as a position.
int MapCanvasPipes::pipeIndexByUuid(const QUuid& pipeUuid) const
{
    return int(uuidIndex.position(pipeUuid));
}

MapCanvasPipes::PipeCanvasItem* MapCanvasPipes::pipeByUuid(const QUuid& pipeUuid)
{
    // Written through: the record becomes this list's own, as a copy of the
    // list may share it.
    const int index = pipeIndexByUuid(pipeUuid);
    return index < 0 ? nullptr : &items_[index];
}

const MapCanvasPipes::PipeCanvasItem* MapCanvasPipes::pipeByUuid(const QUuid& pipeUuid) const
{
    const int index = pipeIndexByUuid(pipeUuid);
    return index < 0 ? nullptr : &items_[index];
}

// Reads the whole list, so the result is in list order and names a pipe once even if both its ends
// are in the set. For a single node pipesAt is cheaper but unordered.
QList<QUuid> MapCanvasPipes::connectedPipeUuids(const QSet<QUuid>& nodeUuids) const
{
    QList<QUuid> result;
    for (const PipeCanvasItem& item : items_) {
        if (nodeUuids.contains(item.geometry.startNode.uuid)
            || nodeUuids.contains(item.geometry.endNode.uuid))
            result.append(item.pipe.uuid);
    }
    return result;
}

void MapCanvasPipes::rebuildUuidIndex()
{
    uuidIndex.rebuild(items_.size(), [this](qsizetype i) { return items_.at(i).pipe.uuid; });
}

// Bends left from an unfinished drawing are dropped. A null UUID leaves hasStartNode false, so
// completePipe will refuse.
void MapCanvasPipes::startPipe(const QUuid& startNodeUuid)
{
    placementStartNodeUuid = startNodeUuid;
    placementVertices.clear();
    emit signalCanvasUpdateRequested();
}

void MapCanvasPipes::appendIntermediateVertex(const CoordinateWGS84& coordinate)
{
    placementVertices.append(coordinate);
    emit signalCanvasUpdateRequested();
}

bool MapCanvasPipes::completePipe(const InfrastructureEntityReference& pipe,
                                  const InfrastructureEntityReference& startNode,
                                  const InfrastructureEntityReference& endNode)
{
    // The pipe must start at the node the drawing began from, as the collected bends run from
    // there.
    if (!hasStartNode() || startNode.uuid != placementStartNodeUuid)
        return false;
    if (!addPipe(pipe, startNode, endNode, placementVertices))
        return false;
    // Cleared only once the pipe was accepted, so after a refusal the drawing can go on with its
    // bends intact.
    clearPlacement();
    return true;
}

void MapCanvasPipes::clearPlacement()
{
    placementStartNodeUuid = QUuid();
    placementVertices.clear();
}

std::optional<InfrastructureEntityReference> MapCanvasPipes::selectPipe(const QUuid& pipeUuid)
{
    PipeCanvasItem* item = pipeByUuid(pipeUuid);
    if (!item)
        return std::nullopt;
    item->selected = true;
    selectionChanged();
    // Copied before the emit: directly connected slots run inside it and may change the list,
    // after which item could no longer be used.
    const InfrastructureEntityReference reference = item->pipe;
    emit signalCanvasUpdateRequested();
    return reference;
}

std::optional<InfrastructureEntityReference> MapCanvasPipes::togglePipe(const QUuid& pipeUuid)
{
    PipeCanvasItem* item = pipeByUuid(pipeUuid);
    if (!item)
        return std::nullopt;
    item->selected = !item->selected;
    selectionChanged();
    const InfrastructureEntityReference reference = item->pipe;
    emit signalCanvasUpdateRequested();
    return reference;
}

void MapCanvasPipes::clearSelection()
{
    // The loop walks the cache itself, so it must not be changed until the flags are reset.
    // Emptying it afterwards and marking it valid spares the next reader a pass over all pipes. No
    // redraw is requested.
    for (const QUuid& uuid : selectedPipes())
        items_[uuidIndex.position(uuid)].selected = false;
    selectedCache.clear();
    selectedCacheValid = true;
}

bool MapCanvasPipes::hasSelection() const
{
    return !selectedPipes().isEmpty();
}

QList<QUuid> MapCanvasPipes::selectedPipeUuids() const
{
    return selectedPipes();
}

// Rebuilds the cache from the flags when it is outdated. The result refers to the cache itself, so
// it holds only until the selection or the list next changes; selectedPipeUuids hands out a copy.
const QList<QUuid>& MapCanvasPipes::selectedPipes() const
{
    if (selectedCacheValid)
        return selectedCache;
    selectedCache.clear();
    for (const PipeCanvasItem& item : items_) {
        if (item.selected)
            selectedCache.append(item.pipe.uuid);
    }
    selectedCacheValid = true;
    return selectedCache;
}

// Only adds to the selection: a pipe joins when both its end nodes are in the set, and pipes
// already selected stay so. No redraw is requested.
void MapCanvasPipes::selectPipesWithSelectedEndpoints(const QSet<QUuid>& nodeUuids)
{
    // With about as many nodes as pipes, one pass in list order is cheaper.
    if (nodeUuids.size() * 2 >= items_.size()) {
        for (PipeCanvasItem& item : items_) {
            if (!item.selected && nodeUuids.contains(item.geometry.startNode.uuid)
                && nodeUuids.contains(item.geometry.endNode.uuid)) {
                item.selected = true;
                selectionChanged();
            }
        }
        return;
    }
    std::vector<qsizetype> added;
    for (const QUuid& node : nodeUuids) {
        for (const QUuid& pipeUuid : pipesAtNode.value(node)) {
            const qsizetype position = uuidIndex.position(pipeUuid);
            PipeCanvasItem& item = items_[position];
            const QUuid& other = item.geometry.startNode.uuid == node ? item.geometry.endNode.uuid
                                                                      : item.geometry.startNode.uuid;
            // A pipe with both ends in the set is met twice, once from each node. The flag set on
            // the first visit stops the second, so its position is added once, as selectionGrew
            // needs.
            if (!item.selected && nodeUuids.contains(other)) {
                item.selected = true;
                added.push_back(position);
            }
        }
    }
    if (!added.empty())
        selectionGrew(std::move(added));
}

void MapCanvasPipes::selectionGrew(std::vector<qsizetype> positions)
{
    // The flags are already set, so an invalid cache needs no work: the next selectedPipes reads
    // them.
    if (!selectedCacheValid)
        return;
    // Cached UUIDs are turned back into positions so that old and new can be sorted together. With
    // pipes 2 and 5 selected and 3 joining, 3, 2, 5 becomes 2, 3, 5. The new positions must not be
    // in the cache already, or they would appear twice.
    for (const QUuid& uuid : std::as_const(selectedCache))
        positions.push_back(uuidIndex.position(uuid));
    std::sort(positions.begin(), positions.end());
    selectedCache.clear();
    selectedCache.reserve(qsizetype(positions.size()));
    for (const qsizetype position : positions)
        selectedCache.append(items_.at(position).pipe.uuid);
}

void MapCanvasPipes::indexEnds(const PipeCanvasItem& item)
{
    pipesAtNode[item.geometry.startNode.uuid].append(item.pipe.uuid);
    pipesAtNode[item.geometry.endNode.uuid].append(item.pipe.uuid);
}

// Undoes indexEnds and must see the same end nodes, so it runs before the record is overwritten or
// removed. A node left without pipes loses its entry, which keeps the table to nodes in use.
void MapCanvasPipes::unindexEnds(const PipeCanvasItem& item)
{
    for (const QUuid& node : {item.geometry.startNode.uuid, item.geometry.endNode.uuid}) {
        const auto found = pipesAtNode.find(node);
        if (found == pipesAtNode.end())
            continue;
        found->removeOne(item.pipe.uuid);
        if (found->isEmpty())
            pipesAtNode.erase(found);
    }
}

bool MapCanvasPipes::addPipeVertex(const QUuid& pipeUuid, int insertIndex,
                                   const CoordinateWGS84& coordinate)
{
    PipeCanvasItem* item = pipeByUuid(pipeUuid);
    // The index may equal the number of bends, which appends: with two bends 0, 1 and 2 are
    // accepted, matching the three segments of the pipe.
    if (!item || insertIndex < 0 || insertIndex > item->geometry.intermediateVertices.size())
        return false;
    item->geometry.intermediateVertices.insert(insertIndex, coordinate);
    geometryChanged();
    emit signalCanvasUpdateRequested();
    return true;
}

bool MapCanvasPipes::deletePipeVertex(const QUuid& pipeUuid, int vertexIndex)
{
    PipeCanvasItem* item = pipeByUuid(pipeUuid);
    if (!item || vertexIndex < 0 || vertexIndex >= item->geometry.intermediateVertices.size())
        return false;
    item->geometry.intermediateVertices.removeAt(vertexIndex);
    geometryChanged();
    emit signalCanvasUpdateRequested();
    return true;
}

// Shifts all bends of each listed pipe; unknown UUIDs are skipped. A pipe listed twice would be
// shifted twice. The caller requests the redraw.
void MapCanvasPipes::moveIntermediateVertices(const QList<QUuid>& pipeUuids,
                                              double deltaLongitude, double deltaLatitude)
{
    for (const QUuid& uuid : pipeUuids) {
        PipeCanvasItem* item = pipeByUuid(uuid);
        if (!item)
            continue;
        for (CoordinateWGS84& vertex : item->geometry.intermediateVertices)
            vertex = MapCanvasGeometry::shifted(vertex, deltaLongitude, deltaLatitude);
        geometryChanged();
    }
}

bool MapCanvasPipes::startPipeVertexMove(const QUuid& pipeUuid, int vertexIndex)
{
    // This check also ensures that the stored index is not negative, so updatePipeVertexMove tests
    // only the upper bound.
    if (!pipeVertexCoordinate(pipeUuid, vertexIndex))
        return false;
    vertexMovePipeUuid = pipeUuid;
    vertexMoveIndex = vertexIndex;
    vertexMoveActive = true;
    return true;
}

bool MapCanvasPipes::updatePipeVertexMove(QPointF canvasPoint)
{
    if (!vertexMoveActive)
        return false;
    PipeCanvasItem* item = pipeByUuid(vertexMovePipeUuid);
    // The pipe may have lost bends since the drag began. The drag then ends here and later updates
    // return false at once.
    if (!item || vertexMoveIndex >= item->geometry.intermediateVertices.size()) {
        endVertexMove();
        return false;
    }
    item->geometry.intermediateVertices[vertexMoveIndex] = mapFromScreen(canvasPoint);
    geometryChanged();
    emit signalCanvasUpdateRequested();
    return true;
}

bool MapCanvasPipes::finishPipeVertexMove(QPointF canvasPoint)
{
    // Writes the final position first, because the update does nothing once the drag has ended.
    // The result tells whether that last write took place.
    const bool written = updatePipeVertexMove(canvasPoint);
    endVertexMove();
    return written;
}

void MapCanvasPipes::cancelPipeVertexMove()
{
    // The bend stays where the last update put it; no earlier coordinate is kept here to go back
    // to.
    endVertexMove();
}

std::optional<QUuid> MapCanvasPipes::activePipeVertexMoveUuid() const
{
    return vertexMoveActive ? std::optional(vertexMovePipeUuid) : std::nullopt;
}

bool MapCanvasPipes::splitPipeAtVertex(const QUuid& pipeUuid, int vertexIndex,
                                       const InfrastructureEntityReference& junction,
                                       const InfrastructureEntityReference& newPipe)
{
    const int index = pipeIndexByUuid(pipeUuid);
    if (index < 0 || junction.uuid.isNull() || !validPipeReference(newPipe))
        return false;
    // A copy, since the record at this position is overwritten below while both parts and
    // unindexEnds still need the old ends and bends.
    const PipeCanvasItem original = items_[index];
    const QList<CoordinateWGS84>& vertices = original.geometry.intermediateVertices;
    if (vertexIndex < 0 || vertexIndex >= vertices.size())
        return false;
    // The bend itself goes into neither part, as the junction takes its place. With bends A, B, C
    // and index 1, the first part keeps A and the second gets C. Splitting at the first or last
    // bend leaves one part without bends on that side.
    const PipeCanvasItem first{original.pipe,
                               PipeGeometry{original.geometry.startNode, junction,
                                            vertices.first(vertexIndex)},
                               false};
    const PipeCanvasItem second{newPipe,
                                PipeGeometry{junction, original.geometry.endNode,
                                             vertices.sliced(vertexIndex + 1)},
                                false};
    unindexEnds(original);
    items_[index] = first;
    items_.insert(index + 1, second);
    indexEnds(first);
    indexEnds(second);
    // The insertion moves each later pipe up by one position, so the whole index is made anew
    // rather than extended as in addPipe.
    rebuildUuidIndex();
    selectionChanged();
    geometryChanged();
    // The bend numbers of this pipe have changed, so a drag on it cannot go on; a drag on another
    // pipe continues.
    endVertexMoveOn(pipeUuid);
    emit signalCanvasUpdateRequested();
    return true;
}

// The pipe UUID is left in place, so it means something only while vertexMoveActive is set;
// activePipeVertexMoveUuid checks that flag.
void MapCanvasPipes::endVertexMove()
{
    vertexMoveActive = false;
    vertexMoveIndex = -1;
}

void MapCanvasPipes::endVertexMoveOn(const QUuid& pipeUuid)
{
    if (vertexMoveActive && vertexMovePipeUuid == pipeUuid)
        endVertexMove();
}

CoordinateWGS84 MapCanvasPipes::mapFromScreen(QPointF canvasPoint) const
{
    // The model is dereferenced without a check, so dragging a bend requires one that is still
    // alive.
    return MapCanvasGeometry::mapFromScreen(*mapModel, canvasPoint,
                                            MapCanvasGeometry::viewportSize(canvasWidget));
}
