#pragma once

#include "map/render/gfx/zgfx.h"

#include <QPointF>
#include <QSize>
#include <QSizeF>

class MapBgfxHudCanvas;
class MapBgfxHudTextCache;

// Transient space a canvas draw leaves free for the layers drawn after it.
struct MapBgfxHudReserve {
    uint32_t vertices = 0;
    uint32_t indices = 0;
};

// Puts one canvas on the screen in a single draw, textured from the atlas of
// a text cache that it keeps on the GPU and updates by dirty rectangle.
class MapBgfxHudGpu {
public:
    // The most vertices one draw sends; a larger canvas takes several.
    static constexpr qsizetype kMaxVertices = 600000;
    using Reserve = MapBgfxHudReserve;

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
    // Draws that would eat into the reserve are left out.
    void draw(zgfx::ViewId viewId, const MapBgfxHudCanvas& canvas, const QSizeF& viewportSize,
              const QPointF& translation, const Reserve& reserve = {});

private:
    // Triangles [first index, endIndex) of a canvas and the vertices they use.
    struct Run {
        qsizetype endIndex = 0;
        quint32 lowestVertex = 0;
        quint32 highestVertex = 0;
    };

    void createAtlasTexture(const QImage& atlas);
    static Run nextRun(const MapBgfxHudCanvas& canvas, qsizetype firstIndex);
    bool submitRun(zgfx::ViewId viewId, const MapBgfxHudCanvas& canvas, const Run& run, qsizetype firstIndex,
                   const float viewport[4], const QPointF& translation, const Reserve& reserve);
    bool allocateTransient(uint32_t vertexCount, uint32_t indexCount, const Reserve& reserve,
                           zgfx::TransientVertexBuffer* vertices, zgfx::TransientIndexBuffer* indices);
};
