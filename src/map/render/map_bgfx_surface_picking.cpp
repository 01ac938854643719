/*
 * Answers which entity lies under a logical point. hitTest turns away unusable points, then
 * follows the camera's view mode: the globe network does its own test with a camera built afresh
 * from the model, while the 2D view picks from a cached index. The 2D pick yields a packed key,
 * which is split into index and kind and also looks up the UUID. Hidden entities are turned from
 * UUIDs into the same keys, so the pick can skip them.
 */
#include "map/render/map_bgfx_surface.h"

#include "map/globe/map_icon_atlas.h"
#include "map/map_model.h"
#include "map/render/map_bgfx_2d_picking.h"

#include <algorithm>
#include <cmath>

// Which entity lies under a point, in either view.

QSet<quint64> MapBgfxSurface::hiddenEntityKeys() const
{
    QSet<quint64> keys;
    for (const QUuid& uuid : hiddenEntities) {
        const auto key = entityKeysByUuid.constFind(uuid);
        if (key != entityKeysByUuid.cend())
            keys.insert(*key);
    }
    return keys;
}

MapBgfxEntityHit MapBgfxSurface::hitTest(const QPointF& logicalPoint) const
{
    const QSizeF logical = logicalSize();
    // NaN compares false with every bound and would slip through the range tests, hence the finite
    // checks. Points exactly on the far edges count as inside.
    if (!model || !scene2d.prepared || !std::isfinite(logicalPoint.x()) || !std::isfinite(logicalPoint.y())
        || logicalPoint.x() < 0.0 || logicalPoint.y() < 0.0 || logicalPoint.x() > logical.width()
        || logicalPoint.y() > logical.height())
        return {};
    const MapCameraViewState state = model->cameraViewState();
    if (state.viewMode == MapViewMode::Globe) {
        if (!globeNetworkReady)
            return {};
        MapGlobeCamera camera;
        camera.setViewportSize(globeViewportSize());
        camera.syncFromMapModel(*model);
        // The network applies its pending changes before testing; the
        // surface is never const where it is asked.
        return const_cast<MapBgfxGlobeNetwork&>(globeNetwork).hitTest(logicalPoint, camera, globeViewportSize());
    }
    if (state.viewMode != MapViewMode::Map2d)
        return {};
    const MapBgfx2d::Camera camera = MapBgfx2d::cameraAt(state.centerLon, state.centerLat, state.view2dContinuousZoom,
                                                         logical.width(), logical.height());
    const MapBgfx2dSymbology::Sizes sizes =
        MapBgfx2dSymbology::sizes(symbology, state.centerLat, state.view2dContinuousZoom);
    const MapBgfx2dPicking::Options options{sizes.iconSize, sizes.nodeRadius, sizes.linkWidth, symbology.iconsVisible,
                                            symbology.nodesVisible, mapHasIcon, hiddenEntityKeys()};
    // Rebuilt only when the index does not cover the current scene, so repeated tests share it.
    if (!pickIndex2d.covers(scene2d))
        pickIndex2d = MapBgfx2dPickIndex(scene2d);
    const quint64 key = MapBgfx2dPicking::pick(pickIndex2d, camera, {logicalPoint.x(), logicalPoint.y()}, options);
    // The low 32 bits hold the index, bits 32 to 39 the kind: 0x0000000200000007 is entity 7 of
    // kind 2. Index 0 means no hit.
    const auto index = quint32(key & 0xFFFFFFFFu);
    const auto kind = InfrastructureEntity(quint32(key >> 32) & 0xFFu);
    if (index == 0 || kind == InfrastructureEntity::None)
        return {};
    return {index, kind, entityUuidsByKey.value(key)};
}
