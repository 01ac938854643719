/*
 * Sets up and frees the GPU objects of the globe's ground and takes in changes to its sources and
 * visibility. Terrain calls go on to the preparation and heat-map markers to heatmapScene. The
 * setters create no GPU objects themselves: they raise dirty flags or clear imageryRequested,
 * which leaves the upload or request to a later step.
 */
#include "map/render/map_bgfx_globe_surface.h"

#include "map/render/map_bgfx_backend.h"
#include "map/render/map_bgfx_globe_surface_states.h"
#include "map/render/map_bgfx_gpu_handles.h"

#include <QDebug>

namespace {

const QColor GlobeMissingTileColor(0x12, 0x3A, 0x48);
const QColor GlobePolarCapColor(0xEB, 0xF0, 0xF5);

zgfx::TextureHandle createColorTexture(const QColor& color)
{
    // The alpha of the given colour is ignored; the single texel is always opaque.
    const uint8_t rgba[4] = {uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()), 255};
    return zgfx::createTexture2D(1, 1, false, 1, zgfx::TextureFormat::RGBA8,
                                 MapBgfxGlobeSurfaceStates::kClampSampling, zgfx::copy(rgba, sizeof(rgba)));
}

zgfx::UniformHandle vec4Uniform(const char* name)
{
    return zgfx::createUniform(name, zgfx::UniformType::Vec4, 1);
}

} // namespace

MapBgfxGlobeSurface::MapBgfxGlobeSurface(MapModel* model) : model(model), preparation(model) {}

bool MapBgfxGlobeSurface::initialize()
{
    buildLayouts();
    surfaceProgram = MapBgfxBackend::loadProgram("vs_globe_surface", "fs_globe_surface");
    wireframeProgram = MapBgfxBackend::loadProgram("vs_globe_wireframe", "fs_globe_wireframe");
    viewProjUniform = zgfx::createUniform("u_globe_view_proj", zgfx::UniformType::Mat4, 1);
    tileUniform = vec4Uniform("u_globe_tile");
    backgroundUniform = vec4Uniform("u_globe_background");
    tileSampler = zgfx::createUniform("s_globe_tile", zgfx::UniformType::Sampler, 1);
    missingTileTexture = createColorTexture(GlobeMissingTileColor);
    polarCapTexture = createColorTexture(GlobePolarCapColor);
    initializeHeatmap();
    initializeSky();
    // Newly made GPU objects hold no geometry, so everything is marked for upload, even after an
    // earlier initialize and release.
    windowDirty = capsDirty = wireframeDirty = true;
    tileImagery.clear();
    // Heat map and sky are not part of ready(), so their failure does not fail the surface.
    if (ready())
        return true;
    qWarning() << "bgfx globe surface unavailable: programs" << zgfx::isValid(surfaceProgram)
               << zgfx::isValid(wireframeProgram);
    // Gives back whatever was created before the failure, so a failed start keeps no surface
    // handles.
    release();
    return false;
}

void MapBgfxGlobeSurface::buildLayouts()
{
    using zgfx::Attrib;
    using zgfx::AttribType;
    surfaceLayout.begin()
        .add(Attrib::Position, 3, AttribType::Float)
        .add(Attrib::TexCoord0, 2, AttribType::Float)
        .end();
    wireframeLayout.begin().add(Attrib::Position, 3, AttribType::Float).end();
    // Must match HeatmapBakeVertex field by field: 2 + 4 + 4 + 2 floats make the 48 bytes asserted
    // there. Changing the order on one side alone would feed the bake program wrong values.
    heatmapBakeLayout.begin()
        .add(Attrib::Position, 2, AttribType::Float)
        .add(Attrib::TexCoord0, 4, AttribType::Float)
        .add(Attrib::Color0, 4, AttribType::Float)
        .add(Attrib::TexCoord1, 2, AttribType::Float)
        .end();
    skyLayout.begin().add(Attrib::Position, 2, AttribType::Float).end();
}

// Also runs after a partly failed initialize, so some handles may be invalid here.
void MapBgfxGlobeSurface::release()
{
    destroyBuffers();
    mapBgfxDestroyHandle(surfaceProgram);
    mapBgfxDestroyHandle(wireframeProgram);
    mapBgfxDestroyHandle(viewProjUniform);
    mapBgfxDestroyHandle(tileUniform);
    mapBgfxDestroyHandle(backgroundUniform);
    mapBgfxDestroyHandle(tileSampler);
    mapBgfxDestroyHandle(missingTileTexture);
    mapBgfxDestroyHandle(polarCapTexture);
    releaseHeatmap();
    releaseSky();
    tileImagery.clear();
}

bool MapBgfxGlobeSurface::ready() const
{
    return zgfx::isValid(surfaceProgram) && zgfx::isValid(wireframeProgram) && zgfx::isValid(viewProjUniform)
        && zgfx::isValid(tileUniform) && zgfx::isValid(backgroundUniform) && zgfx::isValid(tileSampler)
        && zgfx::isValid(missingTileTexture) && zgfx::isValid(polarCapTexture);
}

void MapBgfxGlobeSurface::setTileRepository(MapTileRepository* repository)
{
    // The pointer is kept but not owned. Clearing the flag lets the new repository be asked for
    // the current window.
    tileRepository = repository;
    imageryRequested = false;
}

void MapBgfxGlobeSurface::setTerrainRepository(MapTerrainRepository* repository)
{
    preparation.setTerrainRepository(repository);
}

void MapBgfxGlobeSurface::notifyTerrainTileAvailable(const QString& key)
{
    preparation.notifyTerrainTileAvailable(key);
}

void MapBgfxGlobeSurface::requestAgain()
{
    imageryRequested = false;
}

void MapBgfxGlobeSurface::requestMissing()
{
    if (!ready())
        return;
    // Terrain is requested even while the map is hidden; only imagery depends on mapVisible.
    preparation.requestMissingTerrainTiles();
    if (mapVisible)
        requestImagery();
}

bool MapBgfxGlobeSurface::requestTerrainForCurrentView(const QSize& viewport)
{
    // When this returns false, the revision, dirty flags and imagery request all stay as they
    // were.
    if (!preparation.requestTerrainForCurrentView(viewport))
        return false;
    // New tiles are new ground: the network re-seats its points on it.
    ++geometryRevision;
    // The window and wireframe follow the terrain and need a new upload; the polar caps are not
    // marked.
    windowDirty = wireframeDirty = true;
    imageryRequested = false;
    return true;
}

void MapBgfxGlobeSurface::invalidateTerrainView()
{
    preparation.invalidateTerrainView();
}

void MapBgfxGlobeSurface::invalidateTerrain()
{
    preparation.invalidateTerrain();
}

void MapBgfxGlobeSurface::setHeatmapOverlay(const QList<MapGlobeHeatmapMarker>& markers, double radiusM,
                                            double solidFraction)
{
    heatmapScene.setOverlay(markers, radiusM, solidFraction);
}

bool MapBgfxGlobeSurface::setWireframeVisible(bool visible)
{
    const bool changed = preparation.setWireframeVisible(visible);
    // Repeating the current state costs no upload.
    if (changed)
        wireframeDirty = true;
    return changed;
}

void MapBgfxGlobeSurface::setMapVisible(bool visible)
{
    if (visible == mapVisible)
        return;
    mapVisible = visible;
    // requestMissing skips imagery while the map is hidden, so showing it allows a new request.
    // Hiding leaves the flag alone.
    if (visible)
        imageryRequested = false;
}

bool MapBgfxGlobeSurface::hasPendingTerrainMeshes() const
{
    return preparation.hasPendingTerrainMeshes();
}

void MapBgfxGlobeSurface::terrainMeshProgress(int* ready, int* total, bool* pending) const
{
    preparation.terrainMeshProgress(ready, total, pending);
}
