#pragma once

// The map's graphics layer: views, buffers, textures, uniforms, programs and
// draw submission, used single-threaded from the GUI thread. Resource calls
// take effect at once; draws are collected per frame and run, view by view
// in submission order, when frame() is called. Destroyed resources stay
// usable by draws of the current frame.

#include "map/render/gfx/zgfx_types.h"
#include "map/render/gfx/zgfx_vertex_layout.h"

#include <QImage>

namespace zgfx {

// Lifecycle. The application's teardown shuts a renderer still up down; one
// still up when the process exits is left as it is.
bool init(const Init& init = Init());
void shutdown();
// Resizes the back buffer and switches its multisampling; vertical sync is
// chosen once, by init.
void reset(uint32_t width, uint32_t height, uint32_t flags = RESET_NONE,
           TextureFormat::Enum format = TextureFormat::RGBA8);
uint32_t frame(bool capture = false);
RendererType::Enum getRendererType();
const char* getRendererName(RendererType::Enum type);
uint8_t getSupportedRenderers(uint8_t max = 0, RendererType::Enum* list = nullptr);
// Null while no renderer runs.
const Caps* getCaps();
void setDebug(uint32_t debug);

// Memory blocks.
const Memory* alloc(uint32_t size);
const Memory* copy(const void* data, uint32_t size);
// The caller keeps the data alive until releaseFn runs, after the frame
// that consumed the block.
const Memory* makeRef(const void* data, uint32_t size, ReleaseFn releaseFn = nullptr, void* userData = nullptr);

// Views. Pixels of the back buffer that no view of a frame covers keep what
// the frame before showed.
void setViewRect(ViewId id, uint16_t x, uint16_t y, uint16_t width, uint16_t height);
void setViewClear(ViewId id, uint16_t flags, uint32_t rgba = 0x000000ff, float depth = 1.0f, uint8_t stencil = 0);
void setViewMode(ViewId id, ViewMode::Enum mode = ViewMode::Default);
void setViewFrameBuffer(ViewId id, FrameBufferHandle handle);
// Keeps what a rectangle of the back buffer holds once the view has run,
// multisamples included, in place of what was kept before, for a later
// frame's view cleared with CLEAR_KEPT within it; an empty rectangle keeps
// nothing new. Only the rectangle is held, so a band costs a band. A reset
// drops it. Views into frame buffers keep nothing.
void setViewKeep(ViewId id, uint16_t x, uint16_t y, uint16_t width, uint16_t height);
// Null matrices stand for identity.
void setViewTransform(ViewId id, const void* view, const void* proj);
// Orders the views from position id on: the view run at position id + i is
// remap[i]. A null remap restores the order by id.
void setViewOrder(ViewId id = 0, uint16_t num = UINT16_MAX, const ViewId* remap = nullptr);
void touch(ViewId id);

// Buffers.
VertexBufferHandle createVertexBuffer(const Memory* mem, const VertexLayout& layout, uint16_t flags = BUFFER_NONE);
IndexBufferHandle createIndexBuffer(const Memory* mem, uint16_t flags = BUFFER_NONE);
DynamicVertexBufferHandle createDynamicVertexBuffer(uint32_t num, const VertexLayout& layout,
                                                    uint16_t flags = BUFFER_NONE);
DynamicVertexBufferHandle createDynamicVertexBuffer(const Memory* mem, const VertexLayout& layout,
                                                    uint16_t flags = BUFFER_NONE);
DynamicIndexBufferHandle createDynamicIndexBuffer(uint32_t num, uint16_t flags = BUFFER_NONE);
DynamicIndexBufferHandle createDynamicIndexBuffer(const Memory* mem, uint16_t flags = BUFFER_NONE);
// Writes from startVertex on; a buffer made with BUFFER_ALLOW_RESIZE grows
// to hold the data, any other refuses data past its end.
void update(DynamicVertexBufferHandle handle, uint32_t startVertex, const Memory* mem);
void update(DynamicIndexBufferHandle handle, uint32_t startIndex, const Memory* mem);
void destroy(VertexBufferHandle handle);
void destroy(IndexBufferHandle handle);
void destroy(DynamicVertexBufferHandle handle);
void destroy(DynamicIndexBufferHandle handle);

uint32_t getAvailTransientVertexBuffer(uint32_t num, const VertexLayout& layout);
uint32_t getAvailTransientIndexBuffer(uint32_t num, bool index32 = false);
// The buffer stays empty (size 0) when the frame's transient space is short.
// Its data may be written until the next transient allocation of the same
// kind: the space is held only as far as frames have used it, and growing
// it moves what was written before.
void allocTransientVertexBuffer(TransientVertexBuffer* tvb, uint32_t num, const VertexLayout& layout);
void allocTransientIndexBuffer(TransientIndexBuffer* tib, uint32_t num, bool index32 = false);
bool allocTransientBuffers(TransientVertexBuffer* tvb, const VertexLayout& layout, uint32_t numVertices,
                           TransientIndexBuffer* tib, uint32_t numIndices, bool index32 = false);
// The most transient space any frame has used so far, within the limits.
TransientStorage getTransientStorage();

// Textures and frame buffers. With hasMips, mem holds the caller's whole mip
// chain, level 0 first.
TextureHandle createTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers,
                              TextureFormat::Enum format, uint64_t flags = TEXTURE_NONE,
                              const Memory* mem = nullptr);
void updateTexture2D(TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t width,
                     uint16_t height, const Memory* mem, uint16_t pitch = UINT16_MAX);
void destroy(TextureHandle handle);
FrameBufferHandle createFrameBuffer(uint8_t num, const TextureHandle* attachments, bool destroyTextures = false);
void destroy(FrameBufferHandle handle);

// Uniforms: one handle per name; creating a name again shares the handle.
UniformHandle createUniform(const char* name, UniformType::Enum type, uint16_t num = 1);
void setUniform(UniformHandle handle, const void* value, uint16_t num = 1);
void destroy(UniformHandle handle);

// Shaders hold GLSL 3.30 core text with a "#pragma shader_stage(vertex)" or
// "#pragma shader_stage(fragment)" line. Vertex inputs are bound by their
// names (a_position, a_normal, a_color0, a_texcoord0 ...).
ShaderHandle createShader(const Memory* mem);
void destroy(ShaderHandle handle);
ProgramHandle createProgram(ShaderHandle vsh, ShaderHandle fsh, bool destroyShaders = false);
void destroy(ProgramHandle handle);

// Draw state, collected until submit.
void setState(uint64_t state, uint32_t rgba = 0);
void setVertexBuffer(uint8_t stream, VertexBufferHandle handle, uint32_t startVertex = 0,
                     uint32_t numVertices = UINT32_MAX);
void setVertexBuffer(uint8_t stream, DynamicVertexBufferHandle handle, uint32_t startVertex = 0,
                     uint32_t numVertices = UINT32_MAX);
// The buffer read through another layout, for instance one with a longer
// stride that takes every n-th vertex; vertices are counted in its stride.
void setVertexBuffer(uint8_t stream, VertexBufferHandle handle, uint32_t startVertex, uint32_t numVertices,
                     const VertexLayout& layout);
void setVertexBuffer(uint8_t stream, DynamicVertexBufferHandle handle, uint32_t startVertex, uint32_t numVertices,
                     const VertexLayout& layout);
void setVertexBuffer(uint8_t stream, const TransientVertexBuffer* tvb, uint32_t startVertex = 0,
                     uint32_t numVertices = UINT32_MAX);
void setIndexBuffer(IndexBufferHandle handle, uint32_t firstIndex = 0, uint32_t numIndices = UINT32_MAX);
void setIndexBuffer(DynamicIndexBufferHandle handle, uint32_t firstIndex = 0, uint32_t numIndices = UINT32_MAX);
void setIndexBuffer(const TransientIndexBuffer* tib, uint32_t firstIndex = 0, uint32_t numIndices = UINT32_MAX);
void setTexture(uint8_t stage, UniformHandle sampler, TextureHandle handle, uint32_t flags = SAMPLER_FROM_TEXTURE);
void submit(ViewId id, ProgramHandle program, uint32_t depth = 0, uint8_t flags = DISCARD_ALL);
void discard(uint8_t flags = DISCARD_ALL);

// Debug text on a grid of 8 x 16 pixel cells over the whole frame. The low
// nibble of attr is the text colour, the high nibble the background; colour
// 0 as background is transparent.
void dbgTextClear(uint8_t attr = 0, bool small = false);
void dbgTextPrintf(uint16_t x, uint16_t y, uint8_t attr, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Read-back of what the last frame rendered (row 0 of the image is the top
// of the frame) and of a texture's level (row 0 of the image is texture row
// 0). Null images when nothing can be read.
QImage readBackBuffer();
QImage readTexture(TextureHandle handle, uint8_t mip = 0);

} // namespace zgfx
