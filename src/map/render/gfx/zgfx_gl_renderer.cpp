/*
 * Replays a recorded frame on OpenGL: it uploads transient data, works out the uniform values of
 * each draw, then runs the views in scheduled order. Uniforms are resolved first, in submission
 * order, into flat arrays that the draws later index, because views may run in another order. Each
 * draw sets its full program, state, streams and textures, so it does not lean on the draw before
 * it. One vertex array is shared by all draws and stays bound while a frame renders. Rectangles
 * are turned from top-left to GL's bottom-left origin when a view starts.
 */
#include "map/render/gfx/zgfx_gl_renderer.h"

#include <algorithm>

namespace zgfx::detail {
namespace {

// Indexed by the depth test field of the state word; entry 0 stands for no test and is never
// passed to GL.
const GLenum kDepthFunctions[] = {0,         GL_LESS,     GL_LEQUAL, GL_EQUAL, GL_GEQUAL,
                                  GL_GREATER, GL_NOTEQUAL, GL_NEVER,  GL_ALWAYS};

const GLenum kBlendFactors[] = {0,
                                GL_ZERO,
                                GL_ONE,
                                GL_SRC_COLOR,
                                GL_ONE_MINUS_SRC_COLOR,
                                GL_SRC_ALPHA,
                                GL_ONE_MINUS_SRC_ALPHA,
                                GL_DST_ALPHA,
                                GL_ONE_MINUS_DST_ALPHA,
                                GL_DST_COLOR,
                                GL_ONE_MINUS_DST_COLOR};

// Reads a four-bit factor at the given shift. A value of 5 gives GL_SRC_ALPHA and 6 gives
// GL_ONE_MINUS_SRC_ALPHA; zero or a value past the table gives GL_ONE.
GLenum blendFactor(uint64_t state, int shift)
{
    const auto index = size_t((state >> shift) & 0xf);
    return index < std::size(kBlendFactors) && index > 0 ? kBlendFactors[index] : GLenum(GL_ONE);
}

GLenum attribType(AttribType::Enum type)
{
    switch (type) {
    case AttribType::Uint8:
        return GL_UNSIGNED_BYTE;
    case AttribType::Int16:
        return GL_SHORT;
    case AttribType::Half:
        return GL_HALF_FLOAT;
    case AttribType::Float:
    case AttribType::Count:
        break;
    }
    return GL_FLOAT;
}

bool isSampler(GLenum type)
{
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW || type == GL_SAMPLER_2D_ARRAY
        || type == GL_SAMPLER_3D || type == GL_SAMPLER_CUBE || type == GL_UNSIGNED_INT_SAMPLER_2D
        || type == GL_INT_SAMPLER_2D;
}

// Floats per element of a value a program uniform of this GL type takes.
uint32_t glValueFloats(GLenum type, UniformType::Enum declared)
{
    // The type in the shader and the declared type must agree. Any other pair yields 0, which
    // makes collectUniforms leave the uniform unset.
    if (type == GL_FLOAT_VEC4 && declared == UniformType::Vec4)
        return 4;
    if (type == GL_FLOAT_MAT4 && declared == UniformType::Mat4)
        return 16;
    if (type == GL_FLOAT_MAT3 && declared == UniformType::Mat3)
        return 9;
    return 0;
}

// Unlisted primitive bits mean triangles. drawInParts makes the same choice when it counts
// vertices per primitive, so a new mode has to be added in both.
GLenum primitiveMode(uint64_t state)
{
    switch (state & STATE_PT_MASK) {
    case STATE_PT_LINES:
        return GL_LINES;
    case STATE_PT_POINTS:
        return GL_POINTS;
    default:
        return GL_TRIANGLES;
    }
}

std::array<float, 16> identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Column-major a * b.
std::array<float, 16> multiply(const std::array<float, 16>& a, const std::array<float, 16>& b)
{
    std::array<float, 16> result{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            // Element (row, column) sits at column * 4 + row. With a as projection and b as view,
            // the product applies the view first.
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            result[column * 4 + row] = sum;
        }
    }
    return result;
}

} // namespace

// A core profile context draws only with a vertex array bound, so one is made here for all draws.
// The context must be current.
void GlRenderer::create()
{
    vertexArray_ = context_.genVertexArray();
    // Point primitives take their size from the vertex shader.
    context_.gl().glEnable(GL_PROGRAM_POINT_SIZE);
    transientVertices_ = context_.genBuffer();
    transientIndices_ = context_.genBuffer();
}

void GlRenderer::release()
{
    context_.deleteVertexArray(vertexArray_);
    context_.deleteBuffer(transientVertices_);
    context_.deleteBuffer(transientIndices_);
}

// The vertex array is bound before anything else, since the attribute and index bindings made by
// the draws are stored in it.
QRect GlRenderer::render(const Frame& frame, GlBackBuffer& backBuffer)
{
    auto& gl = context_.gl();
    gl.glBindVertexArray(vertexArray_);
    uploadTransient(frame);
    bindUniforms(frame);
    // Scheduling gives the order of the views and, for each, the indices of its draws in
    // frame.draws.
    const FrameSchedule schedule = scheduleFrame(frame);
    QRect covered;
    for (ViewId id : schedule.views)
        covered = covered.united(runView(frame, id, schedule.draws[id], backBuffer));
    gl.glBindVertexArray(0);
    return covered;
}

void GlRenderer::uploadTransient(const Frame& frame)
{
    auto& gl = context_.gl();
    if (frame.transientVertexBytes > 0) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, transientVertices_);
        gl.glBufferData(GL_ARRAY_BUFFER, frame.transientVertexBytes, frame.transientVertices, GL_STREAM_DRAW);
    }
    if (frame.transientIndexBytes > 0) {
        // The copy target is used because binding to GL_ELEMENT_ARRAY_BUFFER would change the
        // index binding of the vertex array now bound.
        gl.glBindBuffer(GL_COPY_WRITE_BUFFER, transientIndices_);
        gl.glBufferData(GL_COPY_WRITE_BUFFER, frame.transientIndexBytes, frame.transientIndices, GL_STREAM_DRAW);
    }
}

// Walks the draws in submission order so that each takes the uniform values
// set before it, whatever order its view runs in.
void GlRenderer::bindUniforms(const Frame& frame)
{
    bound_.clear();
    values_.clear();
    drawUniforms_.clear();
    uint32_t applied = 0;
    // One entry is pushed for every draw, even one without a program, so that drawUniforms_ keeps
    // the same indices as frame.draws.
    for (const Draw& draw : frame.draws) {
        // Applies only the updates since the previous draw. With ends of 3 and 5 and 8 updates in
        // all, the ranges are 0 to 3, 3 to 5, and 5 to 8 after the loop.
        current_.apply(frame, applied, draw.uniformEnd);
        applied = draw.uniformEnd;
        const auto begin = uint32_t(bound_.size());
        collectUniforms(frame, draw);
        drawUniforms_.push_back(DrawUniforms{begin, uint32_t(bound_.size())});
    }
    // Updates after the last draw affect no draw of this frame, but current_ outlives the frame
    // and the next one starts from them.
    current_.apply(frame, applied, uint32_t(frame.uniformUpdates.size()));
}

// Matches each active uniform of the draw's program with a view matrix, a texture stage or a
// current value, and copies the result into values_. The copy matters: current_ moves on with the
// next draw. A uniform without a match is skipped, so the program keeps what it last held.
void GlRenderer::collectUniforms(const Frame& frame, const Draw& draw)
{
    const GlProgram* program = resources_.program(draw.program.idx);
    if (!program)
        return;
    const ViewState& view = frame.views[draw.view];
    const std::array<float, 16> viewMatrix = view.hasView ? view.view : identity();
    const std::array<float, 16> projMatrix = view.hasProj ? view.proj : identity();
    // Stores an index into values_, not a pointer, because the vector may reallocate as it grows.
    auto bindMatrix = [&](const GlProgramUniform& uniform, const std::array<float, 16>& matrix) {
        bound_.push_back(BoundUniform{uniform.location, GL_FLOAT_MAT4, 1, uint32_t(values_.size())});
        values_.insert(values_.end(), matrix.begin(), matrix.end());
    };
    for (const GlProgramUniform& uniform : program->uniforms) {
        // The three view matrix names are taken before the lookup by name, so a 4 x 4 uniform so
        // named gets the view's matrix even if a value was set under that name.
        if (uniform.name == "u_view" && uniform.type == GL_FLOAT_MAT4) {
            bindMatrix(uniform, viewMatrix);
            continue;
        }
        if (uniform.name == "u_proj" && uniform.type == GL_FLOAT_MAT4) {
            bindMatrix(uniform, projMatrix);
            continue;
        }
        if (uniform.name == "u_viewProj" && uniform.type == GL_FLOAT_MAT4) {
            bindMatrix(uniform, multiply(projMatrix, viewMatrix));
            continue;
        }
        const uint16_t idx = resources_.uniformByName(uniform.name);
        const UniformInfo* info = resources_.uniform(idx);
        if (!info)
            continue;
        if (isSampler(uniform.type)) {
            // A sampler uniform receives the number of the first stage whose binding names it. The
            // number travels as a float with the other values, exact for such small integers, and
            // draw turns it back.
            for (uint8_t stage = 0; stage < kMaxTextureStages; ++stage) {
                if (isValid(draw.textures[stage].texture) && draw.textures[stage].sampler.idx == idx) {
                    bound_.push_back(BoundUniform{uniform.location, uniform.type, 1, uint32_t(values_.size())});
                    values_.push_back(float(stage));
                    break;
                }
            }
            continue;
        }
        const uint32_t perElement = glValueFloats(uniform.type, info->type);
        if (perElement == 0 || !current_.has(idx))
            continue;
        const std::vector<float>& value = current_.value(idx);
        // Takes whole elements only, limited by both the shader's array and the values given. For
        // a vec4[4] and 10 floats, min(4, 10 / 4) = 2 elements, so 8 floats are copied.
        const auto count = GLsizei(std::min<size_t>(size_t(uniform.size), value.size() / perElement));
        if (count == 0)
            continue;
        bound_.push_back(BoundUniform{uniform.location, uniform.type, count, uint32_t(values_.size())});
        values_.insert(values_.end(), value.begin(), value.begin() + ptrdiff_t(count) * perElement);
    }
}

// Sets up the target and viewport, clears or restores, runs the draws, then keeps a region if
// asked. Only a view on the back buffer reports a rectangle.
QRect GlRenderer::runView(const Frame& frame, ViewId id, const std::vector<uint32_t>& draws,
                           GlBackBuffer& backBuffer)
{
    auto& gl = context_.gl();
    const ViewState& view = frame.views[id];
    const GlFrameBuffer* target = isValid(view.frameBuffer) ? resources_.frameBuffer(view.frameBuffer.idx) : nullptr;
    const GLint targetHeight = target ? target->height : GLint(backBuffer.height());
    const GLint targetWidth = target ? target->width : GLint(backBuffer.width());
    // A zero width or height means the whole target, and the view's x and y are then ignored.
    const bool whole = view.width == 0 || view.height == 0;
    const GLint width = whole ? targetWidth : view.width;
    const GLint height = whole ? targetHeight : view.height;
    // Views count y from the top, GL from the bottom: in a target 600 high, y = 10 with height 100
    // starts at 600 - 10 - 100 = 490.
    const QRect rect(whole ? 0 : view.x, whole ? 0 : targetHeight - view.y - height, width, height);
    uint16_t clearFlags = view.clearFlags;
    if (clearFlags & CLEAR_KEPT) {
        // Into a frame buffer, or with nothing kept: a colour clear.
        const bool restored = !target && backBuffer.restore(rect);
        // After a restore the colour bit is dropped, or the clear would wipe the restored pixels.
        // Depth and stencil bits are left as they were.
        clearFlags = restored ? uint16_t(clearFlags & ~CLEAR_COLOR) : uint16_t(clearFlags | CLEAR_COLOR);
    }
    // Binding comes after restore, so the draws do not depend on which framebuffer that call
    // leaves bound.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, target ? target->name : backBuffer.renderTarget());
    gl.glViewport(rect.x(), rect.y(), rect.width(), rect.height());
    if (clearFlags & (CLEAR_COLOR | CLEAR_DEPTH | CLEAR_STENCIL))
        clear(view, clearFlags, rect);
    for (uint32_t i : draws)
        draw(frame.draws[i], drawUniforms_[i]);
    if (target)
        return {};
    // Done after the draws so that the finished pixels are kept. The region uses the same top-left
    // coordinates as the view, so it is flipped alike, then cut to the view's rectangle.
    if (!view.keep.isEmpty()) {
        const QRect& keep = view.keep;
        backBuffer.keep(QRect(keep.x(), targetHeight - keep.y() - keep.height(), keep.width(), keep.height())
                            .intersected(rect));
    }
    return rect;
}

// Clears only the view's rectangle. glClear ignores the viewport but obeys the scissor, hence the
// scissor test around it.
void GlRenderer::clear(const ViewState& view, uint16_t flags, const QRect& rect)
{
    auto& gl = context_.gl();
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(rect.x(), rect.y(), rect.width(), rect.height());
    // glClear also obeys the write masks, and the last draw may have switched some off; without
    // this reset those channels would keep old contents.
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_TRUE);
    gl.glStencilMask(0xff);
    const uint32_t rgba = view.clearRgba;
    // The colour is packed with red in the top byte: 0xff8000ff gives 1.0, about 0.5, 0.0 and 1.0.
    gl.glClearColor(float(rgba >> 24) / 255.0f, float((rgba >> 16) & 0xff) / 255.0f,
                    float((rgba >> 8) & 0xff) / 255.0f, float(rgba & 0xff) / 255.0f);
    gl.glClearDepth(view.clearDepth);
    gl.glClearStencil(view.clearStencil);
    GLbitfield mask = 0;
    mask |= (flags & CLEAR_COLOR) ? GL_COLOR_BUFFER_BIT : 0;
    mask |= (flags & CLEAR_DEPTH) ? GL_DEPTH_BUFFER_BIT : 0;
    mask |= (flags & CLEAR_STENCIL) ? GL_STENCIL_BUFFER_BIT : 0;
    gl.glClear(mask);
    // Left on, the test would clip whatever is drawn next to this rectangle.
    gl.glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::draw(const Draw& draw, const DrawUniforms& uniforms)
{
    const GlProgram* program = resources_.program(draw.program.idx);
    if (!program)
        return;
    auto& gl = context_.gl();
    gl.glUseProgram(program->name);
    // values_ is complete by now, so pointers into it hold for the whole loop. The program must be
    // in use before glUniform calls reach it.
    for (uint32_t i = uniforms.begin; i < uniforms.end; ++i) {
        const BoundUniform& uniform = bound_[i];
        const float* value = values_.data() + uniform.offset;
        // collectUniforms lets through just these three float types and samplers, so the last
        // branch is a sampler taking its stage number.
        if (uniform.type == GL_FLOAT_VEC4)
            gl.glUniform4fv(uniform.location, uniform.count, value);
        else if (uniform.type == GL_FLOAT_MAT4)
            gl.glUniformMatrix4fv(uniform.location, uniform.count, GL_FALSE, value);
        else if (uniform.type == GL_FLOAT_MAT3)
            gl.glUniformMatrix3fv(uniform.location, uniform.count, GL_FALSE, value);
        else
            gl.glUniform1i(uniform.location, GLint(*value));
    }
    applyState(draw.state);
    bindStreams(draw, *program);
    bindTextures(draw);
    const GLenum mode = primitiveMode(draw.state);
    if (draw.indices.buffer.kind != BufferKind::None) {
        const GLuint indices = draw.indices.buffer.kind == BufferKind::Transient
            ? transientIndices_
            : resources_.buffer(draw.indices.buffer);
        const size_t indexSize = draw.indices.index32 ? 4 : 2;
        // This binding is stored in the shared vertex array, so it has to be made while that array
        // is bound, as render ensures.
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        // GL takes a byte offset here. With firstIndex 100 and a second part starting at 36864,
        // 16-bit indices begin at byte (100 + 36864) * 2 = 73928. The streams' start vertices are
        // already in the attribute offsets.
        drawInParts(draw.state, draw.indices.numIndices, [&](uint32_t first, uint32_t count) {
            gl.glDrawElements(mode, GLsizei(count), draw.indices.index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>((draw.indices.firstIndex + first) * indexSize));
        });
        return;
    }
    // UINT32_MAX marks that no stream was seen. Otherwise the shortest stream sets the count, so
    // no stream is read past its stated vertices; a draw without streams or with an empty one does
    // nothing.
    uint32_t count = UINT32_MAX;
    for (const StreamBinding& stream : draw.streams) {
        if (stream.buffer.kind != BufferKind::None)
            count = std::min(count, stream.numVertices);
    }
    if (count != UINT32_MAX && count > 0)
        drawInParts(draw.state, count,
                    [&](uint32_t first, uint32_t n) { gl.glDrawArrays(mode, GLint(first), GLsizei(n)); });
}

// Splitting at whole primitives keeps the parts together equal to the undivided draw. 50000
// triangle vertices with STATE_PARTS go out as 36864 (12288 * 3) and then 13136.
template <typename DrawRange>
void GlRenderer::drawInParts(uint64_t state, uint32_t count, DrawRange drawRange)
{
    // Whole primitives per part: one, two or three vertices each.
    const uint32_t perPrimitive = (state & STATE_PT_MASK) == STATE_PT_POINTS ? 1
        : (state & STATE_PT_MASK) == STATE_PT_LINES                          ? 2
                                                                             : 3;
    const uint32_t part = (state & STATE_PARTS) ? kPartPrimitives * perPrimitive : count;
    // A count of 0 also makes the undivided part 0, but the loop then ends before its first step.
    for (uint32_t done = 0; done < count; done += part) {
        // The flush hands the finished part to the driver before the next is issued; none follows
        // the last part.
        if (done > 0)
            context_.gl().glFlush();
        drawRange(done, std::min(part, count - done));
    }
}

// Sets every piece of state it governs either on or off, so a draw never inherits these settings
// from the one before.
void GlRenderer::applyState(uint64_t state)
{
    auto& gl = context_.gl();
    gl.glColorMask((state & STATE_WRITE_R) != 0, (state & STATE_WRITE_G) != 0, (state & STATE_WRITE_B) != 0,
                   (state & STATE_WRITE_A) != 0);
    const bool writeDepth = (state & STATE_WRITE_Z) != 0;
    gl.glDepthMask(writeDepth);
    const auto test = size_t((state & STATE_DEPTH_TEST_MASK) >> 4);
    // GL writes depth only while the depth test is enabled. A draw that writes without testing
    // therefore enables it with GL_ALWAYS.
    if (test > 0 || writeDepth) {
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(test > 0 && test < std::size(kDepthFunctions) ? kDepthFunctions[test] : GL_ALWAYS);
    } else {
        gl.glDisable(GL_DEPTH_TEST);
    }
    if (state & STATE_BLEND_MASK) {
        gl.glEnable(GL_BLEND);
        gl.glBlendEquation(GL_FUNC_ADD);
        // The four fields are, from the low bits up, source and destination for colour, then
        // source and destination for alpha.
        gl.glBlendFuncSeparate(blendFactor(state, 12), blendFactor(state, 16), blendFactor(state, 20),
                               blendFactor(state, 24));
    } else {
        gl.glDisable(GL_BLEND);
    }
    // Culling names the winding seen in normalised device coordinates.
    const uint64_t cull = state & STATE_CULL_MASK;
    // Counter-clockwise is fixed as the front, so culling clockwise triangles means culling the
    // back, and culling the others means the front.
    if (cull) {
        gl.glEnable(GL_CULL_FACE);
        gl.glFrontFace(GL_CCW);
        gl.glCullFace(cull == STATE_CULL_CW ? GL_BACK : GL_FRONT);
    } else {
        gl.glDisable(GL_CULL_FACE);
    }
    if (state & STATE_MSAA)
        gl.glEnable(GL_MULTISAMPLE);
    else
        gl.glDisable(GL_MULTISAMPLE);
}

// Points each attribute the program uses at the first stream that carries it. All attributes are
// gone through on every draw because the vertex array still holds the previous draw's setup.
void GlRenderer::bindStreams(const Draw& draw, const GlProgram& program)
{
    auto& gl = context_.gl();
    for (int a = 0; a < Attrib::Count; ++a) {
        const GLint location = program.attribLocations[a];
        if (location < 0)
            continue;
        const auto attrib = Attrib::Enum(a);
        const StreamBinding* source = nullptr;
        for (const StreamBinding& stream : draw.streams) {
            if (stream.buffer.kind != BufferKind::None && stream.layout.has(attrib)) {
                source = &stream;
                break;
            }
        }
        if (!source) {
            // A disabled array makes the shader read the constant set on the next line. Left
            // enabled, it would go on reading an earlier draw's buffer.
            gl.glDisableVertexAttribArray(GLuint(location));
            context_.common().glVertexAttrib4f(GLuint(location), 0, 0, 0, 1);
            continue;
        }
        const VertexLayout::Element& element = source->layout.element(attrib);
        const uint16_t stride = source->layout.getStride();
        // The start vertex is folded into the offset, so draws count from 0. Start 10, stride 24
        // and attribute offset 12 give byte 252.
        const size_t offset = size_t(source->startVertex) * stride + source->layout.getOffset(attrib);
        // The pointer call below records whichever buffer is bound here, so the bind must come
        // first.
        gl.glBindBuffer(GL_ARRAY_BUFFER, streamBuffer(source->buffer));
        gl.glEnableVertexAttribArray(GLuint(location));
        // The integer form passes values unconverted to integer shader inputs; the other form
        // converts them to float, scaled when normalized is set.
        if (element.asInt)
            gl.glVertexAttribIPointer(GLuint(location), element.num, attribType(element.type), stride,
                                      reinterpret_cast<const void*>(offset));
        else
            gl.glVertexAttribPointer(GLuint(location), element.num, attribType(element.type), element.normalized,
                                     stride, reinterpret_cast<const void*>(offset));
    }
}

void GlRenderer::bindTextures(const Draw& draw)
{
    auto& gl = context_.gl();
    // Goes through all stages, unbinding the empty ones, so that no texture of an earlier draw
    // stays visible to this one.
    for (uint8_t stage = 0; stage < kMaxTextureStages; ++stage) {
        const TextureBinding& binding = draw.textures[stage];
        const GlTexture* texture = isValid(binding.texture) ? resources_.texture(binding.texture.idx) : nullptr;
        gl.glActiveTexture(GL_TEXTURE0 + stage);
        if (!texture) {
            gl.glBindTexture(GL_TEXTURE_2D, 0);
            gl.glBindSampler(stage, 0);
            continue;
        }
        const uint32_t flags = binding.flags == SAMPLER_FROM_TEXTURE ? uint32_t(texture->info.flags) : binding.flags;
        gl.glBindTexture(GL_TEXTURE_2D, texture->name);
        // The sampler object overrides the texture's own filter and wrap settings, so one texture
        // can be sampled differently by different draws.
        gl.glBindSampler(stage, resources_.sampler(flags, texture->info.mips > 1));
    }
    // Unit 0 is made active again so that later texture binds, such as those for uploads, land on
    // a known unit.
    gl.glActiveTexture(GL_TEXTURE0);
}

// Transient data lives in the renderer's own buffer, not among the resources.
GLuint GlRenderer::streamBuffer(BufferRef buffer) const
{
    return buffer.kind == BufferKind::Transient ? transientVertices_ : resources_.buffer(buffer);
}

} // namespace zgfx::detail
