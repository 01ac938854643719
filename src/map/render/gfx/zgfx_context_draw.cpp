/*
 * Builds draws from small state-setting calls and hands out the frame's transient space. An
 * allocation reserves an aligned range, which a set call later turns into a binding by element
 * offset. The set calls clamp their ranges and write to pending_; submit() appends a copy of it to
 * the frame and then clears what the discard flags name, so the rest carries over to the next
 * draw. Bad arguments give an empty binding or no draw, without an error to the caller.
 */
#include "map/render/gfx/zgfx_context.h"

#include <algorithm>

namespace zgfx::detail {
namespace {

// Offsets into the transient space are kept aligned to the element size so
// that they can be named in whole vertices or indices.
uint32_t alignUp(uint32_t value, uint32_t alignment)
{
    // 100 aligned to 12 gives 111 / 12 * 12 = 108. The division allows sizes that are not powers
    // of two, and an alignment of 0 must not reach it.
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

// Holds at least end bytes; the vector's own growth keeps this amortised.
uint8_t* heldUpTo(std::vector<uint8_t>& bytes, uint32_t end)
{
    // Grows but never shrinks, so space reused in a later frame still has the old bytes in it:
    // whoever allocates has to write everything that will be drawn.
    if (bytes.size() < end)
        bytes.resize(end);
    return bytes.data();
}

// Elements left from start, at most the number requested. With 100 available and start 90, a
// request for UINT32_MAX gives 10; a start at or past the end gives 0, which also keeps the
// subtraction from wrapping.
uint32_t clampedCount(uint32_t available, uint32_t start, uint32_t requested)
{
    if (start >= available)
        return 0;
    return std::min(requested, available - start);
}

} // namespace

uint32_t Context::availTransientVertices(uint32_t num, uint16_t stride) const
{
    if (stride == 0)
        return 0;
    // With a limit of 1000 bytes, 100 used and a stride of 12, the offset is 108 and (1000 - 108)
    // / 12 = 74 vertices fit.
    const uint32_t offset = alignUp(transientVerticesUsed_, stride);
    const uint32_t capacity = transientVertexLimit_;
    return offset >= capacity ? 0 : std::min(num, (capacity - offset) / stride);
}

uint32_t Context::availTransientIndices(uint32_t num, uint32_t indexSize) const
{
    const uint32_t offset = alignUp(transientIndicesUsed_, indexSize);
    const uint32_t capacity = transientIndexLimit_;
    return offset >= capacity ? 0 : std::min(num, (capacity - offset) / indexSize);
}

void Context::allocTransientVertices(TransientVertexBuffer* tvb, uint32_t num, const VertexLayout& layout)
{
    *tvb = TransientVertexBuffer();
    const uint16_t stride = layout.getStride();
    // All or nothing: a request that does not fit leaves tvb empty with null data, which
    // setTransientVertexStream() turns into an empty binding. Passing this test also bounds num *
    // stride by the space left, so the product below cannot overflow.
    if (num == 0 || availTransientVertices(num, stride) < num)
        return;
    // With 100 bytes used, 3 vertices of stride 16 start at offset 112, which is startVertex 7,
    // and leave 160 bytes used.
    const uint32_t offset = alignUp(transientVerticesUsed_, stride);
    tvb->size = num * stride;
    tvb->data = heldUpTo(transientVertices_, offset + tvb->size) + offset;
    tvb->startVertex = offset / stride;
    tvb->stride = stride;
    tvb->layout = layout;
    transientVerticesUsed_ = offset + tvb->size;
}

void Context::allocTransientIndices(TransientIndexBuffer* tib, uint32_t num, bool index32)
{
    *tib = TransientIndexBuffer();
    // Set before the early return, so even an empty result tells its index size.
    tib->isIndex16 = !index32;
    const uint32_t size = index32 ? 4 : 2;
    if (num == 0 || availTransientIndices(num, size) < num)
        return;
    const uint32_t offset = alignUp(transientIndicesUsed_, size);
    tib->size = num * size;
    tib->data = heldUpTo(transientIndices_, offset + tib->size) + offset;
    tib->startIndex = offset / size;
    transientIndicesUsed_ = offset + tib->size;
}

TransientStorage Context::transientStorage() const
{
    return TransientStorage{uint32_t(transientVertices_.size()), uint32_t(transientIndices_.size())};
}

void Context::setState(uint64_t state, uint32_t rgba)
{
    pending_.state = state;
    pending_.rgba = rgba;
}

void Context::setVertexStream(uint8_t stream, BufferRef buffer, uint32_t startVertex, uint32_t numVertices,
                              const VertexLayout* layout)
{
    if (stream >= kMaxVertexStreams)
        return;
    // Cleared before the checks, so a dead buffer leaves the stream empty and does not keep the
    // previous binding.
    StreamBinding& binding = pending_.streams[stream];
    binding = StreamBinding();
    if (!bufferLive(buffer))
        return;
    binding.buffer = buffer;
    binding.startVertex = startVertex;
    // Counted with the layout given here, if any: the same bytes hold a different number of
    // vertices under another stride.
    binding.numVertices = clampedCount(bufferElements(buffer, layout), startVertex, numVertices);
    binding.layout = layout ? *layout : buffers(buffer.kind).at(buffer.idx).layout;
}

void Context::setTransientVertexStream(uint8_t stream, const TransientVertexBuffer* tvb, uint32_t startVertex,
                                       uint32_t numVertices)
{
    if (stream >= kMaxVertexStreams)
        return;
    StreamBinding& binding = pending_.streams[stream];
    binding = StreamBinding();
    // The data pointer is tested but not read. The binding names its place by vertex offset, which
    // stays right even if the storage has moved since.
    if (!tvb || !tvb->data || tvb->stride == 0)
        return;
    binding.buffer = BufferRef{BufferKind::Transient, 0};
    // startVertex counts from the start of this allocation, the binding from the start of the
    // whole transient space. The clamp below uses the relative value, so a draw cannot run into
    // the next allocation.
    binding.startVertex = tvb->startVertex + startVertex;
    binding.numVertices = clampedCount(tvb->size / tvb->stride, startVertex, numVertices);
    binding.layout = tvb->layout;
}

void Context::setIndices(BufferRef buffer, uint32_t firstIndex, uint32_t numIndices)
{
    pending_.indices = IndexBinding();
    if (!bufferLive(buffer))
        return;
    pending_.indices.buffer = buffer;
    pending_.indices.firstIndex = firstIndex;
    pending_.indices.numIndices = clampedCount(bufferElements(buffer), firstIndex, numIndices);
    pending_.indices.index32 = (buffers(buffer.kind).at(buffer.idx).flags & BUFFER_INDEX32) != 0;
}

void Context::setTransientIndices(const TransientIndexBuffer* tib, uint32_t firstIndex, uint32_t numIndices)
{
    pending_.indices = IndexBinding();
    if (!tib || !tib->data)
        return;
    const uint32_t size = tib->isIndex16 ? 2 : 4;
    pending_.indices.buffer = BufferRef{BufferKind::Transient, 0};
    pending_.indices.firstIndex = tib->startIndex + firstIndex;
    pending_.indices.numIndices = clampedCount(tib->size / size, firstIndex, numIndices);
    pending_.indices.index32 = !tib->isIndex16;
}

void Context::setTexture(uint8_t stage, UniformHandle sampler, TextureHandle handle, uint32_t flags)
{
    if (stage >= kMaxTextureStages)
        return;
    TextureBinding& binding = pending_.textures[stage];
    binding = TextureBinding();
    // Checked when bound. A texture destroyed later in the same frame still serves this draw, as
    // its device object lives until the frame is submitted.
    if (!uniforms_.usable(sampler.idx) || !textures_.usable(handle.idx))
        return;
    binding = TextureBinding{sampler, handle, flags};
}

void Context::submit(ViewId id, ProgramHandle program, uint32_t depth, uint8_t flags)
{
    // Returns before the discard, so the pending state stays as it was.
    if (id >= kMaxViews)
        return;
    if (programs_.usable(program.idx)) {
        pending_.view = id;
        pending_.program = program;
        pending_.depth = depth;
        // Marks how many uniform updates came before this draw. With two updates before the first
        // submit and one more before the second, the draws record 2 and 3.
        pending_.uniformEnd = uint32_t(frame_.uniformUpdates.size());
        frame_.draws.push_back(pending_);
    } else {
        // Without a usable program there is no draw, but the view still counts as touched in this
        // frame.
        touch(id);
    }
    resetPendingDraw(flags);
}

void Context::discard(uint8_t flags)
{
    resetPendingDraw(flags);
}

// View, program, depth and uniformEnd need no reset, because submit() overwrites them for every
// draw.
void Context::resetPendingDraw(uint8_t flags)
{
    if (flags & DISCARD_STATE) {
        pending_.state = STATE_DEFAULT;
        pending_.rgba = 0;
    }
    if (flags & DISCARD_VERTEX_STREAMS)
        pending_.streams = {};
    if (flags & DISCARD_INDEX_BUFFER)
        pending_.indices = IndexBinding();
    if (flags & DISCARD_BINDINGS)
        pending_.textures = {};
}

} // namespace zgfx::detail
