#pragma once

#include "map/render/gfx/zgfx_debug_text.h"
#include "map/render/gfx/zgfx_gl_context.h"

namespace zgfx::detail {

// Draws the debug text grid over the back buffer: a cell background where
// the attribute names one, then the glyph in the text colour.
class GlDebugText {
public:
    explicit GlDebugText(GlContext& context) : context_(context) {}

    bool create();
    void release();
    void draw(const DebugTextGrid& grid, uint32_t width, uint32_t height);

private:
    struct Vertex {
        float x, y, u, v;
        uint32_t color;
    };

    void appendQuad(std::vector<Vertex>& vertices, int column, int row, int glyph, uint32_t rgba) const;

    GlContext& context_;
    GLuint program_ = 0;
    GLuint atlas_ = 0;
    GLuint vertexArray_ = 0;
    GLuint vertices_ = 0;
    GLint viewportLocation_ = -1;
};

} // namespace zgfx::detail
