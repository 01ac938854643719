/*
 * Copies a HUD canvas into transient GPU buffers and draws it, textured from one atlas texture
 * that mirrors the text cache's image. Drawing needs the program and uniforms from initialize()
 * and the texture from uploadAtlas(); until both exist, draw() returns without submitting
 * anything. uploadAtlas() clears the cache's dirty rectangle once it has dealt with it, so the
 * texture and the cache image stay in step. draw() cuts the index list into runs with nextRun(),
 * and submitRun() copies, shifts and submits each run, stopping at the first that finds no
 * transient space.
 */
#include "map/render/map_bgfx_hud_gpu.h"

#include "map/render/map_bgfx_backend.h"
#include "map/render/map_bgfx_hud_canvas.h"
#include "map/render/map_bgfx_hud_text_cache.h"

#include <QDebug>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Passed both when the texture is created and when it is bound, so the two must stay the same
// constant.
constexpr uint32_t kHudAtlasSampling = zgfx::SAMPLER_U_CLAMP | zgfx::SAMPLER_V_CLAMP | zgfx::SAMPLER_POINT;

// Premultiplied colours and atlas, no depth, nothing culled.
constexpr uint64_t kCanvasState = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A
    | zgfx::STATE_BLEND_FUNC(zgfx::STATE_BLEND_ONE, zgfx::STATE_BLEND_INV_SRC_ALPHA) | zgfx::STATE_MSAA;

// Rows of the region, tightly packed, 4 bytes per pixel.
const zgfx::Memory* copyRegion(const QImage& image, const QRect& region)
{
    // The region must lie inside the image. Image rows are longer than a partial region's, so each
    // row is copied by itself: for a region 10 pixels wide, rowBytes is 40 and row 2 starts at
    // byte 80 of the copy.
    const uint32_t rowBytes = uint32_t(region.width()) * 4;
    const zgfx::Memory* memory = zgfx::alloc(rowBytes * uint32_t(region.height()));
    for (int row = 0; row < region.height(); ++row)
        std::memcpy(memory->data + size_t(row) * rowBytes,
                    image.constScanLine(region.y() + row) + size_t(region.x()) * 4, rowBytes);
    return memory;
}

// The handle goes back to its default value after the destroy. uploadAtlas() relies on that: it
// destroys an outgrown texture and then tests the same handle to decide whether to create a new
// one.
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
    // Must match MapBgfxHudVertex byte for byte, because submitRun() copies canvas vertices in
    // raw. The colour's four bytes are normalised, so 255 reaches the shader as 1.0.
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

// Returns the object to the state initialize() expects. overflowWarned is kept, so the overflow
// warning is not repeated afterwards.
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
    if (!cache)
        return;
    // Solid shapes sample its white block even when no text was stored.
    cache->ensureAtlas();
    const QImage& atlas = cache->atlas;
    // The cache's atlas changes side with the device pixel ratio. A texture of another size cannot
    // take its pixels, so it is dropped here and recreated below.
    if (zgfx::isValid(atlasTexture) && atlasSize != atlas.size()) {
        destroyHandle(atlasTexture);
        atlasSize = QSize(0, 0);
    }
    if (!zgfx::isValid(atlasTexture)) {
        // Creation uploads the whole image, so the dirty rectangle is not consulted on this path.
        createAtlasTexture(atlas);
    } else if (!cache->dirtyRect.isNull()) {
        const QRect region = cache->dirtyRect.intersected(atlas.rect());
        if (!region.isEmpty())
            zgfx::updateTexture2D(atlasTexture, 0, 0, uint16_t(region.x()), uint16_t(region.y()),
                                  uint16_t(region.width()), uint16_t(region.height()), copyRegion(atlas, region));
    }
    // Cleared even when creation failed: the handle is then still invalid, and the next call
    // uploads the full atlas again.
    cache->dirtyRect = QRect();
}

void MapBgfxHudGpu::createAtlasTexture(const QImage& atlas)
{
    atlasTexture = zgfx::createTexture2D(uint16_t(atlas.width()), uint16_t(atlas.height()), false, 1,
                                         zgfx::TextureFormat::RGBA8, kHudAtlasSampling);
    // On failure atlasSize stays at (0, 0) and the handle stays invalid, which makes draw() skip
    // and the next uploadAtlas() retry.
    if (!zgfx::isValid(atlasTexture))
        return;
    atlasSize = atlas.size();
    zgfx::updateTexture2D(atlasTexture, 0, 0, 0, 0, uint16_t(atlas.width()), uint16_t(atlas.height()),
                          copyRegion(atlas, atlas.rect()));
}

void MapBgfxHudGpu::draw(zgfx::ViewId viewId, const MapBgfxHudCanvas& canvas, const QSizeF& viewportSize,
                         const QPointF& translation, const Reserve& reserve)
{
    if (!ready() || !zgfx::isValid(atlasTexture) || canvas.indices.isEmpty())
        return;
    const float viewport[4] = {float(viewportSize.width()), float(viewportSize.height()), 0.0f, 0.0f};
    // Shapes append their triangles after their vertices, so a run of
    // triangles refers to a compact range of vertices: a large canvas goes
    // out as several draws of at most kMaxVertices each.
    qsizetype first = 0;
    // Works in whole triangles, so one or two stray indices at the end are ignored.
    while (first + 3 <= canvas.indices.size()) {
        const Run run = nextRun(canvas, first);
        // An empty run also results when the triangle names a vertex beyond the canvas. Stepping
        // over its three indices keeps the loop moving.
        if (run.endIndex == first) { // one triangle wider than a draw
            first += 3;
            continue;
        }
        // Runs already submitted stay on screen; the rest of the canvas is dropped for this frame.
        if (!submitRun(viewId, canvas, run, first, viewport, translation, reserve))
            return;
        first = run.endIndex;
    }
}

// Extends the run triangle by triangle while the span from lowest to highest vertex still fits one
// draw. If the first triangle is refused, endIndex equals firstIndex and the vertex bounds are
// meaningless.
MapBgfxHudGpu::Run MapBgfxHudGpu::nextRun(const MapBgfxHudCanvas& canvas, qsizetype firstIndex)
{
    // The bounds start inverted, so the first triangle's own minimum and maximum replace them.
    Run run{firstIndex, std::numeric_limits<quint32>::max(), 0};
    for (qsizetype i = firstIndex; i + 3 <= canvas.indices.size(); i += 3) {
        const auto [low, high] = std::minmax({canvas.indices[i], canvas.indices[i + 1], canvas.indices[i + 2]});
        const quint32 lowest = std::min(run.lowestVertex, low);
        const quint32 highest = std::max(run.highestVertex, high);
        // The span is one less than the vertex count: vertices 100 to 600099 differ by 599999 and
        // make exactly kMaxVertices, so 600100 ends the run.
        if (highest >= quint32(canvas.vertices.size()) || qsizetype(highest - lowest) >= kMaxVertices)
            break;
        run = {i + 3, lowest, highest};
    }
    return run;
}

bool MapBgfxHudGpu::submitRun(zgfx::ViewId viewId, const MapBgfxHudCanvas& canvas, const Run& run,
                              qsizetype firstIndex, const float viewport[4], const QPointF& translation,
                              const Reserve& reserve)
{
    // Both ends are included. A run over vertices 40 to 43 with six indices sends 4 vertices, and
    // its index 42 becomes 2 after rebasing.
    const auto vertexCount = uint32_t(run.highestVertex - run.lowestVertex + 1);
    const auto indexCount = uint32_t(run.endIndex - firstIndex);
    zgfx::TransientVertexBuffer vertices;
    zgfx::TransientIndexBuffer indices;
    if (!allocateTransient(vertexCount, indexCount, reserve, &vertices, &indices))
        return false;

    // The translation is applied to the copy, so the canvas is unchanged and can be drawn again at
    // another offset.
    auto* moved = reinterpret_cast<MapBgfxHudVertex*>(vertices.data);
    std::memcpy(moved, canvas.vertices.constData() + run.lowestVertex, size_t(vertexCount) * sizeof(MapBgfxHudVertex));
    const auto dx = float(translation.x());
    const auto dy = float(translation.y());
    for (uint32_t i = 0; i < vertexCount && !translation.isNull(); ++i) {
        moved[i].x += dx;
        moved[i].y += dy;
    }
    // Indices are written as 32-bit values, in agreement with the true flag given to the index
    // buffer calls in allocateTransient().
    auto* rebased = reinterpret_cast<quint32*>(indices.data);
    for (uint32_t i = 0; i < indexCount; ++i)
        rebased[i] = canvas.indices[firstIndex + i] - run.lowestVertex;

    // The submit below discards the bindings, so each run sets its uniform, buffers, texture and
    // state again.
    zgfx::setUniform(viewportUniform, viewport);
    zgfx::setVertexBuffer(0, &vertices);
    zgfx::setIndexBuffer(&indices);
    zgfx::setTexture(0, atlasSampler, atlasTexture, kHudAtlasSampling);
    zgfx::setState(kCanvasState);
    zgfx::submit(viewId, program, 0, zgfx::DISCARD_ALL);
    return true;
}

// Warns the first time the frame's transient space is too short.
bool MapBgfxHudGpu::allocateTransient(uint32_t vertexCount, uint32_t indexCount, const Reserve& reserve,
                                      zgfx::TransientVertexBuffer* vertices, zgfx::TransientIndexBuffer* indices)
{
    // The reserve is tested for but not allocated: 1000 vertices with a reserve of 4000 need 5000
    // available and take 1000.
    const uint32_t withVertexReserve = vertexCount + reserve.vertices;
    const uint32_t withIndexReserve = indexCount + reserve.indices;
    // The allocation comes last in the chain, so nothing is taken unless both space checks pass.
    // Its own failure counts as not fitting too.
    const bool fits = zgfx::getAvailTransientVertexBuffer(withVertexReserve, layout) >= withVertexReserve
        && zgfx::getAvailTransientIndexBuffer(withIndexReserve, true) >= withIndexReserve
        && zgfx::allocTransientBuffers(vertices, layout, vertexCount, indices, indexCount, true);
    if (!fits && !overflowWarned) {
        overflowWarned = true;
        qWarning() << "bgfx HUD/overlay draw list exceeds the transient buffers:" << vertexCount << "vertices"
                   << indexCount << "indices";
    }
    return fits;
}
