/*
 * Runs the frame cycle and the teardown of the front end. Between two calls of frame() other
 * methods fill frame_, the transient space and the lists of queued destroys and consumed memory.
 * frame() submits the collected work first, then frees what was queued and empties the lists, so
 * that a draw never reaches the back end after the resources it names are gone. The destructor
 * frees in the same order but submits nothing.
 */
#include "map/render/gfx/zgfx_context.h"

#include "map/render/gfx/zgfx_memory.h"

#include <numeric>

namespace zgfx::detail {

Context::Context(std::unique_ptr<Backend> backend, const Init& init, const Caps& caps)
    : backend_(std::move(backend)),
      caps_(caps),
      width_(init.resolution.width),
      height_(init.resolution.height),
      debug_(init.debug),
      transientVertexLimit_(caps.limits.transientVbSize),
      transientIndexLimit_(caps.limits.transientIbSize)
{
    std::iota(order_.begin(), order_.end(), ViewId(0));
    debugText_.resize(width_, height_);
}

Context::~Context()
{
    // Device objects go while the back end still runs; the consumed memory goes last, once the
    // back end has shut down.
    destroyEverything();
    backend_->shutdown();
    releaseConsumed();
}

void Context::reset(uint32_t width, uint32_t height, uint32_t flags)
{
    // The debug text grid follows the resolution and is left alone when just the flags change.
    if (width != width_ || height != height_)
        debugText_.resize(width, height);
    width_ = width;
    height_ = height;
    backend_->reset(width, height, flags);
}

uint32_t Context::frame()
{
    frame_.number = frameNumber_;
    frame_.views = views_;
    frame_.order = order_;
    // Taken at the end of the frame, since any allocation during it may have moved the storage.
    frame_.transientVertices = transientVertices_.data();
    frame_.transientVertexBytes = transientVerticesUsed_;
    frame_.transientIndices = transientIndices_.data();
    frame_.transientIndexBytes = transientIndicesUsed_;
    frame_.debugTextEnabled = (debug_ & DEBUG_TEXT) != 0;
    frame_.debugText = &debugText_;
    backend_->submitFrame(frame_);

    runPendingDestroys();
    releaseConsumed();
    frame_.draws.clear();
    frame_.uniformUpdates.clear();
    frame_.uniformData.clear();
    frame_.touched.fill(false);
    transientVerticesUsed_ = 0;
    transientIndicesUsed_ = 0;
    resetPendingDraw(DISCARD_ALL);
    // The frame was submitted under the number before the increment: the first call submits 0 and
    // returns 1.
    return ++frameNumber_;
}

void Context::consume(const Memory* memory)
{
    if (memory)
        consumed_.push_back(memory);
}

void Context::releaseConsumed()
{
    // Swapped out first, so the list is already empty while entries are released and no entry can
    // be released twice.
    std::vector<const Memory*> consumed;
    consumed.swap(consumed_);
    for (const Memory* memory : consumed)
        releaseMemory(memory);
}

void Context::setViewOrder(ViewId id, uint16_t num, const ViewId* remap)
{
    // Without a remap, id and num are ignored and the whole order goes back to the identity.
    if (!remap) {
        std::iota(order_.begin(), order_.end(), ViewId(0));
        return;
    }
    // Positions past kMaxViews are dropped, and an entry out of range falls back to its own
    // position: id 2 with remap {5, kMaxViews} puts view 5 at position 2 and view 3 at position 3.
    for (uint32_t i = 0; i < num && uint32_t(id) + i < kMaxViews; ++i)
        order_[id + i] = remap[i] < kMaxViews ? remap[i] : ViewId(id + i);
}

void Context::touch(ViewId id)
{
    if (id < kMaxViews)
        frame_.touched[id] = true;
}

// Each record leaves its pool after its device object is destroyed, so an index is not handed out
// again while the old object exists. The queue runs in the order it was filled, which puts a frame
// buffer ahead of the textures queued along with it.
void Context::runPendingDestroys()
{
    std::vector<PendingDestroy> pending;
    pending.swap(pendingDestroys_);
    for (const PendingDestroy& item : pending) {
        switch (item.kind) {
        case Kind::Buffer:
            backend_->destroyBuffer(item.buffer);
            buffers(item.buffer.kind).remove(item.buffer.idx);
            break;
        case Kind::Texture:
            backend_->destroyTexture(item.idx);
            textures_.remove(item.idx);
            break;
        case Kind::FrameBuffer:
            backend_->destroyFrameBuffer(item.idx);
            frameBuffers_.remove(item.idx);
            break;
        case Kind::Uniform:
            backend_->destroyUniform(item.idx);
            uniforms_.remove(item.idx);
            break;
        case Kind::Shader:
            backend_->destroyShader(item.idx);
            shaders_.remove(item.idx);
            break;
        case Kind::Program:
            backend_->destroyProgram(item.idx);
            programs_.remove(item.idx);
            break;
        }
    }
}

// Shutdown with resources still alive: free them in dependency order so that
// no device object outlives the back end.
void Context::destroyEverything()
{
    // Handles already queued leave their pools here, so the loops below do not destroy them a
    // second time.
    runPendingDestroys();
    for (uint16_t idx : programs_.liveIndices())
        backend_->destroyProgram(idx);
    for (uint16_t idx : shaders_.liveIndices())
        backend_->destroyShader(idx);
    for (uint16_t idx : frameBuffers_.liveIndices())
        backend_->destroyFrameBuffer(idx);
    for (uint16_t idx : textures_.liveIndices())
        backend_->destroyTexture(idx);
    for (uint16_t idx : uniforms_.liveIndices())
        backend_->destroyUniform(idx);
    for (BufferKind kind : {BufferKind::Vertex, BufferKind::Index, BufferKind::DynamicVertex,
                            BufferKind::DynamicIndex}) {
        for (uint16_t idx : buffers(kind).liveIndices())
            backend_->destroyBuffer(BufferRef{kind, idx});
    }
}

} // namespace zgfx::detail
