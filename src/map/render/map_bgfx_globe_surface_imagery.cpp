/*
 * Finds a texture for every window tile, falling back to coarser ancestors while finer imagery is
 * missing. requestImagery asks the repository once per window for tiles it lacks. resolveImagery
 * runs each frame: it first binds the finest level resident on the GPU, then uploads better cached
 * images up to a limit. Its results go into tileImagery, which runs parallel to the window tiles.
 */
#include "map/render/map_bgfx_globe_surface.h"

#include "map/globe/map_globe_surface_request_priority.h"
#include "map/map_model.h"
#include "map/map_tile_repository.h"
#include "map/render/map_bgfx_2d_imagery_gpu.h"

namespace {

// A window tile waiting for finer imagery than it shows: levels 0 ..
// foundLevel - 1 above it are tried against the repository cache.
struct Unresolved {
    int tileIndex = 0;
    int foundLevel = 0;
};

// Each level up halves the coordinates: zoom 5, x 13, y 6 two levels up is zoom 3, x 3, y 1.
MapBgfx2dImagery::TileId ancestorId(const MapGlobeSurfaceTile& tile, int level)
{
    return {tile.zoom - level, tile.wrappedX >> level, tile.y >> level};
}

// Shows the tile's part of its ancestor `level` levels up, whose interior
// is rect = (left, top, right, bottom) in the page texture.
void bindImagery(MapBgfxGlobeSurface::TileImagery* imagery, const MapGlobeSurfaceTile& tile, int level,
                 zgfx::TextureHandle texture, const float rect[4])
{
    // The low bits of x and y locate the tile inside its ancestor. For x 13, y 6 and level 2 there
    // are 4 parts per side, so the tile starts at 0.25, 0.5 and spans 0.25. In a rect from 0 to
    // 0.5 that gives offset 0.125, 0.25 and scale 0.125.
    const int parts = 1 << level;
    const float fx0 = float(tile.wrappedX & (parts - 1)) / float(parts);
    const float fy0 = float(tile.y & (parts - 1)) / float(parts);
    const float part = 1.0f / float(parts);
    const float width = rect[2] - rect[0];
    const float height = rect[3] - rect[1];
    imagery->texture = texture;
    imagery->uvOffset[0] = rect[0] + fx0 * width;
    imagery->uvOffset[1] = rect[1] + fy0 * height;
    imagery->uvScale[0] = part * width;
    imagery->uvScale[1] = part * height;
}

bool bindResident(MapBgfx2dImageryGpu* imageryGpu, MapBgfxGlobeSurface::TileImagery* imagery,
                  const MapGlobeSurfaceTile& tile, int level)
{
    zgfx::TextureHandle texture;
    float rect[4] = {};
    if (!imageryGpu->atlasRect(ancestorId(tile, level), &texture, rect))
        return false;
    bindImagery(imagery, tile, level, texture, rect);
    return true;
}

} // namespace

void MapBgfxGlobeSurface::requestImagery()
{
    // Without a repository the flag stays false, so the requests go out once there is one. render
    // resets the flag when the window changes.
    if (!tileRepository || imageryRequested)
        return;
    const quint64 batch = tileRepository->beginTileRequestBatch(this, QStringLiteral("bgfx-globe"));
    for (const MapGlobeSurfaceTile& tile : preparation.windowTiles()) {
        if (tile.imageryKey.isEmpty() || tileRepository->tile(tile.imageryKey))
            continue;
        const int priority = mapGlobeSurfaceTileRequestPriority(tile.wrappedX, tile.y, tile.zoom,
                                                                model->centerLon(), model->centerLat());
        tileRepository->requestTile(model->tileEndpoint(tile.wrappedX, tile.y, tile.zoom), tile.imageryKey,
                                    tile.wrappedX, tile.y, priority, batch, true);
    }
    imageryRequested = true;
}

void MapBgfxGlobeSurface::resolveImagery(MapBgfx2dImageryGpu* imageryGpu, FrameResult* result, int maxUploads)
{
    const QList<MapGlobeSurfaceTile>& tiles = preparation.windowTiles();
    tileImagery.resize(tiles.size());
    QList<Unresolved> unresolved;
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const MapGlobeSurfaceTile& tile = tiles[i];
        TileImagery& imagery = tileImagery[i];
        // The default shows the whole placeholder texture and stands when neither the tile nor an
        // ancestor can be bound.
        imagery.texture = missingTileTexture;
        imagery.uvOffset[0] = imagery.uvOffset[1] = 0.0f;
        imagery.uvScale[0] = imagery.uvScale[1] = 1.0f;
        if (!imageryGpu)
            continue;
        if (bindResident(imageryGpu, &imagery, tile, 0))
            continue;
        // Climbs to the nearest resident ancestor, at most to zoom 0. If none is found, level ends
        // at zoom + 1, so the second pass tries every level.
        int level = 1;
        while (level <= tile.zoom && !bindResident(imageryGpu, &imagery, tile, level))
            ++level;
        unresolved.append({int(i), level});
    }
    if (!tileRepository)
        return;

    // Runs after all tiles have a fallback, so the upload limit cannot leave a tile without one.
    for (const Unresolved& entry : unresolved) {
        const MapGlobeSurfaceTile& tile = tiles[entry.tileIndex];
        TileImagery* imagery = &tileImagery[entry.tileIndex];
        for (int level = 0; level < entry.foundLevel; ++level) {
            // An earlier entry may have uploaded this shared ancestor in the same frame, so
            // residency is checked again.
            if (bindResident(imageryGpu, imagery, tile, level))
                break;
            const QString key = level == 0 ? tile.imageryKey
                                           : model->tileCacheKey(tile.wrappedX >> level, tile.y >> level,
                                                                 tile.zoom - level);
            const QImage* image = tileRepository->tile(key);
            if (!image)
                continue;
            if (result->imageryUploads >= maxUploads) {
                result->pending = true;
            } else if (imageryGpu->uploadTexture(ancestorId(tile, level), *image)
                       && bindResident(imageryGpu, imagery, tile, level)) {
                ++result->imageryUploads;
            }
            // The finest cached level settles the entry, whether or not it could be uploaded;
            // coarser ones are not tried, so a tile costs at most one upload per frame.
            break;
        }
    }
}
