#pragma once

// What the front end hands a back end per frame: view settings, the draws in
// submission order with every binding they use, the uniform values set
// between them, the frame's transient data and the debug text.

#include "map/render/gfx/zgfx_debug_text.h"
#include "map/render/gfx/zgfx_types.h"
#include "map/render/gfx/zgfx_vertex_layout.h"

#include <QRect>

#include <array>
#include <vector>

namespace zgfx::detail {

enum class BufferKind : uint8_t { None, Vertex, Index, DynamicVertex, DynamicIndex, Transient };

struct BufferRef {
    BufferKind kind = BufferKind::None;
    uint16_t idx = kInvalidHandle;
};

struct ViewState {
    uint16_t x = 0;
    uint16_t y = 0;
    // A view without a size covers its whole target.
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t clearFlags = CLEAR_NONE;
    uint32_t clearRgba = 0x000000ff;
    float clearDepth = 1.0f;
    uint8_t clearStencil = 0;
    ViewMode::Enum mode = ViewMode::Default;
    FrameBufferHandle frameBuffer;
    // What this rectangle of the back buffer holds once the view has run is
    // kept (CLEAR_KEPT); top-left origin, empty for none.
    QRect keep;
    bool hasView = false;
    bool hasProj = false;
    std::array<float, 16> view{};
    std::array<float, 16> proj{};
};

struct StreamBinding {
    BufferRef buffer;
    uint32_t startVertex = 0;
    uint32_t numVertices = 0;
    VertexLayout layout;
};

struct IndexBinding {
    BufferRef buffer;
    uint32_t firstIndex = 0;
    uint32_t numIndices = 0;
    bool index32 = false;
};

struct TextureBinding {
    UniformHandle sampler;
    TextureHandle texture;
    uint32_t flags = SAMPLER_FROM_TEXTURE;
};

struct UniformUpdate {
    UniformHandle handle;
    uint32_t offset = 0; // into Frame::uniformData
    uint32_t floats = 0;
};

struct Draw {
    ViewId view = 0;
    ProgramHandle program;
    uint64_t state = STATE_DEFAULT;
    uint32_t rgba = 0;
    uint32_t depth = 0;
    std::array<StreamBinding, kMaxVertexStreams> streams;
    IndexBinding indices;
    std::array<TextureBinding, kMaxTextureStages> textures;
    // Uniform updates [previous draw's end, uniformEnd) precede this draw.
    uint32_t uniformEnd = 0;
};

struct Frame {
    uint32_t number = 0;
    std::array<ViewState, kMaxViews> views;
    std::array<bool, kMaxViews> touched{};
    // order[p] is the view run at position p.
    std::array<ViewId, kMaxViews> order{};
    std::vector<Draw> draws;
    std::vector<UniformUpdate> uniformUpdates;
    std::vector<float> uniformData;
    const uint8_t* transientVertices = nullptr;
    uint32_t transientVertexBytes = 0;
    const uint8_t* transientIndices = nullptr;
    uint32_t transientIndexBytes = 0;
    bool debugTextEnabled = false;
    const DebugTextGrid* debugText = nullptr;
};

// Per view, the draws of the frame in submission order, and the views in
// the order they run (touched views and views with draws only).
struct FrameSchedule {
    std::vector<ViewId> views;
    std::array<std::vector<uint32_t>, kMaxViews> draws;
};

FrameSchedule scheduleFrame(const Frame& frame);

// The current value of every uniform, by handle index, as a back end walks
// a frame's uniform updates in submission order. Values carry over frames.
class UniformValues {
public:
    void apply(const Frame& frame, uint32_t begin, uint32_t end);
    bool has(uint16_t idx) const { return idx < values_.size() && !values_[idx].empty(); }
    const std::vector<float>& value(uint16_t idx) const { return values_[idx]; }
    void forget(uint16_t idx);

private:
    std::vector<std::vector<float>> values_;
};

} // namespace zgfx::detail
