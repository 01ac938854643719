/*
 * Keeps a texture for each atlas page at the same index in pageTextures, and stamps tiles with the
 * frame counter as they are used. initialize() sizes the atlas to the device, markUsed() and
 * atlasRect() protect tiles during a frame, and endFrame() trims before it advances the counter.
 * clearTextures() empties the textures and the atlas together so that their indices keep matching.
 */
#include "map/render/map_bgfx_2d_imagery_gpu.h"

#include "map/render/map_bgfx_backend.h"
#include "map/render/map_bgfx_gpu_handles.h"

#include <algorithm>
#include <climits>

namespace {

// Assumed when no renderer runs.
constexpr int kDefaultMaxTextureSize = 4096;

int maxTextureSize()
{
    const zgfx::Caps* caps = zgfx::getCaps();
    // Capped before narrowing, as a larger unsigned limit could turn negative.
    return caps ? int(std::min<uint32_t>(caps->limits.maxTextureSize, INT_MAX)) : kDefaultMaxTextureSize;
}

} // namespace

bool MapBgfx2dImageryGpu::initialize()
{
    // Two floats of position, then two of texture coordinates: the order in which draw() writes
    // its vertices.
    vertexLayout.begin()
        .add(zgfx::Attrib::Position, 2, zgfx::AttribType::Float)
        .add(zgfx::Attrib::TexCoord0, 2, zgfx::AttribType::Float)
        .end();
    program = MapBgfxBackend::loadProgram("vs_imagery_2d", "fs_imagery_2d");
    if (!zgfx::isValid(program))
        return false;
    atlas.reset(maxTextureSize(), kTileBudget);
    tileSampler = zgfx::createUniform("s_tile", zgfx::UniformType::Sampler);
    backgroundUniform = zgfx::createUniform("u_imagery_background", zgfx::UniformType::Vec4);
    return zgfx::isValid(tileSampler) && zgfx::isValid(backgroundUniform);
}

quint64 MapBgfx2dImageryGpu::keyFor(const MapBgfx2dImagery::TileId& tile)
{
    // Fields stay apart while x and y are below 2^29 and z is below 64. Going through quint32
    // keeps a negative number from spreading its sign over all the upper bits.
    return (quint64(quint32(tile.z)) << 58) | (quint64(quint32(tile.x)) << 29) | quint64(quint32(tile.y));
}

bool MapBgfx2dImageryGpu::hasTexture(const MapBgfx2dImagery::TileId& tile) const
{
    return atlas.tileSlots.contains(keyFor(tile));
}

void MapBgfx2dImageryGpu::markUsed(const MapBgfx2dImagery::Layout& layout)
{
    for (const MapBgfx2dImagery::Quad& quad : layout.quads) {
        // Tiles not resident are skipped. The stamp keeps the others from being evicted by uploads
        // later in the same frame.
        if (MapBgfx2dImageryAtlas::Slot* slot = atlas.slot(keyFor(quad.tile)))
            slot->lastUsed = frame;
    }
}

bool MapBgfx2dImageryGpu::atlasRect(const MapBgfx2dImagery::TileId& tile, zgfx::TextureHandle* texture,
                                    float* rect)
{
    MapBgfx2dImageryAtlas::Slot* slot = atlas.slot(keyFor(tile));
    if (!slot || slot->page >= pageTextures.size() || !zgfx::isValid(pageTextures[slot->page]))
        return false;
    slot->lastUsed = frame;
    *texture = pageTextures[slot->page];
    rect[0] = float(atlas.atlasU(*slot, 0.0));
    rect[1] = float(atlas.atlasV(*slot, 0.0));
    rect[2] = float(atlas.atlasU(*slot, 1.0));
    rect[3] = float(atlas.atlasV(*slot, 1.0));
    return true;
}

void MapBgfx2dImageryGpu::endFrame()
{
    // With 300 tiles used this frame the target is max(384, 428) = 428; with 100 it stays at 384.
    const int target = std::max(kTileBudget, atlas.tilesUsedIn(frame) + kSpareTiles);
    // Must come before the counter moves on, since trim() spares the tiles stamped with the
    // current frame.
    for (const int page : atlas.trim(target, frame))
        destroyPage(page);
    ++frame;
}

// The list entry stays, so the textures of later pages keep their indices.
void MapBgfx2dImageryGpu::destroyPage(int page)
{
    if (page >= 0 && page < pageTextures.size())
        mapBgfxDestroyHandle(pageTextures[page]);
}

void MapBgfx2dImageryGpu::clearTextures()
{
    for (zgfx::TextureHandle& texture : pageTextures)
        mapBgfxDestroyHandle(texture);
    pageTextures.clear();
    atlas.clear();
}

void MapBgfx2dImageryGpu::release()
{
    clearTextures();
    mapBgfxDestroyHandle(backgroundUniform);
    mapBgfxDestroyHandle(tileSampler);
    mapBgfxDestroyHandle(program);
}
