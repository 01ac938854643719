/*
 * Takes in the network and its appearance and passes both to the 2D scene and the globe. A
 * snapshot is first classified by the retained scene, and that result decides how much derived
 * state is rebuilt. The setters mostly raise dirty flags for colours, labels and highlights, which
 * later rendering acts on. Two lookup tables tie entity UUIDs to render keys, and the colour
 * callback needs them to find hidden entities.
 */
#include "map/render/map_bgfx_surface.h"

#include "map/map_model.h"
#include "map/render/map_bgfx_network_colors.h"

#include <QDebug>
#include <QPalette>

// The network content both views draw: the retained snapshot, the prepared
// 2D scene, the symbology, the hidden set and the declutter switch, and the
// callbacks through which the 2D renderer colours what it drew.

void MapBgfxSurface::setNetworkSnapshot(const NetworkRenderSnapshot& snapshot)
{
    redrawRequested = true;
    globeNetwork.setNetworkSnapshot(snapshot);
    // The globe receives the snapshot before this test, so it is updated even when the 2D side
    // finds nothing new.
    const MapRetainedNetworkSceneChange change = retainedScene.takeSnapshot(snapshot);
    if (change == MapRetainedNetworkSceneChange::None)
        return;
    labelsDirty = true;
    // A purely visual change keeps the geometry, so the key tables and the prepared scene stay
    // valid and only the labels are laid out again.
    if (change == MapRetainedNetworkSceneChange::Visual)
        return;

    // Keys are made from kind and render index, which a new geometry may assign differently. Both
    // tables are emptied and refilled together so that they remain inverses of each other.
    entityUuidsByKey.clear();
    entityKeysByUuid.clear();
    const auto remember = [this](InfrastructureEntity kind, int index, const QUuid& uuid) {
        const quint64 key = mapBgfx2dEntityKey(kind, quint32(index));
        entityUuidsByKey.insert(key, uuid);
        entityKeysByUuid.insert(uuid, key);
    };
    for (const NetworkRenderNode& node : std::as_const(retainedScene.renderNodes))
        remember(node.entityType, node.renderIndex, node.uuid);
    for (const NetworkRenderLink& link : std::as_const(retainedScene.renderLinks))
        remember(link.entityType, link.renderIndex, link.uuid);
    // Highlights have to be matched to the new geometry as well.
    highlightsDirty = true;

    if (globeSurfaceReady && terrainRepository && model->viewMode() == MapViewMode::Globe) {
        terrainRequestPending = true;
        syncGlobeCameraHeight(true);
        globeSurface->requestTerrainForCurrentView(globeViewportSize());
    }
    if (scene2d.prepare(retainedScene))
        logPreparedScene();
    syncGlobeHeatmap();
}

void MapBgfxSurface::logPreparedScene() const
{
    qsizetype linkSegments = 0;
    // A polyline of n points has n - 1 segments: lines of 4 and 2 points add 3 + 1 = 4.
    for (const MapBgfx2dPolyline& polyline : scene2d.polylines)
        linkSegments += polyline.points.size() - 1;
    qInfo() << "bgfx retained geometry prepared" << retainedScene.geometryRevision << "links"
            << scene2d.polylines.size() << "link segments" << linkSegments << "nodes incl. demand points"
            << scene2d.points.size() << "attachments" << scene2d.segments.size();
}

void MapBgfxSurface::setSymbology(const MapNetworkRenderSymbology& newSymbology)
{
    redrawRequested = true;
    symbology = newSymbology;
    colorsDirty = true;
    labelsDirty = true;
    globeNetwork.setSymbology(globeSymbology());
    syncGlobeHeatmap();
}

void MapBgfxSurface::setVisualControlSettings(const NetworkSymbologySettings& settings)
{
    redrawRequested = true;
    // Remembered before the call because the settings are written straight into symbology.
    const bool junctionsBefore = symbology.nodesVisible;
    if (MapBgfxNetworkColors::applyVisualControlSettings(symbology, settings))
        colorsDirty = true;
    // Sizes reach the labels through their build key; hidden junctions leave
    // their room to labels.
    if (symbology.nodesVisible != junctionsBefore)
        labelsDirty = true;
    globeNetwork.setSymbology(globeSymbology());
    syncGlobeHeatmap();
}

void MapBgfxSurface::setHiddenEntityUuids(const QSet<QUuid>& uuids)
{
    redrawRequested = true;
    // An unchanged set still redraws but spares the recolouring, the globe update and the new
    // label layout.
    if (uuids == hiddenEntities)
        return;
    hiddenEntities = uuids;
    colorsDirty = true;
    globeNetwork.setHiddenEntityUuids(uuids);
    syncGlobeHeatmap();
    // buildLabels reads the hidden keys only when it runs, so a new set needs a new layout.
    labelsDirty = true;
}

void MapBgfxSurface::setNodeDeclutteringEnabled(bool enabled)
{
    redrawRequested = true;
    if (enabled != scene2d.nodeDeclutteringEnabled) {
        scene2d.nodeDeclutteringEnabled = enabled;
        // Marks the scene as out of date so that the prepare call below does not keep the result
        // of the old setting. Before the first snapshot there is nothing to prepare, and the
        // setting just waits.
        scene2d.prepared = false;
    }
    if (retainedScene.hasSnapshot)
        scene2d.prepare(retainedScene);
    globeNetwork.setNodeDeclutteringEnabled(enabled);
}

MapNetworkRenderSymbology MapBgfxSurface::globeSymbology() const
{
    // Works on a copy, so the globe's neutral colour, derived from the palette's window colour,
    // does not leak into the 2D symbology.
    MapNetworkRenderSymbology globe = symbology;
    globe.neutralColor = MapBgfxNetworkColors::globeNeutralColor(palette().brush(QPalette::Current, QPalette::Window).color());
    return globe;
}

MapBgfx2dIconSpriteFn MapBgfxSurface::iconSpriteFunction() const
{
    return &MapBgfxNetworkColors::iconSprite;
}

// Hidden entities stay in the mesh and draw with alpha 0.
MapBgfx2dColorFn MapBgfxSurface::networkColorFunction() const
{
    // The hidden set is held as UUIDs and translated to render keys here, so it remains usable
    // when a new snapshot changes the indices. The translation relies on the table filled by
    // setNetworkSnapshot.
    return MapBgfxNetworkColors::colorFunction(symbology,
                                               MapBgfxNetworkColors::hiddenSets(hiddenEntities, entityKeysByUuid));
}

MapBgfx2dFlowFn MapBgfxSurface::networkFlowFunction() const
{
    return MapBgfxNetworkColors::flowFunction(symbology);
}
