#pragma once

#include "map/render/gfx/zgfx_debug_text.h"
#include "map/render/gfx/zgfx_gl_context.h"

namespace zgfx::detail {

// Draws the debug text grid over the back buffer: a cell background where
// the attribute names one, then the glyph in the text colour. Its program,
// font and glyph atlas are made on the first frame that has text to show:
// most windows never turn debug text on.
class GlDebugText {
public:
    explicit GlDebugText(GlContext& context) : context_(context) {}

    void release();
    void draw(const DebugTextGrid& grid, uint32_t width, uint32_t height);

private:
    enum class State { NotMade, Made, Failed };

    struct Vertex {
        float x, y, u, v;
        uint32_t color;
    };

    bool ensureCreated();
    bool create();
    void appendQuad(std::vector<Vertex>& vertices, int column, int row, int glyph, uint32_t rgba) const;

    GlContext& context_;
    GLuint program_ = 0;
    GLuint atlas_ = 0;
    GLuint vertexArray_ = 0;
    GLuint vertices_ = 0;
    GLint viewportLocation_ = -1;
    State state_ = State::NotMade;
};

} // namespace zgfx::detail
