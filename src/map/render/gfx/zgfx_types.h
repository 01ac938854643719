#pragma once

// Types, handles and flag words of the map's graphics layer. The calls that
// use them are declared in zgfx.h.

#include <cstdint>

class QWindow;

namespace zgfx {

using ViewId = uint16_t;

inline constexpr uint16_t kInvalidHandle = UINT16_MAX;
inline constexpr ViewId kMaxViews = 256;
inline constexpr uint8_t kMaxVertexStreams = 2;
inline constexpr uint8_t kMaxTextureStages = 8;

struct InvalidHandleTag {
};
inline constexpr InvalidHandleTag INVALID_HANDLE{};

// A resource handle; default-constructed handles are invalid.
template <class Tag>
struct Handle {
    uint16_t idx = kInvalidHandle;
    constexpr Handle() = default;
    constexpr explicit Handle(uint16_t index) : idx(index) {}
    constexpr Handle(InvalidHandleTag) {}
    friend constexpr bool operator==(Handle a, Handle b) { return a.idx == b.idx; }
};

template <class Tag>
constexpr bool isValid(Handle<Tag> handle)
{
    return handle.idx != kInvalidHandle;
}

using VertexBufferHandle = Handle<struct VertexBufferTag>;
using IndexBufferHandle = Handle<struct IndexBufferTag>;
using DynamicVertexBufferHandle = Handle<struct DynamicVertexBufferTag>;
using DynamicIndexBufferHandle = Handle<struct DynamicIndexBufferTag>;
using TextureHandle = Handle<struct TextureTag>;
using FrameBufferHandle = Handle<struct FrameBufferTag>;
using UniformHandle = Handle<struct UniformTag>;
using ShaderHandle = Handle<struct ShaderTag>;
using ProgramHandle = Handle<struct ProgramTag>;

struct RendererType {
    enum Enum : uint8_t {
        Noop,
        Agc,
        Direct3D11,
        Direct3D12,
        Gnm,
        Metal,
        Nvn,
        OpenGLES,
        OpenGL,
        Vulkan,
        Count
    };
};

struct Attrib {
    enum Enum : uint8_t {
        Position,
        Normal,
        Tangent,
        Bitangent,
        Color0,
        Color1,
        Color2,
        Color3,
        Indices,
        Weight,
        TexCoord0,
        TexCoord1,
        TexCoord2,
        TexCoord3,
        TexCoord4,
        TexCoord5,
        TexCoord6,
        TexCoord7,
        Count
    };
};

struct AttribType {
    enum Enum : uint8_t { Uint8, Int16, Half, Float, Count };
};

struct TextureFormat {
    enum Enum : uint8_t { RGBA8, D24S8, Count, Unknown = Count };
};

struct UniformType {
    enum Enum : uint8_t { Sampler, Vec4, Mat3, Mat4, Count };
};

struct ViewMode {
    // Both modes run draws in submission order; Default exists so that code
    // written for sorting renderers reads the same.
    enum Enum : uint8_t { Default, Sequential, Count };
};

// Clear flags.
inline constexpr uint16_t CLEAR_NONE = 0x0000;
inline constexpr uint16_t CLEAR_COLOR = 0x0001;
inline constexpr uint16_t CLEAR_DEPTH = 0x0002;
inline constexpr uint16_t CLEAR_STENCIL = 0x0004;
// In place of a colour clear, the view's rectangle of the back buffer takes
// what a view marked with setViewKeep held there after it ran; while nothing
// is kept there, the colour is cleared.
inline constexpr uint16_t CLEAR_KEPT = 0x0008;

// Debug flags.
inline constexpr uint32_t DEBUG_NONE = 0x0;
inline constexpr uint32_t DEBUG_TEXT = 0x8;

// Reset flags.
inline constexpr uint32_t RESET_NONE = 0x00;
inline constexpr uint32_t RESET_MSAA_X4 = 0x20;
inline constexpr uint32_t RESET_VSYNC = 0x80;

// Buffer flags.
inline constexpr uint16_t BUFFER_NONE = 0x0000;
inline constexpr uint16_t BUFFER_ALLOW_RESIZE = 0x0800;
inline constexpr uint16_t BUFFER_INDEX32 = 0x1000;

// Texture and sampler flags share one word.
inline constexpr uint64_t TEXTURE_NONE = 0;
inline constexpr uint64_t TEXTURE_RT = 0x0000001000000000ull;
inline constexpr uint32_t SAMPLER_NONE = 0;
inline constexpr uint32_t SAMPLER_U_CLAMP = 0x00000002;
inline constexpr uint32_t SAMPLER_V_CLAMP = 0x00000008;
inline constexpr uint32_t SAMPLER_W_CLAMP = 0x00000020;
inline constexpr uint32_t SAMPLER_MIN_POINT = 0x00000040;
inline constexpr uint32_t SAMPLER_MAG_POINT = 0x00000100;
inline constexpr uint32_t SAMPLER_MIP_POINT = 0x00000400;
inline constexpr uint32_t SAMPLER_POINT = SAMPLER_MIN_POINT | SAMPLER_MAG_POINT | SAMPLER_MIP_POINT;
inline constexpr uint32_t SAMPLER_UVW_CLAMP = SAMPLER_U_CLAMP | SAMPLER_V_CLAMP | SAMPLER_W_CLAMP;
inline constexpr uint32_t SAMPLER_BITS_MASK = 0x000007ff;
// Passed to setTexture: sample with the flags the texture was created with.
inline constexpr uint32_t SAMPLER_FROM_TEXTURE = UINT32_MAX;

// Render state.
inline constexpr uint64_t STATE_WRITE_R = 0x0000000000000001ull;
inline constexpr uint64_t STATE_WRITE_G = 0x0000000000000002ull;
inline constexpr uint64_t STATE_WRITE_B = 0x0000000000000004ull;
inline constexpr uint64_t STATE_WRITE_A = 0x0000000000000008ull;
inline constexpr uint64_t STATE_WRITE_Z = 0x0000004000000000ull;
inline constexpr uint64_t STATE_WRITE_RGB = STATE_WRITE_R | STATE_WRITE_G | STATE_WRITE_B;
inline constexpr uint64_t STATE_DEPTH_TEST_LESS = 0x0000000000000010ull;
inline constexpr uint64_t STATE_DEPTH_TEST_LEQUAL = 0x0000000000000020ull;
inline constexpr uint64_t STATE_DEPTH_TEST_MASK = 0x00000000000000f0ull;
inline constexpr uint64_t STATE_BLEND_SHIFT = 12;
inline constexpr uint64_t STATE_BLEND_MASK = 0x000000000ffff000ull;
inline constexpr uint64_t STATE_BLEND_ZERO = 0x0000000000001000ull;
inline constexpr uint64_t STATE_BLEND_ONE = 0x0000000000002000ull;
inline constexpr uint64_t STATE_BLEND_SRC_COLOR = 0x0000000000003000ull;
inline constexpr uint64_t STATE_BLEND_INV_SRC_COLOR = 0x0000000000004000ull;
inline constexpr uint64_t STATE_BLEND_SRC_ALPHA = 0x0000000000005000ull;
inline constexpr uint64_t STATE_BLEND_INV_SRC_ALPHA = 0x0000000000006000ull;
inline constexpr uint64_t STATE_BLEND_DST_ALPHA = 0x0000000000007000ull;
inline constexpr uint64_t STATE_BLEND_INV_DST_ALPHA = 0x0000000000008000ull;
inline constexpr uint64_t STATE_BLEND_DST_COLOR = 0x0000000000009000ull;
inline constexpr uint64_t STATE_BLEND_INV_DST_COLOR = 0x000000000000a000ull;
inline constexpr uint64_t STATE_CULL_CW = 0x0000001000000000ull;
inline constexpr uint64_t STATE_CULL_CCW = 0x0000002000000000ull;
inline constexpr uint64_t STATE_CULL_MASK = 0x0000003000000000ull;
inline constexpr uint64_t STATE_PT_LINES = 0x0002000000000000ull;
inline constexpr uint64_t STATE_PT_POINTS = 0x0004000000000000ull;
inline constexpr uint64_t STATE_PT_MASK = 0x0007000000000000ull;
inline constexpr uint64_t STATE_MSAA = 0x0100000000000000ull;
// The draw goes to the driver in parts, each handed over before the next is
// set up: a software rasteriser then draws one part on its threads while it
// sets up the next, where small points cost more to set up than to draw.
// The picture is the same.
inline constexpr uint64_t STATE_PARTS = 0x0200000000000000ull;
inline constexpr uint64_t STATE_NONE = 0;
inline constexpr uint64_t STATE_DEFAULT =
    STATE_WRITE_RGB | STATE_WRITE_A | STATE_WRITE_Z | STATE_DEPTH_TEST_LESS | STATE_CULL_CW | STATE_MSAA;

// Separate source and destination factors for colour and alpha, each one of
// the STATE_BLEND_* factors.
constexpr uint64_t STATE_BLEND_FUNC_SEPARATE(uint64_t srcRgb, uint64_t dstRgb, uint64_t srcA, uint64_t dstA)
{
    return srcRgb | (dstRgb << 4) | (srcA << 8) | (dstA << 12);
}

constexpr uint64_t STATE_BLEND_FUNC(uint64_t src, uint64_t dst)
{
    return STATE_BLEND_FUNC_SEPARATE(src, dst, src, dst);
}

inline constexpr uint64_t STATE_BLEND_ALPHA = STATE_BLEND_FUNC(STATE_BLEND_SRC_ALPHA, STATE_BLEND_INV_SRC_ALPHA);
inline constexpr uint64_t STATE_BLEND_ADD = STATE_BLEND_FUNC(STATE_BLEND_ONE, STATE_BLEND_ONE);

// Discard flags of submit.
inline constexpr uint8_t DISCARD_NONE = 0x00;
inline constexpr uint8_t DISCARD_BINDINGS = 0x01;
inline constexpr uint8_t DISCARD_INDEX_BUFFER = 0x02;
inline constexpr uint8_t DISCARD_STATE = 0x04;
inline constexpr uint8_t DISCARD_TRANSFORM = 0x08;
inline constexpr uint8_t DISCARD_VERTEX_STREAMS = 0x10;
inline constexpr uint8_t DISCARD_ALL = 0xff;

// Format capability flags in Caps::formats.
inline constexpr uint16_t CAPS_FORMAT_TEXTURE_NONE = 0x0000;
inline constexpr uint16_t CAPS_FORMAT_TEXTURE_2D = 0x0001;
inline constexpr uint16_t CAPS_FORMAT_TEXTURE_FRAMEBUFFER = 0x0080;
inline constexpr uint16_t CAPS_FORMAT_TEXTURE_MSAA = 0x0200;
inline constexpr uint16_t CAPS_FORMAT_TEXTURE_MIP_AUTOGEN = 0x0400;

// A block of bytes handed to a creating or updating call, which consumes it.
// The block lives until the end of the frame in which it was consumed.
struct Memory {
    uint8_t* data = nullptr;
    uint32_t size = 0;
};

using ReleaseFn = void (*)(void* ptr, void* userData);

struct PlatformData {
    // The window whose surface receives the frames; null renders into the
    // back buffer only (read it back with readBackBuffer).
    QWindow* nwh = nullptr;
};

struct Resolution {
    TextureFormat::Enum format = TextureFormat::RGBA8;
    uint32_t width = 1280;
    uint32_t height = 720;
    uint32_t reset = RESET_NONE;
};

struct Init {
    struct Limits {
        uint32_t transientVbSize = 6 << 20;
        uint32_t transientIbSize = 2 << 20;
    };

    // Count picks the renderer automatically.
    RendererType::Enum type = RendererType::Count;
    uint32_t debug = DEBUG_NONE;
    Resolution resolution;
    Limits limits;
    PlatformData platformData;
};

// Where the samples of one pixel lie, in the driver's numbering (bit i of a
// sample mask is sample i): offsets from the pixel's centre in pixels, y up.
struct SamplePattern {
    static constexpr uint8_t kMaxSamples = 16;
    uint8_t count = 0;
    float positions[kMaxSamples][2] = {};
};

struct Caps {
    struct Limits {
        uint32_t maxTextureSize = 0;
        uint32_t maxViews = kMaxViews;
        uint32_t maxTextureSamplers = kMaxTextureStages;
        uint32_t maxVertexStreams = kMaxVertexStreams;
        uint32_t transientVbSize = 0;
        uint32_t transientIbSize = 0;
        // Largest side of a point primitive in pixels.
        float maxPointSize = 1.0f;
    };

    RendererType::Enum rendererType = RendererType::Noop;
    // Clip depth runs -1..1 (true) or 0..1 (false).
    bool homogeneousDepth = true;
    // Texture and frame buffer row 0 is the bottom row.
    bool originBottomLeft = true;
    Limits limits;
    uint16_t formats[TextureFormat::Count] = {};
    // The pattern of a back buffer made with RESET_MSAA_X4, asked of the
    // driver once at init; count 0 when it has none.
    SamplePattern msaaX4;
    // The driver draws on the CPU: work that saves primitives can pay there
    // where it would not on a graphics card.
    bool softwareRasterizer = false;
};

} // namespace zgfx
