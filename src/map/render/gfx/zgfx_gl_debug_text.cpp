/*
 * Turns a grid of character cells into coloured triangles and paints them over the bound
 * framebuffer in a single draw call. Backgrounds and letters sample one glyph atlas whose last
 * cell is solid, so both share a program, a texture and a vertex buffer. GL objects are made
 * inside draw when there is something to show, and a failed attempt is remembered, so it is not
 * repeated every frame. Drawing and releasing both need the GL context to be current.
 */
#include "map/render/gfx/zgfx_gl_debug_text.h"

#include <QDebug>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

namespace zgfx::detail {
namespace {

constexpr int kAtlasColumns = 16;
constexpr int kFirstGlyph = 32;
constexpr int kGlyphCount = 96;
// The last atlas cell (character 127) is solid and paints cell backgrounds.
constexpr int kSolidGlyph = kFirstGlyph + kGlyphCount - 1;

// Positions arrive in pixels from the top left, so y is flipped here. In a viewport 800 wide, x =
// 400 gives 0, and y = 0 gives 1, the top edge.
const char* const kVertexShader = R"(#version 330 core
uniform vec2 u_viewport;
in vec2 a_position;
in vec2 a_texcoord0;
in vec4 a_color0;
out vec2 v_texcoord0;
out vec4 v_color0;
void main()
{
    gl_Position = vec4(a_position.x / u_viewport.x * 2.0 - 1.0, 1.0 - a_position.y / u_viewport.y * 2.0, 0.0, 1.0);
    v_texcoord0 = a_texcoord0;
    v_color0 = a_color0;
}
)";

// Only alpha is read from the atlas; the colour comes from the vertex. Discarding thin coverage
// lets a background quad drawn earlier show between the strokes without blending.
const char* const kFragmentShader = R"(#version 330 core
uniform sampler2D s_glyphs;
in vec2 v_texcoord0;
in vec4 v_color0;
out vec4 fragColor;
void main()
{
    float coverage = texture(s_glyphs, v_texcoord0).a;
    if (coverage < 0.5)
        discard;
    fragColor = v_color0;
}
)";

// White glyphs on transparent cells, one 8 x 16 cell per character.
QImage glyphAtlas()
{
    // With 8 x 16 cells, 16 columns and 96 / 16 = 6 rows, the atlas is 128 x 96 pixels.
    const int width = kAtlasColumns * DebugTextGrid::kCellWidth;
    const int height = kGlyphCount / kAtlasColumns * DebugTextGrid::kCellHeight;
    QImage atlas(width, height, QImage::Format_RGBA8888);
    atlas.fill(Qt::transparent);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    // Hard-edged glyphs suit the shader's cut at half coverage; soft edges would be trimmed
    // unevenly.
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&atlas);
    painter.setFont(font);
    painter.setPen(Qt::white);
    for (int i = 0; i < kGlyphCount; ++i) {
        const QRect cell(i % kAtlasColumns * DebugTextGrid::kCellWidth, i / kAtlasColumns * DebugTextGrid::kCellHeight,
                         DebugTextGrid::kCellWidth, DebugTextGrid::kCellHeight);
        // Without the clip, a glyph wider or taller than its cell would leave stray pixels in its
        // neighbours.
        painter.setClipRect(cell);
        if (kFirstGlyph + i == kSolidGlyph)
            painter.fillRect(cell, Qt::white);
        else
            painter.drawText(cell, Qt::AlignCenter, QString(QChar(kFirstGlyph + i)));
    }
    return atlas;
}

// Reverses the byte order, so that on a little-endian machine the bytes lie in memory as red,
// green, blue, alpha, as the vertex attribute reads them: 0x11223344 becomes 0x44332211.
uint32_t abgr(uint32_t rgba)
{
    return (rgba >> 24) | ((rgba >> 8) & 0xff00) | ((rgba << 8) & 0xff0000) | (rgba << 24);
}

} // namespace

bool GlDebugText::ensureCreated()
{
    if (state_ == State::NotMade) {
        // The state is set before release runs, because release only turns Made back into NotMade
        // and so leaves Failed in place.
        state_ = create() ? State::Made : State::Failed;
        if (state_ == State::Failed)
            release();
    }
    return state_ == State::Made;
}

bool GlDebugText::create()
{
    auto& gl = context_.gl();
    GLuint shaders[2] = {context_.createShader(GL_VERTEX_SHADER), context_.createShader(GL_FRAGMENT_SHADER)};
    const char* sources[2] = {kVertexShader, kFragmentShader};
    program_ = context_.createProgram();
    for (int i = 0; i < 2; ++i) {
        gl.glShaderSource(shaders[i], 1, &sources[i], nullptr);
        gl.glCompileShader(shaders[i]);
        gl.glAttachShader(program_, shaders[i]);
    }
    // Attribute locations take effect at link time, so they are bound before it; they must match
    // the indices given to glVertexAttribPointer below.
    gl.glBindAttribLocation(program_, 0, "a_position");
    gl.glBindAttribLocation(program_, 1, "a_texcoord0");
    gl.glBindAttribLocation(program_, 2, "a_color0");
    gl.glLinkProgram(program_);
    // The linked program keeps its own executable, so the shader objects can go whether or not the
    // link worked.
    for (GLuint& shader : shaders) {
        gl.glDetachShader(program_, shader);
        context_.deleteShader(shader);
    }
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        qWarning() << "zgfx: the debug text program does not link";
        return false;
    }
    viewportLocation_ = gl.glGetUniformLocation(program_, "u_viewport");
    gl.glUseProgram(program_);
    gl.glUniform1i(gl.glGetUniformLocation(program_, "s_glyphs"), 0);
    gl.glUseProgram(0);

    const QImage atlas = glyphAtlas();
    atlas_ = context_.genTexture();
    gl.glBindTexture(GL_TEXTURE_2D, atlas_);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width(), atlas.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    atlas.constBits());
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    vertexArray_ = context_.genVertexArray();
    vertices_ = context_.genBuffer();
    gl.glBindVertexArray(vertexArray_);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    gl.glEnableVertexAttribArray(0);
    gl.glEnableVertexAttribArray(1);
    gl.glEnableVertexAttribArray(2);
    // A vertex takes 20 bytes: position at 0, texture coordinates at 8, colour at 16. Each call
    // also records the bound buffer in the vertex array.
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(8));
    gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(16));
    gl.glBindVertexArray(0);
    return true;
}

void GlDebugText::release()
{
    context_.deleteProgram(program_);
    context_.deleteTexture(atlas_);
    context_.deleteVertexArray(vertexArray_);
    context_.deleteBuffer(vertices_);
    if (state_ == State::Made)
        state_ = State::NotMade;
}

// Finds the glyph's atlas cell and emits it at the grid cell. For 'A' (65) the index is 33, so
// column 1, row 2, u0 = 8 / 128 and v0 = 32 / 96. The glyph must lie within the atlas range.
void GlDebugText::appendQuad(std::vector<Vertex>& vertices, int column, int row, int glyph, uint32_t rgba) const
{
    const float atlasWidth = kAtlasColumns * DebugTextGrid::kCellWidth;
    const float atlasHeight = float(kGlyphCount / kAtlasColumns * DebugTextGrid::kCellHeight);
    const int index = glyph - kFirstGlyph;
    const float u0 = float(index % kAtlasColumns * DebugTextGrid::kCellWidth) / atlasWidth;
    const float v0 = float(index / kAtlasColumns * DebugTextGrid::kCellHeight) / atlasHeight;
    const float u1 = u0 + DebugTextGrid::kCellWidth / atlasWidth;
    const float v1 = v0 + DebugTextGrid::kCellHeight / atlasHeight;
    const float x0 = float(column * DebugTextGrid::kCellWidth);
    const float y0 = float(row * DebugTextGrid::kCellHeight);
    const float x1 = x0 + DebugTextGrid::kCellWidth;
    const float y1 = y0 + DebugTextGrid::kCellHeight;
    const uint32_t color = abgr(rgba);
    vertices.insert(vertices.end(), {{x0, y0, u0, v0, color}, {x1, y0, u1, v0, color}, {x1, y1, u1, v1, color},
                                     {x0, y0, u0, v0, color}, {x1, y1, u1, v1, color}, {x0, y1, u0, v1, color}});
}

void GlDebugText::draw(const DebugTextGrid& grid, uint32_t width, uint32_t height)
{
    std::vector<Vertex> vertices;
    for (int row = 0; row < grid.rows(); ++row) {
        for (int column = 0; column < grid.columns(); ++column) {
            const DebugTextGrid::Cell& cell = grid.cell(column, row);
            if (cell.paintsBackground())
                appendQuad(vertices, column, row, kSolidGlyph, debugTextColor(cell.attr >> 4));
            // The cast keeps characters above 127 from turning negative where char is signed.
            // Space and the solid cell's own character add no glyph quad.
            const auto glyph = uint8_t(cell.character);
            if (glyph > kFirstGlyph && glyph < kSolidGlyph)
                appendQuad(vertices, column, row, glyph, debugTextColor(cell.attr & 0x0f));
        }
    }
    // Testing for vertices first keeps a frame without text from making any GL objects.
    if (vertices.empty() || !ensureCreated())
        return;
    auto& gl = context_.gl();
    gl.glViewport(0, 0, GLsizei(width), GLsizei(height));
    // The frame's draws leave their own masks and tests behind. With depth off, quads land in
    // vertex order, which puts each glyph over its background.
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_CULL_FACE);
    gl.glUseProgram(program_);
    gl.glUniform2f(viewportLocation_, float(width), float(height));
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, atlas_);
    // A sampler object left on unit 0 by the renderer would override the atlas's nearest
    // filtering.
    gl.glBindSampler(0, 0);
    gl.glBindVertexArray(vertexArray_);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
    gl.glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    gl.glBindVertexArray(0);
}

} // namespace zgfx::detail
