#pragma once

// The recording back end: runs no device but keeps, per frame, everything
// the front end hands down, so that tests can check what a renderer drew.
// init() with RendererType::Noop starts it; while a recorder is installed,
// init() starts it for the automatic and the OpenGL choice as well.

#include "map/render/gfx/zgfx_types.h"

#include <QImage>
#include <QRect>

#include <string>
#include <vector>

namespace zgfx {

struct RecorderSettings {
    // The renderer it reports itself as: Noop or OpenGL.
    RendererType::Enum reportAs = RendererType::Noop;
    bool failInit = false;
    // Transient space in bytes; 0 keeps the sizes init() asks for.
    uint32_t transientVbSize = 0;
    uint32_t transientIbSize = 0;
    bool homogeneousDepth = true;
    bool originBottomLeft = true;
    uint16_t maxTextureSize = 8192;
    // Points of one pixel only, unless a test asks for more.
    float maxPointSize = 1.0f;
    // What the recorder reports as the driver's 4x pattern: the usual one.
    SamplePattern msaaX4{4, {{-0.125f, -0.375f}, {0.375f, -0.125f}, {-0.375f, 0.125f}, {0.125f, 0.375f}}};
    bool softwareRasterizer = false;
};

void installRecorder(const RecorderSettings& settings = RecorderSettings());
void removeRecorder();

enum class RecordedBuffer : uint8_t { None, Static, Dynamic, Transient };

struct RecordedStream {
    RecordedBuffer buffer = RecordedBuffer::None;
    uint16_t handle = kInvalidHandle;
    uint32_t startVertex = 0;
    uint32_t numVertices = 0;
    uint16_t stride = 0;
    // The bound vertices' bytes, for transient buffers.
    std::vector<uint8_t> data;
};

struct RecordedIndices {
    RecordedBuffer buffer = RecordedBuffer::None;
    uint16_t handle = kInvalidHandle;
    uint32_t firstIndex = 0;
    uint32_t numIndices = 0;
    bool index32 = false;
    // The bound indices, for transient buffers.
    std::vector<uint32_t> data;
};

struct RecordedUniform {
    std::string name;
    UniformType::Enum type = UniformType::Vec4;
    std::vector<float> values;
};

struct RecordedTexture {
    uint8_t stage = 0;
    std::string sampler;
    uint16_t texture = kInvalidHandle;
    uint32_t flags = SAMPLER_FROM_TEXTURE;
};

struct RecordedDraw {
    ViewId view = 0;
    uint16_t program = kInvalidHandle;
    uint64_t state = 0;
    uint32_t depth = 0;
    RecordedStream streams[kMaxVertexStreams];
    RecordedIndices indices;
    // Every uniform value set so far in the run, as the draw sees it.
    std::vector<RecordedUniform> uniforms;
    std::vector<RecordedTexture> textures;

    const RecordedUniform* uniform(const std::string& name) const;
};

struct RecordedView {
    ViewId id = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t clearFlags = CLEAR_NONE;
    uint32_t clearRgba = 0;
    float clearDepth = 1.0f;
    ViewMode::Enum mode = ViewMode::Default;
    uint16_t frameBuffer = kInvalidHandle;
    QRect keep;
    bool hasView = false;
    bool hasProj = false;
    bool touched = false;
};

struct RecordedTextureCreation {
    uint16_t handle = kInvalidHandle;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t mips = 1;
    TextureFormat::Enum format = TextureFormat::RGBA8;
    uint64_t flags = TEXTURE_NONE;
    bool hasData = false;
};

struct RecordedTextureUpdate {
    uint16_t handle = kInvalidHandle;
    uint8_t mip = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    // Tightly packed RGBA rows.
    std::vector<uint8_t> pixels;
};

struct RecordedBufferUpdate {
    RecordedBuffer buffer = RecordedBuffer::None;
    bool index = false;
    uint16_t handle = kInvalidHandle;
    uint32_t offset = 0;
    uint32_t size = 0;
};

struct RecordedFrame {
    uint32_t number = 0;
    // The views that ran, in run order.
    std::vector<RecordedView> views;
    std::vector<RecordedDraw> draws;
    // Resource work done since the previous frame.
    std::vector<RecordedTextureCreation> textureCreations;
    std::vector<RecordedTextureUpdate> textureUpdates;
    std::vector<RecordedBufferUpdate> bufferUpdates;
    // The debug text's rows when debug text is on, trailing blanks removed.
    std::vector<std::string> debugText;
};

// Frames recorded since the recording back end last started, oldest first.
const std::vector<RecordedFrame>& recordedFrames();

} // namespace zgfx
