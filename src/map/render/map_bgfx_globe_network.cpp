/*
 * Turns recorded changes to network data, styling and settings into a set of dirty GPU streams,
 * and answers junction colours, junction vertices and entity identities from the same state. Most
 * setters store a value and raise a pending flag; synchronize clears each flag, hands the value to
 * the scene and marks only the streams that the change can affect. Each mark also advances the hit
 * generation, so pointer tests notice it. Hidden, selected and error entities are kept here as
 * well as in the scene, because junctionColor and entityHit read them directly.
 */
#include "map/render/map_bgfx_globe_network.h"

#include "map/globe/map_globe_model_vertices.h"

#include <utility>

namespace {

// Two triangles without shared vertices: junctionVertices writes one vertex per entry, so each
// drawn junction takes exactly six.
constexpr std::array<std::array<float, 2>, 6> kImpostorCorners = kMapCentredQuadCorners;

bool nodeColoursChanged(const MapNetworkRenderSymbology& a, const MapNetworkRenderSymbology& b)
{
    return a.nodeColors != b.nodeColors;
}

bool linkColoursChanged(const MapNetworkRenderSymbology& a, const MapNetworkRenderSymbology& b)
{
    return a.linkColors != b.linkColors;
}

// A pixel size reaches the shaders through the uniforms; only a change that
// alters the geometry counts.
bool nodeSizingChanged(const MapNetworkRenderSymbology& a, const MapNetworkRenderSymbology& b)
{
    // With pixels as the unit on both sides, a different nodeSizeM gives false; with metres, going
    // from 2 to 3 gives true. A change of unit or visibility counts in either case.
    return a.nodesVisible != b.nodesVisible || a.nodeSizeUnit != b.nodeSizeUnit
        || (a.nodeSizeUnit == NetworkSymbologySizeUnit::Metres && a.nodeSizeM != b.nodeSizeM);
}

bool linkThicknessChanged(const MapNetworkRenderSymbology& a, const MapNetworkRenderSymbology& b)
{
    return a.linkThicknessUnit != b.linkThicknessUnit || a.linkThicknessPx != b.linkThicknessPx
        || a.linkThicknessM != b.linkThicknessM;
}

bool iconStyleChanged(const MapNetworkRenderSymbology& a, const MapNetworkRenderSymbology& b)
{
    return a.iconSizeUnit != b.iconSizeUnit || a.iconSizePx != b.iconSizePx
        || a.iconSizeM != b.iconSizeM || a.iconsVisible != b.iconsVisible
        || a.neutralColor != b.neutralColor || a.nodeVisual != b.nodeVisual
        || a.linkVisual != b.linkVisual;
}

bool flowStyleChanged(const MapNetworkRenderSymbology& a, const MapNetworkRenderSymbology& b)
{
    return a.flowDirectionsVisible != b.flowDirectionsVisible
        || a.flowDirectionSizePx != b.flowDirectionSizePx
        || a.linkFlowDirections != b.linkFlowDirections;
}

void setColour(float colour[4], float r, float g, float b, float a)
{
    colour[0] = r;
    colour[1] = g;
    colour[2] = b;
    colour[3] = a;
}

} // namespace

// Ten floats take 40 bytes and the neighbour halves the other 24: twelve halves of two bytes, or
// four neighbours of three components. A new field or another neighbour count stops the build
// here, as a reminder that the GPU vertex layout must match.
static_assert(sizeof(MapBgfxGlobeNetwork::JunctionVertex) == 64);

MapBgfxGlobeNetwork::MapBgfxGlobeNetwork() = default;
MapBgfxGlobeNetwork::~MapBgfxGlobeNetwork() = default;

// Uses the scene's own key scheme, so keys that come from the scene find their entry in
// uuidByEntityKey.
quint64 MapBgfxGlobeNetwork::entityKey(InfrastructureEntity kind, quint32 index)
{
    return MapGlobeNetworkScene::entityKey(kind, index);
}

// Not compared with the previous snapshot; applySnapshot lets the scene's geometry revision decide
// whether anything changed. Of several calls before a synchronize, only the last takes effect.
void MapBgfxGlobeNetwork::setNetworkSnapshot(const NetworkRenderSnapshot& snapshot)
{
    pendingSnapshot = snapshot;
    snapshotPending = true;
}

void MapBgfxGlobeNetwork::setHiddenEntityUuids(const QSet<QUuid>& uuids)
{
    if (uuids == hiddenEntityUuids)
        return;
    // Takes effect at once for junctionColor and entityHit, while the scene learns of it at the
    // next synchronize.
    hiddenEntityUuids = uuids;
    hiddenPending = true;
}

// Kept apart from appliedSymbology, which must stay as it was until applySymbology has compared
// the two.
void MapBgfxGlobeNetwork::setSymbology(const MapNetworkRenderSymbology& symbology)
{
    pendingSymbology = symbology;
    symbologyPending = true;
}

void MapBgfxGlobeNetwork::setSelectedEntity(InfrastructureEntity kind, const QUuid& uuid)
{
    if (kind == selectedEntityType && uuid == selectedEntityUuid)
        return;
    selectedEntityType = kind;
    selectedEntityUuid = uuid;
    selectionPending = true;
}

void MapBgfxGlobeNetwork::setSimulationErrorEntities(const QHash<QUuid, InfrastructureEntity>& errors,
                                                     const QSet<QUuid>& stale)
{
    if (errors == simulationErrorEntities && stale == staleDiagnosticUuids)
        return;
    simulationErrorEntities = errors;
    staleDiagnosticUuids = stale;
    errorsPending = true;
}

void MapBgfxGlobeNetwork::setUse3dIconModels(bool on)
{
    if (on == use3dIconModels)
        return;
    use3dIconModels = on;
    iconModelsPending = true;
}

void MapBgfxGlobeNetwork::setNodeDeclutteringEnabled(bool enabled)
{
    if (enabled == nodeDeclutteringEnabled)
        return;
    nodeDeclutteringEnabled = enabled;
    declutterPending = true;
}

void MapBgfxGlobeNetwork::setGroundOffsetM(double offsetM)
{
    groundOffsetM = offsetM;
    groundOffsetPending = true;
}

void MapBgfxGlobeNetwork::setVerticalExaggeration(double exaggeration)
{
    verticalExaggeration = exaggeration;
    exaggerationPending = true;
}

// Goes straight to the scene without a pending flag and marks no stream here.
void MapBgfxGlobeNetwork::setTerrainElevationResolver(
    MapGlobeNetworkScene::TerrainElevationResolver resolver)
{
    scene.setTerrainElevationResolver(std::move(resolver));
}

void MapBgfxGlobeNetwork::setSurfaceHeightResolver(MapGlobeNetworkScene::SurfaceHeightResolver resolver)
{
    scene.setSurfaceHeightResolver(std::move(resolver));
}

void MapBgfxGlobeNetwork::setUndergroundMode(MapUndergroundMode mode)
{
    if (mode == undergroundMode)
        return;
    undergroundMode = mode;
    undergroundModePending = true;
}

// Adds to the bits already waiting, so several changes before an upload combine. The hit
// generation advances even if the bits were already set, because the geometry under the pointer
// may have moved again.
void MapBgfxGlobeNetwork::markDirty(quint32 bits)
{
    ++hitGeneration;
    dirtyStreams |= bits;
    if (bits & DirtyIconsAndModels)
        modelVerticesStale = true;
}

void MapBgfxGlobeNetwork::markAll()
{
    markDirty(DirtyAll);
    // Chunks index into the link and junction geometry, so they have to be split again with it.
    chunksStale = true;
}

// Tank and reservoir vertices are built on demand from the scene's instances; markDirty makes them
// stale together with DirtyIconsAndModels.
void MapBgfxGlobeNetwork::ensureModelVertices()
{
    if (!modelVerticesStale)
        return;
    tankModelVertices = mapGlobeBuildTankModelVertices(scene.tankInstances());
    reservoirModelVertices = mapGlobeBuildReservoirModelVertices(scene.reservoirInstances());
    modelVerticesStale = false;
}

bool MapBgfxGlobeNetwork::refreshUndergroundXRay(const QList<QRectF>& areas)
{
    // Pending changes go in first, so that the areas are tested on the current network. The result
    // tells only about the x-ray geometry, not about what synchronize marked.
    synchronize();
    const bool rebuilt = !areas.isEmpty() && scene.refreshUndergroundXRayGeometry(areas);
    if (rebuilt)
        markDirty(DirtyUnderground);
    return rebuilt;
}

// The order matters: geometry settings first, so that the snapshot, the
// symbology and the highlights are built once on the final geometry.
void MapBgfxGlobeNetwork::synchronize()
{
    // The scene's setter returns whether anything changed, so setting a value it already has
    // uploads nothing.
    const auto apply = [this](bool& pending, auto change) {
        if (!pending)
            return;
        pending = false;
        if (change())
            markAll();
    };
    apply(exaggerationPending, [this] { return scene.setVerticalExaggeration(verticalExaggeration); });
    apply(groundOffsetPending, [this] { return scene.setGroundOffsetM(groundOffsetM); });
    apply(declutterPending,
          [this] { return scene.setNodeDeclutteringEnabled(nodeDeclutteringEnabled); });
    apply(hiddenPending, [this] { return scene.setHiddenEntityUuids(hiddenEntityUuids); });
    if (snapshotPending)
        applySnapshot();
    if (symbologyPending)
        applySymbology();
    if (selectionPending) {
        selectionPending = false;
        scene.setSelectedEntity(selectedEntityType, selectedEntityUuid);
        // Junctions carry their selection colour in their vertices, so they are uploaded again
        // along with the highlights. The base streams stay as they are.
        markDirty(DirtyHighlights | DirtyIconsAndModels | DirtyUnderground | DirtyJunctions);
    }
    if (errorsPending) {
        errorsPending = false;
        scene.setSimulationErrorEntities(simulationErrorEntities, staleDiagnosticUuids);
        markDirty(DirtyHighlights | DirtyUnderground | DirtyJunctions);
    }
    if (iconModelsPending) {
        iconModelsPending = false;
        if (scene.setUse3dIconModels(use3dIconModels))
            markDirty(DirtyIconsAndModels);
    }
    if (undergroundModePending) {
        undergroundModePending = false;
        // Only whether the mode is XRay reaches the scene. The flag starts out true, so the first
        // synchronize passes on the default mode too.
        if (scene.setUndergroundXRayEnabled(undergroundMode == MapUndergroundMode::XRay))
            markDirty(DirtyUnderground | DirtyJunctions);
    }
}

void MapBgfxGlobeNetwork::applySnapshot()
{
    snapshotPending = false;
    // Read before the snapshot goes in: an unchanged revision afterwards means that the streams
    // and the key table still hold.
    const quint64 revision = scene.geometryRevision();
    scene.setNetworkSnapshot(pendingSnapshot);
    if (scene.geometryRevision() != revision) {
        markAll();
        hasDemandPointAttachments = !pendingSnapshot.demandPointAttachments.isEmpty();
        // Render indices belong to one snapshot, so entries left from the last one could name the
        // wrong entity.
        uuidByEntityKey.clear();
        uuidByEntityKey.reserve(pendingSnapshot.nodes.size() + pendingSnapshot.links.size());
        for (const NetworkRenderNode& node : pendingSnapshot.nodes)
            uuidByEntityKey.insert(entityKey(node.entityType, quint32(node.renderIndex)), node.uuid);
        for (const NetworkRenderLink& link : pendingSnapshot.links)
            uuidByEntityKey.insert(entityKey(link.entityType, quint32(link.renderIndex)), link.uuid);
    }
    // The scene holds its own copy; a second one would only cost memory.
    pendingSnapshot = NetworkRenderSnapshot();
}

void MapBgfxGlobeNetwork::applySymbology()
{
    symbologyPending = false;
    // Pixel sizes change no stream but do change the hit areas.
    ++hitGeneration;
    // Both are references, and last sees appliedSymbology itself: every comparison has to come
    // before the assignment below, or nothing would seem changed.
    const MapNetworkRenderSymbology& next = pendingSymbology;
    const MapNetworkRenderSymbology& last = appliedSymbology;
    // The first symbology has nothing to be compared with, so all flags come out true and the
    // marks below add up to DirtyAll: 0x31, 0x02, 0x08 and 0x04 make 0x3f.
    const bool first = !symbologyApplied;
    const bool nodeColours = first || nodeColoursChanged(next, last);
    const bool linkColours = first || linkColoursChanged(next, last);
    const bool nodeSizing = first || nodeSizingChanged(next, last);
    const bool thickness = first || linkThicknessChanged(next, last);
    const bool icons = first || nodeColours || linkColours || iconStyleChanged(next, last);
    const bool flow = first || linkColours || thickness || flowStyleChanged(next, last);

    scene.setSymbology(next);
    appliedSymbology = next;
    symbologyApplied = true;

    // 0x11 is DirtyBase with DirtyUnderground; 0x31 adds DirtyJunctions. A change of link colours
    // alone therefore leaves the junction stream as it is.
    if (nodeColours || linkColours)
        markDirty(nodeColours || nodeSizing ? 0x31u : 0x11u);
    else if (nodeSizing)
        markDirty(DirtyUnderground | DirtyJunctions);
    if (thickness) {
        markDirty(DirtyHighlights);
        // Demand-point attachment lines are part of the base geometry.
        if (hasDemandPointAttachments)
            markAll();
    }
    if (icons)
        markDirty(DirtyIconsAndModels);
    if (flow)
        markDirty(DirtyFlow);
}

// The order decides: hidden nodes first, then errors, then the selection, then the symbology
// colour. A selected junction with an error shows the error colour, and both show even where the
// symbology colour is fully transparent. On false, colour is left unwritten.
bool MapBgfxGlobeNetwork::junctionColor(quint32 index, float colour[4]) const
{
    const QUuid uuid = uuidByEntityKey.value(entityKey(InfrastructureEntity::Junction, index));
    if (!appliedSymbology.nodesVisible || hiddenEntityUuids.contains(uuid))
        return false;
    const auto entry = appliedSymbology.nodeColors.constFind(index);
    // A junction without a colour of its own is drawn opaque black.
    const QRgb base = entry != appliedSymbology.nodeColors.constEnd() ? *entry : 0xff000000u;
    const auto error = simulationErrorEntities.constFind(uuid);
    // An entry recorded for another kind of entity does not colour the junction. Stale errors turn
    // grey, current ones red.
    if (error != simulationErrorEntities.constEnd() && *error == InfrastructureEntity::Junction) {
        if (staleDiagnosticUuids.contains(uuid))
            setColour(colour, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f);
        else
            setColour(colour, 1.0f, 0.0f, 0.0f, 1.0f);
        return true;
    }
    if (selectedEntityType == InfrastructureEntity::Junction && selectedEntityUuid == uuid) {
        setColour(colour, 0.0f, 190 / 255.0f, 1.0f, 1.0f);
        return true;
    }
    if (qAlpha(base) <= 0)
        return false;
    setColour(colour, qRed(base) / 255.0f, qGreen(base) / 255.0f, qBlue(base) / 255.0f,
              qAlpha(base) / 255.0f);
    return true;
}

QList<MapBgfxGlobeNetwork::JunctionVertex>
MapBgfxGlobeNetwork::junctionVertices(const QList<MapGlobeJunctionInstance>& instances,
                                      const QList<JunctionNeighbours>& neighbours) const
{
    QList<JunctionVertex> vertices;
    vertices.reserve(instances.size() * 6);
    for (qsizetype i = 0; i < instances.size(); ++i) {
        const MapGlobeJunctionInstance& instance = instances[i];
        // Made anew for each instance, so neighbour offsets stay zero where none are given instead
        // of carrying over from the junction before.
        JunctionVertex vertex;
        // Skipped junctions leave no gap: ten instances with one hidden give 54 vertices, so a
        // vertex's position divided by six is not the instance's index.
        if (!junctionColor(instance.entityIndex, vertex.color))
            continue;
        if (i < neighbours.size()) {
            for (int n = 0; n < kJunctionNeighbours; ++n) {
                for (int axis = 0; axis < 3; ++axis)
                    vertex.neighbours[3 * n + axis] = qfloat16(neighbours[i][n][axis]);
            }
        }
        vertex.x = instance.position.x();
        vertex.y = instance.position.y();
        vertex.z = instance.position.z();
        vertex.radiusM = instance.size;
        for (const auto& corner : kImpostorCorners) {
            vertex.cornerX = corner[0];
            vertex.cornerY = corner[1];
            vertices.append(vertex);
        }
    }
    return vertices;
}

MapBgfxEntityHit MapBgfxGlobeNetwork::entityHit(InfrastructureEntity kind, quint32 index) const
{
    const QUuid uuid = uuidByEntityKey.value(entityKey(kind, index));
    // An index that the last applied snapshot does not know yields a null uuid and so an empty
    // hit, as does an entity hidden since the hit areas were measured.
    if (uuid.isNull() || hiddenEntityUuids.contains(uuid))
        return {};
    return {index, kind, uuid};
}
