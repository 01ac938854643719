/*
 * Copies the globe geometry that preparation holds in CPU lists into dynamic GPU buffers. Window,
 * polar caps and wireframe are uploaded separately, and each whole upload clears its own dirty
 * flag. Between whole uploads, terrain patches rewrite vertex ranges of the window in place.
 */
#include "map/render/map_bgfx_globe_surface.h"

#include "map/render/map_bgfx_gpu_handles.h"

#include <algorithm>

namespace {

// Creates the buffer on first use, grown later by updates, and refills it
// whole.
template <typename Vertex>
void fillVertices(zgfx::DynamicVertexBufferHandle& buffer, const QList<Vertex>& vertices,
                  const zgfx::VertexLayout& layout)
{
    // An empty list still gets room for one element, so no zero-sized buffer is requested.
    if (!zgfx::isValid(buffer))
        buffer = zgfx::createDynamicVertexBuffer(uint32_t(std::max<qsizetype>(vertices.size(), 1)), layout,
                                                 zgfx::BUFFER_ALLOW_RESIZE);
    // An empty list leaves the old contents in place, so drawing has to go by the current counts,
    // not by the buffer.
    if (zgfx::isValid(buffer) && !vertices.isEmpty())
        zgfx::update(buffer, 0, zgfx::copy(vertices.constData(), uint32_t(vertices.size() * sizeof(Vertex))));
}

void fillIndices(zgfx::DynamicIndexBufferHandle& buffer, const QList<std::uint32_t>& indices)
{
    // BUFFER_INDEX32 has to match the 32-bit list elements; without it the data would be read as
    // 16-bit indices.
    if (!zgfx::isValid(buffer))
        buffer = zgfx::createDynamicIndexBuffer(uint32_t(std::max<qsizetype>(indices.size(), 1)),
                                                zgfx::BUFFER_ALLOW_RESIZE | zgfx::BUFFER_INDEX32);
    if (zgfx::isValid(buffer) && !indices.isEmpty())
        zgfx::update(buffer, 0, zgfx::copy(indices.constData(), uint32_t(indices.size() * sizeof(std::uint32_t))));
}

} // namespace

void MapBgfxGlobeSurface::uploadWindowGeometry()
{
    fillVertices(windowVertexBuffer, preparation.windowVertices(), surfaceLayout);
    fillIndices(windowIndexBuffer, preparation.windowIndices());
    windowDirty = false;
}

void MapBgfxGlobeSurface::uploadCapGeometry()
{
    fillVertices(capVertexBuffer, preparation.capVertices(), surfaceLayout);
    fillIndices(capIndexBuffer, preparation.capIndices());
    capsDirty = false;
}

void MapBgfxGlobeSurface::uploadWireframe()
{
    fillVertices(wireframeVertexBuffer, preparation.wireframeVertices(), wireframeLayout);
    wireframeDirty = false;
}

// Expects a valid windowVertexBuffer that already holds the current window; render checks both
// before calling.
void MapBgfxGlobeSurface::applyWindowPatches(const QList<MapGlobeSurfaceVertexPatch>& patches)
{
    const QList<MapGlobeSurfaceVertex>& vertices = preparation.windowVertices();
    for (const MapGlobeSurfaceVertexPatch& patch : patches) {
        // The range has to lie inside the current list: with 100 vertices, first 80 and count 20
        // pass, while first 90 and count 20 end at 110 and are skipped.
        if (patch.firstVertex < 0 || patch.vertexCount <= 0 || patch.firstVertex + patch.vertexCount > vertices.size())
            continue;
        zgfx::update(windowVertexBuffer, uint32_t(patch.firstVertex),
                     zgfx::copy(vertices.constData() + patch.firstVertex,
                                uint32_t(patch.vertexCount * sizeof(MapGlobeSurfaceVertex))));
    }
}

void MapBgfxGlobeSurface::destroyBuffers()
{
    mapBgfxDestroyHandle(windowVertexBuffer);
    mapBgfxDestroyHandle(windowIndexBuffer);
    mapBgfxDestroyHandle(capVertexBuffer);
    mapBgfxDestroyHandle(capIndexBuffer);
    mapBgfxDestroyHandle(wireframeVertexBuffer);
}
