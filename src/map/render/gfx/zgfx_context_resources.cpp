/*
 * Creates, updates and retires the resources behind the handles. A create call checks its
 * arguments, adds a record to a pool and passes the index to the back end; if the back end
 * refuses, the record is removed again and the caller gets an invalid handle. Update calls check
 * that the target is usable and that the data covers the range before anything is forwarded.
 * Destroy calls retire the handle and queue the device object for runPendingDestroys(). Methods
 * given a memory block consume it before any check, so it is released on failure too.
 */
#include "map/render/gfx/zgfx_context.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace zgfx::detail {
namespace {

uint32_t indexSize(uint16_t flags)
{
    return (flags & BUFFER_INDEX32) ? 4 : 2;
}

// Counts 4 bytes per texel whatever the format. A side stops at 1 when the shift would make it 0,
// as happens to the shorter side of an oblong texture.
uint32_t levelBytes(const TextureInfo& info, uint8_t mip)
{
    const uint32_t width = std::max(1u, uint32_t(info.width) >> mip);
    const uint32_t height = std::max(1u, uint32_t(info.height) >> mip);
    return width * height * 4;
}

// Size of all levels packed one after another. A 4x2 texture with 3 levels takes 32 + 8 + 4 = 44
// bytes.
uint32_t chainBytes(const TextureInfo& info)
{
    uint32_t bytes = 0;
    for (uint8_t mip = 0; mip < info.mips; ++mip)
        bytes += levelBytes(info, mip);
    return bytes;
}

// Levels down to 1x1, led by the longer side: 256x64 gives 9, 5x3 goes through 5, 2 and 1 and
// gives 3.
uint8_t mipCount(uint16_t width, uint16_t height)
{
    uint8_t count = 1;
    for (uint32_t side = std::max(width, height); side > 1; side >>= 1)
        ++count;
    return count;
}

// Floats one array element takes in the frame's uniform data. A sampler takes one, its texture
// stage stored as a float.
uint32_t floatsPerElement(UniformType::Enum type)
{
    switch (type) {
    case UniformType::Vec4:
        return 4;
    case UniformType::Mat3:
        return 9;
    case UniformType::Mat4:
        return 16;
    case UniformType::Sampler:
    case UniformType::Count:
        break;
    }
    return 1;
}

bool shaderStage(const std::string& source, ShaderStage* stage)
{
    if (source.find("#pragma shader_stage(vertex)") != std::string::npos) {
        *stage = ShaderStage::Vertex;
        return true;
    }
    if (source.find("#pragma shader_stage(fragment)") != std::string::npos) {
        *stage = ShaderStage::Fragment;
        return true;
    }
    return false;
}

} // namespace

HandlePool<Context::BufferRecord>& Context::buffers(BufferKind kind)
{
    // The cast is sound because this overload runs on a non-const Context; the choice of pool
    // stays in one place.
    return const_cast<HandlePool<BufferRecord>&>(std::as_const(*this).buffers(kind));
}

const HandlePool<Context::BufferRecord>& Context::buffers(BufferKind kind) const
{
    switch (kind) {
    case BufferKind::Index:
        return indexBuffers_;
    case BufferKind::DynamicVertex:
        return dynamicVertexBuffers_;
    case BufferKind::DynamicIndex:
        return dynamicIndexBuffers_;
    default:
        return vertexBuffers_;
    }
}

bool Context::bufferLive(BufferRef buffer) const
{
    // The kind is tested first, since buffers() would look up None and Transient in the vertex
    // pool, where an unrelated buffer may have the same index.
    return buffer.kind != BufferKind::None && buffer.kind != BufferKind::Transient
        && buffers(buffer.kind).usable(buffer.idx);
}

// Vertices or indices the buffer holds.
uint32_t Context::bufferElements(BufferRef buffer, const VertexLayout* layout) const
{
    const BufferRecord& record = buffers(buffer.kind).at(buffer.idx);
    const bool vertices = buffer.kind == BufferKind::Vertex || buffer.kind == BufferKind::DynamicVertex;
    // A stride of 0 counts as 1, to keep the division below valid.
    const uint32_t elementSize = vertices ? std::max<uint32_t>((layout ? *layout : record.layout).getStride(), 1)
                                          : indexSize(record.flags);
    return record.size / elementSize;
}

BufferRef Context::createBuffer(BufferKind kind, const Memory* mem, uint32_t size, const VertexLayout* layout,
                                uint16_t flags)
{
    // Ahead of every return, so that the block is released at the end of the frame whatever
    // happens.
    consume(mem);
    BufferRecord record;
    // A memory block sets the size and the size argument is ignored; without one the buffer is
    // created with that size and no data.
    record.size = mem ? mem->size : size;
    record.flags = flags;
    if (layout)
        record.layout = *layout;
    const uint16_t idx = buffers(kind).add(record);
    const BufferRef buffer{kind, idx};
    if (idx == kInvalidHandle)
        return BufferRef{};
    // The index has to exist before this call, as the back end files its object under it; a
    // refusal gives the index back.
    if (!backend_->createBuffer(buffer, record.size, mem ? mem->data : nullptr)) {
        buffers(kind).remove(idx);
        return BufferRef{};
    }
    return buffer;
}

void Context::updateBuffer(BufferRef buffer, uint32_t start, const Memory* mem)
{
    consume(mem);
    if (!mem || !bufferLive(buffer))
        return;
    BufferRecord& record = buffers(buffer.kind).at(buffer.idx);
    const bool vertices = buffer.kind == BufferKind::DynamicVertex;
    // start counts elements. In a dynamic vertex buffer of stride 20, start 10 is byte 200. The
    // sum is made in 64 bits, so that a large start cannot wrap and pass the size check.
    const uint64_t offset = uint64_t(start) * (vertices ? record.layout.getStride() : indexSize(record.flags));
    const uint64_t end = offset + mem->size;
    if (end > record.size) {
        // Growth needs the buffer's consent and an end that fits 32 bits; otherwise the whole
        // update is dropped, not cut short.
        if (!(record.flags & BUFFER_ALLOW_RESIZE) || end > UINT32_MAX) {
            qWarning() << "zgfx: update past the end of a buffer that may not grow:" << end << ">" << record.size;
            return;
        }
        // Grown before the write, and the record follows, so that later element counts include the
        // new part.
        backend_->resizeBuffer(buffer, uint32_t(end));
        record.size = uint32_t(end);
    }
    backend_->updateBuffer(buffer, uint32_t(offset), mem->data, mem->size);
}

void Context::destroyBuffer(BufferRef buffer)
{
    // retire() is what lets a buffer into the queue, so a second destroy of the same handle adds
    // no second entry.
    if (bufferLive(buffer) && buffers(buffer.kind).retire(buffer.idx))
        pendingDestroys_.push_back({Kind::Buffer, buffer, buffer.idx});
}

TextureHandle Context::createTexture(const TextureInfo& requested, uint16_t numLayers, const Memory* mem)
{
    consume(mem);
    TextureInfo info = requested;
    // Any request above 1 means the full chain, whatever the number: 256x256 with mips 2 gets 9
    // levels.
    info.mips = info.mips > 1 ? mipCount(info.width, info.height) : 1;
    if (info.width == 0 || info.height == 0 || numLayers != 1 || info.format >= TextureFormat::Count
        || info.width > caps_.limits.maxTextureSize || info.height > caps_.limits.maxTextureSize) {
        qWarning() << "zgfx: unsupported texture" << info.width << "x" << info.height << "layers" << numLayers;
        return TextureHandle();
    }
    // Data must cover the whole chain, since the back end reads every level from it. Extra bytes
    // are accepted.
    if (mem && mem->size < chainBytes(info)) {
        qWarning() << "zgfx: texture data too short:" << mem->size << "bytes for" << chainBytes(info);
        return TextureHandle();
    }
    const uint16_t idx = textures_.add(TextureRecord{info});
    if (idx == kInvalidHandle)
        return TextureHandle();
    if (!backend_->createTexture(idx, info, mem ? mem->data : nullptr)) {
        textures_.remove(idx);
        return TextureHandle();
    }
    return TextureHandle(idx);
}

void Context::updateTexture(TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y,
                            uint16_t width, uint16_t height, const Memory* mem, uint16_t pitch)
{
    consume(mem);
    if (!mem || !textures_.usable(handle.idx))
        return;
    const TextureInfo& info = textures_.at(handle.idx).info;
    const uint32_t levelWidth = std::max(1u, uint32_t(info.width) >> mip);
    const uint32_t levelHeight = std::max(1u, uint32_t(info.height) >> mip);
    // A pitch of UINT16_MAX stands for tightly packed rows of width * 4 bytes.
    const uint32_t rowBytes = pitch == UINT16_MAX ? uint32_t(width) * 4 : pitch;
    const bool fits = layer == 0 && mip < info.mips && uint32_t(x) + width <= levelWidth
        && uint32_t(y) + height <= levelHeight && rowBytes >= uint32_t(width) * 4;
    // The last row needs just its own texels, not a full pitch: 10x4 texels at pitch 64 need 64 *
    // 3 + 40 = 232 bytes. Zero sizes are refused first, which keeps height - 1 from wrapping.
    if (!fits || width == 0 || height == 0 || uint64_t(rowBytes) * (height - 1) + width * 4u > mem->size) {
        qWarning() << "zgfx: texture update outside the texture or short of data";
        return;
    }
    backend_->updateTexture(handle.idx, mip, x, y, width, height, mem->data, rowBytes);
}

void Context::destroyTexture(TextureHandle handle)
{
    if (textures_.retire(handle.idx))
        pendingDestroys_.push_back({Kind::Texture, BufferRef{}, handle.idx});
}

FrameBufferHandle Context::createFrameBuffer(uint8_t num, const TextureHandle* attachments, bool destroyTextures)
{
    FrameBufferRecord record;
    record.destroyTextures = destroyTextures;
    for (uint8_t i = 0; i < num; ++i) {
        const uint16_t idx = attachments[i].idx;
        // A single attachment that is dead or lacks TEXTURE_RT refuses the whole frame buffer,
        // before a record is made.
        if (!textures_.usable(idx) || !(textures_.at(idx).info.flags & TEXTURE_RT))
            return FrameBufferHandle();
        record.textures.push_back(idx);
    }
    if (record.textures.empty())
        return FrameBufferHandle();
    const uint16_t idx = frameBuffers_.add(record);
    if (idx == kInvalidHandle)
        return FrameBufferHandle();
    if (!backend_->createFrameBuffer(idx, record.textures)) {
        frameBuffers_.remove(idx);
        return FrameBufferHandle();
    }
    return FrameBufferHandle(idx);
}

void Context::destroyFrameBuffer(FrameBufferHandle handle)
{
    if (!frameBuffers_.retire(handle.idx))
        return;
    pendingDestroys_.push_back({Kind::FrameBuffer, BufferRef{}, handle.idx});
    // The record can still be read after retire(), because it stays in the pool until
    // runPendingDestroys() removes it.
    const FrameBufferRecord& record = frameBuffers_.at(handle.idx);
    if (record.destroyTextures) {
        // Queued behind the frame buffer, so the back end drops the frame buffer before its
        // attachments. A texture the caller has already destroyed is not queued again.
        for (uint16_t texture : record.textures)
            destroyTexture(TextureHandle(texture));
    }
}

UniformHandle Context::createUniform(const char* name, UniformType::Enum type, uint16_t num)
{
    if (!name || !*name || type >= UniformType::Count)
        return UniformHandle();
    for (uint16_t idx : uniforms_.liveIndices()) {
        UniformRecord& record = uniforms_.at(idx);
        // A live index may already be retired and waiting for its destroy; such a record is passed
        // over and the name gets a new uniform.
        if (uniforms_.usable(idx) && record.info.name == name) {
            // A name has one type: asking for it with another gives an invalid handle and leaves
            // the reference count alone. With the same type the first caller's array size stays in
            // force.
            if (record.info.type != type)
                return UniformHandle();
            ++record.references;
            return UniformHandle(idx);
        }
    }
    // Starts with one reference, and an array size of 0 is raised to 1.
    UniformRecord record{UniformInfo{name, type, std::max<uint16_t>(num, 1)}, 1};
    const uint16_t idx = uniforms_.add(record);
    if (idx == kInvalidHandle)
        return UniformHandle();
    backend_->createUniform(idx, record.info);
    return UniformHandle(idx);
}

void Context::setUniform(UniformHandle handle, const void* value, uint16_t num)
{
    if (!value || !uniforms_.usable(handle.idx))
        return;
    const UniformInfo& info = uniforms_.at(handle.idx).info;
    const uint32_t perElement = floatsPerElement(info.type);
    // UINT16_MAX means the whole array, and a larger count is cut to the declared one: 5 elements
    // for a Vec4 uniform of 3 gives 3 * 4 = 12 floats. value must point to at least that many.
    const uint32_t count = uint32_t(std::min<uint16_t>(num == UINT16_MAX ? info.num : num, info.num)) * perElement;
    const auto offset = uint32_t(frame_.uniformData.size());
    if (info.type == UniformType::Sampler) {
        // A sampler's value is read as one int32_t, not as a float, and num plays no part.
        frame_.uniformData.push_back(float(*static_cast<const int32_t*>(value)));
    } else {
        const auto* floats = static_cast<const float*>(value);
        frame_.uniformData.insert(frame_.uniformData.end(), floats, floats + count);
    }
    // The values are copied into the frame, so the caller may reuse its memory at once. The update
    // names them by offset, because uniformData can move as it grows.
    frame_.uniformUpdates.push_back(UniformUpdate{handle, offset, uint32_t(frame_.uniformData.size()) - offset});
}

void Context::destroyUniform(UniformHandle handle)
{
    // Every createUniform() needs its own destroy: after two creates of one name, the first
    // destroy leaves a count of 1 and the uniform stays usable.
    if (!uniforms_.usable(handle.idx) || --uniforms_.at(handle.idx).references > 0)
        return;
    uniforms_.retire(handle.idx);
    pendingDestroys_.push_back({Kind::Uniform, BufferRef{}, handle.idx});
}

ShaderHandle Context::createShader(const Memory* mem)
{
    consume(mem);
    if (!mem || mem->size == 0)
        return ShaderHandle();
    // Built with the explicit size, as the block need not end in a zero byte.
    const std::string source(reinterpret_cast<const char*>(mem->data), mem->size);
    ShaderStage stage;
    if (!shaderStage(source, &stage)) {
        qWarning() << "zgfx: shader text names no stage";
        return ShaderHandle();
    }
    const uint16_t idx = shaders_.add(ShaderRecord{stage});
    if (idx == kInvalidHandle)
        return ShaderHandle();
    if (!backend_->createShader(idx, stage, source)) {
        shaders_.remove(idx);
        return ShaderHandle();
    }
    return ShaderHandle(idx);
}

void Context::destroyShader(ShaderHandle handle)
{
    if (shaders_.retire(handle.idx))
        pendingDestroys_.push_back({Kind::Shader, BufferRef{}, handle.idx});
}

ProgramHandle Context::createProgram(ShaderHandle vsh, ShaderHandle fsh, bool destroyShaders)
{
    // Both shaders must be usable and of the right stage, so swapped arguments are refused here.
    if (!shaders_.usable(vsh.idx) || !shaders_.usable(fsh.idx)
        || shaders_.at(vsh.idx).stage != ShaderStage::Vertex
        || shaders_.at(fsh.idx).stage != ShaderStage::Fragment)
        return ProgramHandle();
    const uint16_t idx = programs_.add(ProgramRecord{vsh.idx, fsh.idx, destroyShaders});
    if (idx == kInvalidHandle)
        return ProgramHandle();
    if (!backend_->createProgram(idx, vsh.idx, fsh.idx)) {
        programs_.remove(idx);
        // The program that would have taken the shaders along does not exist, so they are retired
        // now.
        if (destroyShaders) {
            destroyShader(vsh);
            destroyShader(fsh);
        }
        return ProgramHandle();
    }
    return ProgramHandle(idx);
}

void Context::destroyProgram(ProgramHandle handle)
{
    if (!programs_.retire(handle.idx))
        return;
    pendingDestroys_.push_back({Kind::Program, BufferRef{}, handle.idx});
    const ProgramRecord& record = programs_.at(handle.idx);
    // The shaders are queued behind the program. One that was destroyed by hand, or through
    // another program, is skipped by retire().
    if (record.destroyShaders) {
        destroyShader(ShaderHandle(record.vertexShader));
        destroyShader(ShaderHandle(record.fragmentShader));
    }
}

} // namespace zgfx::detail
