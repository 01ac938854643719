#include "map/render/gfx/zgfx.h"

#include "map/render/gfx/zgfx_context.h"
#include "map/render/gfx/zgfx_gl_backend.h"
#include "map/render/gfx/zgfx_memory.h"
#include "map/render/gfx/zgfx_recording_backend.h"

#include <QCoreApplication>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zgfx {
namespace {

using detail::BufferKind;
using detail::BufferRef;

// Never destroyed: a context still up when the process exits is let go as it
// is, without device calls, as Qt's OpenGL state may be gone by then.
std::unique_ptr<detail::Context>& context()
{
    static auto* instance = new std::unique_ptr<detail::Context>;
    return *instance;
}

detail::Context* running()
{
    return context().get();
}

std::unique_ptr<detail::Backend> createBackend(RendererType::Enum type)
{
    const bool openGl = type == RendererType::Count || type == RendererType::OpenGL;
    if (const RecorderSettings* recorder = detail::installedRecorder()) {
        if (openGl || type == RendererType::Noop)
            return detail::createRecordingBackend(*recorder);
        return nullptr;
    }
    if (type == RendererType::Noop)
        return detail::createRecordingBackend(RecorderSettings());
    if (openGl)
        return detail::createGlBackend();
    return nullptr;
}

// Without a running renderer a consumed block is freed at once.
void consumeOrRelease(const Memory* mem)
{
    if (detail::Context* c = running())
        c->consume(mem);
    else
        detail::releaseMemory(mem);
}

} // namespace

bool init(const Init& init)
{
    if (running())
        return false;
    std::unique_ptr<detail::Backend> backend = createBackend(init.type);
    Caps caps;
    if (!backend || !backend->init(init, caps))
        return false;
    caps.limits.transientVbSize = caps.limits.transientVbSize ? caps.limits.transientVbSize
                                                              : init.limits.transientVbSize;
    caps.limits.transientIbSize = caps.limits.transientIbSize ? caps.limits.transientIbSize
                                                              : init.limits.transientIbSize;
    context() = std::make_unique<detail::Context>(std::move(backend), init, caps);
    // The device goes with the application, while its platform still lives.
    qAddPostRoutine(shutdown);
    return true;
}

void shutdown()
{
    if (!running())
        return;
    qRemovePostRoutine(shutdown);
    context().reset();
}

void reset(uint32_t width, uint32_t height, uint32_t flags, TextureFormat::Enum)
{
    if (detail::Context* c = running())
        c->reset(std::max(width, 1u), std::max(height, 1u), flags);
}

uint32_t frame(bool)
{
    detail::Context* c = running();
    return c ? c->frame() : 0;
}

RendererType::Enum getRendererType()
{
    detail::Context* c = running();
    return c ? c->caps().rendererType : RendererType::Noop;
}

const char* getRendererName(RendererType::Enum type)
{
    static const char* const kNames[] = {"Noop", "AGC", "Direct3D 11", "Direct3D 12", "GNM", "Metal",
                                         "NVN", "OpenGL ES", "OpenGL", "Vulkan"};
    return type < RendererType::Count ? kNames[type] : "None";
}

uint8_t getSupportedRenderers(uint8_t max, RendererType::Enum* list)
{
    static constexpr RendererType::Enum kSupported[] = {RendererType::OpenGL, RendererType::Noop};
    constexpr auto count = uint8_t(std::size(kSupported));
    if (!list)
        return count;
    const uint8_t n = max == 0 ? count : std::min(max, count);
    std::copy(kSupported, kSupported + n, list);
    return n;
}

const Caps* getCaps()
{
    detail::Context* c = running();
    return c ? &c->caps() : nullptr;
}

void setDebug(uint32_t debug)
{
    if (detail::Context* c = running())
        c->setDebug(debug);
}

const Memory* alloc(uint32_t size)
{
    return detail::allocMemory(size);
}

const Memory* copy(const void* data, uint32_t size)
{
    return detail::copyMemory(data, size);
}

const Memory* makeRef(const void* data, uint32_t size, ReleaseFn releaseFn, void* userData)
{
    return detail::referenceMemory(data, size, releaseFn, userData);
}

void setViewRect(ViewId id, uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    if (detail::Context* c = running(); c && id < kMaxViews) {
        detail::ViewState& view = c->view(id);
        view.x = x;
        view.y = y;
        view.width = width;
        view.height = height;
    }
}

void setViewClear(ViewId id, uint16_t flags, uint32_t rgba, float depth, uint8_t stencil)
{
    if (detail::Context* c = running(); c && id < kMaxViews) {
        detail::ViewState& view = c->view(id);
        view.clearFlags = flags;
        view.clearRgba = rgba;
        view.clearDepth = depth;
        view.clearStencil = stencil;
    }
}

void setViewMode(ViewId id, ViewMode::Enum mode)
{
    if (detail::Context* c = running(); c && id < kMaxViews)
        c->view(id).mode = mode;
}

void setViewFrameBuffer(ViewId id, FrameBufferHandle handle)
{
    if (detail::Context* c = running(); c && id < kMaxViews)
        c->view(id).frameBuffer = handle;
}

void setViewKeep(ViewId id, uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    if (detail::Context* c = running(); c && id < kMaxViews)
        c->view(id).keep = QRect(x, y, width, height);
}

void setViewTransform(ViewId id, const void* view, const void* proj)
{
    detail::Context* c = running();
    if (!c || id >= kMaxViews)
        return;
    detail::ViewState& state = c->view(id);
    state.hasView = view != nullptr;
    state.hasProj = proj != nullptr;
    if (view)
        std::memcpy(state.view.data(), view, sizeof(state.view));
    if (proj)
        std::memcpy(state.proj.data(), proj, sizeof(state.proj));
}

void setViewOrder(ViewId id, uint16_t num, const ViewId* remap)
{
    if (detail::Context* c = running())
        c->setViewOrder(id, num, remap);
}

void touch(ViewId id)
{
    if (detail::Context* c = running())
        c->touch(id);
}

VertexBufferHandle createVertexBuffer(const Memory* mem, const VertexLayout& layout, uint16_t flags)
{
    detail::Context* c = running();
    if (!c || !mem || layout.getStride() == 0) {
        consumeOrRelease(mem);
        return VertexBufferHandle();
    }
    return VertexBufferHandle(c->createBuffer(BufferKind::Vertex, mem, 0, &layout, flags).idx);
}

IndexBufferHandle createIndexBuffer(const Memory* mem, uint16_t flags)
{
    detail::Context* c = running();
    if (!c || !mem) {
        consumeOrRelease(mem);
        return IndexBufferHandle();
    }
    return IndexBufferHandle(c->createBuffer(BufferKind::Index, mem, 0, nullptr, flags).idx);
}

DynamicVertexBufferHandle createDynamicVertexBuffer(uint32_t num, const VertexLayout& layout, uint16_t flags)
{
    detail::Context* c = running();
    if (!c || layout.getStride() == 0 || uint64_t(num) * layout.getStride() > UINT32_MAX)
        return DynamicVertexBufferHandle();
    return DynamicVertexBufferHandle(
        c->createBuffer(BufferKind::DynamicVertex, nullptr, num * layout.getStride(), &layout, flags).idx);
}

DynamicVertexBufferHandle createDynamicVertexBuffer(const Memory* mem, const VertexLayout& layout, uint16_t flags)
{
    detail::Context* c = running();
    if (!c || !mem || layout.getStride() == 0) {
        consumeOrRelease(mem);
        return DynamicVertexBufferHandle();
    }
    return DynamicVertexBufferHandle(c->createBuffer(BufferKind::DynamicVertex, mem, 0, &layout, flags).idx);
}

DynamicIndexBufferHandle createDynamicIndexBuffer(uint32_t num, uint16_t flags)
{
    detail::Context* c = running();
    const uint32_t size = (flags & BUFFER_INDEX32) ? 4 : 2;
    if (!c || uint64_t(num) * size > UINT32_MAX)
        return DynamicIndexBufferHandle();
    return DynamicIndexBufferHandle(c->createBuffer(BufferKind::DynamicIndex, nullptr, num * size, nullptr, flags).idx);
}

DynamicIndexBufferHandle createDynamicIndexBuffer(const Memory* mem, uint16_t flags)
{
    detail::Context* c = running();
    if (!c || !mem) {
        consumeOrRelease(mem);
        return DynamicIndexBufferHandle();
    }
    return DynamicIndexBufferHandle(c->createBuffer(BufferKind::DynamicIndex, mem, 0, nullptr, flags).idx);
}

void update(DynamicVertexBufferHandle handle, uint32_t startVertex, const Memory* mem)
{
    if (detail::Context* c = running())
        c->updateBuffer(BufferRef{BufferKind::DynamicVertex, handle.idx}, startVertex, mem);
    else
        detail::releaseMemory(mem);
}

void update(DynamicIndexBufferHandle handle, uint32_t startIndex, const Memory* mem)
{
    if (detail::Context* c = running())
        c->updateBuffer(BufferRef{BufferKind::DynamicIndex, handle.idx}, startIndex, mem);
    else
        detail::releaseMemory(mem);
}

void destroy(VertexBufferHandle handle)
{
    if (detail::Context* c = running())
        c->destroyBuffer(BufferRef{BufferKind::Vertex, handle.idx});
}

void destroy(IndexBufferHandle handle)
{
    if (detail::Context* c = running())
        c->destroyBuffer(BufferRef{BufferKind::Index, handle.idx});
}

void destroy(DynamicVertexBufferHandle handle)
{
    if (detail::Context* c = running())
        c->destroyBuffer(BufferRef{BufferKind::DynamicVertex, handle.idx});
}

void destroy(DynamicIndexBufferHandle handle)
{
    if (detail::Context* c = running())
        c->destroyBuffer(BufferRef{BufferKind::DynamicIndex, handle.idx});
}

uint32_t getAvailTransientVertexBuffer(uint32_t num, const VertexLayout& layout)
{
    detail::Context* c = running();
    return c ? c->availTransientVertices(num, layout.getStride()) : 0;
}

uint32_t getAvailTransientIndexBuffer(uint32_t num, bool index32)
{
    detail::Context* c = running();
    return c ? c->availTransientIndices(num, index32 ? 4 : 2) : 0;
}

void allocTransientVertexBuffer(TransientVertexBuffer* tvb, uint32_t num, const VertexLayout& layout)
{
    if (detail::Context* c = running())
        c->allocTransientVertices(tvb, num, layout);
    else
        *tvb = TransientVertexBuffer();
}

void allocTransientIndexBuffer(TransientIndexBuffer* tib, uint32_t num, bool index32)
{
    if (detail::Context* c = running())
        c->allocTransientIndices(tib, num, index32);
    else
        *tib = TransientIndexBuffer();
}

TransientStorage getTransientStorage()
{
    detail::Context* c = running();
    return c ? c->transientStorage() : TransientStorage();
}

bool allocTransientBuffers(TransientVertexBuffer* tvb, const VertexLayout& layout, uint32_t numVertices,
                           TransientIndexBuffer* tib, uint32_t numIndices, bool index32)
{
    if (getAvailTransientVertexBuffer(numVertices, layout) < numVertices
        || getAvailTransientIndexBuffer(numIndices, index32) < numIndices)
        return false;
    allocTransientVertexBuffer(tvb, numVertices, layout);
    allocTransientIndexBuffer(tib, numIndices, index32);
    return tvb->data && tib->data;
}

TextureHandle createTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers,
                              TextureFormat::Enum format, uint64_t flags, const Memory* mem)
{
    detail::Context* c = running();
    if (!c) {
        detail::releaseMemory(mem);
        return TextureHandle();
    }
    detail::TextureInfo info{width, height, uint8_t(hasMips ? 2 : 1), format, flags};
    return c->createTexture(info, numLayers, mem);
}

void updateTexture2D(TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t width,
                     uint16_t height, const Memory* mem, uint16_t pitch)
{
    if (detail::Context* c = running())
        c->updateTexture(handle, layer, mip, x, y, width, height, mem, pitch);
    else
        detail::releaseMemory(mem);
}

void destroy(TextureHandle handle)
{
    if (detail::Context* c = running())
        c->destroyTexture(handle);
}

FrameBufferHandle createFrameBuffer(uint8_t num, const TextureHandle* attachments, bool destroyTextures)
{
    detail::Context* c = running();
    return c && attachments ? c->createFrameBuffer(num, attachments, destroyTextures) : FrameBufferHandle();
}

void destroy(FrameBufferHandle handle)
{
    if (detail::Context* c = running())
        c->destroyFrameBuffer(handle);
}

UniformHandle createUniform(const char* name, UniformType::Enum type, uint16_t num)
{
    detail::Context* c = running();
    return c ? c->createUniform(name, type, num) : UniformHandle();
}

void setUniform(UniformHandle handle, const void* value, uint16_t num)
{
    if (detail::Context* c = running())
        c->setUniform(handle, value, num);
}

void destroy(UniformHandle handle)
{
    if (detail::Context* c = running())
        c->destroyUniform(handle);
}

ShaderHandle createShader(const Memory* mem)
{
    detail::Context* c = running();
    if (!c) {
        detail::releaseMemory(mem);
        return ShaderHandle();
    }
    return c->createShader(mem);
}

void destroy(ShaderHandle handle)
{
    if (detail::Context* c = running())
        c->destroyShader(handle);
}

ProgramHandle createProgram(ShaderHandle vsh, ShaderHandle fsh, bool destroyShaders)
{
    detail::Context* c = running();
    return c ? c->createProgram(vsh, fsh, destroyShaders) : ProgramHandle();
}

void destroy(ProgramHandle handle)
{
    if (detail::Context* c = running())
        c->destroyProgram(handle);
}

void setState(uint64_t state, uint32_t rgba)
{
    if (detail::Context* c = running())
        c->setState(state, rgba);
}

void setVertexBuffer(uint8_t stream, VertexBufferHandle handle, uint32_t startVertex, uint32_t numVertices)
{
    if (detail::Context* c = running())
        c->setVertexStream(stream, BufferRef{BufferKind::Vertex, handle.idx}, startVertex, numVertices);
}

void setVertexBuffer(uint8_t stream, DynamicVertexBufferHandle handle, uint32_t startVertex, uint32_t numVertices)
{
    if (detail::Context* c = running())
        c->setVertexStream(stream, BufferRef{BufferKind::DynamicVertex, handle.idx}, startVertex, numVertices);
}

void setVertexBuffer(uint8_t stream, VertexBufferHandle handle, uint32_t startVertex, uint32_t numVertices,
                     const VertexLayout& layout)
{
    if (detail::Context* c = running())
        c->setVertexStream(stream, BufferRef{BufferKind::Vertex, handle.idx}, startVertex, numVertices, &layout);
}

void setVertexBuffer(uint8_t stream, DynamicVertexBufferHandle handle, uint32_t startVertex, uint32_t numVertices,
                     const VertexLayout& layout)
{
    if (detail::Context* c = running())
        c->setVertexStream(stream, BufferRef{BufferKind::DynamicVertex, handle.idx}, startVertex, numVertices,
                           &layout);
}

void setVertexBuffer(uint8_t stream, const TransientVertexBuffer* tvb, uint32_t startVertex, uint32_t numVertices)
{
    if (detail::Context* c = running())
        c->setTransientVertexStream(stream, tvb, startVertex, numVertices);
}

void setIndexBuffer(IndexBufferHandle handle, uint32_t firstIndex, uint32_t numIndices)
{
    if (detail::Context* c = running())
        c->setIndices(BufferRef{BufferKind::Index, handle.idx}, firstIndex, numIndices);
}

void setIndexBuffer(DynamicIndexBufferHandle handle, uint32_t firstIndex, uint32_t numIndices)
{
    if (detail::Context* c = running())
        c->setIndices(BufferRef{BufferKind::DynamicIndex, handle.idx}, firstIndex, numIndices);
}

void setIndexBuffer(const TransientIndexBuffer* tib, uint32_t firstIndex, uint32_t numIndices)
{
    if (detail::Context* c = running())
        c->setTransientIndices(tib, firstIndex, numIndices);
}

void setTexture(uint8_t stage, UniformHandle sampler, TextureHandle handle, uint32_t flags)
{
    if (detail::Context* c = running())
        c->setTexture(stage, sampler, handle, flags);
}

void submit(ViewId id, ProgramHandle program, uint32_t depth, uint8_t flags)
{
    if (detail::Context* c = running())
        c->submit(id, program, depth, flags);
}

void discard(uint8_t flags)
{
    if (detail::Context* c = running())
        c->discard(flags);
}

void dbgTextClear(uint8_t attr, bool)
{
    if (detail::Context* c = running())
        c->debugText().clear(attr);
}

void dbgTextPrintf(uint16_t x, uint16_t y, uint8_t attr, const char* format, ...)
{
    detail::Context* c = running();
    if (!c || !format)
        return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    c->debugText().print(x, y, attr, buffer);
}

QImage readBackBuffer()
{
    detail::Context* c = running();
    return c ? c->backend().readBackBuffer() : QImage();
}

QImage readTexture(TextureHandle handle, uint8_t mip)
{
    detail::Context* c = running();
    return c && c->textureLive(handle) ? c->backend().readTexture(handle.idx, mip) : QImage();
}

} // namespace zgfx
