/*
 * Keeps the GL objects behind the renderer's numeric handles in maps, one per kind of resource,
 * and creates, updates, looks up and destroys them. A create stores its entry only once GL has
 * accepted the object; on a refused texture, framebuffer, shader or program it deletes the GL name
 * and returns false. Lookups of unknown handles return null, zero or the invalid handle, which the
 * renderer tests before use. Programs also record their attribute locations and active uniforms at
 * link time, so that drawing needs no GL queries. Everything that touches GL needs the context
 * current.
 */
#include "map/render/gfx/zgfx_gl_resources.h"

#include <QDebug>

#include <algorithm>

namespace zgfx::detail {
namespace {

struct GlFormat {
    GLenum internal;
    GLenum format;
    GLenum type;
};

// Every format other than D24S8 is stored as RGBA8. Both take four bytes per pixel, which the size
// and pitch sums below rely on.
GlFormat glFormat(TextureFormat::Enum format)
{
    if (format == TextureFormat::D24S8)
        return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

// Indexed by Attrib::Enum, so the order here must follow that enum; a name out of place would feed
// a shader input from the wrong vertex data.
const char* const kAttribNames[Attrib::Count] = {
    "a_position", "a_normal",    "a_tangent",   "a_bitangent", "a_color0",    "a_color1",
    "a_color2",   "a_color3",    "a_indices",   "a_weight",    "a_texcoord0", "a_texcoord1",
    "a_texcoord2", "a_texcoord3", "a_texcoord4", "a_texcoord5", "a_texcoord6", "a_texcoord7",
};

std::string infoLog(QOpenGLFunctions_3_3_Core& gl, GLuint name, bool program)
{
    GLint length = 0;
    if (program)
        gl.glGetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
    else
        gl.glGetShaderiv(name, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero and may be 0 when there is no log, so at
    // least one byte is reserved.
    std::string log(size_t(std::max(length, 1)), '\0');
    if (program)
        gl.glGetProgramInfoLog(name, length, nullptr, log.data());
    else
        gl.glGetShaderInfoLog(name, length, nullptr, log.data());
    // Going through c_str cuts the string at its first zero, which drops the terminator and any
    // unused tail.
    return log.c_str();
}

std::vector<GlProgramUniform> activeUniforms(QOpenGLFunctions_3_3_Core& gl, GLuint program)
{
    GLint count = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    std::vector<GlProgramUniform> uniforms;
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GlProgramUniform uniform;
        gl.glGetActiveUniform(program, GLuint(i), sizeof(name), nullptr, &uniform.size, &uniform.type, name);
        // The location is asked for under the full reported name, before the array suffix is cut
        // off.
        uniform.location = gl.glGetUniformLocation(program, name);
        uniform.name = name;
        // GL reports an array under its first element: "u_lights[0]" becomes "u_lights", the form
        // in which uniforms are declared and looked up. Its size field still holds the number of
        // elements.
        if (const size_t bracket = uniform.name.find('['); bracket != std::string::npos)
            uniform.name.resize(bracket);
        // Active uniforms without a location, such as members of uniform blocks, cannot be set by
        // glUniform and are left out.
        if (uniform.location >= 0)
            uniforms.push_back(uniform);
    }
    return uniforms;
}

} // namespace

// The kind decides both the recorded target and the usage hint. Null data reserves storage with
// undefined contents.
bool GlResources::createBuffer(BufferRef buffer, uint32_t size, const uint8_t* data)
{
    const bool index = buffer.kind == BufferKind::Index || buffer.kind == BufferKind::DynamicIndex;
    const bool dynamic = buffer.kind == BufferKind::DynamicVertex || buffer.kind == BufferKind::DynamicIndex;
    GlBuffer created{context_.genBuffer(), GLenum(index ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER), size};
    if (created.name == 0)
        return false;
    auto& gl = context_.gl();
    // Bound to the copy target so that no vertex array's index binding moves.
    gl.glBindBuffer(GL_COPY_WRITE_BUFFER, created.name);
    // An empty buffer still gets one byte of storage, while the recorded size stays 0.
    gl.glBufferData(GL_COPY_WRITE_BUFFER, std::max<GLsizeiptr>(size, 1), data,
                    dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    buffers_[key(buffer)] = created;
    return true;
}

// Unknown buffers and empty updates are ignored. The range must fit the storage: GL rejects an
// update that runs past the end as a whole.
void GlResources::updateBuffer(BufferRef buffer, uint32_t offset, const uint8_t* data, uint32_t size)
{
    const auto it = buffers_.find(key(buffer));
    if (it == buffers_.end() || size == 0)
        return;
    auto& gl = context_.gl();
    gl.glBindBuffer(GL_COPY_WRITE_BUFFER, it->second.name);
    gl.glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, data);
}

// glBufferData would discard the old contents, so a second buffer is made and the common part
// copied over. Growing from 1000 to 4000 bytes copies 1000 and leaves the rest undefined;
// shrinking copies only the new size.
void GlResources::resizeBuffer(BufferRef buffer, uint32_t size)
{
    const auto it = buffers_.find(key(buffer));
    if (it == buffers_.end())
        return;
    auto& gl = context_.gl();
    GLuint grown = context_.genBuffer();
    gl.glBindBuffer(GL_COPY_WRITE_BUFFER, grown);
    gl.glBufferData(GL_COPY_WRITE_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
    gl.glBindBuffer(GL_COPY_READ_BUFFER, it->second.name);
    gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, std::min(it->second.size, size));
    // The old buffer goes only after the copy was issued. The GL name changes here, so users must
    // look it up through the BufferRef each time and not hold on to it.
    context_.deleteBuffer(it->second.name);
    it->second.name = grown;
    it->second.size = size;
}

void GlResources::destroyBuffer(BufferRef buffer)
{
    const auto it = buffers_.find(key(buffer));
    if (it == buffers_.end())
        return;
    context_.deleteBuffer(it->second.name);
    buffers_.erase(it);
}

// Returns 0, GL's name for no buffer, when the reference is unknown.
GLuint GlResources::buffer(BufferRef buffer) const
{
    const auto it = buffers_.find(key(buffer));
    return it == buffers_.end() ? 0 : it->second.name;
}

// Allocates all mip levels, filling them when data is given, and asks GL whether it accepted them.
// Data holds the levels tightly packed, largest first.
bool GlResources::createTexture(uint16_t idx, const TextureInfo& info, const uint8_t* data)
{
    GlTexture created{context_.genTexture(), info};
    if (created.name == 0)
        return false;
    auto& gl = context_.gl();
    // Drains errors left by earlier calls, so that the check after the upload tells only of this
    // texture.
    while (gl.glGetError() != GL_NO_ERROR) {
    }
    const GlFormat format = glFormat(info.format);
    gl.glBindTexture(GL_TEXTURE_2D, created.name);
    // The levels have no row padding, and the unpack settings are shared context state, so both
    // are set before the upload.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (uint8_t mip = 0; mip < info.mips; ++mip) {
        // Each level halves the size but never falls below 1: level 7 of a 256 x 64 texture is 2 x
        // 1, as 64 >> 7 is 0.
        const GLsizei width = std::max(1, info.width >> mip);
        const GLsizei height = std::max(1, info.height >> mip);
        gl.glTexImage2D(GL_TEXTURE_2D, mip, GLint(format.internal), width, height, 0, format.format, format.type,
                        data);
        // Null data stays null, so that every level is allocated without contents; otherwise the
        // pointer moves on to the next level.
        if (data)
            data += size_t(width) * size_t(height) * 4;
    }
    // Without this limit GL would expect levels down to 1 x 1 and treat a shorter chain as
    // incomplete under mipmap filtering.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, info.mips - 1);
    if (gl.glGetError() != GL_NO_ERROR) {
        qWarning() << "zgfx: the driver refused a texture of" << info.width << "x" << info.height;
        context_.deleteTexture(created.name);
        return false;
    }
    textures_[idx] = created;
    return true;
}

void GlResources::updateTexture(uint16_t idx, uint8_t mip, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                                const uint8_t* data, uint32_t pitch)
{
    const auto it = textures_.find(idx);
    if (it == textures_.end())
        return;
    auto& gl = context_.gl();
    const GlFormat format = glFormat(it->second.info.format);
    gl.glBindTexture(GL_TEXTURE_2D, it->second.name);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The pitch is in bytes and GL wants pixels: 1024 bytes are 256 pixels. A pitch of 0 makes GL
    // take the rows as tightly packed.
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / 4));
    gl.glTexSubImage2D(GL_TEXTURE_2D, mip, x, y, width, height, format.format, format.type, data);
    // The row length is context state. The debug text's atlas upload does not set it and relies on
    // finding 0 here.
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlResources::destroyTexture(uint16_t idx)
{
    const auto it = textures_.find(idx);
    if (it == textures_.end())
        return;
    context_.deleteTexture(it->second.name);
    textures_.erase(it);
}

// The pointer leads into the stored entry, so it must not be kept past the texture's destruction.
const GlTexture* GlResources::texture(uint16_t idx) const
{
    const auto it = textures_.find(idx);
    return it == textures_.end() ? nullptr : &it->second;
}

// Returns a null image for an unknown texture, a level it lacks or a format other than RGBA8. Rows
// come back in the order they were uploaded, without a flip.
QImage GlResources::readTexture(uint16_t idx, uint8_t mip)
{
    const GlTexture* found = texture(idx);
    if (!found || mip >= found->info.mips || found->info.format != TextureFormat::RGBA8)
        return QImage();
    QImage image(std::max(1, found->info.width >> mip), std::max(1, found->info.height >> mip),
                 QImage::Format_RGBA8888);
    auto& gl = context_.gl();
    gl.glBindTexture(GL_TEXTURE_2D, found->name);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Gives GL the image's real row length, so that rows land where QImage expects them.
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, GLint(image.bytesPerLine() / 4));
    // Reading into client memory waits until the GPU has finished the work that writes this
    // texture, so it can stall the caller.
    gl.glGetTexImage(GL_TEXTURE_2D, mip, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return image;
}

// Attaches level 0 of each texture found, skipping unknown ones, and keeps the result only if GL
// calls it complete.
bool GlResources::createFrameBuffer(uint16_t idx, const std::vector<uint16_t>& attachments)
{
    GlFrameBuffer created{context_.genFramebuffer(), 0, 0};
    auto& gl = context_.gl();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, created.name);
    std::vector<GLenum> drawBuffers;
    for (uint16_t textureIdx : attachments) {
        const GlTexture* attached = texture(textureIdx);
        if (!attached)
            continue;
        const bool depth = attached->info.format == TextureFormat::D24S8;
        // Colour points are numbered by the colour textures seen so far, not by list position:
        // colour, depth, colour gives points 0, depth-stencil and 1.
        const GLenum point = depth ? GLenum(GL_DEPTH_STENCIL_ATTACHMENT)
                                   : GLenum(GL_COLOR_ATTACHMENT0 + drawBuffers.size());
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, attached->name, 0);
        if (!depth)
            drawBuffers.push_back(point);
        // The first attachment sets the size, which the renderer uses for whole-target views and
        // for flipping y.
        created.width = created.width ? created.width : attached->info.width;
        created.height = created.height ? created.height : attached->info.height;
    }
    // A framebuffer with depth alone has no colour output, so its draw buffer is switched off; the
    // default would name a colour point that has no image.
    if (drawBuffers.empty())
        gl.glDrawBuffer(GL_NONE);
    else
        gl.glDrawBuffers(GLsizei(drawBuffers.size()), drawBuffers.data());
    const bool complete = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        qWarning() << "zgfx: incomplete frame buffer";
        context_.deleteFramebuffer(created.name);
        return false;
    }
    frameBuffers_[idx] = created;
    return true;
}

void GlResources::destroyFrameBuffer(uint16_t idx)
{
    const auto it = frameBuffers_.find(idx);
    if (it == frameBuffers_.end())
        return;
    context_.deleteFramebuffer(it->second.name);
    frameBuffers_.erase(it);
}

const GlFrameBuffer* GlResources::frameBuffer(uint16_t idx) const
{
    const auto it = frameBuffers_.find(idx);
    return it == frameBuffers_.end() ? nullptr : &it->second;
}

// The two maps must stay in step: one leads from index to description, the other from name to
// index for matching shader uniforms.
void GlResources::createUniform(uint16_t idx, const UniformInfo& info)
{
    uniforms_[idx] = info;
    uniformNames_[info.name] = idx;
}

void GlResources::destroyUniform(uint16_t idx)
{
    const auto it = uniforms_.find(idx);
    if (it == uniforms_.end())
        return;
    // The name is read out of the entry, so it has to be erased before the entry itself.
    uniformNames_.erase(it->second.name);
    uniforms_.erase(it);
}

uint16_t GlResources::uniformByName(const std::string& name) const
{
    const auto it = uniformNames_.find(name);
    return it == uniformNames_.end() ? kInvalidHandle : it->second;
}

const UniformInfo* GlResources::uniform(uint16_t idx) const
{
    const auto it = uniforms_.find(idx);
    return it == uniforms_.end() ? nullptr : &it->second;
}

// Compiles at once and logs the driver's message on failure, which has to be fetched before the
// shader is deleted.
bool GlResources::createShader(uint16_t idx, ShaderStage stage, const std::string& source)
{
    auto& gl = context_.gl();
    GLuint shader = context_.createShader(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* text = source.c_str();
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        qWarning().noquote() << "zgfx: shader does not compile:" << QString::fromStdString(infoLog(gl, shader, false));
        context_.deleteShader(shader);
        return false;
    }
    shaders_[idx] = shader;
    return true;
}

// Programs already linked from this shader go on working, since they hold their own executable.
void GlResources::destroyShader(uint16_t idx)
{
    const auto it = shaders_.find(idx);
    if (it == shaders_.end())
        return;
    context_.deleteShader(it->second);
    shaders_.erase(it);
}

// Both shaders must exist already; otherwise no GL object is made.
bool GlResources::createProgram(uint16_t idx, uint16_t vertexShader, uint16_t fragmentShader)
{
    const auto vertex = shaders_.find(vertexShader);
    const auto fragment = shaders_.find(fragmentShader);
    if (vertex == shaders_.end() || fragment == shaders_.end())
        return false;
    auto& gl = context_.gl();
    GlProgram created;
    created.name = context_.createProgram();
    gl.glAttachShader(created.name, vertex->second);
    gl.glAttachShader(created.name, fragment->second);
    gl.glLinkProgram(created.name);
    // Detached shaders are really freed when deleted later; while attached, GL would keep them
    // alive as long as the program.
    gl.glDetachShader(created.name, vertex->second);
    gl.glDetachShader(created.name, fragment->second);
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(created.name, GL_LINK_STATUS, &linked);
    if (!linked) {
        qWarning().noquote() << "zgfx: program does not link:" << QString::fromStdString(infoLog(gl, created.name, true));
        context_.deleteProgram(created.name);
        return false;
    }
    // An attribute the program does not use gets location -1, which the renderer skips when it
    // binds streams.
    for (int a = 0; a < Attrib::Count; ++a)
        created.attribLocations[a] = gl.glGetAttribLocation(created.name, kAttribNames[a]);
    created.uniforms = activeUniforms(gl, created.name);
    programs_[idx] = created;
    return true;
}

void GlResources::destroyProgram(uint16_t idx)
{
    const auto it = programs_.find(idx);
    if (it == programs_.end())
        return;
    context_.deleteProgram(it->second.name);
    programs_.erase(it);
}

const GlProgram* GlResources::program(uint16_t idx) const
{
    const auto it = programs_.find(idx);
    return it == programs_.end() ? nullptr : &it->second;
}

// Samplers are made on first use and shared by all textures with the same settings. Flags are
// masked for the key, so bits that do not concern sampling cause no duplicates.
GLuint GlResources::sampler(uint32_t flags, bool mipmapped)
{
    const auto key = std::make_pair(flags & SAMPLER_BITS_MASK, mipmapped);
    if (const auto it = samplers_.find(key); it != samplers_.end())
        return it->second;
    auto& gl = context_.gl();
    const GLuint name = context_.genSampler();
    auto wrap = [flags](uint32_t clampBit) { return GLint((flags & clampBit) ? GL_CLAMP_TO_EDGE : GL_REPEAT); };
    gl.glSamplerParameteri(name, GL_TEXTURE_WRAP_S, wrap(SAMPLER_U_CLAMP));
    gl.glSamplerParameteri(name, GL_TEXTURE_WRAP_T, wrap(SAMPLER_V_CLAMP));
    gl.glSamplerParameteri(name, GL_TEXTURE_WRAP_R, wrap(SAMPLER_W_CLAMP));
    const bool minPoint = flags & SAMPLER_MIN_POINT;
    const bool mipPoint = flags & SAMPLER_MIP_POINT;
    GLint minFilter = minPoint ? GL_NEAREST : GL_LINEAR;
    // Mipmap filters are chosen only for textures with more than one level. Point minification
    // without SAMPLER_MIP_POINT gives GL_NEAREST_MIPMAP_LINEAR: nearest within a level, blended
    // between levels.
    if (mipmapped)
        minFilter = minPoint ? (mipPoint ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_LINEAR)
                             : (mipPoint ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    gl.glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, minFilter);
    gl.glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, (flags & SAMPLER_MAG_POINT) ? GL_NEAREST : GL_LINEAR);
    samplers_[key] = name;
    return name;
}

void GlResources::releaseSamplers()
{
    for (auto& [key, name] : samplers_)
        context_.deleteSampler(name);
    // Emptying the cache makes the next request create a new sampler instead of returning a
    // deleted name.
    samplers_.clear();
}

} // namespace zgfx::detail
