#pragma once

// The GPU side of the map-tile imagery, shared by the 2D view and the
// globe: uploads tile images into atlas page textures, keeps the tiles in
// view resident, draws a layout as textured quads and trims the cache at
// the end of every frame. GPU objects must be given back with release()
// while the device runs; the destructor frees only memory.

#include "map/render/gfx/zgfx.h"
#include "map/render/map_bgfx_2d_imagery.h"
#include "map/render/map_bgfx_2d_imagery_atlas.h"

#include <QList>

class QColor;
class QImage;

class MapBgfx2dImageryGpu {
public:
    static constexpr int kTileBudget = 384;
    // Tiles kept beyond those the current frame used.
    static constexpr int kSpareTiles = 128;
    // Atlas pages are sampled clamped, without mips.
    static constexpr uint32_t kPageSampling = zgfx::SAMPLER_U_CLAMP | zgfx::SAMPLER_V_CLAMP;

    MapBgfx2dImageryAtlas atlas;
    // Texture of atlas page i at index i; invalid where a page has none.
    QList<zgfx::TextureHandle> pageTextures;
    zgfx::VertexLayout vertexLayout;
    zgfx::ProgramHandle program;
    zgfx::UniformHandle tileSampler;
    zgfx::UniformHandle backgroundUniform;
    // Stamped into a slot when its tile is used; +1 at every endFrame.
    quint64 frame = 1;
    // Successful uploads since construction.
    quint64 uploadCount = 0;
    // Draw calls of the last draw.
    int drawCallCount = 0;

    bool initialize();
    // (z << 58) | (x << 29) | y, each taken as unsigned 32 bits.
    static quint64 keyFor(const MapBgfx2dImagery::TileId& tile);
    // The atlas holds the tile (its page texture is not looked at).
    bool hasTexture(const MapBgfx2dImagery::TileId& tile) const;
    // Any decoded size and format; refuses empty images and ones too large
    // for a page.
    bool uploadTexture(const MapBgfx2dImagery::TileId& tile, const QImage& image);
    void markUsed(const MapBgfx2dImagery::Layout& layout);
    // For a resident tile with a page texture: stamps it and writes the page
    // texture and rect = (left, top, right, bottom) of its interior in page
    // texture coordinates. False leaves the outputs untouched.
    bool atlasRect(const MapBgfx2dImagery::TileId& tile, zgfx::TextureHandle* texture, float* rect);
    // backgroundMix 0 shows the imagery unchanged, 1 paints the background
    // over it.
    void draw(zgfx::ViewId view, const MapBgfx2dImagery::Layout& layout, double width, double height,
              const QColor& background, double backgroundMix);
    void endFrame();
    void destroyPage(int page);
    void clearTextures();
    void release();
};
