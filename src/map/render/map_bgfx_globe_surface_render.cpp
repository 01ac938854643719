/*
 * Runs one globe frame: updates the CPU geometry, uploads what changed, resolves textures, then
 * submits sky, caps, tiles and wireframe. Dirty flags carry changes from the preparation steps to
 * the uploads, and a flag that is not served stays set for a later frame. tileImagery links the
 * resolve step to the draw step by tile index. FrameResult collects the counts and tells the
 * caller whether work is still pending.
 */
#include "map/render/map_bgfx_globe_surface.h"

#include "map/map_globe_camera.h"
#include "map/render/map_bgfx_globe_surface_states.h"

#include <QMatrix4x4>

#include <algorithm>

namespace {

constexpr float kWholeTexture[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// Clip depth -w..w to 0..w for renderers whose depth runs 0..1.
QMatrix4x4 withDepthRemap(const QMatrix4x4& matrix)
{
    // The remap gives z' = 0.5 z + 0.5 w, so z = -w becomes 0 and z = w stays w. It multiplies
    // from the left because it acts on the finished clip coordinates.
    const zgfx::Caps* caps = zgfx::getCaps();
    if (!caps || caps->homogeneousDepth)
        return matrix;
    const QMatrix4x4 remap(1.0f, 0.0f, 0.0f, 0.0f, //
                           0.0f, 1.0f, 0.0f, 0.0f, //
                           0.0f, 0.0f, 0.5f, 0.5f, //
                           0.0f, 0.0f, 0.0f, 1.0f);
    return remap * matrix;
}

float clamp01(double value)
{
    return float(std::clamp(value, 0.0, 1.0));
}

} // namespace

MapBgfxGlobeSurface::FrameResult MapBgfxGlobeSurface::render(zgfx::ViewId view, const MapGlobeCamera& camera,
                                                             MapBgfx2dImageryGpu* imageryGpu,
                                                             const FrameInputs& inputs)
{
    FrameResult result;
    const QSize viewport = inputs.viewportSize;
    // A viewport side of zero is let through; drawSky guards its division against it.
    if (!ready() || !model || viewport.width() < 0 || viewport.height() < 0)
        return result;

    const GeoWgs84Ellipsoid::EcefPositionD origin = camera.renderOriginEcef();
    if (preparation.setRenderOriginEcef(origin)) {
        ++geometryRevision;
        capsDirty = wireframeDirty = true;
    }
    if (preparation.ensureCapsBuilt())
        capsDirty = wireframeDirty = true;
    // A new window brings new tiles, so its imagery has to be requested again.
    if (preparation.prepareVisibleWindow(viewport)) {
        ++geometryRevision;
        windowDirty = wireframeDirty = true;
        imageryRequested = false;
    }
    QList<MapGlobeSurfaceVertexPatch> patches;
    if (preparation.applyReadyTerrainMeshes(&patches)) {
        // A window that is uploaded whole anyway takes no patches.
        if (!windowDirty && zgfx::isValid(windowVertexBuffer))
            applyWindowPatches(patches);
        ++geometryRevision;
        wireframeDirty = true;
    }
    preparation.requestMissingTerrainTiles();
    preparation.scheduleReadyTerrainMeshes();

    // Uploads wait until all preparation steps are done, so several changes in one frame cost one
    // upload per buffer.
    if (windowDirty)
        uploadWindowGeometry();
    if (capsDirty)
        uploadCapGeometry();
    // While the wireframe is hidden its flag stays set, and the upload happens in the first frame
    // that shows it.
    if (preparation.wireframeVisible() && wireframeDirty)
        uploadWireframe();

    // The order matters: resolveImagery sizes tileImagery to the current window, and
    // resolveHeatmap then writes its cell mapping into those entries.
    if (mapVisible) {
        requestImagery();
        resolveImagery(imageryGpu, &result, inputs.maxImageryUploads);
        resolveHeatmap(inputs.heatmapOpacity, &result);
    }

    MapGlobeCameraBasis basis;
    const QMatrix4x4 viewProj = withDepthRemap(camera.viewProjectionMatrix(&basis));
    // bakeHeatmapPage draws page n into view n + 1, so the caller's view needs an id outside 1 to
    // 4.
    if (zgfx::isValid(heatmapBakeProgram)) {
        // The bakes land before the tiles that sample them.
        const zgfx::ViewId order[5] = {1, 2, 3, 4, view};
        zgfx::setViewOrder(0, 5, order);
    }
    const QColor& color = inputs.backgroundColor;
    const float background[4] = {float(color.redF()), float(color.greenF()), float(color.blueF()),
                                 clamp01(inputs.backgroundOpacity)};
    const float heatmapStyle[4] = {clamp01(inputs.heatmapOpacity), 0.0f, 0.0f, 0.0f};

    if (mapVisible) {
        if (zgfx::isValid(skyProgram))
            drawSky(view, basis, origin, viewport);
        submitCaps(view, viewProj.constData(), background);
        submitWindowTiles(view, viewProj.constData(), background, heatmapStyle, &result);
    }
    // Independent of mapVisible, so the wireframe can be shown without the map.
    submitWireframe(view, viewProj.constData());
    // Terrain meshes still being built add to the uploads and bakes that were put off above.
    result.pending = result.pending || preparation.hasPendingTerrainMeshes();
    return result;
}

// Caps share one texture and use it whole: offset 0, 0 and scale 1, 1. Bindings are set again for
// every tile because DISCARD_ALL drops them after each submit.
void MapBgfxGlobeSurface::submitCaps(zgfx::ViewId view, const float* viewProj, const float* background)
{
    if (!zgfx::isValid(capVertexBuffer) || !zgfx::isValid(capIndexBuffer))
        return;
    for (const MapGlobeSurfaceTile& tile : preparation.capTiles()) {
        if (tile.indexCount <= 0)
            continue;
        zgfx::setVertexBuffer(0, capVertexBuffer);
        zgfx::setIndexBuffer(capIndexBuffer, uint32_t(tile.firstIndex), uint32_t(tile.indexCount));
        zgfx::setTexture(0, tileSampler, polarCapTexture, MapBgfxGlobeSurfaceStates::kClampSampling);
        zgfx::setUniform(viewProjUniform, viewProj);
        zgfx::setUniform(tileUniform, kWholeTexture);
        zgfx::setUniform(backgroundUniform, background);
        zgfx::setState(MapBgfxGlobeSurfaceStates::kSurface);
        zgfx::submit(view, surfaceProgram, 0, zgfx::DISCARD_ALL);
    }
}

void MapBgfxGlobeSurface::submitWindowTiles(zgfx::ViewId view, const float* viewProj, const float* background,
                                            const float* heatmapStyle, FrameResult* result)
{
    const QList<MapGlobeSurfaceTile>& tiles = preparation.windowTiles();
    if (!zgfx::isValid(windowVertexBuffer) || !zgfx::isValid(windowIndexBuffer) || tiles.isEmpty())
        return;
    // The smaller count keeps the index valid in both lists, should tileImagery not match the
    // window.
    const qsizetype count = std::min(tiles.size(), tileImagery.size());
    for (qsizetype i = 0; i < count; ++i) {
        const MapGlobeSurfaceTile& tile = tiles[i];
        if (tile.vertexCount <= 0 || tile.indexCount <= 0)
            continue;
        const TileImagery& imagery = tileImagery[i];
        const float tileValue[4] = {imagery.uvOffset[0], imagery.uvOffset[1], imagery.uvScale[0],
                                    imagery.uvScale[1]};
        zgfx::setVertexBuffer(0, windowVertexBuffer);
        zgfx::setIndexBuffer(windowIndexBuffer, uint32_t(tile.firstIndex), uint32_t(tile.indexCount));
        zgfx::setTexture(0, tileSampler, imagery.texture, MapBgfxGlobeSurfaceStates::kClampSampling);
        zgfx::setUniform(viewProjUniform, viewProj);
        zgfx::setUniform(tileUniform, tileValue);
        zgfx::setUniform(backgroundUniform, background);
        zgfx::setState(MapBgfxGlobeSurfaceStates::kSurface);
        zgfx::ProgramHandle program = surfaceProgram;
        // A page of -1 means no heat for this tile, and the plain surface program draws it.
        // Otherwise the heatmap program also reads the atlas page on texture stage 1.
        if (imagery.heatmapPage >= 0) {
            const float heatmapValue[4] = {imagery.heatmapUvOffset[0], imagery.heatmapUvOffset[1],
                                           imagery.heatmapUvScale[0], imagery.heatmapUvScale[1]};
            zgfx::setTexture(1, heatmapSampler, heatmapPages[size_t(imagery.heatmapPage)].texture,
                             MapBgfxGlobeSurfaceStates::kClampSampling);
            zgfx::setUniform(heatmapUniform, heatmapValue);
            zgfx::setUniform(heatmapStyleUniform, heatmapStyle);
            program = heatmapSurfaceProgram;
        }
        zgfx::submit(view, program, 0, zgfx::DISCARD_ALL);
        ++result->tilesDrawn;
    }
}

void MapBgfxGlobeSurface::submitWireframe(zgfx::ViewId view, const float* viewProj)
{
    const qsizetype count = preparation.wireframeVertices().size();
    if (!preparation.wireframeVisible() || !zgfx::isValid(wireframeVertexBuffer) || count == 0)
        return;
    // The count is passed explicitly because the buffer can be larger than the current list and
    // hold older vertices behind it.
    zgfx::setVertexBuffer(0, wireframeVertexBuffer, 0, uint32_t(count));
    zgfx::setUniform(viewProjUniform, viewProj);
    zgfx::setState(MapBgfxGlobeSurfaceStates::kWireframe);
    zgfx::submit(view, wireframeProgram, 0, zgfx::DISCARD_ALL);
}
