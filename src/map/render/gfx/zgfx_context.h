/*
 * Holds one pool of records per resource kind, the draw being built in pending_ and the work
 * gathered in frame_. Create calls reserve a pool index and then ask the back end for a device
 * object under that index; set calls change pending_, which submit() appends to the frame. Destroy
 * calls retire a handle at once but queue its device object until frame() has submitted. Views,
 * their order and the debug flags last from frame to frame, while draws, uniform updates and
 * transient space start empty each time.
 */
#pragma once

// The front end shared by every back end: handle bookkeeping, argument
// checks, per-frame draw collection, transient space and debug text.

#include "map/render/gfx/zgfx_backend.h"
#include "map/render/gfx/zgfx_handle_pool.h"

#include <memory>

namespace zgfx::detail {

class Context {
public:
    // Does not call init() on the back end, so caps must come from a back end that is already
    // initialised. The destructor is what shuts it down.
    Context(std::unique_ptr<Backend> backend, const Init& init, const Caps& caps);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const Caps& caps() const { return caps_; }
    void reset(uint32_t width, uint32_t height, uint32_t flags);
    // Submits the collected work, ends the life of transient allocations and queued handles, and
    // returns the number of the next frame.
    uint32_t frame();
    void setDebug(uint32_t debug) { debug_ = debug; }
    // Takes ownership until the end of the frame. A block must be passed in just once, as every
    // entry in the list is released; null is ignored.
    void consume(const Memory* memory);

    // Views.
    ViewState& view(ViewId id) { return views_[id]; }
    void setViewOrder(ViewId id, uint16_t num, const ViewId* remap);
    void touch(ViewId id);

    // Buffers.
    BufferRef createBuffer(BufferKind kind, const Memory* mem, uint32_t size, const VertexLayout* layout,
                           uint16_t flags);
    void updateBuffer(BufferRef buffer, uint32_t start, const Memory* mem);
    void destroyBuffer(BufferRef buffer);
    // How many of num elements still fit, after the gap that aligns the offset to the element
    // size.
    uint32_t availTransientVertices(uint32_t num, uint16_t stride) const;
    uint32_t availTransientIndices(uint32_t num, uint32_t indexSize) const;
    void allocTransientVertices(TransientVertexBuffer* tvb, uint32_t num, const VertexLayout& layout);
    void allocTransientIndices(TransientIndexBuffer* tib, uint32_t num, bool index32);
    // Bytes held at present, not bytes used by this frame nor the limits.
    TransientStorage transientStorage() const;

    // Textures, frame buffers, uniforms, shaders and programs.
    TextureHandle createTexture(const TextureInfo& info, uint16_t numLayers, const Memory* mem);
    void updateTexture(TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y,
                       uint16_t width, uint16_t height, const Memory* mem, uint16_t pitch);
    void destroyTexture(TextureHandle handle);
    FrameBufferHandle createFrameBuffer(uint8_t num, const TextureHandle* attachments, bool destroyTextures);
    void destroyFrameBuffer(FrameBufferHandle handle);
    UniformHandle createUniform(const char* name, UniformType::Enum type, uint16_t num);
    void setUniform(UniformHandle handle, const void* value, uint16_t num);
    void destroyUniform(UniformHandle handle);
    ShaderHandle createShader(const Memory* mem);
    void destroyShader(ShaderHandle handle);
    // With destroyShaders the program takes the shaders along when it is destroyed, and also when
    // the back end fails to create it.
    ProgramHandle createProgram(ShaderHandle vsh, ShaderHandle fsh, bool destroyShaders);
    void destroyProgram(ProgramHandle handle);

    // Draw state.
    void setState(uint64_t state, uint32_t rgba);
    // Without a layout the buffer's own.
    void setVertexStream(uint8_t stream, BufferRef buffer, uint32_t startVertex, uint32_t numVertices,
                         const VertexLayout* layout = nullptr);
    void setTransientVertexStream(uint8_t stream, const TransientVertexBuffer* tvb, uint32_t startVertex,
                                  uint32_t numVertices);
    void setIndices(BufferRef buffer, uint32_t firstIndex, uint32_t numIndices);
    void setTransientIndices(const TransientIndexBuffer* tib, uint32_t firstIndex, uint32_t numIndices);
    void setTexture(uint8_t stage, UniformHandle sampler, TextureHandle handle, uint32_t flags);
    void submit(ViewId id, ProgramHandle program, uint32_t depth, uint8_t flags);
    void discard(uint8_t flags);

    DebugTextGrid& debugText() { return debugText_; }
    Backend& backend() { return *backend_; }
    bool textureLive(TextureHandle handle) const { return textures_.live(handle.idx); }

private:
    struct BufferRecord {
        // In bytes; element counts are derived from it by bufferElements().
        uint32_t size = 0;
        VertexLayout layout;
        uint16_t flags = BUFFER_NONE;
    };
    struct TextureRecord {
        TextureInfo info;
    };
    struct FrameBufferRecord {
        // Kept so that destroying the frame buffer can also retire its attachments when
        // destroyTextures is set.
        std::vector<uint16_t> textures;
        bool destroyTextures = false;
    };
    struct UniformRecord {
        UniformInfo info;
        // Number of createUniform() calls that share this record; the uniform is retired when it
        // drops to 0.
        int references = 0;
    };
    struct ShaderRecord {
        ShaderStage stage = ShaderStage::Vertex;
    };
    struct ProgramRecord {
        uint16_t vertexShader = kInvalidHandle;
        uint16_t fragmentShader = kInvalidHandle;
        bool destroyShaders = false;
    };
    enum class Kind : uint8_t { Buffer, Texture, FrameBuffer, Uniform, Shader, Program };
    // A retired handle whose device object waits for the end of the frame. A buffer index is
    // ambiguous without its kind, so buffers are found through the BufferRef; the other kinds use
    // idx alone.
    struct PendingDestroy {
        Kind kind;
        BufferRef buffer;
        uint16_t idx;
    };

    HandlePool<BufferRecord>& buffers(BufferKind kind);
    // Chooses the pool for a kind. Kinds without a pool of their own get the vertex pool, so test
    // with bufferLive() before looking up a record.
    const HandlePool<BufferRecord>& buffers(BufferKind kind) const;
    bool bufferLive(BufferRef buffer) const;
    uint32_t bufferElements(BufferRef buffer, const VertexLayout* layout = nullptr) const;
    void resetPendingDraw(uint8_t flags);
    void runPendingDestroys();
    void destroyEverything();
    void releaseConsumed();

    std::unique_ptr<Backend> backend_;
    Caps caps_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t debug_ = DEBUG_NONE;
    uint32_t frameNumber_ = 0;

    // Each buffer kind numbers its handles separately: index 3 may be live in several of these
    // pools at once.
    HandlePool<BufferRecord> vertexBuffers_;
    HandlePool<BufferRecord> indexBuffers_;
    HandlePool<BufferRecord> dynamicVertexBuffers_;
    HandlePool<BufferRecord> dynamicIndexBuffers_;
    HandlePool<TextureRecord> textures_;
    HandlePool<FrameBufferRecord> frameBuffers_;
    HandlePool<UniformRecord> uniforms_;
    HandlePool<ShaderRecord> shaders_;
    HandlePool<ProgramRecord> programs_;

    std::array<ViewState, kMaxViews> views_;
    // Position in the frame to view id; the identity until setViewOrder() changes it.
    std::array<ViewId, kMaxViews> order_{};
    Frame frame_;
    // The draw under construction. It outlives submit(), apart from the parts the discard flags
    // clear.
    Draw pending_;
    // Transient space up to the limits, held only as far as the fullest
    // frame so far has used it: a growth moves what earlier allocations of
    // the frame wrote.
    uint32_t transientVertexLimit_ = 0;
    std::vector<uint8_t> transientVertices_;
    // End of the last allocation in bytes, alignment gaps included; frame() sets it back to 0 and
    // leaves the storage as it is.
    uint32_t transientVerticesUsed_ = 0;
    uint32_t transientIndexLimit_ = 0;
    std::vector<uint8_t> transientIndices_;
    uint32_t transientIndicesUsed_ = 0;
    DebugTextGrid debugText_;
    std::vector<PendingDestroy> pendingDestroys_;
    // Owned blocks, released after the frame is submitted or after the back end shuts down.
    std::vector<const Memory*> consumed_;
};

} // namespace zgfx::detail
