#pragma once

// The last step below the front end: a back end owns the device objects
// behind the handles and runs the frames the front end collects. The front
// end has validated every argument before a call arrives here.

#include "map/render/gfx/zgfx_frame.h"

#include <QImage>

#include <string>

namespace zgfx::detail {

struct TextureInfo {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t mips = 1;
    TextureFormat::Enum format = TextureFormat::RGBA8;
    uint64_t flags = TEXTURE_NONE;
};

enum class ShaderStage : uint8_t { Vertex, Fragment };

struct UniformInfo {
    std::string name;
    UniformType::Enum type = UniformType::Vec4;
    uint16_t num = 1;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Fills caps (renderer type, depth range, origin, texture limits and
    // formats); the front end sets the transient limits.
    virtual bool init(const Init& init, Caps& caps) = 0;
    virtual void shutdown() = 0;
    virtual void reset(uint32_t width, uint32_t height, uint32_t flags) = 0;

    virtual bool createBuffer(BufferRef buffer, uint32_t size, const uint8_t* data) = 0;
    virtual void updateBuffer(BufferRef buffer, uint32_t offset, const uint8_t* data, uint32_t size) = 0;
    // Grows the buffer, keeping what it holds.
    virtual void resizeBuffer(BufferRef buffer, uint32_t size) = 0;
    virtual void destroyBuffer(BufferRef buffer) = 0;

    // data, when given, holds every mip level, level 0 first.
    virtual bool createTexture(uint16_t idx, const TextureInfo& info, const uint8_t* data) = 0;
    virtual void updateTexture(uint16_t idx, uint8_t mip, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                               const uint8_t* data, uint32_t pitch) = 0;
    virtual void destroyTexture(uint16_t idx) = 0;
    virtual bool createFrameBuffer(uint16_t idx, const std::vector<uint16_t>& textures) = 0;
    virtual void destroyFrameBuffer(uint16_t idx) = 0;

    virtual void createUniform(uint16_t idx, const UniformInfo& info) = 0;
    virtual void destroyUniform(uint16_t idx) = 0;
    virtual bool createShader(uint16_t idx, ShaderStage stage, const std::string& source) = 0;
    virtual void destroyShader(uint16_t idx) = 0;
    virtual bool createProgram(uint16_t idx, uint16_t vertexShader, uint16_t fragmentShader) = 0;
    virtual void destroyProgram(uint16_t idx) = 0;

    virtual void submitFrame(const Frame& frame) = 0;

    virtual QImage readBackBuffer() = 0;
    virtual QImage readTexture(uint16_t idx, uint8_t mip) = 0;
};

} // namespace zgfx::detail
