/*
 * Turns a layout into textured triangles in one transient vertex buffer and submits one draw call
 * for each run of neighbouring quads on the same atlas page. Quads whose tile is not resident are
 * left out, and the others are stamped as used. Layout order is kept, so a page can appear in
 * several runs.
 */
#include "map/render/map_bgfx_2d_imagery_gpu.h"

#include <QColor>

#include <algorithm>
#include <vector>

namespace {

// Opaque tiles cover whatever lies below: no depth, no blending, no culling.
constexpr uint64_t kTileDrawState = zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A;
// Two triangles without an index buffer.
constexpr uint32_t kVerticesPerQuad = 6;

// Written straight into the vertex buffer, so its fields must match the vertex layout set up in
// initialize().
struct Vertex {
    float x;
    float y;
    float u;
    float v;
};

// Consecutive written quads that lie on one page.
struct Run {
    // Counted in quads, not vertices; both numbers are multiplied by kVerticesPerQuad when the
    // buffer is bound.
    int page = 0;
    int firstQuad = 0;
    int quadCount = 0;
};

// Screen pixels (y down) to clip space.
struct ClipMapping {
    double width = 1.0;
    double height = 1.0;
    // In a view 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5.
    float x(double screenX) const { return float(screenX / width * 2.0 - 1.0); }
    // Clip space runs upward, hence the flip: in a view 600 high, y = 150 becomes 0.5.
    float y(double screenY) const { return float(1.0 - screenY / height * 2.0); }
};

void writeQuad(Vertex* out, const ClipMapping& clip, const MapBgfx2dImagery::Quad& quad,
               const MapBgfx2dImageryAtlas& atlas, const MapBgfx2dImageryAtlas::Slot& slot)
{
    const float left = clip.x(quad.left);
    const float right = clip.x(quad.right);
    const float top = clip.y(quad.top);
    const float bottom = clip.y(quad.bottom);
    // The quad may show only part of its tile, so its fractions are mapped into the tile's place
    // on the page.
    const auto u0 = float(atlas.atlasU(slot, quad.uMin));
    const auto u1 = float(atlas.atlasU(slot, quad.uMax));
    const auto v0 = float(atlas.atlasV(slot, quad.vMin));
    const auto v1 = float(atlas.atlasV(slot, quad.vMax));
    out[0] = {left, top, u0, v0};
    out[1] = {right, top, u1, v0};
    out[2] = {right, bottom, u1, v1};
    out[3] = {left, top, u0, v0};
    out[4] = {right, bottom, u1, v1};
    out[5] = {left, bottom, u0, v1};
}

} // namespace

void MapBgfx2dImageryGpu::draw(zgfx::ViewId view, const MapBgfx2dImagery::Layout& layout, double width,
                               double height, const QColor& background, double backgroundMix)
{
    // Cleared before the early returns so that a draw that submits nothing reports zero.
    drawCallCount = 0;
    // Written as negated comparisons so that NaN sizes are refused too.
    if (!zgfx::isValid(program) || layout.quads.empty() || !(width > 0.0) || !(height > 0.0))
        return;
    // Limits the quads so that the vertex count still fits 32 bits. Dividing the available
    // vertices by six then rounds down to whole quads; what does not fit is dropped from the end
    // of the layout.
    const auto wanted = uint32_t(std::min<size_t>(layout.quads.size(), UINT32_MAX / kVerticesPerQuad));
    const uint32_t room = zgfx::getAvailTransientVertexBuffer(kVerticesPerQuad * wanted, vertexLayout)
        / kVerticesPerQuad;
    if (room == 0)
        return;
    zgfx::TransientVertexBuffer buffer;
    zgfx::allocTransientVertexBuffer(&buffer, kVerticesPerQuad * room, vertexLayout);
    if (buffer.size == 0)
        return;
    auto* vertices = reinterpret_cast<Vertex*>(buffer.data);

    const ClipMapping clip{width, height};
    std::vector<Run> runs;
    int written = 0;
    for (const MapBgfx2dImagery::Quad& quad : layout.quads) {
        if (written == int(room))
            break;
        MapBgfx2dImageryAtlas::Slot* slot = atlas.slot(keyFor(quad.tile));
        if (!slot)
            continue;
        slot->lastUsed = frame;
        // Placed by the number written, not by position in the layout, so skipped quads leave no
        // gap and a run stays one contiguous vertex range.
        writeQuad(vertices + kVerticesPerQuad * written, clip, quad, atlas, *slot);
        // Quads on pages 0, 0, 1, 0 give three runs: two quads from 0, one from 2 and one from 3.
        // Merging the two runs of page 0 would change the drawing order.
        if (!runs.empty() && runs.back().page == slot->page)
            ++runs.back().quadCount;
        else
            runs.push_back(Run{slot->page, written, 1});
        ++written;
    }

    const float value[4] = {float(background.redF()), float(background.greenF()), float(background.blueF()),
                            float(std::clamp(backgroundMix, 0.0, 1.0))};
    for (const Run& run : runs) {
        // Submitting with DISCARD_ALL drops the bindings, so each run sets buffer, texture,
        // uniform and state again.
        zgfx::setVertexBuffer(0, &buffer, kVerticesPerQuad * uint32_t(run.firstQuad),
                              kVerticesPerQuad * uint32_t(run.quadCount));
        zgfx::setTexture(0, tileSampler, pageTextures.value(run.page), kPageSampling);
        zgfx::setUniform(backgroundUniform, value);
        zgfx::setState(kTileDrawState);
        zgfx::submit(view, program, 0, zgfx::DISCARD_ALL);
        ++drawCallCount;
    }
}
