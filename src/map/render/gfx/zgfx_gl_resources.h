/*
 * Declares the tables that turn the front end's 16-bit handle indices into OpenGL object names,
 * along with the facts later calls need about each object, such as a buffer's target or a
 * program's uniform locations. Each kind of object has its own table, while the buffer kinds share
 * one and are told apart by a combined key. The GL context is held by reference, so it must
 * outlive this object.
 */
#pragma once

#include "map/render/gfx/zgfx_backend.h"
#include "map/render/gfx/zgfx_gl_context.h"

#include <map>
#include <unordered_map>

namespace zgfx::detail {

struct GlBuffer {
    GLuint name = 0;
    GLenum target = 0;
    uint32_t size = 0;
};

struct GlTexture {
    GLuint name = 0;
    TextureInfo info;
};

struct GlFrameBuffer {
    GLuint name = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

struct GlProgramUniform {
    std::string name;
    // GL gives -1 for a name that is no active uniform and ignores values set there, so an entry
    // left at the default changes nothing.
    GLint location = -1;
    GLenum type = 0;
    GLint size = 1;
};

struct GlProgram {
    GLuint name = 0;
    GLint attribLocations[Attrib::Count];
    std::vector<GlProgramUniform> uniforms;
};

// The GL objects behind the front end's handles.
class GlResources {
public:
    explicit GlResources(GlContext& context) : context_(context) {}

    bool createBuffer(BufferRef buffer, uint32_t size, const uint8_t* data);
    void updateBuffer(BufferRef buffer, uint32_t offset, const uint8_t* data, uint32_t size);
    void resizeBuffer(BufferRef buffer, uint32_t size);
    void destroyBuffer(BufferRef buffer);
    GLuint buffer(BufferRef buffer) const;

    bool createTexture(uint16_t idx, const TextureInfo& info, const uint8_t* data);
    void updateTexture(uint16_t idx, uint8_t mip, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                       const uint8_t* data, uint32_t pitch);
    void destroyTexture(uint16_t idx);
    const GlTexture* texture(uint16_t idx) const;
    QImage readTexture(uint16_t idx, uint8_t mip);

    bool createFrameBuffer(uint16_t idx, const std::vector<uint16_t>& textures);
    void destroyFrameBuffer(uint16_t idx);
    const GlFrameBuffer* frameBuffer(uint16_t idx) const;

    void createUniform(uint16_t idx, const UniformInfo& info);
    void destroyUniform(uint16_t idx);
    // Handle index of the uniform with that name, or kInvalidHandle.
    uint16_t uniformByName(const std::string& name) const;
    const UniformInfo* uniform(uint16_t idx) const;

    bool createShader(uint16_t idx, ShaderStage stage, const std::string& source);
    void destroyShader(uint16_t idx);
    bool createProgram(uint16_t idx, uint16_t vertexShader, uint16_t fragmentShader);
    void destroyProgram(uint16_t idx);
    const GlProgram* program(uint16_t idx) const;

    // A sampler object for the sampler flags, made on first use.
    GLuint sampler(uint32_t flags, bool mipmapped);
    void releaseSamplers();

private:
    // The kind sits above the 16-bit index, so buffers of different kinds can have the same index
    // without colliding: kind 2 with index 5 gives 2 << 16 | 5 = 131077.
    static uint32_t key(BufferRef buffer) { return uint32_t(buffer.kind) << 16 | buffer.idx; }

    GlContext& context_;
    std::unordered_map<uint32_t, GlBuffer> buffers_;
    std::unordered_map<uint16_t, GlTexture> textures_;
    std::unordered_map<uint16_t, GlFrameBuffer> frameBuffers_;
    std::unordered_map<uint16_t, UniformInfo> uniforms_;
    // The way back from a name to an index in uniforms_; both maps must change together.
    std::unordered_map<std::string, uint16_t> uniformNames_;
    std::unordered_map<uint16_t, GLuint> shaders_;
    std::unordered_map<uint16_t, GlProgram> programs_;
    // The flags alone are not enough as a key: the same flags can need one sampler with mipmaps
    // and one without.
    std::map<std::pair<uint32_t, bool>, GLuint> samplers_;
};

} // namespace zgfx::detail
