#pragma once

#include "map/render/gfx/zgfx_gl_back_buffer.h"
#include "map/render/gfx/zgfx_gl_resources.h"

namespace zgfx::detail {

// Runs a frame's views and draws on OpenGL.
class GlRenderer {
public:
    GlRenderer(GlContext& context, GlResources& resources) : context_(context), resources_(resources) {}

    void create();
    void release();
    // The bounding rectangle of the back buffer's views that ran.
    QRect render(const Frame& frame, GlBackBuffer& backBuffer);

private:
    // A uniform value a draw sets on its program.
    struct BoundUniform {
        GLint location = -1;
        GLenum type = 0;
        GLsizei count = 1;
        uint32_t offset = 0; // into values_
    };
    struct DrawUniforms {
        uint32_t begin = 0;
        uint32_t end = 0;
    };

    void uploadTransient(const Frame& frame);
    void bindUniforms(const Frame& frame);
    void collectUniforms(const Frame& frame, const Draw& draw);
    // The rectangle of the back buffer it covered; empty for a frame buffer.
    QRect runView(const Frame& frame, ViewId id, const std::vector<uint32_t>& draws, GlBackBuffer& backBuffer);
    void clear(const ViewState& view, uint16_t flags, const QRect& rect);
    void draw(const Draw& draw, const DrawUniforms& uniforms);
    // Calls drawRange(first, count) over the draw's count vertices or
    // indices: once, or for a draw with STATE_PARTS in parts of
    // kPartPrimitives with a flush between.
    template <typename DrawRange>
    void drawInParts(uint64_t state, uint32_t count, DrawRange drawRange);
    void applyState(uint64_t state);
    void bindStreams(const Draw& draw, const GlProgram& program);
    void bindTextures(const Draw& draw);
    GLuint streamBuffer(BufferRef buffer) const;

    // Enough for the rasteriser's threads to work on while the next part is
    // set up, few enough flushes in a frame.
    static constexpr uint32_t kPartPrimitives = 12288;

    GlContext& context_;
    GlResources& resources_;
    GLuint vertexArray_ = 0;
    GLuint transientVertices_ = 0;
    GLuint transientIndices_ = 0;
    UniformValues current_;
    std::vector<BoundUniform> bound_;
    std::vector<float> values_;
    std::vector<DrawUniforms> drawUniforms_;
};

} // namespace zgfx::detail
