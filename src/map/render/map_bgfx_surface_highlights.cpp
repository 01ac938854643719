/*
 * Keeps the selected entity and the simulation errors, and turns them into highlight meshes when
 * the 2D map is drawn. The setters store the facts and mark them dirty; drawMap2d then calls
 * synchronizeHighlights after the network upload and before the network is drawn.
 */
#include "map/render/map_bgfx_surface.h"

#include "map/render/map_bgfx_highlights.h"

#include <QDebug>

// The selection and error layers of the 2D view; the globe network takes
// both facts the moment they change.

void MapBgfxSurface::setSelectedEntity(InfrastructureEntity kind, const QUuid& uuid)
{
    redrawRequested = true;
    if (kind == selectedKind && uuid == selectedUuid)
        return;
    selectedKind = kind;
    selectedUuid = uuid;
    highlightsDirty = true;
    globeNetwork.setSelectedEntity(kind, uuid);
}

void MapBgfxSurface::setSimulationErrorEntities(const QHash<QUuid, InfrastructureEntity>& errors,
                                                const QSet<QUuid>& stale)
{
    redrawRequested = true;
    if (errors == errorEntities && stale == staleEntities)
        return;
    errorEntities = errors;
    staleEntities = stale;
    highlightsDirty = true;
    globeNetwork.setSimulationErrorEntities(errors, stale);
}

// Rebuilt only on a change; a failed upload waits for the next one.
void MapBgfxSurface::synchronizeHighlights()
{
    const bool junctionsVisible = symbology.nodesVisible;
    // An unprepared scene returns with the dirty flag still set, so the change is not lost. A new
    // preparationId alone forces a rebuild, since the highlights are filtered from that scene's
    // geometry.
    if (!scene2d.prepared
        || (!highlightsDirty && scene2d.preparationId == highlightSceneRevision
            && junctionsVisible == highlightJunctionsVisible))
        return;
    const MapBgfxHighlights::Layers layers = MapBgfxHighlights::layers(
        {selectedKind, selectedUuid, errorEntities, staleEntities, entityKeysByUuid, junctionsVisible});
    if (!gpu2d.setHighlights(scene2d.filtered(layers.selectionKeys), layers.selectionColor, layers.selectedInError,
                             scene2d.filtered(layers.errorKeys), layers.errorColor))
        qWarning() << "bgfx selection/error highlight upload failed";
    // Cleared after a failure too, which keeps a failing upload from being repeated on every
    // frame.
    highlightsDirty = false;
    highlightSceneRevision = scene2d.preparationId;
    highlightJunctionsVisible = junctionsVisible;
}
