#pragma once

#include "map/render/gfx/zgfx.h"

#include <QPointF>
#include <QSize>
#include <QSizeF>

class MapBgfxHudCanvas;
class MapBgfxHudTextCache;

// Puts one canvas on the screen in a single draw, textured from the atlas of
// a text cache that it keeps on the GPU and updates by dirty rectangle.
class MapBgfxHudGpu {
public:
    // A runaway layer must not exhaust the frame's transient vertex space
    // that the map renderers also draw from.
    static constexpr qsizetype kMaxVertices = 600000;

    zgfx::VertexLayout layout;
    zgfx::ProgramHandle program;
    zgfx::UniformHandle viewportUniform;
    zgfx::UniformHandle atlasSampler;
    zgfx::TextureHandle atlasTexture;
    QSize atlasSize{0, 0};
    bool overflowWarned = false;

    bool initialize();
    // The texture is not required.
    bool ready() const;
    void release();
    void uploadAtlas(MapBgfxHudTextCache* cache);
    void draw(zgfx::ViewId viewId, const MapBgfxHudCanvas& canvas, const QSizeF& viewportSize,
              const QPointF& translation);

private:
    void createAtlasTexture(const QImage& atlas);
    bool allocateTransient(const MapBgfxHudCanvas& canvas, zgfx::TransientVertexBuffer* vertices,
                           zgfx::TransientIndexBuffer* indices);
};
