/*
 * Stands in for a graphics device by turning each submitted frame into a RecordedFrame in a
 * process-wide list. Resource work gathers in next_ until submitFrame() moves it into the record
 * and adds the views, draws and debug text. Texture levels are kept as images so that they can be
 * read back, and uniform values carry over from one frame to the next. The installed settings and
 * the recordings live outside the back end and outlast it.
 */
#include "map/render/gfx/zgfx_recording_backend.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace zgfx {
namespace detail {
namespace {

// Empty while no recorder is installed.
std::optional<RecorderSettings>& installed()
{
    static std::optional<RecorderSettings> settings;
    return settings;
}

// Cleared by a successful init() and not at shutdown, so the frames can still be read once the
// back end is gone.
std::vector<RecordedFrame>& recordings()
{
    static std::vector<RecordedFrame> frames;
    return frames;
}

// Vertex and index buffers fold together here; where the difference matters it is recorded
// separately, as updateBuffer() does.
RecordedBuffer recordedKind(BufferKind kind)
{
    switch (kind) {
    case BufferKind::Vertex:
    case BufferKind::Index:
        return RecordedBuffer::Static;
    case BufferKind::DynamicVertex:
    case BufferKind::DynamicIndex:
        return RecordedBuffer::Dynamic;
    case BufferKind::Transient:
        return RecordedBuffer::Transient;
    case BufferKind::None:
        break;
    }
    return RecordedBuffer::None;
}

class RecordingBackend final : public Backend {
public:
    explicit RecordingBackend(const RecorderSettings& settings) : settings_(settings) {}

    bool init(const Init& init, Caps& caps) override
    {
        // Comes before the clearing, so a failed start leaves the earlier recordings in place.
        if (settings_.failInit)
            return false;
        recordings().clear();
        caps.rendererType = settings_.reportAs == RendererType::OpenGL ? RendererType::OpenGL : RendererType::Noop;
        caps.homogeneousDepth = settings_.homogeneousDepth;
        caps.originBottomLeft = settings_.originBottomLeft;
        caps.limits.maxTextureSize = settings_.maxTextureSize;
        caps.limits.maxPointSize = settings_.maxPointSize;
        // With a setting of 0 and 65536 asked for by init, the limit is 65536; with a setting of
        // 1024 it is 1024.
        caps.limits.transientVbSize = settings_.transientVbSize ? settings_.transientVbSize : init.limits.transientVbSize;
        caps.limits.transientIbSize = settings_.transientIbSize ? settings_.transientIbSize : init.limits.transientIbSize;
        caps.formats[TextureFormat::RGBA8] = CAPS_FORMAT_TEXTURE_2D | CAPS_FORMAT_TEXTURE_FRAMEBUFFER;
        caps.formats[TextureFormat::D24S8] = CAPS_FORMAT_TEXTURE_2D | CAPS_FORMAT_TEXTURE_FRAMEBUFFER;
        caps.msaaX4 = settings_.msaaX4;
        caps.softwareRasterizer = settings_.softwareRasterizer;
        return true;
    }

    void shutdown() override {}
    void reset(uint32_t, uint32_t, uint32_t) override {}

    bool createBuffer(BufferRef, uint32_t, const uint8_t*) override { return true; }

    void updateBuffer(BufferRef buffer, uint32_t offset, const uint8_t*, uint32_t size) override
    {
        const bool index = buffer.kind == BufferKind::DynamicIndex;
        next_.bufferUpdates.push_back(RecordedBufferUpdate{recordedKind(buffer.kind), index, buffer.idx, offset, size});
    }

    void resizeBuffer(BufferRef, uint32_t) override {}
    void destroyBuffer(BufferRef) override {}

    bool createTexture(uint16_t idx, const TextureInfo& info, const uint8_t* data) override
    {
        next_.textureCreations.push_back(
            RecordedTextureCreation{idx, info.width, info.height, info.mips, info.format, info.flags, data != nullptr});
        Texture& texture = textures_[idx];
        texture.info = info;
        // The entry may already exist for this index, and its old levels must not stay in front of
        // the new ones.
        texture.levels.clear();
        for (uint8_t mip = 0; mip < info.mips; ++mip) {
            const QSize size = levelSize(info, mip);
            QImage level(size, QImage::Format_RGBA8888);
            level.fill(Qt::transparent);
            if (data) {
                // The levels lie one after another without padding, at 4 bytes a pixel. A 4x2
                // texture with 3 mips takes 32 bytes, then 8 for 2x1 and 4 for 1x1. Without data a
                // level stays transparent.
                for (int row = 0; row < size.height(); ++row)
                    std::memcpy(level.scanLine(row), data + size_t(row) * size_t(size.width()) * 4, size_t(size.width()) * 4);
                data += size_t(size.width()) * size_t(size.height()) * 4;
            }
            texture.levels.push_back(level);
        }
        return true;
    }

    void updateTexture(uint16_t idx, uint8_t mip, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                       const uint8_t* data, uint32_t pitch) override
    {
        RecordedTextureUpdate update{idx, mip, x, y, width, height, {}};
        // The texture must have been created with more than mip levels, and the rectangle must lie
        // inside this one.
        QImage& level = textures_[idx].levels[mip];
        for (uint16_t row = 0; row < height; ++row) {
            // pitch is the distance in bytes between source rows and may exceed the row itself.
            // With width 2 and pitch 12, row 1 starts at byte 12 and 8 bytes of it are kept.
            const uint8_t* source = data + size_t(row) * pitch;
            update.pixels.insert(update.pixels.end(), source, source + size_t(width) * 4);
            std::memcpy(level.scanLine(y + row) + size_t(x) * 4, source, size_t(width) * 4);
        }
        next_.textureUpdates.push_back(std::move(update));
    }

    void destroyTexture(uint16_t idx) override { textures_.erase(idx); }
    bool createFrameBuffer(uint16_t, const std::vector<uint16_t>&) override { return true; }
    void destroyFrameBuffer(uint16_t) override {}

    void createUniform(uint16_t idx, const UniformInfo& info) override { uniforms_[idx] = info; }

    void destroyUniform(uint16_t idx) override
    {
        uniforms_.erase(idx);
        // Otherwise a later uniform given the same index would start with this one's value.
        values_.forget(idx);
    }

    bool createShader(uint16_t, ShaderStage, const std::string&) override { return true; }
    void destroyShader(uint16_t) override {}
    bool createProgram(uint16_t, uint16_t, uint16_t) override { return true; }
    void destroyProgram(uint16_t) override {}

    void submitFrame(const Frame& frame) override
    {
        RecordedFrame recorded = std::move(next_);
        // A moved-from record has no guaranteed contents, so it is replaced before new resource
        // work is added.
        next_ = RecordedFrame();
        recorded.number = frame.number;
        // Uniform values depend on submission order, so all draws are recorded in that order
        // before the schedule regroups them by view.
        const std::vector<RecordedDraw> draws = recordDraws(frame);
        const FrameSchedule schedule = scheduleFrame(frame);
        for (ViewId id : schedule.views) {
            recorded.views.push_back(recordView(id, frame.views[id], frame.touched[id]));
            // The schedule holds indices into the frame's draws, which match those in the recorded
            // list. If the first view has draws 0 and 2 and the second has draw 1, they are stored
            // as 0, 2, 1.
            for (uint32_t i : schedule.draws[id])
                recorded.draws.push_back(draws[i]);
        }
        if (frame.debugTextEnabled) {
            for (int row = 0; row < frame.debugText->rows(); ++row)
                recorded.debugText.push_back(frame.debugText->rowText(row));
        }
        recordings().push_back(std::move(recorded));
    }

    QImage readBackBuffer() override { return QImage(); }

    QImage readTexture(uint16_t idx, uint8_t mip) override
    {
        const auto it = textures_.find(idx);
        if (it == textures_.end() || mip >= it->second.levels.size())
            return QImage();
        // The returned image shares its pixels with the level until updateTexture() writes to it;
        // scanLine() then detaches, so the caller's picture does not change.
        return it->second.levels[mip];
    }

private:
    struct Texture {
        TextureInfo info;
        std::vector<QImage> levels;
    };

    static QSize levelSize(const TextureInfo& info, uint8_t mip)
    {
        // Each level halves the size but never goes below 1: 8x2 gives 4x1, 2x1 and 1x1.
        return QSize(std::max(1, info.width >> mip), std::max(1, info.height >> mip));
    }

    static RecordedView recordView(ViewId id, const ViewState& view, bool touched)
    {
        RecordedView recorded;
        recorded.id = id;
        recorded.x = view.x;
        recorded.y = view.y;
        recorded.width = view.width;
        recorded.height = view.height;
        recorded.clearFlags = view.clearFlags;
        recorded.clearRgba = view.clearRgba;
        recorded.clearDepth = view.clearDepth;
        recorded.mode = view.mode;
        recorded.frameBuffer = view.frameBuffer.idx;
        recorded.keep = view.keep;
        recorded.hasView = view.hasView;
        recorded.hasProj = view.hasProj;
        recorded.touched = touched;
        return recorded;
    }

    // Draws in submission order, each with the uniform values it sees.
    std::vector<RecordedDraw> recordDraws(const Frame& frame)
    {
        std::vector<RecordedDraw> draws;
        // Counts the uniform updates applied so far; a draw sees those before its uniformEnd. With
        // ends 2 and 5, the first draw sees updates 0 and 1, and the second also 2 to 4.
        uint32_t applied = 0;
        for (const Draw& draw : frame.draws) {
            values_.apply(frame, applied, draw.uniformEnd);
            applied = draw.uniformEnd;
            draws.push_back(recordDraw(frame, draw));
        }
        // Updates made after the last draw still have to reach values_, since the next frame's
        // draws see them.
        values_.apply(frame, applied, uint32_t(frame.uniformUpdates.size()));
        return draws;
    }

    RecordedDraw recordDraw(const Frame& frame, const Draw& draw) const
    {
        RecordedDraw recorded;
        recorded.view = draw.view;
        recorded.program = draw.program.idx;
        recorded.state = draw.state;
        recorded.depth = draw.depth;
        for (uint8_t s = 0; s < kMaxVertexStreams; ++s)
            recorded.streams[s] = recordStream(frame, draw.streams[s]);
        recorded.indices = recordIndices(frame, draw.indices);
        for (const auto& [idx, info] : uniforms_) {
            // A uniform that was never given a value is left out. The map keeps the others in
            // order of their index.
            if (values_.has(idx))
                recorded.uniforms.push_back(RecordedUniform{info.name, info.type, values_.value(idx)});
        }
        for (uint8_t stage = 0; stage < kMaxTextureStages; ++stage) {
            const TextureBinding& binding = draw.textures[stage];
            // Empty stages are skipped, so a texture's place in the list is not its stage number.
            if (!isValid(binding.texture))
                continue;
            // A binding whose sampler is unknown is still recorded, with an empty name.
            const auto uniform = uniforms_.find(binding.sampler.idx);
            recorded.textures.push_back(RecordedTexture{
                stage, uniform == uniforms_.end() ? std::string() : uniform->second.name, binding.texture.idx,
                binding.flags});
        }
        return recorded;
    }

    static RecordedStream recordStream(const Frame& frame, const StreamBinding& binding)
    {
        RecordedStream stream{recordedKind(binding.buffer.kind), binding.buffer.idx, binding.startVertex,
                              binding.numVertices, binding.layout.getStride(), {}};
        if (binding.buffer.kind == BufferKind::Transient) {
            // The bytes belong to the frame, so the record takes a copy. With startVertex 3, a
            // stride of 12 and 2 vertices, it copies bytes 36 to 59.
            const uint8_t* begin = frame.transientVertices + size_t(binding.startVertex) * stream.stride;
            stream.data.assign(begin, begin + size_t(binding.numVertices) * stream.stride);
        }
        return stream;
    }

    static RecordedIndices recordIndices(const Frame& frame, const IndexBinding& binding)
    {
        RecordedIndices indices{recordedKind(binding.buffer.kind), binding.buffer.idx, binding.firstIndex,
                                binding.numIndices, binding.index32, {}};
        if (binding.buffer.kind != BufferKind::Transient)
            return indices;
        for (uint32_t i = 0; i < binding.numIndices; ++i) {
            // Counted in indices, not bytes: with firstIndex 6 and i 1 this is 7, read at byte 14
            // for 16-bit indices and at byte 28 for 32-bit ones.
            const size_t at = binding.firstIndex + i;
            if (binding.index32) {
                uint32_t value;
                std::memcpy(&value, frame.transientIndices + at * 4, 4);
                indices.data.push_back(value);
            } else {
                uint16_t value;
                std::memcpy(&value, frame.transientIndices + at * 2, 2);
                indices.data.push_back(value);
            }
        }
        return indices;
    }

    RecorderSettings settings_;
    std::map<uint16_t, Texture> textures_;
    std::map<uint16_t, UniformInfo> uniforms_;
    UniformValues values_;
    // Resource work since the last submitted frame.
    RecordedFrame next_;
};

} // namespace

const RecorderSettings* installedRecorder()
{
    // The pointer is good until removeRecorder(); installing again changes the settings it points
    // to.
    return installed() ? &*installed() : nullptr;
}

std::unique_ptr<Backend> createRecordingBackend(const RecorderSettings& settings)
{
    // The back end copies the settings, so installing others later does not affect one that is
    // running.
    return std::make_unique<RecordingBackend>(settings);
}

} // namespace detail

void installRecorder(const RecorderSettings& settings)
{
    detail::installed() = settings;
}

void removeRecorder()
{
    detail::installed().reset();
}

const std::vector<RecordedFrame>& recordedFrames()
{
    // The reference stays valid, but a new frame may move the elements and init() empties the
    // list, so pointers to single frames should not be kept.
    return detail::recordings();
}

const RecordedUniform* RecordedDraw::uniform(const std::string& name) const
{
    // The result points into this draw's own list and is null when no uniform with that name had a
    // value.
    const auto it = std::find_if(uniforms.begin(), uniforms.end(),
                                 [&](const RecordedUniform& u) { return u.name == name; });
    return it == uniforms.end() ? nullptr : &*it;
}

} // namespace zgfx
