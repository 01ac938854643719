#include "map/render/map_bgfx_hud_gpu.h"

#include "map/render/map_bgfx_backend.h"
#include "map/render/map_bgfx_hud_canvas.h"
#include "map/render/map_bgfx_hud_text_cache.h"

#include <QDebug>
#include <QImage>

#include <cstring>

namespace {

constexpr uint32_t kHudAtlasSampling = zgfx::SAMPLER_U_CLAMP | zgfx::SAMPLER_V_CLAMP | zgfx::SAMPLER_POINT;

// Premultiplied colours and atlas, no depth, nothing culled.
constexpr uint64_t kCanvasState = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A
    | zgfx::STATE_BLEND_FUNC(zgfx::STATE_BLEND_ONE, zgfx::STATE_BLEND_INV_SRC_ALPHA) | zgfx::STATE_MSAA;

// Rows of the region, tightly packed, 4 bytes per pixel.
const zgfx::Memory* copyRegion(const QImage& image, const QRect& region)
{
    const uint32_t rowBytes = uint32_t(region.width()) * 4;
    const zgfx::Memory* memory = zgfx::alloc(rowBytes * uint32_t(region.height()));
    for (int row = 0; row < region.height(); ++row)
        std::memcpy(memory->data + size_t(row) * rowBytes,
                    image.constScanLine(region.y() + row) + size_t(region.x()) * 4, rowBytes);
    return memory;
}

template <class Tag>
void destroyHandle(zgfx::Handle<Tag>& handle)
{
    if (zgfx::isValid(handle))
        zgfx::destroy(handle);
    handle = zgfx::Handle<Tag>();
}

} // namespace

bool MapBgfxHudGpu::initialize()
{
    layout.begin()
        .add(zgfx::Attrib::Position, 2, zgfx::AttribType::Float)
        .add(zgfx::Attrib::TexCoord0, 2, zgfx::AttribType::Float)
        .add(zgfx::Attrib::Color0, 4, zgfx::AttribType::Uint8, true)
        .end();
    program = MapBgfxBackend::loadProgram("vs_hud", "fs_hud");
    viewportUniform = zgfx::createUniform("u_hud_viewport", zgfx::UniformType::Vec4, 1);
    atlasSampler = zgfx::createUniform("s_hud_atlas", zgfx::UniformType::Sampler, 1);
    if (ready())
        return true;
    qWarning() << "bgfx HUD: program" << zgfx::isValid(program) << "uniforms" << zgfx::isValid(viewportUniform)
               << zgfx::isValid(atlasSampler);
    return false;
}

bool MapBgfxHudGpu::ready() const
{
    return zgfx::isValid(program) && zgfx::isValid(viewportUniform) && zgfx::isValid(atlasSampler);
}

void MapBgfxHudGpu::release()
{
    destroyHandle(atlasTexture);
    destroyHandle(atlasSampler);
    destroyHandle(viewportUniform);
    destroyHandle(program);
    atlasSize = QSize(0, 0);
}

void MapBgfxHudGpu::uploadAtlas(MapBgfxHudTextCache* cache)
{
    if (!cache || cache->atlas.isNull())
        return;
    const QImage& atlas = cache->atlas;
    if (zgfx::isValid(atlasTexture) && atlasSize != atlas.size()) {
        destroyHandle(atlasTexture);
        atlasSize = QSize(0, 0);
    }
    if (!zgfx::isValid(atlasTexture)) {
        createAtlasTexture(atlas);
    } else if (!cache->dirtyRect.isNull()) {
        const QRect region = cache->dirtyRect.intersected(atlas.rect());
        if (!region.isEmpty())
            zgfx::updateTexture2D(atlasTexture, 0, 0, uint16_t(region.x()), uint16_t(region.y()),
                                  uint16_t(region.width()), uint16_t(region.height()), copyRegion(atlas, region));
    }
    cache->dirtyRect = QRect();
}

void MapBgfxHudGpu::createAtlasTexture(const QImage& atlas)
{
    atlasTexture = zgfx::createTexture2D(uint16_t(atlas.width()), uint16_t(atlas.height()), false, 1,
                                         zgfx::TextureFormat::RGBA8, kHudAtlasSampling);
    if (!zgfx::isValid(atlasTexture))
        return;
    atlasSize = atlas.size();
    zgfx::updateTexture2D(atlasTexture, 0, 0, 0, 0, uint16_t(atlas.width()), uint16_t(atlas.height()),
                          copyRegion(atlas, atlas.rect()));
}

void MapBgfxHudGpu::draw(zgfx::ViewId viewId, const MapBgfxHudCanvas& canvas, const QSizeF& viewportSize,
                         const QPointF& translation)
{
    if (!ready() || !zgfx::isValid(atlasTexture) || canvas.indices.isEmpty()
        || canvas.vertices.size() > kMaxVertices)
        return;
    zgfx::TransientVertexBuffer vertices;
    zgfx::TransientIndexBuffer indices;
    if (!allocateTransient(canvas, &vertices, &indices))
        return;

    std::memcpy(vertices.data, canvas.vertices.constData(), size_t(canvas.vertices.size()) * sizeof(MapBgfxHudVertex));
    if (!translation.isNull()) {
        auto* moved = reinterpret_cast<MapBgfxHudVertex*>(vertices.data);
        const auto dx = float(translation.x());
        const auto dy = float(translation.y());
        for (qsizetype i = 0; i < canvas.vertices.size(); ++i) {
            moved[i].x += dx;
            moved[i].y += dy;
        }
    }
    std::memcpy(indices.data, canvas.indices.constData(), size_t(canvas.indices.size()) * sizeof(quint32));

    const float viewport[4] = {float(viewportSize.width()), float(viewportSize.height()), 0.0f, 0.0f};
    zgfx::setUniform(viewportUniform, viewport);
    zgfx::setVertexBuffer(0, &vertices);
    zgfx::setIndexBuffer(&indices);
    zgfx::setTexture(0, atlasSampler, atlasTexture, kHudAtlasSampling);
    zgfx::setState(kCanvasState);
    zgfx::submit(viewId, program, 0, zgfx::DISCARD_ALL);
}

// Warns the first time the frame's transient space is too short.
bool MapBgfxHudGpu::allocateTransient(const MapBgfxHudCanvas& canvas, zgfx::TransientVertexBuffer* vertices,
                                      zgfx::TransientIndexBuffer* indices)
{
    const auto vertexCount = uint32_t(canvas.vertices.size());
    const auto indexCount = uint32_t(canvas.indices.size());
    const bool fits = zgfx::getAvailTransientVertexBuffer(vertexCount, layout) >= vertexCount
        && zgfx::getAvailTransientIndexBuffer(indexCount, true) >= indexCount
        && zgfx::allocTransientBuffers(vertices, layout, vertexCount, indices, indexCount, true);
    if (!fits && !overflowWarned) {
        overflowWarned = true;
        qWarning() << "bgfx HUD/overlay draw list exceeds the transient buffers:" << vertexCount << "vertices"
                   << indexCount << "indices";
    }
    return fits;
}
